#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Bt/CommitIterator.h"
#include "Git/Commands/GetRevisionStorageGitCommand.h"
#include "Git/Commands/Repository/GetAnnotatedTagDetailsGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"

namespace {

class TagAndStorageReadersTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
    }
    std::shared_ptr<const GitModule> module() { return *OpenRepositoryGitCommand::execute(qpath("repo")); }

    std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    std::string repository_;
};

TEST_F(TagAndStorageReadersTest, AnnotatedTagDetails) {
    commit_file(repository_, "a.txt", "a\n", "base");
    git(repository_, {"tag", "-a", "release-1", "-m", "Release one\n\nwith notes"});
    git(repository_, {"tag", "light"});
    auto env = git_environment();
    env["GIT_COMMITTER_DATE"] = "@0 +0000";
    env["GIT_COMMITTER_NAME"] = "Zero Tagger";
    tarn::test::run_process({"git", "tag", "-a", "epoch", "-m", "old"}, repository_, env);
    const auto gitModule = module();

    const auto details = GetAnnotatedTagDetailsGitCommand::resolveSha(*gitModule, "refs/tags/release-1");
    ASSERT_TRUE(details.has_value()) << details.error().description().toStdString();
    EXPECT_EQ(details->name, QString("release-1"));
    EXPECT_EQ(details->tagger, UserIdentity("Carl Committer", "carl@example.com"));
    const std::string object = git(repository_, {"cat-file", "-p", "refs/tags/release-1"});
    const size_t tagger = object.find("tagger ");
    const std::string seconds = object.substr(object.find("> ", tagger) + 2, 10);
    EXPECT_EQ(details->taggerDate.toSecsSinceEpoch(), std::stoll(seconds));
    EXPECT_EQ(details->message.toStdString(), trimmed(object.substr(object.find("\n\n") + 2)));

    const auto epoch = GetAnnotatedTagDetailsGitCommand::resolveSha(*gitModule, "refs/tags/epoch");
    ASSERT_TRUE(epoch.has_value());
    EXPECT_EQ(epoch->taggerDate, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    EXPECT_EQ(epoch->tagger.name(), QString("Zero Tagger"));

    // A lightweight tag names a commit: the structured read fails and the text read still answers.
    EXPECT_FALSE(GetAnnotatedTagDetailsGitCommand::resolveSha(*gitModule, "refs/tags/light").has_value());
    for (const std::string name : {"refs/tags/light", "refs/tags/release-1"}) {
        const std::string own =
            git(repository_, {"for-each-ref",
                              "--format=%(taggername) %(taggeremail) %(taggerdate)%0a%0a%(contents)", name});
        EXPECT_EQ(GetAnnotatedTagDetailsGitCommand::execute(*gitModule, QString::fromStdString(name)),
                  QString::fromStdString(own).trimmed());
    }

    const auto missing = GetAnnotatedTagDetailsGitCommand::resolveSha(*gitModule, "refs/tags/missing");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::gitUnknownError));
    EXPECT_EQ(GetAnnotatedTagDetailsGitCommand::execute(*gitModule, "refs/tags/missing"), QString());
}

TEST(RevisionStorageQueriesTest, PagesFromBatches) {
    // Records [A], [B, A] and [C, B, X] (C a merge of B and X).
    OidHandle entries[] = {1, 2, 1, 3, 2, 9};
    uint32_t starts[] = {0, 1, 3};
    const BtCommitBatch batch{entries, 6, 6, starts, 3, 3, 1};
    const auto storage = *revisionStoragePage(batch, 1234);
    EXPECT_EQ(storage->handles(), (std::vector<OidHandle>{1, 2, 3}));
    EXPECT_EQ(storage->parentsIndexes(), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(storage->parentHandles(), (std::vector<OidHandle>{1, 2, 9}));
    EXPECT_TRUE(storage->hasMore());
    EXPECT_EQ(storage->timestamp(), 1234);

    const BtCommitBatch none{nullptr, 0, 0, nullptr, 0, 0, 0};
    const auto empty = *revisionStoragePage(none, 5);
    EXPECT_EQ(empty->rowCount(), 0u);
    EXPECT_FALSE(empty->hasMore());

    // A start that does not ascend, or one past the data, ends the page there.
    uint32_t badStarts[] = {0, 3, 2};
    const BtCommitBatch bad{entries, 6, 6, badStarts, 3, 3, 0};
    uint32_t pastStarts[] = {0, 7};
    const BtCommitBatch past{entries, 6, 6, pastStarts, 2, 2, 0};
    EXPECT_EQ((*revisionStoragePage(past, 0))->rowCount(), 0u);
    EXPECT_EQ((*revisionStoragePage(bad, 0))->rowCount(), 1u);
}

TEST_F(TagAndStorageReadersTest, AheadAndInFront) {
    commit_file(repository_, "a.txt", "1", "one");
    git(repository_, {"branch", "upstream"});
    commit_file(repository_, "a.txt", "2", "two");
    git(repository_, {"branch", "ahead"});
    git(repository_, {"checkout", "--quiet", "-b", "diverged", "upstream"});
    commit_file(repository_, "b.txt", "b", "other");
    git(repository_, {"checkout", "--quiet", "main"});
    git(repository_, {"merge", "--quiet", "--no-edit", "diverged"});
    const auto gitModule = module();
    CommitStore store(*gitModule);
    const auto branch = [&](const std::string& name) {
        const Sha sha =
            *Sha::fromHexString(QString::fromStdString(trimmed(git(repository_, {"rev-parse", name}))));
        return LocalBranch(store.oidHandle(sha), QString::fromStdString("refs/heads/" + name),
                           QString::fromStdString(name), QDateTime(), false, std::nullopt);
    };
    const LocalBranch upstream = branch("upstream");
    const LocalBranch ahead = branch("ahead");
    const LocalBranch diverged = branch("diverged");
    EXPECT_FALSE(GetRevisionStorageGitCommand::isInfrontUpstream(upstream, *gitModule, upstream, store));
    EXPECT_FALSE(GetRevisionStorageGitCommand::isAhead(upstream, *gitModule, upstream, store));
    EXPECT_TRUE(GetRevisionStorageGitCommand::isInfrontUpstream(ahead, *gitModule, upstream, store));
    EXPECT_TRUE(GetRevisionStorageGitCommand::isAhead(ahead, *gitModule, upstream, store));
    EXPECT_FALSE(GetRevisionStorageGitCommand::isInfrontUpstream(diverged, *gitModule, ahead, store));
    EXPECT_TRUE(GetRevisionStorageGitCommand::isAhead(diverged, *gitModule, ahead, store));
    EXPECT_FALSE(GetRevisionStorageGitCommand::isAhead(upstream, *gitModule, ahead, store));
}

} // namespace
