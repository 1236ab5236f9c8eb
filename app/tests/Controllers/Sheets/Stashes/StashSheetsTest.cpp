// The stash and snapshot sheets on a tab over a clone: what they did is checked with git (the stash list,
// the stashed paths and trees, the working tree's status).

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <QSet>

#include "Commands/StashCommands.h"
#include "Controllers/Sheets/Stashes/StashSheetSupport.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Git/Commands/Stashes/DropStashesGitCommand.h"
#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Platform/UserDefaultsByKey.h"
#include "RemoteSheetTestSupport.h"

using namespace StashCommands;
using tarn::test::waitUntil;

namespace {

// Drives the stash commands through their sheets and through the two quick calls that show none,
// then reads the outcome from git rather than from the sheet alone. A fixture test prepares the
// clone "local" with git, lets the tab read it with openLocal(), shows a sheet and passes it to
// submitAndWait(), which returns once the jobs are done. The tab keeps its own copy of the stash
// list and status, so git commands run behind its back count for it only after reload(); the
// stale-stash test leaves that call out on purpose. The tests without the fixture check naming,
// sorting and message rules and need no repository.
class StashSheetsTest : public tarn::test::RemoteSheetTest {
protected:
    void SetUp() override {
        RemoteSheetTest::SetUp();
        // The sheets are handed this store, so a test can read what they remember and set a choice
        // beforehand.
        defaults_ = std::make_unique<UserDefaults>(QString::fromStdString(path("defaults.json")));
    }

    // Stashes named s0 (oldest) to s<count - 1> (newest, stash@{0}), each a change of a.txt.
    void makeStashes(int count) {
        for (int index = 0; index < count; ++index) {
            // Each push puts a.txt back to its committed text, so the next write is a change again
            // and git has something to stash. With a count of 12, s11 ends as stash@{0} and s0 as
            // stash@{11}. A later call starts again at s0, on top of the entries already there.
            write_file("local/a.txt", "change " + std::to_string(index) + "\n");
            git("local", {"stash", "push", "--quiet", "-m", "s" + std::to_string(index)});
        }
    }

    // The stash list's messages, newest first, without git's "On main: " prefix.
    std::vector<std::string> stashMessages() {
        std::vector<std::string> messages;
        const std::string out = git("local", {"stash", "list", "--format=%gs"});
        size_t start = 0;
        // "On main: s1\nOn main: s0\n" gives {"s1", "s0"}: the last newline moves start to the end
        // of the text, so no empty entry follows. Just the first ": " of a line is cut at, so a
        // message with its own colon stays whole, and a line without one is taken as it is.
        while (start < out.size()) {
            const size_t end = out.find('\n', start);
            std::string line = out.substr(start, end - start);
            if (const size_t colon = line.find(": "); colon != std::string::npos)
                line = line.substr(colon + 2);
            messages.push_back(line);
            start = end == std::string::npos ? out.size() : end + 1;
        }
        return messages;
    }

    // The index counts in the list the tab last read, not in git's present one. After stashes were
    // made or dropped with git, call reload() first unless a stale entry is wanted.
    std::shared_ptr<const StashRevision> stash(uint32_t index) {
        return controller_->repositoryData()->stashes()->items().at(index);
    }

    // A failed ASSERT in here leaves just this helper and the test goes on, so callers still check
    // the sheet's result themselves.
    void submitAndWait(TarnSheetController& sheet) {
        ASSERT_TRUE(sheet.submitButton().isEnabled());
        sheet.submitButton().click();
        // Two ways to finish: the sheet has closed, or it stays up with its operation over, as
        // when there is nothing to save. The sheet is still read after it has closed, so the
        // caller must hold its shared pointer until then.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return !tab_->sheetPresenter().hasSheets() || !sheet.isOperationInProgress;
        }));
        waitForJobs();
    }

    // Looks through the unstaged changes first, so a path changed in both places gives its
    // unstaged entry. A path found in neither list gives null.
    std::shared_ptr<const ChangedFile> changed(const QString& path) {
        const auto& status = *controller_->repositoryStatus();
        for (const auto* list : {&status.unstaged(), &status.staged()}) {
            for (const auto& file : *list) {
                if (file->path() == path)
                    return file;
            }
        }
        return nullptr;
    }

    // Lent to the sheets as a plain pointer and kept for the whole test, so a choice made in one
    // sheet is there for the next one.
    std::unique_ptr<UserDefaults> defaults_;
};

