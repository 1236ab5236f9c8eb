#pragma once

// Helpers shared by the commit-graph, commit store, walk and behind/ahead tests: histories written with
// git fast-import (merges, octopus merges, several roots, committer times that go backwards), the parent
// lists git reports, and a topological-order check.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"

namespace tarn::test {

struct FakeCommit {
    std::vector<int> parents; // indices of earlier commits, first parent first
    long time = 0;            // committer and author time
    std::string branch;       // a ref "refs/heads/<branch>" is left at the last commit that names it
    // The first commit of its branch in this history, without parents: it continues the branch when the
    // repository already has it, and is a root otherwise.
    bool first_on_branch = false;
};

// A deterministic random history: mostly linear lines, merges, octopus merges, a few extra roots, and
// committer times that sometimes go backwards (clock skew), so that time and topology disagree.
inline std::vector<FakeCommit> random_history(int count, uint32_t seed, int branches = 4) {
    std::mt19937 random(seed);
    std::vector<FakeCommit> commits;
    std::vector<int> tips(branches, -1);
    long time = 1700000000;
    for (int index = 0; index < count; ++index) {
        FakeCommit commit;
        const int branch = int(random() % branches);
        commit.branch = fmt::format("b{}", branch);
        time += 60;
        commit.time = random() % 9 == 0 ? time - 3600 * long(random() % 5) : time;
        const int roll = int(random() % 100);
        commit.first_on_branch = tips[branch] < 0;
        if (tips[branch] >= 0 && roll >= 3)
            commit.parents.push_back(tips[branch]);
        if (roll >= 80 && index > 0) {
            const int extra = roll >= 95 ? 3 : 1;
            for (int i = 0; i < extra; ++i) {
                const int other = tips[random() % branches];
                const int parent = other >= 0 ? other : int(random() % index);
                if (std::find(commit.parents.begin(), commit.parents.end(), parent) == commit.parents.end())
                    commit.parents.push_back(parent);
            }
        }
        tips[branch] = index;
        commits.push_back(std::move(commit));
    }
    return commits;
}

inline std::vector<std::string> split_words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// A git fixture that writes histories with git fast-import and reads back what git makes of them.
class HistoryFixture : public GitFixture {
protected:
    // Writes the history into an initialised repository; returns the commit ids by index.
    std::vector<std::string> import_history(const std::string& repository,
                                            const std::vector<FakeCommit>& commits) {
        std::ostringstream stream;
        for (size_t index = 0; index < commits.size(); ++index) {
            const FakeCommit& commit = commits[index];
            // A root starts afresh, even on a branch that has commits.
            if (commit.parents.empty() && !commit.first_on_branch)
                stream << "reset refs/heads/" << commit.branch << "\n";
            stream << "commit refs/heads/" << commit.branch << "\nmark :" << index + 1 << "\n";
            stream << "author A <a@example.com> " << commit.time << " +0000\n";
            stream << "committer C <c@example.com> " << commit.time << " +0000\n";
            const std::string message = fmt::format("commit {}\n", index);
            stream << "data " << message.size() << "\n" << message;
            if (!commit.parents.empty()) {
                stream << "from :" << commit.parents[0] + 1 << "\n";
                for (size_t i = 1; i < commit.parents.size(); ++i)
                    stream << "merge :" << commit.parents[i] + 1 << "\n";
            }
            stream << "M 644 inline file" << index % 7 << "\ndata " << message.size() << "\n"
                   << message << "\n";
        }
        const std::string marks = path(fmt::format("marks-{}", ++imports_));
        const ProcessOutput result =
            run_process({"git", "fast-import", "--quiet", "--force", "--export-marks=" + marks}, repository,
                        git_environment(), stream.str());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        std::vector<std::string> ids(commits.size());
        std::ifstream file(marks);
        std::string mark, id;
        while (file >> mark >> id)
            ids[std::stoul(mark.substr(1)) - 1] = id;
        return ids;
    }

    // Each commit's parents as git lists them ("git rev-list --parents" over the given arguments).
    std::map<std::string, std::vector<std::string>> git_parents(const std::string& repository,
                                                                std::vector<std::string> revisions) {
        std::vector<std::string> args = {"rev-list", "--parents"};
        args.insert(args.end(), revisions.begin(), revisions.end());
        std::map<std::string, std::vector<std::string>> parents;
        std::istringstream lines(git(repository, args));
        std::string line;
        while (std::getline(lines, line)) {
            std::vector<std::string> words = split_words(line);
            if (!words.empty())
                parents[words[0]].assign(words.begin() + 1, words.end());
        }
        return parents;
    }

    // Committer times as git reports them, for every commit reachable from a reference.
    std::map<std::string, long> commit_times(const std::string& repository) {
        std::map<std::string, long> times;
        std::istringstream lines(git(repository, {"log", "--all", "--format=%H %ct"}));
        std::string id;
        long time = 0;
        while (lines >> id >> time)
            times[id] = time;
        return times;
    }

private:
    int imports_ = 0;
};

// Fails the test when a commit comes out after one of its parents, or twice.
inline void expect_topological(const std::vector<std::string>& order,
                               const std::map<std::string, std::vector<std::string>>& parents) {
    std::map<std::string, size_t> position;
    for (size_t index = 0; index < order.size(); ++index)
        EXPECT_TRUE(position.emplace(order[index], index).second) << order[index] << " came out twice";
    for (const auto& [commit, commit_parents] : parents) {
        const auto child = position.find(commit);
        if (child == position.end())
            continue;
        for (const std::string& parent : commit_parents) {
            const auto found = position.find(parent);
            if (found != position.end()) {
                EXPECT_LT(child->second, found->second) << parent << " came out before its child " << commit;
            }
        }
    }
}

} // namespace tarn::test
