#pragma once

// The output of one staging run. git's "add --verbose" prints "add 'path'" for every file it adds; each
// such line moves the job's progress ("Staging 3/10…"). Every line goes to the job's output; standard
// output and the non-progress standard-error lines are collected in fullOutput, the latter also in
// stderrText. Lines arrive with their terminators from the runner's reading threads.

#include <QSet>
#include <mutex>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"

class StageProcessOutputHandler {
public:
    // paths: the paths being staged; duplicates count once.
    StageProcessOutputHandler(JobMonitor& monitor, const QStringList& paths);
    virtual ~StageProcessOutputHandler() = default;
    StageProcessOutputHandler(const StageProcessOutputHandler&) = delete;
    StageProcessOutputHandler& operator=(const StageProcessOutputHandler&) = delete;

    virtual void handleLine(bool isStderr, const QString& line);
    void handleStderr(const QString& line);

    int totalFiles() const { return totalFiles_; }
    QString fullOutput() const;
    QString stderrText() const;

private:
    JobMonitor& monitor_;
    int totalFiles_;
    // Only the standard-output path changes it, from one reading thread.
    QSet<QString> files_;
    mutable std::mutex updateLock_;
    QString fullOutput_;
    QString stderr_;
};