// The files made here differ in nothing but their path.
std::shared_ptr<const ChangedFile> file(const QString& path) {
    return std::make_shared<ChangedFile>(std::nullopt, path, ChangedFile::Status::none,
                                         ChangedFile::Status::modified, false);
}

TEST(StashSheetSupportTest, NamesAndRows) {
    const auto named = [](const QString& message) {
        RevisionHeader header;
        header.message = message;
        return StashRevision(Sha(), OidHandle(), header, OidHandle(), Sha(), QStringLiteral("stash@{1}"));
    };
    // Applying names the stash by its message without the "On main: " prefix, while deleting a
    // single one keeps the prefix and adds the reflog name.
    EXPECT_EQ(StashSheetSupport::applyJobName(named("On main: fix login")), "Apply stash 'fix login'");
    EXPECT_EQ(
        StashSheetSupport::removeJobName({std::make_shared<StashRevision>(named("On main: fix login"))}),
        "Delete 'stash@{1} On main: fix login'");
    // Only an empty text counts as no message; blanks around a text are kept.
    EXPECT_EQ(StashSheetSupport::optionalMessage(""), std::nullopt);
    EXPECT_EQ(StashSheetSupport::optionalMessage(" x "), " x ");

    // Four files give three rows, as the repeated file2 is merged. The order ignores case and
    // compares numbers by value: file2 comes before File10, where a plain text sort would put
    // File10 first.
    const auto rows =
        StashSheetSupport::partialStashRows({file("File10"), file("file2"), file("b"), file("file2")});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->path(), "b");
    EXPECT_EQ(rows[1]->path(), "file2");
    EXPECT_EQ(rows[2]->path(), "File10");
    StashSheetSupport::Files thirty;
    // Two digits, f00 to f29, make the order of the names that of the row numbers.
    for (int index = 0; index < 30; ++index)
        thirty.push_back(file(QStringLiteral("f%1").arg(index, 2, 10, QChar('0'))));
    // f05 is row 5 and the answer is two rows further, 7. For f29, the last row, two further would
    // be 31, so the answer stays at 29. With nothing selected there is no row to scroll to.
    EXPECT_EQ(StashSheetSupport::partialStashScrollRow(thirty, {"f05"}), 7);
    EXPECT_EQ(StashSheetSupport::partialStashScrollRow(thirty, {"f29"}), 29);
    EXPECT_EQ(StashSheetSupport::partialStashScrollRow(thirty, {}), std::nullopt);
}

TEST_F(StashSheetsTest, PartialStashHoldsExactlyTheTickedPaths) {
    commit_file("local", "c.txt", "c\n", "Add c");
    write_file("local/a.txt", "changed a\n");
    write_file("local/c.txt", "changed c\n");
    write_file("local/new.txt", "new\n");
    openLocal();
    // The file passed in is the one ticked when the sheet opens. The rows are a.txt, c.txt and
    // new.txt, so row 0 carries the tick.
    const auto sheet = showPartialStashSheet(*controller_, tab_.get(), {changed("a.txt")});
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->tableView->count(), 3);
    EXPECT_EQ(sheet->submitButton().text(), "Stash");
    // Nothing ticked: Submit is disabled and clicking it stashes nothing.
    sheet->tableView->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // Called directly, past the disabled button, so submit() itself has to refuse an empty choice.
    sheet->submit();
    EXPECT_FALSE(sheet->isOperationInProgress);
    sheet->tableView->item(0)->setCheckState(Qt::Checked);
    sheet->tableView->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(sheet->tableView->item(2)->text(), "new.txt");
    sheet->stashMessageTextField->setText("two files");
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    // With --include-untracked git also lists untracked files that an entry holds. The unticked
    // c.txt must be missing here and still be modified in the status below.
    EXPECT_EQ(git("local", {"stash", "show", "--include-untracked", "--name-only", "stash@{0}"}),
              "a.txt\nnew.txt\n");
    EXPECT_EQ(git("local", {"status", "--porcelain"}), " M c.txt\n");
    EXPECT_EQ(stashMessages(), std::vector<std::string>{"two files"});
}

