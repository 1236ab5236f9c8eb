/*
 * Commits the staged changes with the message in a temporary file and words a closing message from
 * git's output. execute joins the options from arguments with the message source, runs git with
 * retries for a locked index, and then reads the collected output: summary parses it after a
 * success, and the lock check and gitCommitFailed use it after a non-zero exit. The message file
 * lives as long as execute, so that repeated runs can read it too.
 */
#include "Git/Commands/Repository/CommitGitCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Platform/UserDefaults.h"

namespace {

constexpr int kLockRetries = 3;

// The message file of one commit; removed when the run is over.
class MessageFile {
public:
    // Failure leaves path_ empty instead of being reported, and execute then passes the message
    // with "-m".
    explicit MessageFile(const QString& message) {
        const std::optional<QString> folder = privateTemporaryDirectory();
        if (!folder)
            return;
        // A fresh UUID as the name keeps commits that run at the same time from sharing a file.
        const QString path = QDir(*folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QString errorText;
        // path_ is set only after a complete write, so the destructor removes nothing that was not
        // written here.
        if (writeFileAtomically(path, message.normalized(QString::NormalizationForm_C).toUtf8(), &errorText))
            path_ = path;
        else
            TARN_LOG_WARNING("Cannot write the commit message to '{}': {}", path, errorText);
    }
    ~MessageFile() {
        if (path_)
            QFile::remove(*path_);
    }
    // A copy would delete the file a second time, perhaps while git still needs it.
    MessageFile(const MessageFile&) = delete;
    MessageFile& operator=(const MessageFile&) = delete;

    const std::optional<QString>& path() const { return path_; }

private:
    std::optional<QString> path_;
};

// While git holds a message of its own making (a merge's, with its "# Conflicts:" notes, or a squash's),
// the commit cleans it as git does when it opens that message in an editor: comment lines go.
bool messagePreparedByGit(const GitModule& gitModule) {
    // In a linked worktree these message files lie in its own git directory, not in the common
    // one.
    const QDir gitDir(gitModule.worktreeOrCommonGitDir());
    return QFileInfo::exists(gitDir.filePath(QStringLiteral("MERGE_MSG"))) ||
           QFileInfo::exists(gitDir.filePath(QStringLiteral("SQUASH_MSG")));
}

// None for text that is not a number or does not fit an int, so that neither turns into a count of
// 0.
std::optional<int> decimal(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

const QRegularExpression& CommitGitCommand::summaryRegex() {
    // "[main 1a2b3c4] Fix typo" gives "main" and "1a2b3c4". The first group is greedy and may hold
    // spaces, so "[detached HEAD 1a2b3c4] Fix typo" gives "detached HEAD".
    static const QRegularExpression expression(QStringLiteral("^\\[(.+) ([0-9a-fA-F]{6,40})\\] .+$"),
                                               QRegularExpression::MultilineOption);
    return expression;
}

const QRegularExpression& CommitGitCommand::filesChangedRegex() {
    // Matches git's statistics line with its leading space, as in " 1 file changed, 2
    // insertions(+)".
    static const QRegularExpression expression(QStringLiteral("^ (\\d+) files? changed.+$"),
                                               QRegularExpression::MultilineOption);
    return expression;
}

QStringList CommitGitCommand::arguments(const std::optional<QString>& signingKey, bool signOff, bool amend,
                                        bool noVerify) {
    QStringList arguments;
    // "-c" has to stand before "commit": there it sets a configuration value for this run, while
    // after the subcommand it would name a commit whose message to reuse.
    if (signingKey)
        arguments << QStringLiteral("-c") << QStringLiteral("gpg.program=") + bundledGpgScriptPath();
    arguments << QStringLiteral("commit");
    if (signingKey)
        arguments << QStringLiteral("--gpg-sign=") + *signingKey;
    if (signOff)
        arguments << QStringLiteral("--signoff");
    if (amend)
        arguments << QStringLiteral("--amend");
    if (noVerify)
        arguments << QStringLiteral("--no-verify");
    return arguments;
}

std::optional<QString> CommitGitCommand::summary(const QString& fullOutput, bool amend) {
    const QRegularExpressionMatch header = summaryRegex().match(fullOutput);
    if (!header.hasMatch() || header.lastCapturedIndex() != 2 || !header.hasCaptured(1) ||
        !header.hasCaptured(2))
        return std::nullopt;
    const QString branch = header.captured(1);
    const QString id = header.captured(2);
    const QRegularExpressionMatch files = filesChangedRegex().match(fullOutput);
    // An empty commit prints no statistics line; it then has no summary, even though the header
    // matched.
    if (!files.hasMatch() || files.lastCapturedIndex() != 1)
        return std::nullopt;
    const std::optional<int> count = decimal(files.captured(1));
    if (!count)
        return std::nullopt;
    const QString word = *count == 1 ? QStringLiteral("file") : QStringLiteral("files");
    // The two-argument arg fills its markers in one pass, so a "%" and digit in a branch name is
    // not taken for a marker. Two files on main give "Amended commit with 2 files in main", or
    // "Committed 2 files to main (1a2b3c4)" without amend.
    if (amend)
        return QStringLiteral("Amended commit with %1 %2 in %3").arg(*count).arg(word, branch);
    return QStringLiteral("Committed %1 %2 to %3 (%4)").arg(*count).arg(word, branch, id);
}

GitResult<> CommitGitCommand::execute(const std::shared_ptr<const GitModule>& gitModule,
                                      const QString& message, const std::optional<QString>& signingKey,
                                      bool signOff, bool amend, bool commitAndPush, bool noVerify,
                                      JobMonitor& monitor) {
    QStringList command = arguments(signingKey, signOff, amend, noVerify);
    // With a message given by "--file" or "-m", git's default cleanup keeps lines that start with
    // "#"; strip removes them.
    if (messagePreparedByGit(*gitModule))
        command << QStringLiteral("--cleanup=strip");
    // Must stay a named local: as a temporary it would delete the file before git starts.
    const MessageFile messageFile(message);
    if (messageFile.path())
        command << QStringLiteral("--file=") + *messageFile.path();
    else
        command << QStringLiteral("-m") << message;

    ProcessOutputHandler handler(monitor);
    const EnvPathMode pathMode = envPathModeFromDefaults(UserDefaults::standard());
    if (pathMode == EnvPathMode::shell)
        TARN_LOG_INFO("Commit with PATH:\n{}", GitRequest::defaultShellEnvPath());
    const GitRequest request = gitRequest(*gitModule, command);
    const ExecuteWithCallbackResponse response =
        request.executeRetryingWhenLocked(pathMode, handler, monitor, kLockRetries);

    // Precedes the reading of the response, so a commit stopped by the user is not turned into
    // gitCommitFailed.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (response) {
        // A missing summary does not make the commit a failure; only the closing message is left
        // unset.
        if (const std::optional<QString> text = summary(handler.fullOutput(), amend))
            monitor.setSucceeded(*text);
        return {};
    }
    if (response.error().is(GitResponseError::Kind::errorExitCode)) {
        const QString stderrText = handler.stderrText();
        // A lock that outlasted the retries gets its own error, ahead of the general one that
        // carries the message and options of this attempt.
        if (std::optional<ResultError> locked = lockedRepositoryError(stderrText))
            return gitFailure(*locked);
        return gitFailure(
            ResultError::gitCommitFailed(gitModule, message, amend, commitAndPush, handler.fullOutput()));
    }
    // Reached only when the runner failed in a way other than a non-zero exit.
    monitor.setFailed(QStringLiteral("commit failed"));
    return response.error().toResult();
}
