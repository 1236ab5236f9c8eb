#pragma once

// What a streamed git run writes, collected for the caller and mirrored into the job: standard output
// goes to the job's output and to fullOutput; git's progress lines on standard error become the job's
// progress and message and are neither shown nor collected; other standard-error lines go to the job's
// output, fullOutput and stderr. Lines arrive with their terminators from two threads at once.

#include <mutex>

#include <QString>

#include "Jobs/JobMonitor.h"

// When line is one of git's progress lines ("Receiving objects:  45% (450/1000)"), sets the monitor's
// progress to the percentage and its message to "Receiving objects: 45%" and answers true. A line holding
// several reports uses the last; lines longer than 1024 UTF-16 units are never progress.
bool updateProgress(const QString& line, JobMonitor& monitor);

class ProcessOutputHandler {
public:
    explicit ProcessOutputHandler(JobMonitor& monitor)
        : monitor_(monitor) {}
    ProcessOutputHandler(const ProcessOutputHandler&) = delete;
    ProcessOutputHandler& operator=(const ProcessOutputHandler&) = delete;

    JobMonitor& monitor() const { return monitor_; }

    // The two line handlers of a streamed run.
    void stdoutLine(const QString& line);
    void stderrLine(const QString& line);

    QString fullOutput() const;
    QString stderrText() const;
    // Forgets both texts (a retried run keeps only its last attempt's output).
    void clear();

private:
    JobMonitor& monitor_;
    mutable std::mutex updateLock_;
    QString fullOutput_;
    QString stderr_;
};