TEST_F(StashSheetsTest, CreateStashStagesNewFilesOnlyWhenAskedAndApplyingBringsThemBackAdded) {
    // The order of the passes matters. With nothing stored yet the box starts ticked, which is the
    // !stage of the first pass; that pass stores false, and the second finds the box unticked.
    for (const bool stage : {false, true}) {
        SCOPED_TRACE(stage);
        write_file("local/a.txt", "changed a\n");
        write_file("local/new.txt", "new\n");
        openLocal();
        const auto sheet = showCreateStashSheet(*controller_, tab_.get(), defaults_.get());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->submitButton().text(), "Save Stash");
        EXPECT_EQ(sheet->stageNewFilesCheckbox->text(), "Stage new files");
        EXPECT_EQ(sheet->stageNewFilesCheckbox->isChecked(), !stage) << "remembered from the last run";
        sheet->stageNewFilesCheckbox->setChecked(stage);
        submitAndWait(*sheet);
        EXPECT_TRUE(sheet->result.isSuccess());
        EXPECT_EQ(byKey(*defaults_).boolForKey("saveStashSheetStageNewFiles"), stage);
        EXPECT_EQ(git("local", {"status", "--porcelain"}), stage ? "" : "?? new.txt\n");
        // Staged first, the new file is in the entry's index; there is no tree of untracked files.
        EXPECT_EQ(git("local", {"diff", "--name-status", "stash@{0}^1", "stash@{0}^2"}),
                  stage ? "A\tnew.txt\n" : "");
        EXPECT_EQ(git("local", {"diff", "--name-only", "stash@{0}^1", "stash@{0}"}),
                  stage ? "a.txt\nnew.txt\n" : "a.txt\n");
        EXPECT_NE(git_result("local", {"rev-parse", "--verify", "--quiet", "stash@{0}^3"}).exit_code, 0);

        // Applied again: a staged new file is back as an added file, an unstaged one stayed where it was.
        reload();
        const auto apply = showApplyStashSheet(*controller_, tab_.get(), stash(0), defaults_.get());
        ASSERT_TRUE(apply);
        // Deleting the entry also leaves the list empty, so stash@{0} of the next pass is that
        // pass's own.
        apply->deleteAfterApplyCheckbox->setChecked(true);
        submitAndWait(*apply);
        EXPECT_TRUE(apply->result.isSuccess());
        EXPECT_EQ(git("local", {"status", "--porcelain"}),
                  stage ? " M a.txt\nA  new.txt\n" : " M a.txt\n?? new.txt\n");
        EXPECT_EQ(read_file("local/new.txt"), "new\n");
        EXPECT_EQ(git("local", {"stash", "list"}), "");
        // The reset restores a.txt and removes a staged new.txt. An untracked new.txt survives it
        // and needs the clean.
        git("local", {"reset", "--quiet", "--hard"});
        git("local", {"clean", "-fdq"});
    }
    // A clean tree: the sheet closes with success and makes no stash.
    const auto sheet = showCreateStashSheet(*controller_, tab_.get(), defaults_.get());
    submitAndWait(*sheet);
    // The snapshot sheet differs here: with nothing to save it stays open and says so.
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(git("local", {"stash", "list"}), "");
}

