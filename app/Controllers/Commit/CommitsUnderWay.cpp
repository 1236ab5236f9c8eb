#include "Controllers/Commit/CommitsUnderWay.h"

#include <map>
#include <utility>
#include <vector>

namespace CommitsUnderWay {

namespace {

struct Follower {
    std::weak_ptr<const void> owner;
    std::function<void(const Ended&)> done;
};

struct Running {
    std::vector<Follower> followers;
};

// Never destroyed: a commit may end during the static destructors.
std::map<QString, Running>& running() {
    static auto* const commits = new std::map<QString, Running>();
    return *commits;
}

} // namespace

void started(const QString& worktree) {
    running()[worktree] = Running{};
}

void ended(const QString& worktree, const Ended& end) {
    const auto found = running().find(worktree);
    if (found == running().end())
        return;
    // Taken out first: a follower may start the next commit in the same working tree.
    std::vector<Follower> followers = std::move(found->second.followers);
    running().erase(found);
    for (const Follower& follower : followers)
        if (!follower.owner.expired())
            follower.done(end);
}

bool runs(const QString& worktree) {
    return running().contains(worktree);
}

void follow(const QString& worktree, std::weak_ptr<const void> owner,
            std::function<void(const Ended&)> done) {
    const auto found = running().find(worktree);
    if (found != running().end())
        found->second.followers.push_back({std::move(owner), std::move(done)});
}

} // namespace CommitsUnderWay
