#pragma once

// What a streamed git run writes, collected for the caller and mirrored into the job: standard output
// goes to the job's output and to fullOutput; git's progress lines on standard error become the job's
// progress and message and are neither shown nor collected; other standard-error lines go to the job's
// output, fullOutput and stderr. A handler made with the paths of a staging run also counts the
// "add 'path'" lines that git prints for them when staging verbosely, each moving the job's progress
// ("Staging 3/10…"). Lines arrive with their terminators from two threads at once.

#include <mutex>
#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"

// One of git's progress reports: the phase's name and its percentage.
struct ProgressReport {
    QString label;
    int percent = 0;
};

// The report of line when it is one of git's progress lines ("Receiving objects:  45% (450/1000)"); a
// line holding several reports gives the last; lines longer than 1024 UTF-16 units are never progress.
std::optional<ProgressReport> parseProgress(const QString& line);

// When line is one of git's progress lines, sets the monitor's progress to the percentage and its message
// to "Receiving objects: 45%" and answers true.
bool updateProgress(const QString& line, JobMonitor& monitor);

class ProcessOutputHandler {
public:
    explicit ProcessOutputHandler(JobMonitor& monitor)
        : monitor_(monitor) {}
    // stagedPaths: the paths that a staging run adds; duplicates count once.
    ProcessOutputHandler(JobMonitor& monitor, const QStringList& stagedPaths);
    ProcessOutputHandler(const ProcessOutputHandler&) = delete;
    ProcessOutputHandler& operator=(const ProcessOutputHandler&) = delete;

    JobMonitor& monitor() const { return monitor_; }

    // The two line handlers of a streamed run.
    void stdoutLine(const QString& line);
    void stderrLine(const QString& line);

    // How many distinct staged paths the handler counts; 0 outside staging runs.
    int totalFiles() const { return totalFiles_; }
    QString fullOutput() const;
    QString stderrText() const;
    // Forgets both texts (a retried run keeps only its last attempt's output).
    void clear();

private:
    void countStagedPath(const QString& line);

    JobMonitor& monitor_;
    int totalFiles_ = 0;
    // The staged paths not yet reported; only the standard-output handler changes it, from one thread.
    QSet<QString> remainingFiles_;
    mutable std::mutex updateLock_;
    QString fullOutput_;
    QString stderr_;
};