// A stash that git cannot store (another git holds the stash reference) after the sheet's first step had
// changed the index: the sheet ends with the error, and the tab is read again and shows the index as that
// step left it, rather than the sheet staying up as if nothing had happened.
TEST_F(StashSheetsTest, AStashThatFailsAfterTheIndexChangedEndsTheSheetAndRefreshes) {
    // As in the application, an error window is there to keep up a sheet whose git run changed nothing.
    const tarn::test::InstalledErrorProvider errorWindow;
    struct Case {
        const char* name;
        // Run at the start of the case's own pass, so its changes to the clone come after the
        // clean-up of the case before.
        std::function<std::shared_ptr<TarnSheetController>()> show;
        // The expected porcelain status. Its first character is the index column and also decides
        // below how many staged files the tab should show: one for 'A', none for a blank.
        const char* status;
    };
    const Case cases[] = {
        // New files staged first stay staged.
        {"create with new files staged",
         [&] {
             write_file("local/new.txt", "new\n");
             openLocal();
             const auto sheet = showCreateStashSheet(*controller_, tab_.get(), defaults_.get());
             sheet->stageNewFilesCheckbox->setChecked(true);
             return sheet;
         },
         "A  new.txt\n"},
        // The staged deletion was taken back into the working tree's change.
        {"partial with a staged deletion",
         [&] {
             // git rm leaves "D  a.txt", a deletion in the index. The sheet's first step moves it
             // to the second column, " D a.txt", so nothing is staged any more.
             git("local", {"rm", "--quiet", "a.txt"});
             openLocal();
             return showPartialStashSheet(*controller_, tab_.get(), {changed("a.txt")});
         },
         " D a.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<TarnSheetController> sheet = c.show();
        ASSERT_TRUE(sheet);
        // git takes this lock file to update refs/stash and gives up when it already exists, so
        // storing the stash fails while changes to the index still work.
        write_file("local/.git/refs/stash.lock", "");
        // Refreshes recorded before the submit must not count.
        controller_->refreshes.clear();
        submitAndWait(*sheet);
        EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::ended);
        EXPECT_TRUE(sheet->result.isError());
        EXPECT_EQ(controller_->errors.size(), 1u);
        EXPECT_TRUE(errorWindow.provider->sheets.empty()) << "the tab shows the error, over no sheet";
        EXPECT_FALSE(controller_->refreshes.empty());
        EXPECT_EQ(git("local", {"stash", "list"}), "");
        EXPECT_EQ(git("local", {"status", "--porcelain"}), c.status);
        const auto& staged = controller_->repositoryStatus()->staged();
        EXPECT_EQ(staged.size(), c.status[0] == 'A' ? 1u : 0u) << "the tab shows the index as it is";
        std::filesystem::remove(path("local/.git/refs/stash.lock"));
        git("local", {"reset", "--quiet", "--hard"});
        git("local", {"clean", "-fdq"});
        controller_->errors.clear();
    }
}

TEST_F(StashSheetsTest, ApplyPopsWhenAskedAndChecksTheStashFirst) {
    makeStashes(2);
    openLocal();
    // stash(1) is the older entry, s0, so "change 0" has to come back and s1 has to remain:
    // neither the newest entry nor the wrong one may be popped.
    const auto sheet = showApplyStashSheet(*controller_, tab_.get(), stash(1), defaults_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), "Apply");
    EXPECT_FALSE(sheet->deleteAfterApplyCheckbox->isChecked());
    sheet->deleteAfterApplyCheckbox->setChecked(true);
    // isVisibleTo() asks whether the icon would show if its window did, so the window need not be
    // on screen.
    EXPECT_TRUE(sheet->deleteAfterApplyWarningIcon->isVisibleTo(sheet->window()));
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(read_file("local/a.txt"), "change 0\n");
    EXPECT_EQ(stashMessages(), std::vector<std::string>{"s1"});
    EXPECT_TRUE(byKey(*defaults_).boolForKey("deleteStashAfterApply"));

    // The list is stale: s1 (stash@{0} when read) was dropped and another stash took its place.
    git("local", {"checkout", "--quiet", "--", "a.txt"});
    reload();
    // Holds the id of s1. After the drop and the new stash the name stash@{0} belongs to another
    // commit, so a check by name alone would accept the wrong entry. No reload() follows, which
    // keeps the tab's list stale.
    const auto stale = stash(0);
    git("local", {"stash", "drop", "--quiet"});
    makeStashes(1);
    const auto again = showApplyStashSheet(*controller_, tab_.get(), stale, defaults_.get());
    submitAndWait(*again);
    EXPECT_TRUE(again->result.isError());
    EXPECT_EQ(stashMessages(), std::vector<std::string>{"s0"})
        << "the other stash is neither applied nor dropped";
    EXPECT_EQ(git("local", {"status", "--porcelain"}), "");

    // The toolbar's immediate apply keeps the stash.
    reload();
    ASSERT_TRUE(quickApplyStash(*controller_, stash(0)));
    waitForJobs();
    EXPECT_EQ(read_file("local/a.txt"), "change 0\n");
    EXPECT_EQ(stashMessages(), std::vector<std::string>{"s0"});
}

