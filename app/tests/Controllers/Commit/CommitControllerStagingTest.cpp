// The local changes view's staging against real git: whole files staged, unstaged and discarded from the
// lists, chosen lines staged, unstaged and discarded from a diff (checked against patch files of
// "git diff --cached" and "git diff"), ignoring with escaped and anchored lines (checked with
// "git check-ignore"), tracking with Git LFS, resolving with one side, and the context menus as models
// and as the QMenu they are drawn into.

#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Shared/TabCommands.h"
#include "DiffModelSupport.h"
#include "Git/Commands/Ignore/IgnorePathsGitCommand.h"
#include "Jobs/Job.h"
#include "LoadedRepositorySupport.h"
#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/SplitTextDiffView.h"

namespace {

using namespace tarn::test;
using Type = VisualLine::LineType;

// The using-declaration makes the member nameable from the tests. No TabAccess object is ever
// created; the struct serves to form the pointer to member below.
struct TabAccess : TestRepositoryController {
    using RepositoryController::localChangesView;
};
QWidget* localChangesView(TestRepositoryController& tab) {
    // The pointer taken through TabAccess has the type of a member of the base class, so it can be
    // applied to any TestRepositoryController without a cast.
    return (tab.*(&TabAccess::localChangesView))();
}

// Both ends are included and each line ends in a line feed, so pieces can be joined: numbered(1,
// 2) + "L3\n" + numbered(4, 30) is the thirty-line file with its third line replaced. A first
// above last gives an empty string.
std::string numbered(int first, int last, const std::string& prefix = "l") {
    std::string text;
    for (int line = first; line <= last; ++line)
        text += prefix + std::to_string(line) + "\n";
    return text;
}

// Gives each test its own repository with two commits on a clean working tree, opened in a tab
// whose local changes view is shown. Tests change files behind the tab's back, call rescan(), act
// through the controller, call settle(), and then compare with what git itself reports.
class CommitControllerStagingTest : public LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "a\n", "First commit");
        // Thirty lines leave room for two changes far enough apart that git puts them in separate
        // hunks.
        commit_file(repo_, "f.txt", numbered(1, 30), "Thirty lines");
        open(repo_);
        view_ = localChangesView(*controller_);
        view_->resize(900, 600);
        view_->show();
        // Questions are answered by the test: the last one asked is kept, and the answer given.
        commit().confirm = [this](const LocalChangesConfirmation& question,
                                  std::function<void(bool)> answer) {
            asked_.push_back(question);
            // The answer is given before confirm returns, and answer_ is read at that moment, so a
            // test can change it between two requests.
            answer(answer_);
        };
    }

    // Usable once open() has loaded the repository; the pointers on the way are not checked.
    CommitController& commit() { return *controller_->commitController(); }
    FileListView& unstagedList() { return *commit().stageFileViewController().unstagedFileListView(); }
    FileListView& stagedList() { return *commit().stageFileViewController().stagedFileListView(); }
    // A finished job can queue events, and handling those can start more work, such as reading the
    // status again. One wait would stop too early, so waiting and event handling alternate for
    // three rounds.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            waitForIdle();
            QCoreApplication::processEvents();
        }
    }
    // After an outside change: the tab reads everything again.
    void rescan() {
        reload();
        settle();
    }
    // The qualified name is needed because this one-argument version hides the inherited one.
    std::string git(const std::vector<std::string>& arguments) { return GitRunTest::git(repo_, arguments); }
    // Without --no-color a user's git configuration could put color codes into the text that is
    // compared.
    std::string cached() { return git({"diff", "--cached", "--no-color"}); }
    std::string unstagedDiff() { return git({"diff", "--no-color"}); }
    // The unstaged list's file at path.
    std::shared_ptr<const ChangedFile> unstagedFile(const QString& path) {
        for (const auto& file : unstagedList().dataSource()->changedFiles())
            if (file->path() == path)
                return file;
        // A miss is recorded as a failure but does not end the test; the caller goes on with null.
        ADD_FAILURE() << "not unstaged: " << path.toStdString();
        return nullptr;
    }
    QStringList paths(const FileListView& list) {
        QStringList names;
        for (const auto& file : list.dataSource()->changedFiles())
            names.append(file->path());
        return names;
    }
    // The "--" has to come last before the path, since git reads whatever follows it as a path;
    // that is why --cached is added first.
    std::string diffOf(bool staged, const std::string& file = "f.txt") {
        std::vector<std::string> arguments = gitDiffArguments();
        if (staged)
            arguments.push_back("--cached");
        arguments.insert(arguments.end(), {"--", file});
        return git(arguments);
    }
    // A stageable diff view showing the diff of f.txt, unstaged or staged.
    std::unique_ptr<SplitCommitTextDiffView> diffView(bool staged) {
        // The view shows the diff as it is at this moment and is not tied to the repository
        // afterwards. Tests build a new one after each change, or keep an old one on purpose to
        // act on an outdated diff.
        auto view = std::make_unique<SplitCommitTextDiffView>(true);
        const auto patch = parsedPatch(decoded(diffOf(staged)));
        EXPECT_FALSE(patch->diffs().empty());
        view->show(patch->diffs().front(), 4, false,
                   staged ? VisualDiff::Location::staged : VisualDiff::Location::unstaged);
        // The staged flag tells the text view which side it shows, and toggling lines depends on
        // it.
        view->commitTextView()->setIsStaged(staged);
        view->resize(700, 500);
        // The class has its own show() taking a diff, which hides the one that makes a widget
        // visible, hence the qualified call.
        view->QWidget::show();
        QCoreApplication::processEvents();
        return view;
    }
    // Selects the display line of type whose text is text.
    static void selectLine(CommitDiffTextView& textView, const QString& text, Type type) {
        const VisualPatch& patch = *textView.visualPatch();
        for (const VisualChunk& chunk : patch.visualDiff.visualChunks)
            for (const VisualLine& line : chunk.visualLines)
                if (line.type == type && textOf(patch, line.charRange) == text + QLatin1Char('\n')) {
                    // The last character of the range is the line feed; leaving it out keeps the
                    // selection within this one line.
                    textView.setSelection(line.charRange.lowerBound, line.charRange.upperBound - 1);
                    return;
                }
        ADD_FAILURE() << "no line " << text.toStdString();
    }

    // Moves the pointer over the display line of type whose text is text.
    static void hover(CommitDiffTextView& textView, const QString& text, Type type) {
        const VisualPatch& patch = *textView.visualPatch();
        for (const VisualChunk& chunk : patch.visualDiff.visualChunks)
            for (const VisualLine& line : chunk.visualLines)
                if (line.type == type && textOf(patch, line.charRange) == text + QLatin1Char('\n')) {
                    // The line needs a place on screen, so the view must have been laid out. The
                    // ASSERT leaves this helper, not the calling test.
                    const std::optional<QRectF> place = textView.rect(line.charRange);
                    ASSERT_TRUE(place);
                    // The handler is called directly, so the real pointer's position plays no
                    // part.
                    textView.handleMouseMoved(place->center().toPoint());
                    return;
                }
        ADD_FAILURE() << "no line " << text.toStdString();
    }

    std::string repo_;
    QWidget* view_ = nullptr;
    // Questions in the order they were asked, so back() is the latest one.
    std::vector<LocalChangesConfirmation> asked_;
    // The reply given to the next question; true unless a test sets it to play a cancel.
    bool answer_ = true;
};

