#pragma once

// A made-up history with many lanes, as a large project's list shows with all its references: branches
// off one root commit, one commit each, newer ones later, so that the row of the oldest branch's commit
// (just above the root) crosses a lane for every branch. That branch is checked out and carries a few
// tags, so that its row has many lanes and many labels. Built by the real git through the fixture's calls.

#include <functional>
#include <string>
#include <vector>

namespace tarn::test {

struct ManyLanesHistory {
    // Runs git in the repository.
    std::function<void(const std::vector<std::string>& args)> git;
    // Commits a file with a message on the checked-out branch.
    std::function<void(const std::string& file, const std::string& message)> commit;

    // lanes branches named "topic/lane-N"; "topic/lane-0" checked out, with tags "release-N".
    void make(int lanes, int tags = 6) const {
        commit("README", "Start the project");
        for (int lane = 0; lane < lanes; ++lane) {
            const std::string name = "topic/lane-" + std::to_string(lane);
            git({"checkout", "--quiet", "-b", name, "main"});
            commit("lane-" + std::to_string(lane) + ".txt",
                   "Teach lane " + std::to_string(lane) + " to read its settings from the shared file");
        }
        git({"checkout", "--quiet", "topic/lane-0"});
        for (int tag = 0; tag < tags; ++tag)
            git({"tag", "release-" + std::to_string(tag)});
    }
};

} // namespace tarn::test