TEST_F(StashSheetsTest, DeletingStashesRemovesExactlyThoseIds) {
    // Twelve entries give indexes of two digits. stash(0) is s11, stash(2) is s9 and stash(10) is
    // s1.
    makeStashes(12);
    openLocal();
    // Highest index first, because a drop renumbers the entries behind it: with stash@{0} gone
    // first, the old stash@{10} would be stash@{9}.
    const auto order = DropStashesGitCommand::dropOrder({stash(0), stash(10), stash(2)});
    EXPECT_EQ(order[0]->reflogName(), "stash@{10}");
    EXPECT_EQ(order[1]->reflogName(), "stash@{2}");
    EXPECT_EQ(order[2]->reflogName(), "stash@{0}");
    const auto sheet = showRemoveStashSheet(*controller_, tab_.get(), {stash(2), stash(10), stash(0)});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), "Delete 3 Stashes");
    EXPECT_EQ(sheet->listHeight(), 82);
    // Read before the submit, while these names still mean the chosen entries.
    const std::string dropped =
        revParse("local", "stash@{0}") + revParse("local", "stash@{2}") + revParse("local", "stash@{10}");
    // Stashes made meanwhile shift the indexes; the ids still pick the chosen entries.
    makeStashes(1);
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    // Thirteen entries less three. The first s0 is the one made meanwhile, the last is the oldest
    // of the twelve; s11, s9 and s1 are gone.
    EXPECT_EQ(stashMessages(),
              (std::vector<std::string>{"s0", "s10", "s8", "s7", "s6", "s5", "s4", "s3", "s2", "s0"}));
    const std::string remaining = git("local", {"stash", "list", "--format=%H"});
    // The three ids stand end to end, 40 characters each, and are cut apart again here.
    for (size_t start = 0; start < dropped.size(); start += 40)
        EXPECT_EQ(remaining.find(dropped.substr(start, 40)), std::string::npos);
}

TEST_F(StashSheetsTest, SnapshotLeavesTheWorkingTreeAsItWas) {
    write_file("local/a.txt", "changed a\n");
    write_file("local/new.txt", "new\n");
    openLocal();
    const auto sheet = showSaveSnapshotSheet(*controller_, tab_.get(), defaults_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), "Save Snapshot");
    EXPECT_TRUE(sheet->stageNewFilesCheckbox->isChecked());
    sheet->stageNewFilesCheckbox->setChecked(false);
    const std::string before = git("local", {"status", "--porcelain"});
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(git("local", {"status", "--porcelain"}), before);
    // Read without stashMessages(), because a snapshot's message starts at once, with no "On main:
    // " before it.
    const std::string message = git("local", {"stash", "list", "--format=%gs"});
    EXPECT_EQ(message.rfind("Snapshot on 'main' ", 0), 0u) << message;
    EXPECT_EQ(read_file("local/a.txt"), "changed a\n");

    // With new files staged: the snapshot holds them, and they stay staged.
    EXPECT_FALSE(byKey(*defaults_).boolForKey("saveStashSheetStageNewFiles"));
    // The quick snapshot has no checkbox and takes the choice from the defaults.
    byKey(*defaults_).set("saveStashSheetStageNewFiles", true);
    reload();
    ASSERT_TRUE(quickSnapshot(*controller_, defaults_.get()));
    waitForJobs();
    EXPECT_EQ(git("local", {"status", "--porcelain"}), " M a.txt\nA  new.txt\n");
    // No --include-untracked this time: new.txt is listed because it was staged when the snapshot
    // was made.
    EXPECT_EQ(git("local", {"stash", "show", "--name-only", "stash@{0}"}), "a.txt\nnew.txt\n");
    EXPECT_TRUE(controller_->errors.empty());
}

TEST_F(StashSheetsTest, SnapshotWithoutChangesSaysSo) {
    openLocal();
    const auto sheet = showSaveSnapshotSheet(*controller_, tab_.get(), defaults_.get());
    ASSERT_TRUE(sheet);
    sheet->stashMessageTextField->setText("nothing");
    submitAndWait(*sheet);
    EXPECT_TRUE(tab_->sheetPresenter().hasSheets()) << "the sheet stays open";
    EXPECT_EQ(sheet->statusLabel->text(), "No local changes to save");
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    EXPECT_EQ(git("local", {"stash", "list"}), "");
    sheet->cancelAction();

    // True although there is nothing to save; the run then ends without an error and without a
    // stash.
    ASSERT_TRUE(quickSnapshot(*controller_, defaults_.get()));
    waitForJobs();
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(git("local", {"stash", "list"}), "");
}

TEST(SaveSnapshotGitCommandTest, DefaultMessageNamesTheBranch) {
    const QString message = SaveSnapshotGitCommand::defaultMessage("main");
    EXPECT_TRUE(message.startsWith("Snapshot on 'main' ")) << message.toStdString();
    // What follows the branch is not compared, only that something does.
    EXPECT_GT(message.size(), QStringLiteral("Snapshot on 'main' ").size());
}

} // namespace