TEST_F(CommitControllerStagingTest, StagingAndUnstagingFilesFollowGit) {
    write_file("repo/a.txt", "a changed\n");
    write_file("repo/new.txt", "new\n");
    rescan();
    commit().staging().stageFiles({unstagedFile("a.txt")});
    // The job exists as soon as stageFiles() returns and has not been waited for yet, so the state
    // during the job can be checked before settle() lets it finish.
    ASSERT_TRUE(commit().staging().stageJob());
    EXPECT_EQ(commit().staging().stageJob()->name(), QString("Stage 1 File"));
    // While the job runs the lists are off and nothing commits; a second request is dropped.
    EXPECT_FALSE(commit().stageFileViewController().isEnabled());
    EXPECT_FALSE(commit().canCommit());
    settle();
    EXPECT_FALSE(commit().staging().stageJob());
    EXPECT_TRUE(commit().stageFileViewController().isEnabled());
    // Git is asked as well as the lists, since the lists alone could agree with each other and
    // still be wrong.
    EXPECT_EQ(git({"diff", "--cached", "--name-only"}), "a.txt\n");
    EXPECT_EQ(paths(stagedList()), QStringList{"a.txt"});
    EXPECT_EQ(paths(unstagedList()), QStringList{"new.txt"});

    // The toggle unstages the staged list's selection; toggling everything stages both files back.
    stagedList().selectRows({0});
    commit().staging().toggleStageOfSelection();
    settle();
    EXPECT_EQ(cached(), "");
    // With nothing staged, this stages everything, the untracked new.txt included. The second call
    // finds nothing left to stage and takes it all back.
    commit().staging().toggleStageAll();
    settle();
    EXPECT_EQ(git({"diff", "--cached", "--name-only"}), "a.txt\nnew.txt\n");
    commit().staging().toggleStageAll();
    settle();
    EXPECT_EQ(cached(), "");
    EXPECT_EQ(paths(unstagedList()), (QStringList{"a.txt", "new.txt"}));
}

