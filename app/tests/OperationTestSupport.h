#pragma once

// Fixture for the commands that change a repository through git: the test's home holds an identity, so
// that git can commit on the application's behalf, and a repository opened as the application opens it.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"

namespace tarn::test {

class OperationTest : public GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        write_file("home/.gitconfig", "[user]\n\tname = Ada Author\n\temail = ada@example.com\n");
    }

    std::shared_ptr<const GitModule> open(const std::string& relative = "repo") {
        auto opened = OpenRepositoryGitCommand::execute(qpath(relative));
        EXPECT_TRUE(opened.has_value()) << opened.error().description().toStdString();
        return opened ? *opened : nullptr;
    }

    // Everything that the trial runs must leave alone.
    std::string snapshot(const std::string& repo) {
        return git(repo, {"status", "--porcelain=v2", "--branch", "--untracked-files=all"}) +
               git(repo, {"for-each-ref", "--format=%(refname) %(objectname)"}) +
               git(repo, {"rev-parse", "HEAD"}) + git(repo, {"ls-files", "--stage"});
    }

    static std::string trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }
};

} // namespace tarn::test
