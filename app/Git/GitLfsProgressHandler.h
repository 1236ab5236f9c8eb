#pragma once

// Git LFS reports the progress of its transfers and checkouts by appending lines to the file named by
// "GIT_LFS_PROGRESS". A handler creates such a file in the private temporary folder, follows it while git
// runs, and turns each progress line into the job's progress and message; other lines go to the job's
// output. Create it before git starts, pass environment() as the request's env, and drop it when git has
// ended: that reads the last lines, ends the follower and removes the file.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <QString>

#include "Git/GitEnvironment.h"
#include "Jobs/JobMonitor.h"
#include "Models/CancelationToken.h"

class TailReader;

class GitLfsProgressHandler {
public:
    struct FileProgress {
        int64_t downloadedBytes = 0;
        int64_t totalBytes = 0;
    };

    explicit GitLfsProgressHandler(JobMonitor& monitor);
    ~GitLfsProgressHandler();
    GitLfsProgressHandler(const GitLfsProgressHandler&) = delete;
    GitLfsProgressHandler& operator=(const GitLfsProgressHandler&) = delete;

    // The progress file; empty when no private temporary folder could be made.
    const QString& tempProgressFile() const { return tempProgressFile_; }
    // "GIT_LFS_PROGRESS" and the file's path.
    std::pair<QString, QString> environmentPair() const;
    // environmentPair() alone, or nothing when there is no progress file.
    std::optional<EnvPairs> environment() const;

    // One line of the file, without its line feed: "<direction> <file>/<files> <done>/<size> <name>".
    void processLine(const QString& line);

    // How a byte count appears in the job's message.
    static QString byteCountText(int64_t bytes);

private:
    struct State {
        explicit State(JobMonitor& monitor)
            : monitor(monitor) {}
        JobMonitor& monitor;
        std::mutex lock;
        std::map<QString, FileProgress> fileProgresses;
    };

    static void processLine(State& state, const QString& line);

    std::shared_ptr<State> state_;
    QString tempProgressFile_;
    std::shared_ptr<CancelationToken> cancel_;
    std::unique_ptr<TailReader> tailReader_;
};