TEST_F(CommitControllerStagingTest, StageAllStagesWhatTheListShowsUnlessAskedForEverything) {
    write_file("repo/a.txt", "a changed\n");
    write_file("repo/b.txt", "b\n");
    rescan();
    // The filter leaves b.txt out of the shown rows, so stageAll(false) must pass it over. It
    // stays set for the second call, where stageAll(true) has to stage the hidden file anyway.
    unstagedList().setFilterString("a.txt");
    commit().staging().stageAll(false);
    settle();
    EXPECT_EQ(git({"diff", "--cached", "--name-only"}), "a.txt\n");
    EXPECT_EQ(git({"status", "--porcelain", "--", "b.txt"}), "?? b.txt\n");
    commit().staging().stageAll(true);
    settle();
    EXPECT_EQ(git({"diff", "--cached", "--name-only"}), "a.txt\nb.txt\n");
}

TEST_F(CommitControllerStagingTest, UnresolvedConflictsAreNotStagedAndResolvingTakesOnlyUnmergedFiles) {
    // Both branches rewrite the single line of a.txt, which guarantees a conflict when they are
    // merged.
    git({"checkout", "-q", "-b", "side"});
    commit_file(repo_, "a.txt", "side\n", "Side");
    git({"checkout", "-q", "main"});
    commit_file(repo_, "a.txt", "main\n", "Main");
    // The merge has to stop with a conflict for the rest to mean anything, so a zero exit code
    // ends the test here.
    ASSERT_NE(git_result(repo_, {"merge", "side"}).exit_code, 0);
    write_file("repo/f.txt", "edited\n");
    rescan();
    const auto conflicted = unstagedFile("a.txt");
    ASSERT_EQ(conflicted->changeType(), ChangedFile::ChangeType::unmerged);
    EXPECT_FALSE(commit().staging().testMergeConflictsResolved({conflicted}));
    // A request holding nothing but an unresolved file starts no job at all, so there is nothing
    // to settle, and git still lists the unmerged entries.
    commit().staging().stageFiles({conflicted});
    EXPECT_FALSE(commit().staging().stageJob());
    EXPECT_NE(git({"ls-files", "-u"}), "");

    // Resolving with their side, from a selection that holds a modified file too.
    commit().staging().resolveWithVersion({conflicted, unstagedFile("f.txt")}, 2);
    settle();
    EXPECT_EQ(git({"ls-files", "-u"}), "");
    EXPECT_EQ(read_file("repo/a.txt"), "side\n");
    // ":a.txt" reads the ordinary index entry, which is there only once the conflict entries have
    // been replaced by a single resolved one.
    EXPECT_EQ(git({"show", ":a.txt"}), "side\n");
    // The modified file was left as it was, unstaged.
    EXPECT_EQ(read_file("repo/f.txt"), "edited\n");
    EXPECT_EQ(git({"diff", "--cached", "--name-only", "--", "f.txt"}), "");
}

TEST_F(CommitControllerStagingTest, DiscardingFilesAsksOnceAndRestoresTheIndexContent) {
    // Three kinds of change are set up: a tracked file staged and then changed again, a file new
    // in the index and then changed, and an untracked file. The first two have staged content to
    // go back to, the third does not.
    write_file("repo/a.txt", "staged\n");
    git({"add", "a.txt"});
    write_file("repo/a.txt", "staged and changed\n");
    write_file("repo/added.txt", "added\n");
    git({"add", "added.txt"});
    write_file("repo/added.txt", "added and changed\n");
    write_file("repo/untracked.txt", "u\n");
    rescan();
    // Kept as the reference: a discard may touch the working tree but must leave the staged diff
    // identical.
    const std::string cachedBefore = cached();

    // Cancel changes nothing.
    answer_ = false;
    // The same list serves both requests; this works because the canceled one leaves the files as
    // they were.
    const StageFileViewDelegate::Files files{unstagedFile("a.txt"), unstagedFile("added.txt"),
                                             unstagedFile("untracked.txt")};
    commit().staging().discardChangedFiles(files);
    settle();
    ASSERT_EQ(asked_.size(), 1u);
    // added.txt is counted with the tracked files because the index knows it. Only untracked.txt
    // would be lost for good, so it is named separately, and the button counts 2 + 1 = 3 files.
    EXPECT_EQ(asked_[0], LocalChangesTexts::discardFiles({"a.txt", "added.txt"}, {"untracked.txt"}));
    EXPECT_EQ(asked_[0].buttons.front(), QString("Discard Changes in 3 Files"));
    EXPECT_EQ(asked_[0].message, QString("Do you want to discard all your changes in the selected files?"));
    EXPECT_EQ(
        asked_[0].informativeText,
        QString("All uncommitted changes will be lost, and 1 untracked file will be deleted; git has no "
                "copy of it."));
    EXPECT_TRUE(std::filesystem::exists(path("repo/untracked.txt")));

    answer_ = true;
    commit().staging().discardChangedFiles(files);
    settle();
    EXPECT_EQ(asked_.back().buttons.front(), QString("Discard Changes in 3 Files"));
    EXPECT_FALSE(std::filesystem::exists(path("repo/untracked.txt")));
    // The file returns to its staged content, not to the "a" of the last commit.
    EXPECT_EQ(read_file("repo/a.txt"), "staged\n");
    // The file added in the index keeps its staged content: it is not deleted.
    EXPECT_EQ(read_file("repo/added.txt"), "added\n");
    EXPECT_EQ(cached(), cachedBefore);
    EXPECT_EQ(unstagedDiff(), "");
    EXPECT_TRUE(commit().stageFileViewController().isEnabled());
    // A single file needs no count, so the button is just "Discard".
    EXPECT_EQ(LocalChangesTexts::discardFiles({"a.txt"}, {}).buttons.front(), QString("Discard"));
}

