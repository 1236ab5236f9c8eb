// "Resolve Using '…'" of the local changes' menu in the composed application, over merges that real git
// stopped: the side taken is that side exactly, in the index and the working tree (its mode included, or
// the file gone when that side never had it); the files run in order and the first failure ends the run,
// is shown, and still leaves the tab's status read again.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "MergeConflictFixture.h"
#include "Models/RepositoryStatus.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class LocalChangesResolveTest : public tarn::test::ConflictMaking<tarn::test::ComposedApplicationTest> {
protected:
    // The local changes of the repository at folder, shown, once its conflicted files are listed.
    CommitController& localChanges(Window& tab, size_t conflicted) {
        controller(tab).showLocalChanges(false);
        EXPECT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
        CommitController& commit = *controller(tab).commitController();
        EXPECT_TRUE(waitUntil([&] { return unmerged(tab).size() == conflicted; }));
        EXPECT_TRUE(waitUntil([&] { return list(commit).numberOfRows() >= int(conflicted); }));
        return commit;
    }
    static std::vector<std::shared_ptr<const ChangedFile>> unmerged(const Window& tab) {
        const auto status = controller(tab).repositoryStatus();
        return status ? status->repositoryState().unmergedFiles()
                      : std::vector<std::shared_ptr<const ChangedFile>>{};
    }
    static FileListView& list(CommitController& commit) {
        return *commit.stageFileViewController().unstagedFileListView();
    }
    // Chooses the menu's "Resolve Using 'branch'" over every row of the unstaged list.
    static void resolveAllUsing(CommitController& commit, const std::string& branch) {
        FileListView& rows = list(commit);
        rows.outlineView()->setFocus();
        rows.outlineView()->selectAll();
        const MenuModel menu = commit.fileListMenu().fileListMenu(rows);
        const MenuEntry* item =
            findMenuEntry(menu, QStringLiteral("Resolve Using '%1'").arg(QString::fromStdString(branch)));
        ASSERT_TRUE(item && item->enabled && item->action);
        item->action();
    }
};

} // namespace

TEST_F(LocalChangesResolveTest, TakingOneSideGivesThatSideExactly) {
    int number = 0;
    for (const tarn::test::ConflictCase& test : tarn::test::conflictCases()) {
        for (const int version : {2, 3}) {
            const std::string branch = version == 2 ? "main" : "theirs";
            SCOPED_TRACE(std::string(test.name) + " (" + branch + ")");
            const std::string folder = "case" + std::to_string(number++);
            const std::string repository = makeConflict(folder, test.sides);
            const auto side = stage(repository, test.sides.path, version);
            Window& tab = open(folder);
            CommitController& commit = localChanges(tab, 1);
            resolveAllUsing(commit, branch);
            ASSERT_TRUE(waitUntil([&] { return loaded(tab) && unmerged(tab).empty(); }));
            expectResolvedAs(repository, test.sides.path, side);
        }
    }
}

TEST_F(LocalChangesResolveTest, ASideThatNeverHadThePathRemovesIt) {
    for (const int version : {3, 2}) {
        const std::string branch = version == 2 ? "main" : "theirs";
        SCOPED_TRACE(branch);
        // Both sides renamed the same file apart: each new name exists on one side only.
        const std::string folder = "renamed-" + branch;
        const std::string repository = init_repository(folder);
        commit_file(repository, "f.txt", "content\n", "base");
        git(repository, {"checkout", "-q", "-b", "theirs"});
        git(repository, {"mv", "f.txt", "theirs.txt"});
        git(repository, {"commit", "-q", "-m", "theirs"});
        git(repository, {"checkout", "-q", "main"});
        git(repository, {"mv", "f.txt", "ours.txt"});
        git(repository, {"commit", "-q", "-m", "ours"});
        EXPECT_NE(git_result(repository, {"merge", "-q", "theirs"}).exit_code, 0);
        const std::string kept = version == 2 ? "ours.txt" : "theirs.txt";
        const auto side = stage(repository, kept, version);
        Window& tab = open(folder);
        CommitController& commit = localChanges(tab, 3);
        resolveAllUsing(commit, branch);
        ASSERT_TRUE(waitUntil([&] { return loaded(tab) && unmerged(tab).empty(); }));
        EXPECT_EQ(git(repository, {"ls-files"}), kept + "\n");
        expectResolvedAs(repository, kept, side);
        expectResolvedAs(repository, version == 2 ? "theirs.txt" : "ours.txt", std::nullopt);
        expectResolvedAs(repository, "f.txt", std::nullopt);
    }
}

TEST_F(LocalChangesResolveTest, TheFirstFailureEndsTheRunIsShownAndTheStatusIsReadAgain) {
    const std::string repository = makeConflict("repo", {"a.txt", "base\n", "ours\n", "theirs\n"});
    write_file("repo/c.txt", "base\n");
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab, 1);
    const auto conflicted = unmerged(tab);
    // A file with no conflict stages in the middle: git refuses to check out its side.
    const auto notConflicted = std::make_shared<const ChangedFile>(
        std::nullopt, "README", ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false);
    const auto third = std::make_shared<const ChangedFile>(
        std::nullopt, "c.txt", ChangedFile::Status::unmerged, ChangedFile::Status::deleted, false);
    commit.staging().resolveWithVersion({conflicted.front(), notConflicted, third}, 2);
    ErrorWindowController* shown = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        shown = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet());
        return shown != nullptr;
    }));
    EXPECT_TRUE(shown->error().description().contains("README"))
        << shown->error().description().toStdString();
    EXPECT_EQ(read_file("repo/a.txt"), "theirs\n");
    EXPECT_EQ(git(repository, {"ls-files", "-u"}), "");
    EXPECT_EQ(read_file("repo/c.txt"), "base\n");
    // The file that was resolved before the failure leaves the tab's conflicts.
    EXPECT_TRUE(waitUntil([&] { return loaded(tab) && unmerged(tab).empty(); }));
    shown->cancelAction();
}
