/*
 * Reads git's progress reports out of its output lines and feeds a streamed run's lines to a job
 * monitor while collecting their text. Two threads may deliver lines at once, so the collected
 * texts are touched only under updateLock_, while monitor calls are made outside it.
 */
#include "Git/ProcessOutputHandler.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kLongestProgressLine = 1024;

const QRegularExpression& progressExpression() {
    // Each repetition is bounded, which limits backtracking. A label holds no colon, so "remote:
    // Counting objects:  50%" yields "Counting objects".
    static const QRegularExpression expression(
        QStringLiteral("([A-Za-z][A-Za-z ]{0,39}):[ \t]{1,8}(\\d{1,3})%"));
    return expression;
}

} // namespace

std::optional<ProgressReport> parseProgress(const QString& line) {
    if (line.size() > kLongestProgressLine)
        return std::nullopt;
    QRegularExpressionMatch last;
    QRegularExpressionMatchIterator matches = progressExpression().globalMatch(line);
    while (matches.hasNext())
        last = matches.next();
    if (!last.hasMatch() || last.lastCapturedIndex() < 2 || !last.hasCaptured(1) || !last.hasCaptured(2))
        return std::nullopt;
    bool isNumber = false;
    const int percent = last.captured(2).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return ProgressReport{last.captured(1).trimmed(), percent};
}

bool updateProgress(const QString& line, JobMonitor& monitor) {
    const std::optional<ProgressReport> report = parseProgress(line);
    if (!report)
        return false;
    monitor.update(static_cast<double>(report->percent),
                   report->label + QStringLiteral(": ") + QString::number(report->percent) + '%',
                   JobMonitorState::inProgress);
    return true;
}

ProcessOutputHandler::ProcessOutputHandler(JobMonitor& monitor, const QStringList& stagedPaths)
    : monitor_(monitor)
    , remainingFiles_(stagedPaths.begin(), stagedPaths.end()) {
    // Set in the body because totalFiles_ is declared before remainingFiles_, and an initializer
    // would read the set before it exists.
    totalFiles_ = static_cast<int>(remainingFiles_.size());
}

void ProcessOutputHandler::countStagedPath(const QString& line) {
    if (!line.startsWith(QStringLiteral("add ")))
        return;
    QString path = line.trimmed();
    if (path.startsWith(QStringLiteral("add ")))
        path.remove(0, 4);
    if (path.startsWith(QLatin1Char('\'')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('\'')))
        path.chop(1);
    // Progress comes from the set's size, so a repeated or unknown path does not advance it. With
    // 10 paths and 7 left, done is 3 and progress 30.
    remainingFiles_.remove(path);
    const int done = totalFiles_ - static_cast<int>(remainingFiles_.size());
    monitor_.update(static_cast<double>(done) / totalFiles_ * 100.0,
                    QStringLiteral("Staging %1/%2\u2026").arg(done).arg(totalFiles_),
                    JobMonitorState::inProgress);
}

void ProcessOutputHandler::stdoutLine(const QString& line) {
    monitor_.appendOutput(line);
    // Also keeps countStagedPath() from dividing by zero.
    if (totalFiles_ >= 1)
        countStagedPath(line);
    std::lock_guard lock(updateLock_);
    fullOutput_ += line;
}

void ProcessOutputHandler::stderrLine(const QString& line) {
    // Must come first, so that progress lines reach neither the job's output nor the texts.
    if (updateProgress(line, monitor_))
        return;
    monitor_.appendOutput(line);
    std::lock_guard lock(updateLock_);
    fullOutput_ += line;
    stderr_ += line;
}

QString ProcessOutputHandler::fullOutput() const {
    std::lock_guard lock(updateLock_);
    return fullOutput_;
}

QString ProcessOutputHandler::stderrText() const {
    std::lock_guard lock(updateLock_);
    return stderr_;
}

void ProcessOutputHandler::clear() {
    std::lock_guard lock(updateLock_);
    fullOutput_.clear();
    stderr_.clear();
}