TEST_F(CommitControllerStagingTest, ACanceledDiscardBringsTheListsBack) {
    write_file("repo/a.txt", "changed\n");
    rescan();
    // The index is locked, so git waits before trying again; the job is canceled meanwhile.
    write_file("repo/.git/index.lock", "");
    commit().staging().discardChangedFiles({unstagedFile("a.txt")});
    ASSERT_TRUE(commit().staging().stageJob());
    EXPECT_FALSE(commit().stageFileViewController().isEnabled());
    // Canceled before settle(), while the job is still there to be canceled.
    commit().staging().stageJob()->monitor().cancel();
    settle();
    EXPECT_FALSE(commit().staging().stageJob());
    EXPECT_TRUE(commit().stageFileViewController().isEnabled());
    // A cancel is the user's own choice and must not show up as an error.
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(read_file("repo/a.txt"), "changed\n");
    std::filesystem::remove(path("repo/.git/index.lock"));
}

TEST_F(CommitControllerStagingTest, ChosenLinesLeaveTheIndexAndWorkingTreeAsThePatchFilesSay) {
    write_file("repo/f.txt", numbered(1, 2) + "L3\n" + numbered(4, 24) + "L25\n" + numbered(26, 30));
    rescan();
    // Stage the added L3 and the removed l3 only.
    auto view = diffView(false);
    selectLine(*view->commitTextView(), "l3", Type::deleted);
    const auto firstHunk = view->commitTextView()->selectedLineIndexes();
    ASSERT_TRUE(firstHunk);
    // Runs from the start of the text to just past the first "L3", which takes in the deleted l3
    // above it and stops well before the second hunk. The search is case-sensitive, so "l3" does
    // not match.
    view->commitTextView()->setSelection(0, int(view->commitTextView()->toPlainText().indexOf("L3") + 2));
    commit().staging().applySelectedLines(*view->commitTextView(), PartialDiffKind::stage);
    settle();
    EXPECT_TRUE(controller_->errors.empty());
    const std::string stagedPatch =
        "--- a/f.txt\n+++ b/f.txt\n@@ -1,6 +1,6 @@\n l1\n l2\n-l3\n+L3\n l4\n l5\n l6\n";
    // Compared from the first "@@" on, so the file header plays no part. The hunk spans 6 lines:
    // two before the change, the changed one and three after it.
    EXPECT_NE(cached().find(stagedPatch.substr(stagedPatch.find("@@"))), std::string::npos) << cached();
    EXPECT_EQ(git({"show", ":f.txt"}), numbered(1, 2) + "L3\n" + numbered(4, 30));
    // What is left unstaged is exactly the other hunk.
    const std::string rest = unstagedDiff();
    EXPECT_NE(rest.find("@@ -22,7 +22,7 @@ l21\n l22\n l23\n l24\n-l25\n+L25\n"), std::string::npos) << rest;
    EXPECT_EQ(rest.find("L3"), std::string::npos);

    // Unstage the same lines from the staged diff: the index is HEAD's again, the working tree untouched.
    auto staged = diffView(true);
    // The staged diff holds just the one hunk, so selecting everything selects the lines staged
    // above.
    staged->commitTextView()->selectAll();
    commit().staging().toggleStageOfSelectedLines(*staged->commitTextView());
    settle();
    EXPECT_EQ(cached(), "");
    EXPECT_EQ(read_file("repo/f.txt"),
              numbered(1, 2) + "L3\n" + numbered(4, 24) + "L25\n" + numbered(26, 30));

    // Discard the second hunk after the question: the working tree loses it, the index stays.
    auto unstaged = diffView(false);
    selectLine(*unstaged->commitTextView(), "L25", Type::added);
    // textCursor() returns a copy, so this selection survives the next selectLine() call.
    const QTextCursor added = unstaged->commitTextView()->textCursor();
    selectLine(*unstaged->commitTextView(), "l25", Type::deleted);
    QTextCursor both = unstaged->commitTextView()->textCursor();
    // Moving without KeepAnchor drops the old selection and sets the anchor at the start of the
    // deleted line. The end in the next step therefore comes from the saved cursor: the added line
    // follows the deleted one, and its end closes the range.
    both.setPosition(std::min(both.selectionStart(), added.selectionStart()));
    both.setPosition(std::max(both.selectionEnd(), added.selectionEnd()), QTextCursor::KeepAnchor);
    unstaged->commitTextView()->setTextCursor(both);
    commit().staging().discardSelectedLines(*unstaged->commitTextView());
    settle();
    // The deleted and the added line count separately, so one replaced line makes two.
    EXPECT_EQ(asked_.back(), LocalChangesTexts::discardLines(2));
    EXPECT_EQ(asked_.back().buttons.front(), QString("Discard 2 Lines"));
    EXPECT_EQ(read_file("repo/f.txt"), numbered(1, 2) + "L3\n" + numbered(4, 30));
    EXPECT_EQ(cached(), "");
    EXPECT_EQ(LocalChangesTexts::discardLines(1).buttons.front(), QString("Discard Line"));
}

