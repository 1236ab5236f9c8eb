/*
 * Checks the bit set Subdomain, through its debug text, its composites and its set operations, and
 * the snapshot RepositoryData. The snapshot tests mostly compare shared pointers, so they
 * establish that parts are shared and not rebuilt. This holds for the empty snapshot, made of each
 * type's own empty instance, and for a copy that replaces the collapse state alone.
 */
#include <gtest/gtest.h>

#include "Models/RepositoryData.h"
#include "Models/Subdomain.h"

TEST(SubdomainTest, DebugDescriptionNamesThePartsInTheirOrder) {
    // 0x4401 is 0x4000, 0x400 and 0x1, and its parts print in a fixed order, not by bit value.
    // 0x6000 prints as .repositoryStatus, with no separate .changedFiles although 0x4000 is set. A
    // bit outside the named parts, such as 0x800, is left out, which is also why 0xFFFF reads as
    // .all just like 0xE7FF.
    const std::pair<Subdomain::RawValue, const char*> cases[] = {
        {0x0, ".none"},
        {0x4401, "[.changedFiles, .head, .references]"},
        {0x6000, "[.repositoryStatus]"},
        {0x2000, "[.repositoryStatus]"},
        {0x87FF, "[.repositoryData]"},
        {0x6404, "[.repositoryStatus, .revisions, .references]"},
        {0x8200, "[.referenceSettings, .gitLfsInitialized]"},
        {0xE7FF, ".all"},
        {0xFFFF, ".all"},
        {0x800, "[]"},
    };
    for (const auto& [raw, text] : cases)
        EXPECT_EQ(Subdomain(raw).debugDescription().toStdString(), text) << std::hex << raw;
}

TEST(SubdomainTest, CompositesAreTheUnionsOfTheirMembers) {
    EXPECT_EQ(Subdomain::repositoryData,
              (Subdomain{Subdomain::head, Subdomain::remotes, Subdomain::revisions, Subdomain::stashes,
                         Subdomain::submodules, Subdomain::worktrees, Subdomain::gitFlowSettings,
                         Subdomain::bugTrackerSettings, Subdomain::customCommands,
                         Subdomain::referenceSettings, Subdomain::references, Subdomain::gitLfsInitialized}));
    // In the raw values of the table above, 0x87FF | 0x6000 = 0xE7FF.
    EXPECT_EQ(Subdomain::all, Subdomain::repositoryData | Subdomain::repositoryStatusAndChangedFiles);
    Subdomain pending{Subdomain::head, Subdomain::changedFiles};
    // Removing a composite clears whichever of its bits are set: changedFiles goes although
    // repositoryStatus was not pending.
    pending.remove(Subdomain::repositoryStatusAndChangedFiles);
    EXPECT_EQ(pending, Subdomain::head);
    // intersects is satisfied by a shared part, while contains asks for all of the argument's
    // parts; head alone meets the first and not the second.
    EXPECT_TRUE(pending.intersects(Subdomain::repositoryData));
    EXPECT_FALSE(pending.contains(Subdomain::repositoryData));
}

TEST(RepositoryDataTest, EmptySnapshotHoldsTheSharedEmptyParts) {
    const auto& empty = *RepositoryData::empty();
    EXPECT_TRUE(empty.gitConfig()->sections().empty());
    EXPECT_EQ(empty.references(), RepositoryReferences::empty());
    EXPECT_EQ(empty.revisionStorage(), RevisionStorage::empty());
    EXPECT_EQ(empty.collapseState(), CollapseState::empty());
    EXPECT_EQ(empty.remotes(), RepositoryRemotes::empty());
    EXPECT_EQ(empty.worktrees(), RepositoryWorktrees::empty());
    EXPECT_EQ(empty.commitIterator(), nullptr);
    // The one flag that starts out true; those checked next start out false.
    EXPECT_TRUE(empty.showStashesInRevisionList());
    EXPECT_FALSE(empty.topoOrder() || empty.reflog() || empty.gitLfsInitialized());
    EXPECT_FALSE(empty.gitConfigUpdateTime() || empty.gitLfsUpdateTime() || empty.rebasedBranchName() ||
                 empty.gitFlowSettings());
    EXPECT_TRUE(empty.stashes()->items().empty() && empty.submodules()->items().empty() &&
                !empty.submodules()->updateTime() && empty.customCommands()->empty() &&
                empty.bugtrackers()->bugtrackers().empty() &&
                empty.upstreamStatus()->upstreamStatusCache().isEmpty());
}

TEST(RepositoryDataTest, CopyWithCollapseStateKeepsEveryOtherPart) {
    const auto& original = RepositoryData::empty();
    // Unlike the empty state, so the copy can be told apart from the snapshot it starts from.
    const auto collapsed = std::make_shared<const CollapseState>(true, std::unordered_set<OidHandle>{7});
    const auto copy = original->copy(collapsed);
    // The copy is a new object, so a holder of the old snapshot keeps seeing the old collapse
    // state.
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->collapseState(), collapsed);
    EXPECT_EQ(copy->lastUpdateTime(), original->lastUpdateTime());
    EXPECT_EQ(copy->gitConfig(), original->gitConfig());
    EXPECT_EQ(copy->references(), original->references());
    EXPECT_EQ(copy->commitIterator(), original->commitIterator());
    EXPECT_EQ(copy->revisionStorage(), original->revisionStorage());
    EXPECT_EQ(copy->upstreamStatus(), original->upstreamStatus());
    EXPECT_EQ(copy->stashes(), original->stashes());
    EXPECT_EQ(copy->customCommands(), original->customCommands());
    EXPECT_EQ(copy->submodules(), original->submodules());
    EXPECT_EQ(copy->worktrees(), original->worktrees());
    EXPECT_EQ(copy->bugtrackers(), original->bugtrackers());
    EXPECT_EQ(copy->remotes(), original->remotes());
}
