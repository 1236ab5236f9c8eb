/*
 * Checks how the references of a repository are loaded, and how much of an earlier result is
 * reused when they are loaded again. The fixture opens one repository with a main branch and a
 * made-up remote branch; the tests then change references or configuration with git and pass the
 * earlier result to the next load. The remaining tests cover stored branch filters, which are
 * rewritten to HEAD in certain cases, and hidden tags.
 */
#include <gtest/gtest.h>

#include "Git/Commands/RepositoryStatus/ReferenceLoading.h"
#include "GitFixture.h"
#include "RefreshTestSupport.h"

using tarn::test::openRepository;

namespace {

class ReferenceLoadingTest : public tarn::test::GitFixture {
protected:
    // Sets up tracking without a fetch: the remote's address is the repository itself, and
    // update-ref creates origin/main directly at HEAD. The repository is opened last, when the
    // configuration is already in place.
    void SetUp() override {
        GitFixture::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        git(repo_, {"config", "remote.origin.url", "."});
        git(repo_, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
        git(repo_, {"update-ref", "refs/remotes/origin/main", "HEAD"});
        git(repo_, {"config", "branch.main.remote", "origin"});
        git(repo_, {"config", "branch.main.merge", "refs/heads/main"});
        opened_ = openRepository(repo_);
    }

    std::string repo_;
    tarn::test::OpenedRepository opened_;
};

} // namespace

TEST_F(ReferenceLoadingTest, UnchangedReferencesComeBackAsTheSameObject) {
    const auto first = opened_.references();
    ASSERT_TRUE(first);
    // Compares the objects themselves, not their content: if nothing changed, the earlier object
    // is returned.
    EXPECT_EQ(opened_.references(first), first);
}

TEST_F(ReferenceLoadingTest, NewBranchIsDecodedAgain) {
    const auto first = opened_.references();
    git(repo_, {"branch", "x"});
    const auto next = opened_.references(first);
    ASSERT_TRUE(next);
    EXPECT_NE(next, first);
    // A new branch changes the reference list, so the storage cannot be taken over either.
    EXPECT_NE(next->referenceStorage(), first->referenceStorage());
    EXPECT_EQ(next->localBranches().size(), 2u);
    EXPECT_FALSE(next->referenceStorage()->committerDates().empty());
}

TEST_F(ReferenceLoadingTest, ChangedUpstreamReusesTheDecodedNames) {
    const auto first = opened_.references();
    // Changes only the configuration; no reference moves or appears.
    git(repo_, {"config", "branch.main.merge", "refs/heads/other"});
    const auto next = opened_.references(first);
    ASSERT_TRUE(next);
    EXPECT_NE(next, first);
    const auto& storage = *next->referenceStorage();
    const auto& previous = *first->referenceStorage();
    EXPECT_NE(&storage, &previous);
    // Same reference list, so the names, handles and dates are taken over rather than read again.
    EXPECT_EQ(storage.refsHash(), previous.refsHash());
    EXPECT_EQ(storage.refs(), previous.refs());
    EXPECT_EQ(storage.oidHandles(), previous.oidHandles());
    EXPECT_EQ(storage.committerDates(), previous.committerDates());
    // The upstream name is derived from the fetch rule, which maps refs/heads/other to
    // refs/remotes/origin/other, although no such reference exists.
    EXPECT_EQ(next->activeBranch()->upstreamFullReference(), QStringLiteral("refs/remotes/origin/other"));
}

// A filter is rewritten to HEAD if it names the current branch, alone or together with its
// upstream. Another branch beside it, the upstream alone or an empty filter gives no value,
// meaning nothing to migrate.
TEST_F(ReferenceLoadingTest, OldBranchFiltersMigrateToHead) {
    const auto storage = opened_.references()->referenceStorage();
    const std::pair<QStringList, std::optional<QStringList>> cases[] = {
        {{"refs/heads/main"}, QStringList{"HEAD"}},
        {{"refs/heads/main", "refs/remotes/origin/main"}, QStringList{"HEAD"}},
        {{"refs/heads/main", "refs/heads/other"}, std::nullopt},
        {{"refs/remotes/origin/main"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [filter, migrated] : cases)
        EXPECT_EQ(ReferenceLoading::migratedFilterReferences(*storage, filter), migrated)
            << filter.join(',').toStdString();

    git(repo_, {"checkout", "--detach"});
    const auto detached = opened_.references()->referenceStorage();
    // With HEAD detached there is no current branch, so the same filter that migrated above now
    // stays as it is.
    EXPECT_EQ(ReferenceLoading::migratedFilterReferences(*detached, {"refs/heads/main"}), std::nullopt);
}

TEST_F(ReferenceLoadingTest, FirstLoadAppliesTheMigratedFilter) {
    WorktreeConfig::Fields fields;
    fields.filterReferences = {"refs/heads/main"};
    auto references = ReferenceLoading::loadRepositoryReferences(
        *opened_.module, *opened_.config(), WorktreeConfig(fields), *RepositoryConfig::defaultConfig(),
        std::nullopt, nullptr, *opened_.store);
    ASSERT_TRUE(references.has_value());
    EXPECT_EQ((*references)->filter()->filterReferences(), QStringList{"HEAD"});
}

TEST_F(ReferenceLoadingTest, HiddenTagsAreNotRead) {
    git(repo_, {"tag", "v1"});
    WorktreeConfig::Fields fields;
    fields.hideTags = true;
    auto hidden = ReferenceLoading::loadRepositoryReferences(
        *opened_.module, *opened_.config(), WorktreeConfig(fields), *RepositoryConfig::defaultConfig(),
        std::nullopt, nullptr, *opened_.store);
    ASSERT_TRUE(hidden.has_value());
    EXPECT_TRUE((*hidden)->tags().empty());
    // The ordinary load does see v1, so the empty list above comes from the setting and not from a
    // tag that was never created.
    EXPECT_EQ(opened_.references()->tags().size(), 1u);
}