// The stage bar of the hunk under the pointer: its discard asks first, the question takes the pointer off
// the diff (and with it the hovered hunk), and the hunk the button was pressed for is discarded all the
// same, in each file; the other hunk stays.
TEST_F(CommitControllerStagingTest, TheHoveredHunksDiscardButtonDiscardsThatHunkAfterTheQuestion) {
    commit_file(repo_, "g.txt", numbered(1, 30), "Thirty more lines");
    const std::string changed = numbered(1, 2) + "L3\n" + numbered(4, 24) + "L25\n" + numbered(26, 30);
    write_file("repo/f.txt", changed);
    write_file("repo/g.txt", changed);
    rescan();
    // This is the diff view inside the tab, not one made by diffView(), so the hover, the button
    // and the question pass through the controller as they do for a user.
    LocalChangesFileDiffView* fileDiff = commit().diffController()->fileDiffView();
    ASSERT_TRUE(fileDiff);
    for (const char* name : {"f.txt", "g.txt"}) {
        SCOPED_TRACE(name);
        unstagedList().selectFile(name);
        // The diff loads after the selection changes. Waiting for the file name in the header
        // matters in the second round, when the view could still be showing f.txt.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return fileDiff->commitTextDiffView() && fileDiff->header().filepath == name;
        }));
        // Looked up again for each file rather than kept from the round before, so the test does
        // not depend on the view being reused.
        auto* split = dynamic_cast<SplitCommitTextDiffView*>(fileDiff->commitTextDiffView()->commitChild());
        ASSERT_TRUE(split);
        CommitDiffTextView* lines = split->commitTextView();
        hover(*lines, "L25", Type::added);
        // There has to be an active block, and it has to come from the pointer rather than from a
        // selection; otherwise the button would be tested in the wrong state.
        ASSERT_TRUE(lines->activeBlock() && lines->activeBlock()->isHover());
        // Replaces the fixture's answer with one that also moves the pointer away. It is set in
        // each round because it holds the text view of the file at hand.
        commit().confirm = [this, lines](const LocalChangesConfirmation& question,
                                         std::function<void(bool)> answer) {
            asked_.push_back(question);
            // The question's sheet covers the diff: the pointer is no longer over the hunk.
            lines->handleMouseExited();
            EXPECT_FALSE(lines->activeBlock());
            answer(true);
        };
        lines->stageBarController()->discardButton()->click();
        settle();
        EXPECT_EQ(asked_.back(), LocalChangesTexts::discardLines(2));
        EXPECT_EQ(read_file("repo/" + std::string(name)), numbered(1, 2) + "L3\n" + numbered(4, 30));
        EXPECT_EQ(cached(), "");
    }
}

TEST_F(CommitControllerStagingTest, DiscardedLinesNeverLandElsewhereAndALockedRepositoryIsSaid) {
    write_file("repo/f.txt", numbered(1, 9) + "TEN\n" + numbered(11, 30));
    rescan();
    auto view = diffView(false);
    // The view keeps the diff read before the file is changed again below, so its line numbers are
    // two too low when the discard runs.
    view->commitTextView()->selectAll();
    // Meanwhile two lines arrive at the top: the hunk's context is still there, two lines further down.
    write_file("repo/f.txt", "x\ny\n" + numbered(1, 9) + "TEN\n" + numbered(11, 30));
    commit().staging().discardSelectedLines(*view->commitTextView());
    settle();
    // The hunk would fit two lines further down, but the discard is refused with an error and the
    // file stays exactly as the other program left it.
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->errors[0].kind(), ResultError::Kind::patchDoesNotApply);
    EXPECT_EQ(read_file("repo/f.txt"), "x\ny\n" + numbered(1, 9) + "TEN\n" + numbered(11, 30));

    // Staging while another program holds the index: the failure is shown, not dropped.
    write_file("repo/f.txt", numbered(1, 9) + "TEN\n" + numbered(11, 30));
    rescan();
    auto again = diffView(false);
    again->commitTextView()->selectAll();
    // Created after the rescan and the diff, so that only the staging meets the lock.
    write_file("repo/.git/index.lock", "");
    commit().staging().applySelectedLines(*again->commitTextView(), PartialDiffKind::stage);
    settle();
    // Errors add up over the test: the refused discard is the first, the lock the second.
    ASSERT_EQ(controller_->errors.size(), 2u);
    EXPECT_EQ(controller_->errors[1].kind(), ResultError::Kind::repositoryIsLocked);
    std::filesystem::remove(path("repo/.git/index.lock"));
    EXPECT_EQ(cached(), "");
}

