// The diff of the local changes view's selected file, in a real tab over repositories that git made: the
// selected file's stageable diff, the conflict panel of a conflicted file, and the pop-up that follows the
// selection.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "LoadedRepositorySupport.h"
#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/SplitTextDiffView.h"
#include "WidgetTestSupport.h"

namespace {

using namespace tarn::test;

// The using declaration makes the member nameable from the tests. The pointer taken through it is
// a pointer to a member of the class that declares it, so it can be applied to a controller that
// is not a TabAccess.
struct TabAccess : TestRepositoryController {
    using RepositoryController::localChangesView;
};

class LocalChangesDiffControllerTest : public LoadedRepositoryTest {
protected:
    // Opens the repository in a tab, then creates, sizes and shows the local changes view before
    // the reload, so that the status arrives in a view that is already visible. Call it once the
    // repository is in its final state.
    void show(const std::string& repository) {
        open(repository);
        view_ = (controller_.get()->*(&TabAccess::localChangesView))();
        view_->resize(900, 600);
        view_->show();
        reload();
    }

    CommitController& commit() { return *controller_->commitController(); }
    LocalChangesDiffController& diff() { return *commit().diffController(); }

    // Handles pending events before each check, because the views change only as events are
    // delivered. The condition may run many times, so it should only look at state.
    bool settled(const std::function<bool()>& condition) {
        return waitUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // The checks cover a test that ended before its tab or its diff existed. The pop-up is closed
    // and running work is waited for while the controller still exists; the base class comes last.
    void TearDown() override {
        if (controller_ && controller_->commitController() && commit().diffController())
            diff().closePopUp();
        waitForIdle();
        LoadedRepositoryTest::TearDown();
    }

    // Not owned here, and null until show() has run.
    QWidget* view_ = nullptr;
};

TEST_F(LocalChangesDiffControllerTest, TheSelectedFilesDiffFillsTheDiffPlace) {
    const std::string repo = init_repository("repo");
    git(repo, {"config", "user.name", "Ada Author"});
    git(repo, {"config", "user.email", "ada@example.com"});
    commit_file(repo, "a.txt", "1\n", "first");
    commit_file(repo, "b.txt", "1\n", "second");
    // a.txt is changed and staged, b.txt is changed only in the working tree, so each list holds
    // exactly one of the two files.
    write_file("repo/a.txt", "2\n");
    git(repo, {"add", "a.txt"});
    write_file("repo/b.txt", "2\n");
    show(repo);
    LocalChangesFileDiffView* fileDiffView = diff().fileDiffView();
    ASSERT_NE(fileDiffView, nullptr);
    EXPECT_EQ(fileDiffView->parentWidget(), commit().commitDiffView());

    struct Case {
        const char* path;
        bool staged;
    };
    // The order matters: b.txt comes last and is therefore the file shown when the pop-up is
    // opened after the loop.
    for (const Case& test : {Case{"a.txt", true}, Case{"b.txt", false}}) {
        SCOPED_TRACE(test.path);
        FileListView* list = test.staged ? commit().stageFileViewController().stagedFileListView()
                                         : commit().stageFileViewController().unstagedFileListView();
        list->selectFile(test.path);
        // Waits for the path as well as the text view, since in the second round the view of a.txt
        // may still be there.
        ASSERT_TRUE(settled([&] {
            return fileDiffView->commitTextDiffView() && fileDiffView->header().filepath == test.path;
        }));
        EXPECT_EQ(fileDiffView->commitTextDiffView()->commitChild()->isStaged(), test.staged);
        EXPECT_EQ(fileDiffView->header().filepath, test.path);
    }

    // The pop-up opens with the shown file and follows the next selection.
    diff().openPopUp(diff().shownFile());
    ASSERT_NE(diff().popUp(), nullptr);
    ASSERT_TRUE(diff().popUp()->isVisible());
    EXPECT_EQ(diff().popUp()->fileDiffView()->header().filepath, "b.txt");
    commit().stageFileViewController().stagedFileListView()->selectFile("a.txt");
    ASSERT_TRUE(settled([&] { return diff().popUp()->fileDiffView()->header().filepath == "a.txt"; }));
    diff().closePopUp();
    EXPECT_EQ(diff().popUp(), nullptr);

    // The view's quick look opens it too, and Escape in the view closes it, once.
    commit().showQuickLook();
    ASSERT_NE(diff().popUp(), nullptr);
    EXPECT_TRUE(diff().popUp()->isVisible());
    EXPECT_TRUE(commit().handleEscape());
    EXPECT_EQ(diff().popUp(), nullptr);
    // Nothing is left to close, so the key is reported as not handled.
    EXPECT_FALSE(commit().handleEscape());

    // The embedded view's stage action stages the chosen lines through the view's own staging.
    commit().stageFileViewController().unstagedFileListView()->selectFile("b.txt");
    // The pop-up steps above selected a.txt, so the embedded view has to return to b.txt before
    // its lines can be staged.
    ASSERT_TRUE(settled(
        [&] { return fileDiffView->commitTextDiffView() && fileDiffView->header().filepath == "b.txt"; }));
    // What the stage bar and the keys call: the split view's own toggle.
    auto* split = dynamic_cast<SplitCommitTextDiffView*>(fileDiffView->commitTextDiffView()->commitChild());
    // The cast gives null for any other kind of child view, and the steps below need the split
    // view.
    ASSERT_NE(split, nullptr);
    CommitDiffTextView* lines = split->commitTextView();
    lines->selectAll();
    // toggleStage() returns a callable that may be empty, so it is tested before it is called.
    ASSERT_TRUE(split->toggleStage());
    split->toggleStage()(lines);
    // Staging runs in the background. All lines of b.txt were selected, so its whole change moves
    // into the index: both names are listed as staged, and the working tree then differs from the
    // index in nothing.
    ASSERT_TRUE(settled([&] { return git(repo, {"diff", "--cached", "--name-only"}) == "a.txt\nb.txt\n"; }));
    EXPECT_EQ(git(repo, {"diff", "--name-only"}), "");
}

TEST_F(LocalChangesDiffControllerTest, AConflictedFileShowsTheConflictPanel) {
    const std::string repo = init_repository("repo");
    git(repo, {"config", "user.name", "Ada Author"});
    git(repo, {"config", "user.email", "ada@example.com"});
    commit_file(repo, "f.txt", "base\n", "base");
    git(repo, {"checkout", "-q", "-b", "theirs"});
    commit_file(repo, "f.txt", "theirs\n", "theirs");
    git(repo, {"checkout", "-q", "main"});
    commit_file(repo, "f.txt", "ours\n", "ours");
    // Both branches changed the only line of f.txt from "base", so the merge has to stop with a
    // conflict and a non-zero exit code.
    EXPECT_NE(git_result(repo, {"merge", "-q", "theirs"}).exit_code, 0);
    show(repo);
    commit().stageFileViewController().unstagedFileListView()->selectFile("f.txt");
    ASSERT_TRUE(settled(
        [&] { return dynamic_cast<MergeConflictViewController*>(diff().fileDiffView()->subView()); }));
    auto* panel = dynamic_cast<MergeConflictViewController*>(diff().fileDiffView()->subView());
    // Asks about visibility relative to the panel, so the answer does not depend on whether the
    // panel's own ancestors are shown.
    EXPECT_TRUE(panel->conflictView()->isVisibleTo(panel));
    EXPECT_EQ(panel->resolveButton()->text(), "Merge in Tarn");
    // Gives the details time to arrive before the picture is taken; the result is not checked.
    settled([&] { return panel->localDetails().has_value(); });
    EXPECT_FALSE(saveScreenshot(view_->grab().toImage(), "local-changes-conflict-panel").isEmpty());
    // Taking ours resolves the file and refreshes the tab.
    panel->remoteCheckBox()->setChecked(false);
    panel->resolveButton()->click();
    // "ls-files -u" lists the unmerged entries of the index, so empty output means that the
    // conflict is resolved.
    ASSERT_TRUE(settled([&] { return git(repo, {"ls-files", "-u"}).empty(); }));
    EXPECT_EQ(read_file("repo/f.txt"), "ours\n");
}

} // namespace
