/*
 * Runs the command that settles merge conflicts by taking the local or the remote version, against
 * real git repositories with a fake controller. The conflicted files come from the status that
 * controller loads, and the outcome is read back from git's index and the working folder. What a
 * side holds has to be noted before the command runs, because resolving removes the conflict
 * stages from the index. The fake controller also records the refreshes asked for, which shows
 * that the command reports its changes on success and on failure.
 */
#include <gtest/gtest.h>

#include "Commands/ResolveConflictWithExistingVersion.h"
#include "FakeRepositoryController.h"
#include "MergeConflictFixture.h"
#include "SheetTestSupport.h"

namespace {

using Version = UnmergedFileVersionType;

class ResolveConflictWithExistingVersionTest : public tarn::test::MergeConflictFixture {
protected:
    // Gives the files as the loaded status reports them. When no status could be loaded the list
    // is empty, so the caller's size check ends the test before anything is dereferenced.
    std::vector<std::shared_ptr<const ChangedFile>>
    conflicted(tarn::test::FakeRepositoryController& controller) {
        EXPECT_TRUE(controller.loadStatus());
        return controller.status ? controller.status->repositoryState().unmergedFiles()
                                 : std::vector<std::shared_ptr<const ChangedFile>>{};
    }
};

TEST_F(ResolveConflictWithExistingVersionTest, TakingOneSideGivesThatSideExactly) {
    int number = 0;
    for (const tarn::test::ConflictCase& test : tarn::test::conflictCases()) {
        for (const Version version : {Version::local, Version::remote}) {
            SCOPED_TRACE(std::string(test.name) + (version == Version::local ? " (local)" : " (remote)"));
            // The number goes up for each version as well as each conflict, since a resolved
            // conflict can't be resolved a second time: the first conflict uses case0 for local
            // and case1 for remote.
            const std::string repository = makeConflict("case" + std::to_string(number++), test.sides);
            // The version's integer value serves as the stage number, so it has to agree with
            // git's index, where 2 is ours and 3 is theirs.
            const auto side = stage(repository, test.sides.path, static_cast<int>(version));
            tarn::test::FakeRepositoryController controller(tarn::test::qs(repository));
            const auto files = conflicted(controller);
            ASSERT_EQ(files.size(), 1u);
            const GitResult<> outcome =
                ResolveConflictWithExistingVersion::shared().execute(controller, files, version);
            ASSERT_TRUE(outcome) << outcome.error().description().toStdString();
            expectResolvedAs(repository, test.sides.path, side);
            // One refresh for the whole run, covering both the status and the changed files.
            ASSERT_EQ(controller.refreshes.size(), 1u);
            EXPECT_EQ(controller.refreshes.front().subdomains,
                      Subdomain::repositoryStatus | Subdomain::changedFiles);
        }
    }
}

TEST_F(ResolveConflictWithExistingVersionTest, ASideThatNeverHadThePathRemovesIt) {
    // Both sides renamed the same file apart: each new name exists on one side only.
    const std::string repository = init_repository("renamed");
    commit_file(repository, "f.txt", "content\n", "base");
    git(repository, {"checkout", "-q", "-b", "theirs"});
    git(repository, {"mv", "f.txt", "theirs.txt"});
    git(repository, {"commit", "-q", "-m", "theirs"});
    git(repository, {"checkout", "-q", "main"});
    git(repository, {"mv", "f.txt", "ours.txt"});
    git(repository, {"commit", "-q", "-m", "ours"});
    // The merge is meant to fail, hence the helper that hands back the exit code.
    EXPECT_NE(git_result(repository, {"merge", "-q", "theirs"}).exit_code, 0);
    for (const Version version : {Version::remote, Version::local}) {
        SCOPED_TRACE(version == Version::local ? "local" : "remote");
        // Drops the pending merge, which the next line makes again, so both versions start from
        // the same conflict.
        git(repository, {"reset", "-q", "--hard"});
        git_result(repository, {"merge", "-q", "theirs"});
        tarn::test::FakeRepositoryController controller(tarn::test::qs(repository));
        const auto files = conflicted(controller);
        // Git reports three unmerged paths: f.txt with only its base, ours.txt with only the local
        // side and theirs.txt with only the remote side.
        ASSERT_EQ(files.size(), 3u);
        const std::string kept = version == Version::local ? "ours.txt" : "theirs.txt";
        const auto side = stage(repository, kept, static_cast<int>(version));
        const GitResult<> outcome =
            ResolveConflictWithExistingVersion::shared().execute(controller, files, version);
        ASSERT_TRUE(outcome) << outcome.error().description().toStdString();
        // ls-files prints every path in the index, so this single line proves that the other two
        // names are gone from it.
        EXPECT_EQ(git(repository, {"ls-files"}), kept + "\n");
        expectResolvedAs(repository, kept, side);
        expectResolvedAs(repository, version == Version::local ? "theirs.txt" : "ours.txt", std::nullopt);
        expectResolvedAs(repository, "f.txt", std::nullopt);
        // Aborting needs a merge in progress, so the command must have resolved the files without
        // committing.
        git(repository, {"merge", "--abort"});
    }
}

// Three files are passed: one that resolves, one that git refuses and one that must not be
// reached. What was done before the failure stays done.
TEST_F(ResolveConflictWithExistingVersionTest, TheFirstFailureEndsTheRun) {
    const std::string repository = makeConflict("repo", {"a.txt", "base\n", "ours\n", "theirs\n"});
    write_file("repo/c.txt", "base\n");
    tarn::test::FakeRepositoryController controller(tarn::test::qs(repository));
    tarn::test::TestWindow window;
    const auto tab = window.addTab("repo");
    tarn::test::InstalledErrorProvider errors;
    // The failure is shown on a tab, so the fake controller needs a host; the installed provider
    // records the sheet.
    controller.host = tab.get();
    const auto files = conflicted(controller);
    ASSERT_EQ(files.size(), 1u);
    // A file with no conflict stages in the middle: git refuses to check out its side.
    const auto notConflicted = std::make_shared<const ChangedFile>(
        std::nullopt, "README", ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false);
    // Its deleted status and the file on disk make a run that went on noticeable: c.txt must still
    // hold "base" afterwards.
    const auto third = std::make_shared<const ChangedFile>(
        std::nullopt, "c.txt", ChangedFile::Status::unmerged, ChangedFile::Status::deleted, false);
    const GitResult<> outcome = ResolveConflictWithExistingVersion::shared().execute(
        controller, {files.front(), notConflicted, third}, Version::remote);
    ASSERT_FALSE(outcome);
    // The same error is both returned to the caller and shown, once.
    ASSERT_EQ(errors.provider->sheets.size(), 1u);
    EXPECT_EQ(errors.provider->sheets.front()->error.description(), outcome.error().description());
    EXPECT_TRUE(outcome.error().description().contains("README"));
    EXPECT_EQ(read_file("repo/a.txt"), "theirs\n");
    EXPECT_EQ(git(repository, {"ls-files", "-u"}), "");
    EXPECT_EQ(read_file("repo/c.txt"), "base\n");
    // A refresh is due despite the failure, because a.txt was already resolved.
    EXPECT_EQ(controller.refreshes.size(), 1u);

    // Without files only the status is read again.
    EXPECT_TRUE(ResolveConflictWithExistingVersion::shared().execute(controller, {}, Version::local));
    // The count adds up over the test: one from the failed run and one from this empty one.
    EXPECT_EQ(controller.refreshes.size(), 2u);
}

} // namespace
