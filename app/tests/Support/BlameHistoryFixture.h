#pragma once

// A repository for the blame and history tests: f.txt made by the root commit and edited, renamed to g.txt
// with an edit, an unrelated commit in another folder, g.txt losing its final line feed, then getting a line
// after it; with git's own answers (blame per line, log ids) to compare with.

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"

namespace tarn::test {

class BlameHistoryFixture : public GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
        commits_.push_back(commit_file(repository_, "f.txt", "a\nb\nc\nd\ne\nf\n", "add"));
        commits_.push_back(commit_file(repository_, "f.txt", "a\nB\nc\nd\ne\nf\n", "edit"));
        git(repository_, {"mv", "f.txt", "g.txt"});
        commits_.push_back(commit_file(repository_, "g.txt", "a\nB\nc\nD\ne\nf\n", "rename"));
        commits_.push_back(commit_file(repository_, "docs/other.txt", "o\n", "other"));
        commits_.push_back(commit_file(repository_, "g.txt", "a\nB\nc\nD\ne\nF", "no newline"));
        commits_.push_back(commit_file(repository_, "g.txt", "a\nB\nc\nD\ne\nF\ng\n", "newline again"));
        gitModule_ = *OpenRepositoryGitCommand::execute(qpath("repo"));
        commitStore_ = std::make_shared<CommitStore>(*gitModule_);
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::istringstream stream(text);
        std::string line;
        while (std::getline(stream, line))
            if (!line.empty())
                result.push_back(line);
        return result;
    }

    // git's porcelain blame: the commit of each line of path at revision, in line order.
    std::vector<std::string> gitBlame(const std::string& revision, const std::string& path) {
        return gitBlame(repository_, revision, path);
    }
    std::vector<std::string> gitBlame(const std::string& repository, const std::string& revision,
                                      const std::string& path) {
        std::map<int, std::string> byLine;
        for (const std::string& line :
             lines(git(repository, {"blame", "--porcelain", revision, "--", path}))) {
            if (line.size() < 42 || line[40] != ' ' || line.front() == '\t')
                continue;
            std::istringstream fields(line);
            std::string sha;
            int original = 0;
            int final = 0;
            fields >> sha >> original >> final;
            if (sha.size() == 40)
                byLine[final] = sha;
        }
        std::vector<std::string> result;
        for (const auto& [line, sha] : byLine)
            result.push_back(sha);
        return result;
    }

    Sha sha(size_t index) const { return *Sha::fromHexString(QString::fromStdString(commits_[index])); }

    std::string repository_;
    // In commit order: add, edit, rename, other, no newline, newline again.
    std::vector<std::string> commits_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<CommitStore> commitStore_;
};

} // namespace tarn::test