TEST(IgnorePathsPatternTest, EveryMeaningfulCharacterIsEscapedAndRootFilesAnchored) {
    // A name without a slash gets a leading one, or it would match in every folder.
    // "src/app.min.js" needs none, as a slash inside a pattern already ties it to the folder of
    // the .gitignore. Each trailing space is escaped on its own, since git drops bare ones.
    const std::vector<std::pair<QString, QString>> cases = {
        {"#hash.txt", "/\\#hash.txt"},    {"!bang.txt", "/\\!bang.txt"},
        {"star*.txt", "/star\\*.txt"},    {"q?.txt", "/q\\?.txt"},
        {"[br].txt", "/\\[br\\].txt"},    {"back\\slash.txt", "/back\\\\slash.txt"},
        {"trail  ", "/trail\\ \\ "},      {"src/app.min.js", "src/app.min.js"},
        {"src/#in.txt", "src/\\#in.txt"},
    };
    for (const auto& [path, line] : cases) {
        const GitResult<QString> made = IgnorePathsGitCommand::pattern(path);
        ASSERT_TRUE(made) << path.toStdString();
        EXPECT_EQ(*made, line) << path.toStdString();
    }
    // A pattern is one line of .gitignore, so a name with a line break cannot be written as one;
    // an empty name is refused too.
    for (const QString& refused : {QString("two\nlines"), QString("cr\r.txt"), QString()})
        EXPECT_FALSE(IgnorePathsGitCommand::pattern(refused));
}

TEST_F(CommitControllerStagingTest, IgnoredPathsPassCheckIgnoreAndOnlyThoseLeaveTheIndex) {
    const std::vector<std::string> names = {"#hash.txt", "!bang.txt", "star*.txt", "q?.txt",
                                            "[br].txt",  "trail ",    "sub/x*.txt"};
    // These are the files a careless pattern would catch: star*.txt unescaped matches starX.txt,
    // [br].txt matches b.txt, a trailing space left bare matches "trail", and #hash.txt without an
    // anchor matches sub/#hash.txt.
    const std::vector<std::string> bystanders = {"sub/#hash.txt", "starX.txt", "q1.txt",       "b.txt",
                                                 "sub/xy.txt",    "trail",     "sub/star*.txt"};
    for (const auto& name : names)
        write_file("repo/" + name, "x\n");
    for (const auto& name : bystanders)
        write_file("repo/" + name, "x\n");
    // Everything is committed first, so that ignoring has index entries to remove for the chosen
    // names and to leave alone for the others.
    git({"add", "-A"});
    git({"commit", "-q", "-m", "All"});
    rescan();
    QStringList ignored;
    for (const auto& name : names)
        ignored.append(QString::fromStdString(name));
    commit().staging().ignorePaths(ignored);
    settle();
    EXPECT_TRUE(controller_->errors.empty());
    for (const auto& name : names) {
        // Git does not report tracked files as ignored unless --no-index is given. The other files
        // stay tracked, so without it their check further down would pass whatever the patterns
        // said.
        EXPECT_EQ(git_result(repo_, {"check-ignore", "-q", "--no-index", "--", name}).exit_code, 0) << name;
        // ":(literal)" stops git from reading the name as a wildcard itself; otherwise star*.txt
        // would also list starX.txt.
        EXPECT_EQ(git({"ls-files", "--", ":(literal)" + name}), "") << name;
        // The file leaves the index but stays on disk.
        EXPECT_TRUE(std::filesystem::exists(path("repo/" + name))) << name;
    }
    for (const auto& name : bystanders) {
        EXPECT_NE(git_result(repo_, {"check-ignore", "-q", "--no-index", "--", name}).exit_code, 0) << name;
        EXPECT_EQ(git({"ls-files", "--", ":(literal)" + name}), name + "\n") << name;
    }
    // A path with a line feed is refused, and nothing is written.
    const std::string before = read_file("repo/.gitignore");
    // One bad path refuses the whole request: ok.txt could be ignored on its own, but .gitignore
    // must not change at all.
    commit().staging().ignorePaths({"ok.txt", "two\nlines"});
    settle();
    EXPECT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(read_file("repo/.gitignore"), before);
}

