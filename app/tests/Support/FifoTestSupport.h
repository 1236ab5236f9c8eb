#pragma once

// For the tests of files that must never be read with a blocking open (a FIFO in place of a file): waiting
// for the work without hanging when it does block, and the git processes that the test process left
// running; and a shorter limit for the runs that nobody can cancel.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "Git/ChildProcess.h"
#include "ProcFiles.h"

namespace tarn::test {

// Sets the time limit of the runs that nobody can cancel while it lives.
class ScopedUnattendedTimeLimit {
public:
    explicit ScopedUnattendedTimeLimit(std::chrono::milliseconds limit) { setUnattendedTimeLimit(limit); }
    ~ScopedUnattendedTimeLimit() { setUnattendedTimeLimit(saved_); }
    ScopedUnattendedTimeLimit(const ScopedUnattendedTimeLimit&) = delete;
    ScopedUnattendedTimeLimit& operator=(const ScopedUnattendedTimeLimit&) = delete;

private:
    std::chrono::milliseconds saved_ = unattendedTimeLimit();
};

// Waits for work that must never wait for a writer of the FIFO at fifo. When it is still running after a
// minute (a reader blocked in its open or read), a writer that comes and goes lets that reader go on, so
// that the test fails instead of hanging; false then.
template <typename Value> bool endsWithoutAWriter(std::future<Value>& work, const std::string& fifo) {
    if (work.wait_for(std::chrono::minutes(1)) == std::future_status::ready)
        return true;
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    work.wait();
    return false;
}

// The git processes that this process started and that still run (zombies left out).
inline std::vector<pid_t> runningGitChildren() {
    std::vector<pid_t> found;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        const std::string text = readProcFile(pid, "stat");
        const size_t open = text.find('(');
        const size_t close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size())
            continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && state != "Z" && text.substr(open + 1, close - open - 1) == "git")
            found.push_back(pid);
    }
    return found;
}

// Whether a git that this process started runs with argument among its arguments.
inline bool gitChildRunsWith(const std::string& argument) {
    for (const pid_t pid : runningGitChildren()) {
        const std::string line = readProcFile(pid, "cmdline");
        if (line.find(std::string(1, '\0') + argument + std::string(1, '\0')) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace tarn::test
