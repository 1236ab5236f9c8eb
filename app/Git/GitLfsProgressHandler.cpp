/*
 * Shows the progress of git-lfs by following a temporary file whose path the git child receives in
 * GIT_LFS_PROGRESS. Each line the tail reader delivers is either turned into an overall percentage
 * and message or passed to the monitor as plain output. The handler owns the file and the reader,
 * while the state is shared with the reader's callback.
 */
#include "Git/GitLfsProgressHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include "Extensions/Foundation/RegexExtensions.h"
#include "Extensions/Foundation/TailReader.h"
#include "Git/OutputPatterns.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace {

// An empty file that only this user can read, made anew (never an existing one under the same name).
bool createEmptyFile(const QString& path) {
    // O_EXCL makes the call fail if the name exists, even as a link, and O_CLOEXEC keeps the
    // descriptor out of children started meanwhile.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

} // namespace

GitLfsProgressHandler::GitLfsProgressHandler(JobMonitor& monitor)
    : state_(std::make_shared<State>(monitor))
    , cancel_(CancelationToken::create()) {
    const std::optional<QString> folder = privateTemporaryDirectory();
    // The file path stays empty here, which environment() and the destructor take as the sign that
    // there is no progress file.
    if (!folder) {
        TARN_LOG_ERROR("No private temporary folder for the LFS progress file; LFS runs show no progress");
        return;
    }
    tempProgressFile_ = *folder + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!createEmptyFile(tempProgressFile_))
        TARN_LOG_ERROR("Cannot create the LFS progress file '{}'", tempProgressFile_);
    tailReader_ = std::make_unique<TailReader>(tempProgressFile_);
    TailReader* reader = tailReader_.get();
    // The action holds a bare pointer to the reader, so cancelling must come before the reader is
    // destroyed, as the destructor does.
    cancel_->setCancelationAction([reader] { reader->stop(); });
    // The follower holds the state, not the handler, so that dropping the handler ends it at once.
    tailReader_->tail([state = state_](const QString& line) { processLine(*state, line); });
    TARN_LOG_INFO("{}", lfsProgressFileLogMessage(QUrl::fromLocalFile(tempProgressFile_)));
}

GitLfsProgressHandler::~GitLfsProgressHandler() {
    // Stop following first, then destroy the reader, and only then remove the file it was reading.
    cancel_->cancel();
    tailReader_.reset();
    if (!tempProgressFile_.isEmpty())
        QFile::remove(tempProgressFile_);
}

std::pair<QString, QString> GitLfsProgressHandler::environmentPair() const {
    return {QStringLiteral("GIT_LFS_PROGRESS"), tempProgressFile_};
}

std::optional<EnvPairs> GitLfsProgressHandler::environment() const {
    if (tempProgressFile_.isEmpty())
        return std::nullopt;
    return EnvPairs{environmentPair()};
}

void GitLfsProgressHandler::processLine(const QString& line) {
    processLine(*state_, line);
}

QString GitLfsProgressHandler::byteCountText(int64_t bytes) {
    return lfsProgressByteCountFormatter()
        .stringForObjectValue(QVariant::fromValue<qint64>(bytes))
        .value_or(QString());
}

void GitLfsProgressHandler::processLine(State& state, const QString& line) {
    const QRegularExpressionMatch match = lfsProgressRegex().match(line);
    // A line of another form is still shown to the user as output.
    if (!match.hasMatch() || match.lastCapturedIndex() != 6) {
        state.monitor.appendOutput(line + '\n');
        return;
    }
    const QString direction = match.captured(1);
    const QString name = match.captured(6);
    const std::optional<int64_t> files = capturedInt(match, 3);
    // Numbers that cannot be read fall back to harmless values: no file count becomes 0 and is
    // handled below as a single file.
    int64_t count = files.value_or(0);
    const int64_t done = capturedInt(match, 4).value_or(1);
    int64_t size = capturedInt(match, 5).value_or(1);
    // Keeps the divisor below at 1 or more; an empty file reports a size of 0.
    if (size <= 1)
        size = 1;

    double progress = 0;
    {
        // The lock covers the map of files; the monitor is called after it is released.
        std::lock_guard guard(state.lock);
        // With a single file, or no known count, entries of earlier files are dropped, so the
        // percentage is that of the current file alone.
        if (!files || count < 2) {
            count = 1;
            state.fileProgresses.clear();
        }
        // A later line for the same name replaces the earlier one, so a file is not counted twice.
        // Every file weighs the same whatever its size: with 4 files, one at 100 of 100 bytes and
        // one at 50 of 200, progress is 0.25 + 0.0625 = 0.3125, shown as 31.25 percent.
        state.fileProgresses[name] = FileProgress{done, size};
        for (const auto& [file, fileProgress] : state.fileProgresses)
            progress += (1.0 / count) * (static_cast<double>(fileProgress.downloadedBytes) /
                                         static_cast<double>(fileProgress.totalBytes));
    }
    const QString message = direction + ' ' + name + QStringLiteral(" (") + byteCountText(done) +
                            QStringLiteral(" of ") + byteCountText(size) + QStringLiteral(")\u2026");
    state.monitor.update(progress * 100, message, JobMonitorState::inProgress);
}
