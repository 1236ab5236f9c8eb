/*
 * Sorts lines of git's output for a job: blank ones are dropped, progress updates the job, and the
 * rest is appended. The result is true only for an appended line.
 */
#include "Git/Commands/Remotes/OutputLineHandlers.h"

#include "Git/ProcessOutputHandler.h"

bool appendOutputLine(const QString& line, JobMonitor& monitor) {
    monitor.appendOutput(line + '\n');
    return true;
}

bool appendProgressOrOutputLine(const QString& line, JobMonitor& monitor) {
    if (updateProgress(line, monitor))
        return false;
    return appendOutputLine(line, monitor);
}

bool appendNonEmptyProgressOrOutputLine(const QString& line, JobMonitor& monitor) {
    if (line.trimmed().isEmpty())
        return false;
    return appendProgressOrOutputLine(line, monitor);
}
