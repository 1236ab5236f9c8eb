#include "Platform/StoredFileProblems.h"

#include <mutex>
#include <set>

#include "Platform/NotificationCenter.h"

namespace StoredFileProblems {

namespace {

struct State {
    std::mutex mutex;
    // Files whose failure was reported and that have not been saved since.
    std::set<QString> told;
    QStringList pending;
};

// Never destroyed: the shared preferences store may report its last save while statics are destroyed.
State& state() {
    static State* const shared = new State;
    return *shared;
}

} // namespace

const QString& notificationName() {
    static const QString name = QStringLiteral("storedFileProblemReported");
    return name;
}

void report(const QString& file, const QString& message) {
    {
        State& shared = state();
        std::lock_guard lock(shared.mutex);
        if (!shared.told.insert(file).second)
            return;
        shared.pending.push_back(message);
    }
    NotificationCenter::defaultCenter().post(notificationName());
}

void saved(const QString& file) {
    State& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.told.erase(file);
}

QStringList takePending() {
    State& shared = state();
    std::lock_guard lock(shared.mutex);
    return std::exchange(shared.pending, {});
}

void reset() {
    State& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.told.clear();
    shared.pending.clear();
}

} // namespace StoredFileProblems
