#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Stashes/GetStashesGitCommand.h"
#include "GitRunSupport.h"

namespace {

using GetStashesGitCommandTest = tarn::test::GitRunTest;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

TEST_F(GetStashesGitCommandTest, StashesNewestFirstWithTheCommitsTheyWereMadeOn) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "0\n", "base");
    const auto gitModule = *OpenRepositoryGitCommand::execute(qpath("repo"));
    const CommitStore store(*gitModule);
    const auto none = GetStashesGitCommand::execute(*gitModule, store);
    ASSERT_TRUE(none.has_value()) << none.error().description().toStdString();
    EXPECT_TRUE(none->empty());

    for (int i = 1; i <= 3; ++i) {
        commit_file(repo, "b.txt", std::to_string(i), "commit " + std::to_string(i));
        write_file("repo/a.txt", "change " + std::to_string(i) + "\n");
        git(repo, {"stash", "push", "--quiet", "-m", "stash " + std::to_string(i)});
    }
    const auto stashes = GetStashesGitCommand::execute(*gitModule, store);
    ASSERT_TRUE(stashes.has_value()) << stashes.error().description().toStdString();
    const auto ids = lines(git(repo, {"stash", "list", "--format=%H %P"}));
    ASSERT_EQ(stashes->size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const StashRevision& stash = *(*stashes)[i];
        EXPECT_EQ(stash.reflogName(), QString("stash@{%1}").arg(i));
        EXPECT_EQ(stash.sha().hexString().toStdString(), ids[i].substr(0, 40));
        EXPECT_EQ(stash.firstParent().hexString().toStdString(), ids[i].substr(41, 40));
        EXPECT_EQ(stash.oidHandle(), store.oidHandle(stash.sha()));
        EXPECT_EQ(stash.firstParentOidHandle(), store.oidHandle(stash.firstParent()));
        EXPECT_TRUE(stash.header().message.endsWith("stash " + QString::number(3 - i)));
        EXPECT_FALSE(stash.header().hasBody);
        EXPECT_EQ(*stash.header().author, UserIdentity("Ada Author", "ada@example.com"));
    }
    EXPECT_EQ((*stashes)[0]->header().author, (*stashes)[2]->header().author);
}

} // namespace