TEST_F(CommitControllerStagingTest, TrackingWithLfsEditsGitattributesAndAFailureIsShown) {
    write_file("repo/big.bin", "big\n");
    write_file("repo/star*.bin", "big\n");
    // Matches star*.bin if the asterisk is taken as a wildcard, so it shows whether the name was
    // escaped.
    write_file("repo/starX.bin", "big\n");
    rescan();
    commit().staging().trackWithLfs("big.bin");
    settle();
    commit().staging().trackWithLfs("star*.bin");
    settle();
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_NE(read_file("repo/.gitattributes").find("big.bin filter=lfs"), std::string::npos);
    // Git's own reading of the attributes is checked, so the exact way the name is written into
    // the file does not matter here.
    EXPECT_EQ(git({"check-attr", "filter", "--", "big.bin", "star*.bin", "starX.bin"}),
              "big.bin: filter: lfs\nstar*.bin: filter: lfs\nstarX.bin: filter: unspecified\n");

    // A .gitattributes that cannot be written.
    std::filesystem::remove(path("repo/.gitattributes"));
    // A directory in the file's place makes the write fail whatever rights the test runs with.
    std::filesystem::create_directories(path("repo/.gitattributes"));
    commit().staging().trackWithLfs("big.bin");
    settle();
    EXPECT_EQ(controller_->errors.size(), 1u);
}

TEST_F(CommitControllerStagingTest, ContextMenusAsModelsAndAsMenus) {
    // The files cover the cases the menu tells apart: a tracked text file, a tracked image, an
    // untracked name without an extension, and an untracked file in a folder with two dots in its
    // name.
    write_file("repo/a.txt", "changed\n");
    write_file("repo/img.png", "png\n");
    write_file("repo/Makefile", "all:\n");
    write_file("repo/src/app.min.js", "js\n");
    git({"add", "img.png"});
    git({"commit", "-q", "-m", "Image"});
    write_file("repo/img.png", "png2\n");
    rescan();
    const auto row = [&](const QString& path) {
        // Row numbers depend on how the list sorts and groups, so they are looked up by path. A
        // folder holding a single file yields that same file, so folder rows are passed over.
        for (int r = 0; r < unstagedList().numberOfRows(); ++r) {
            const auto files = unstagedList().files({unstagedList().itemAtRow(r)});
            if (files.size() == 1 && files.front()->path() == path &&
                !unstagedList().itemAtRow(r)->isFolder())
                return r;
        }
        ADD_FAILURE() << "no row " << path.toStdString();
        return -1;
    };
    struct Case {
        QString path;
        bool externalDiff;
        bool blame;
        bool history;
        QStringList ignoreTitles;
    };
    // Untracked files offer no external diff, blame or history, and the image offers no blame. The
    // extension starts at the last dot, so app.min.js gives .js, while Makefile has none and loses
    // that item.
    const std::vector<Case> cases = {
        {"a.txt", true, true, true, {"Ignore a.txt", "Ignore All .txt Files\u2026", "Custom Pattern\u2026"}},
        {"img.png",
         true,
         false,
         true,
         {"Ignore img.png", "Ignore All .png Files\u2026", "Custom Pattern\u2026"}},
        {"Makefile", false, false, false, {"Ignore Makefile", "Custom Pattern\u2026"}},
        {"src/app.min.js",
         false,
         false,
         false,
         {"Ignore app.min.js", "Ignore All .js Files\u2026", "Custom Pattern\u2026"}},
    };
    // External diff, blame and history are other features': installed here as recorders.
    QStringList started;
    LocalChangesHooks& hooks = controller_->commands().localChanges;
    hooks.openExternalDiff = [&](auto&, const auto& file, bool) { started.append("diff " + file->path()); };
    hooks.blame = [&](auto&, const QString& path) { started.append("blame " + path); };
    hooks.fileHistory = [&](auto&, const QString& path, bool) { started.append("history " + path); };
    for (const Case& c : cases) {
        // The menu is built from the selection, so the row is selected first.
        unstagedList().selectRows({row(c.path)});
        const MenuModel model = commit().fileListMenu().fileListMenu(unstagedList());
        ASSERT_FALSE(model.empty()) << c.path.toStdString();
        EXPECT_EQ(findMenuEntry(model, "External Diff")->enabled, c.externalDiff) << c.path.toStdString();
        EXPECT_EQ(findMenuEntry(model, "Blame/Timeline\u2026")->enabled, c.blame) << c.path.toStdString();
        EXPECT_EQ(findMenuEntry(model, "History\u2026")->enabled, c.history) << c.path.toStdString();
        EXPECT_TRUE(findMenuEntry(model, "Stage")->enabled);
        // Entries that do not apply are left out rather than disabled, in which case the lookup
        // gives null.
        EXPECT_FALSE(findMenuEntry(model, "Unstage"));
        EXPECT_TRUE(findMenuEntry(model, "Stash 1 File\u2026"));
        QStringList ignoreTitles;
        for (const MenuEntry& entry : findMenuEntry(model, "Ignore")->submenu)
            if (entry.kind != MenuEntry::Kind::separator)
                ignoreTitles.append(entry.title);
        EXPECT_EQ(ignoreTitles, c.ignoreTitles) << c.path.toStdString();
    }
    // hooks is a reference, so this resets the controller's own set. The recorders point at a
    // local list and must not outlive their use.
    hooks = LocalChangesHooks();

    // Two rows: one "Ignore 2 Files" item; drawn into a menu, with "Copy Full Path" in place of "Copy Path"
    // while Alt is held, and "Copy Path" copying both paths.
    unstagedList().selectRows({row("a.txt"), row("Makefile")});
    const MenuModel two = commit().fileListMenu().fileListMenu(unstagedList());
    const MenuEntry* ignore = findMenuEntry(two, "Ignore");
    ASSERT_EQ(ignore->submenu.size(), 1u);
    EXPECT_EQ(ignore->submenu.front().title, QString("Ignore 2 Files"));
    EXPECT_FALSE(findMenuEntry(two, "External Diff")->enabled);
    QMenu menu;
    // The last argument says whether Alt is held.
    renderMenu(menu, two, false);
    QStringList titles;
    for (QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(titles, (QStringList{"Open", "Open With", "External Diff", "Show in File Manager", "-",
                                   "Blame/Timeline\u2026", "History\u2026", "-", "Stage",
                                   "Discard Changes\u2026", "-", "Stage All", "-", "Ignore", "-",
                                   "Stash 2 Files\u2026", "Save as Patch\u2026", "-", "Copy Path"}));
    for (QAction* action : menu.actions())
        if (action->text() == "Copy Path")
            action->trigger();
    // Makefile comes first although a.txt was the first row passed to selectRows().
    EXPECT_EQ(QApplication::clipboard()->text(), QString("Makefile\na.txt"));
    renderMenu(menu, two, true);
    EXPECT_EQ(menu.actions().back()->text(), QString("Copy Full Path"));
    // The menu the list opens swaps the item while it is open, as Alt goes down and up.
    QMenu opened;
    commit().contextMenuNeedsUpdate(opened, unstagedList());
    EXPECT_EQ(opened.actions().back()->text(), QString("Copy Path"));
    QTest::keyPress(&opened, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(opened.actions().back()->text(), QString("Copy Full Path"));
    QTest::keyRelease(&opened, Qt::Key_Alt);
    EXPECT_EQ(opened.actions().back()->text(), QString("Copy Path"));
    // This is the first menu, last drawn with Alt held, so its final item is "Copy Full Path" and
    // puts absolute paths on the clipboard.
    menu.actions().back()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromStdString(path("repo/Makefile") + "\n" + path("repo/a.txt")));

    // Discard from the menu asks about both files once.
    answer_ = false;
    // The entry's action is run straight from the model, without a menu. The answer is no, so
    // a.txt keeps its change and can be staged below.
    findMenuEntry(two, "Discard Changes\u2026")->action();
    // The two files go into separate lists: a.txt is tracked, Makefile is not.
    EXPECT_EQ(asked_.back(), LocalChangesTexts::discardFiles({"a.txt"}, {"Makefile"}));

    // The staged list's menu has no Stage, no Discard and no usable Ignore.
    commit().staging().stageFiles({unstagedFile("a.txt")});
    settle();
    stagedList().selectRows({0});
    const MenuModel staged = commit().fileListMenu().fileListMenu(stagedList());
    EXPECT_FALSE(findMenuEntry(staged, "Stage"));
    EXPECT_FALSE(findMenuEntry(staged, "Discard Changes\u2026"));
    EXPECT_TRUE(findMenuEntry(staged, "Unstage")->enabled);
    EXPECT_FALSE(findMenuEntry(staged, "Ignore")->enabled);
}

} // namespace

