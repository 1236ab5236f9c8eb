#pragma once

// Follows a file that another process appends lines to (git-lfs's progress file): from the start, every
// line, passed on without its line feed, as soon as its line feed is there. A line still being written is
// held back until it is complete, so that it never arrives in pieces. Runs on a thread of its own until
// stop(); a last pass after stop() reads what was written just before, an unfinished last line included.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <QString>

class TailReader {
public:
    using LineHandler = std::function<void(const QString& line)>;

    explicit TailReader(QString url);
    // Stops and waits for the follower.
    ~TailReader();
    TailReader(const TailReader&) = delete;
    TailReader& operator=(const TailReader&) = delete;

    const QString& url() const { return url_; }

    // Starts following; fallback receives the lines on the follower's thread.
    void tail(LineHandler fallback);
    // Ends the follower after its last pass and waits for it; safe to call more than once.
    void stop();

private:
    void follow(const LineHandler& fallback);
    // Waits for the poll interval; false once stopped.
    bool pause();

    QString url_;
    std::mutex lock_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread follower_;
};
