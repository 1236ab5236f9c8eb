#include "Git/Commands/WorkingDirectory/StageProcessOutputHandler.h"

#include "Git/ProcessOutputHandler.h"

StageProcessOutputHandler::StageProcessOutputHandler(JobMonitor& monitor, const QStringList& paths)
    : monitor_(monitor)
    , files_(paths.begin(), paths.end()) {
    totalFiles_ = static_cast<int>(files_.size());
}

void StageProcessOutputHandler::handleLine(bool isStderr, const QString& line) {
    if (isStderr) {
        handleStderr(line);
        return;
    }
    monitor_.appendOutput(line);
    if (line.startsWith(QStringLiteral("add "))) {
        QString path = line.trimmed();
        if (path.startsWith(QStringLiteral("add ")))
            path.remove(0, 4);
        if (path.startsWith(QLatin1Char('\'')))
            path.remove(0, 1);
        if (path.endsWith(QLatin1Char('\'')))
            path.chop(1);
        if (totalFiles_ >= 1) {
            files_.remove(path);
            const int done = totalFiles_ - static_cast<int>(files_.size());
            monitor_.update(static_cast<double>(done) / totalFiles_ * 100.0,
                            QStringLiteral("Staging %1/%2\u2026").arg(done).arg(totalFiles_),
                            JobMonitorState::inProgress);
        }
    }
    std::lock_guard lock(updateLock_);
    fullOutput_ += line;
}

void StageProcessOutputHandler::handleStderr(const QString& line) {
    if (updateProgress(line, monitor_))
        return;
    monitor_.appendOutput(line);
    std::lock_guard lock(updateLock_);
    fullOutput_ += line;
    stderr_ += line;
}

QString StageProcessOutputHandler::fullOutput() const {
    std::lock_guard lock(updateLock_);
    return fullOutput_;
}

QString StageProcessOutputHandler::stderrText() const {
    std::lock_guard lock(updateLock_);
    return stderr_;
}