namespace {

// A conflicted file offers each side by the name the merge gives it, and taking one settles the file.
TEST_F(CommitControllerStagingTest, AConflictedFileIsResolvedWithTheSideOfItsName) {
    // Each branch commits its own text for the one line of a.txt, so the merge below stops with a
    // conflict.
    git({"checkout", "-q", "-b", "topic"});
    write_file("repo/a.txt", "topic\n");
    git({"commit", "-q", "-am", "topic"});
    git({"checkout", "-q", "main"});
    write_file("repo/a.txt", "main\n");
    git({"commit", "-q", "-am", "main"});
    // A conflict makes git exit with an error code, which is expected here; the list is checked
    // for the file instead.
    git_result(repo_, {"merge", "-q", "topic"});
    rescan();
    ASSERT_TRUE(waitUntil([&] { return paths(unstagedList()).contains("a.txt"); }));
    unstagedList().selectFile("a.txt");
    const MenuModel model = commit().fileListMenu().fileListMenu(unstagedList());
    // The titles name the branches: main is the one checked out, topic the one being merged in.
    EXPECT_TRUE(findMenuEntry(model, "Resolve Using 'main'"));
    const MenuEntry* theirs = findMenuEntry(model, "Resolve Using 'topic'");
    ASSERT_TRUE(theirs);
    // theirs points into model, so model has to stay alive until the action has been started.
    theirs->action();
    settle();
    EXPECT_EQ(git({"ls-files", "-u"}), "");
    // The resolved entry in the index holds the text of topic, so choosing by name took the
    // merged-in side and staged it.
    EXPECT_EQ(git({"show", ":a.txt"}), "topic\n");
}

} // namespace
