#pragma once

// A file-system monitor that watches nothing and records, in order and from any thread, what it is told:
// "watch", "unwatch", "pause" and "resume", each followed by a space and the repository's path.

#include <mutex>
#include <string>
#include <vector>

#include "Extensions/Bt/FsMonitor.h"

namespace tarn::test {

class RecordingFsMonitor : public FsMonitor {
public:
    RecordingFsMonitor()
        : FsMonitor(BtFsMonitor{}) {}
    GitResult<> watch(const GitModule& gitModule, const QString&) override {
        return record("watch", gitModule);
    }
    GitResult<> unwatch(const GitModule& gitModule) override { return record("unwatch", gitModule); }
    GitResult<> pause(const GitModule& gitModule) override { return record("pause", gitModule); }
    GitResult<> resume(const GitModule& gitModule) override { return record("resume", gitModule); }

    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    GitResult<> record(const std::string& event, const GitModule& gitModule) {
        std::lock_guard lock(mutex_);
        events_.push_back(event + " " + gitModule.path().toStdString());
        return {};
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

} // namespace tarn::test
