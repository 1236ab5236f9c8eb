/*
 * Drives the merge conflict panel against real git repositories and checks what ends up in the
 * index and the working file. A test makes a conflict, opens the panel on it through a fake
 * repository controller, ticks the sides to keep and clicks a button. Work that runs in jobs
 * finishes only while events are processed, so tests poll in waitUntil, often with the panel's
 * refresh callback as the sign that a resolution is done. The refresh counter is shared within a
 * test and has to be zeroed before each new resolution that is waited for. The pure choice logic
 * and the merger's tab width and layout are tested without a repository.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Diff/WorkingDirectoryFileDiff.h"
#include "Controllers/Merge/MergeConflictChoice.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "Controls/GitAvatarImageView.h"
#include "FakeRepositoryController.h"
#include "MergeConflictFixture.h"
#include "Platform/NamedImage.h"
#include "Screenshot.h"
#include "SheetTestSupport.h"
#include "ToolEnvironment.h"
#include "UI/Diff/FileMergeView.h"
#include "UI/FileContent/SubmoduleDiffView.h"
#include "UI/Merge/MergerContentController.h"
#include "UI/RevisionsHeader/RevisionsHeaderController.h"
#include <QFontMetricsF>
#include <QScrollBar>

namespace {

using tarn::test::qs;
using Action = MergeConflictChoice::Action;

// Works as a table: the first four values are the inputs, the rest is the expected outcome. Taking
// both sides means a merge only if neither side deleted the file; with local deleted and both
// chosen, the row expects a disabled button and no action.
TEST(MergeConflictChoiceTest, TheButtonFollowsTheChosenSides) {
    struct Case {
        bool local, remote, localDeleted, remoteDeleted;
        const char* title;
        bool enabled, external;
        Action action;
    };
    // A deletion is not an action of its own: for a chosen side that deleted the file only the
    // title changes to "Delete file", and the action stays takeLocal or takeRemote.
    for (const Case& test : {
             Case{true, false, false, false, "Choose 'main'", true, false, Action::takeLocal},
             Case{false, true, false, false, "Choose 'theirs'", true, false, Action::takeRemote},
             Case{true, false, true, false, "Delete file", true, false, Action::takeLocal},
             Case{false, true, false, true, "Delete file", true, false, Action::takeRemote},
             Case{true, true, false, false, "Merge in Tarn", true, true, Action::merge},
             Case{true, true, true, false, "Select version to resolve with", false, false, Action::none},
             Case{false, false, false, false, "Select version to resolve with", false, false, Action::none},
         }) {
        SCOPED_TRACE(test.title);
        const MergeConflictChoice choice = MergeConflictChoice::make(
            test.local, test.remote, test.localDeleted, test.remoteDeleted, "main", "theirs");
        EXPECT_EQ(choice.title, test.title);
        EXPECT_EQ(choice.enabled, test.enabled);
        // The external tool is expected in just one row, the one that merges, since a tool needs
        // both versions to work on.
        EXPECT_EQ(choice.offersExternalTool, test.external);
        EXPECT_EQ(choice.action, test.action);
    }
    EXPECT_EQ(MergeConflictChoice::make(false, true, false, false, "", "").title, "Choose 'Remote'");
}

// Each test owns the panel that open() returns, while the fixture owns the tab and the repository
// the panel works with. The panel is a local of the test or of its loop body, so it is gone before
// the fixture's members are replaced or destroyed.
class MergeConflictViewControllerTest : public tarn::test::MergeConflictFixture {
protected:
    // Builds the panel for the repository at the relative path and shows the conflict of one file
    // in it. Calling it again replaces the repository and the tab, so a panel from an earlier call
    // must already be destroyed.
    std::unique_ptr<MergeConflictViewController> open(const std::string& relative,
                                                      const QString& path = QStringLiteral("f.txt")) {
        repository_ = std::make_unique<tarn::test::FakeRepositoryController>(qs(this->path(relative)));
        // The status has to be loaded before showConflict below reads the repository state from
        // it. This is an EXPECT because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(repository_->loadStatus());
        tab_ = window_.addTab("repo");
        auto view = std::make_unique<MergeConflictViewController>(*tab_, tab_->page());
        // Stands in for the owner's refresh and only counts, which gives the tests something to
        // wait for after a click.
        view->refreshRepository = [this] { ++refreshes; };
        const ChangedFile file(std::nullopt, path, ChangedFile::Status::unmerged,
                               ChangedFile::Status::unmerged, false);
        view->showConflict(moduleOf(relative), file, repository_->status->repositoryState());
        return view;
    }

    // Members are destroyed in reverse order, so the tab goes before the window that created it;
    // keep the window declared first.
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
    std::unique_ptr<tarn::test::FakeRepositoryController> repository_;
    // Counts the refreshes the panel asked for. A count left over from an earlier case would end a
    // wait for refreshes > 0 at once, before the new resolution has run.
    int refreshes = 0;
};

// The merger case ends with the same text as the "theirs" case but gets there through the merge
// sheet, where all remote changes are taken and submitted.
TEST_F(MergeConflictViewControllerTest, ResolvesWithOursWithTheirsAndWithTheMerger) {
    struct Case {
        const char* name;
        bool keepLocal, keepRemote;
        const char* expected;
    };
    int number = 0;
    for (const Case& test : {Case{"ours", true, false, "ours\n"}, Case{"theirs", false, true, "theirs\n"},
                             Case{"merger", true, true, "theirs\n"}}) {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh repository, case0 to case2, since resolving uses up the conflict.
        const std::string relative = "case" + std::to_string(number++);
        const std::string repository = makeConflict(relative, {"f.txt", "base\n", "ours\n", "theirs\n"});
        refreshes = 0;
        auto view = open(relative);
        // Both sides exist, so both start chosen.
        EXPECT_TRUE(view->localCheckBox()->isChecked());
        EXPECT_EQ(view->resolveButton()->text(), "Merge in Tarn");
        EXPECT_FALSE(view->externalToolButton()->isHidden());
        // Each side has two controls, a check box and a card. Local is set on the check box and
        // read from the card, remote the other way round, so the mirroring is checked in both
        // directions.
        view->localCheckBox()->setChecked(test.keepLocal);
        view->remoteVersionCheckBox()->setChecked(test.keepRemote);
        EXPECT_EQ(view->localVersionCheckBox()->isChecked(), test.keepLocal);
        EXPECT_EQ(view->remoteCheckBox()->isChecked(), test.keepRemote);
        view->resolveButton()->click();
        // With both sides kept, the click opens a sheet instead of resolving at once, and the
        // conflict is settled only when that sheet is submitted.
        if (test.keepLocal && test.keepRemote) {
            SideBySideMergeController* sheet = nullptr;
            // The sheet pointer is looked up again on each poll and kept for the code below. The
            // wait also covers the merge mode, which has no value until the merger has taken in
            // its contents.
            ASSERT_TRUE(tarn::test::waitUntil([&] {
                QCoreApplication::processEvents();
                sheet = dynamic_cast<SideBySideMergeController*>(tab_->sheetPresenter().currentSheet());
                return sheet && sheet->mergerContentController()->mergeMode.has_value();
            }));
            // The cards above the panes name each side's commit once it is read.
            MergerContentController& merger = *sheet->mergerContentController();
            EXPECT_TRUE(tarn::test::waitUntil([&] {
                QCoreApplication::processEvents();
                return merger.allLocalCheckbox()->subjectTextField()->text() == QStringLiteral("ours");
            }));
            EXPECT_FALSE(merger.allLocalCheckbox()->avatarImageView()->isHidden());
            EXPECT_FALSE(merger.allLocalCheckbox()->startPointImageView()->isHidden());
            // Taking all remote changes makes the result "theirs\n", which the submit then writes
            // as the resolution.
            sheet->mergerContentController()->allRemoteCheckbox()->checkbox()->click();
            sheet->submitButton().click();
        }
        ASSERT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return refreshes > 0;
        }));
        // The expected version is both the bytes and the file mode, here that of an ordinary
        // non-executable file.
        expectResolvedAs(repository, "f.txt", StageVersion{test.expected, "100644"});
    }
}

// Adds conflicts from other operations than a merge, to check that a card's name, commit and
// staged version belong together whatever git calls its two sides.
class ConflictSidesTest : public MergeConflictViewControllerTest {
protected:
    // A conflict on conflict.txt that git left in root/relative in one of the operations that stop on
    // one: a merge of "theirs" into "main", a rebase of "topic" onto "origin/main" (its first commit
    // changes the file, its tip does not), a cherry-pick of "theirs" onto "main", and a revert on "main"
    // of the commit before its tip.
    void makeStop(const std::string& relative, const std::string& operation) {
        const std::string repository = init_repository(relative);
        git(repository, {"config", "user.name", "Ada Author"});
        git(repository, {"config", "user.email", "ada@example.com"});
        commit_file(repository, "conflict.txt", "base\n", "base");
        // The file goes base, one, two. Undoing the commit "one" would turn "one" back into
        // "base", but the file now says "two", so git stops with a conflict.
        if (operation == "revert") {
            commit_file(repository, "conflict.txt", "one\n", "one");
            commit_file(repository, "conflict.txt", "two\n", "two");
            // A non-zero exit code is the wanted outcome here and below: it shows that git did
            // stop. A zero would mean that there is no conflict to test.
            EXPECT_NE(git_result(repository, {"revert", "--no-edit", "HEAD~1"}).exit_code, 0);
            return;
        }
        // Only the rebase works from a branch named "topic"; merge and cherry-pick share the
        // branch "theirs" and differ just in the last command.
        const bool rebase = operation == "rebase";
        git(repository, {"checkout", "-q", "-b", rebase ? "topic" : "theirs"});
        commit_file(repository, "conflict.txt", rebase ? "topic\n" : "theirs\n",
                    rebase ? "topic edit" : "theirs");
        // This extra commit keeps the replayed commit apart from the branch tip: the rebase stops
        // on topic~1, so a card that showed the tip of "topic" would be caught.
        if (rebase)
            commit_file(repository, "other.txt", "other\n", "topic tip");
        git(repository, {"checkout", "-q", "main"});
        // Changes the same line on main after the branch has left it, so that both sides differ
        // from the base and cannot be merged automatically.
        commit_file(repository, "conflict.txt", rebase ? "main\n" : "ours\n", rebase ? "main edit" : "ours");
        if (operation == "merge") {
            EXPECT_NE(git_result(repository, {"merge", "-q", "theirs"}).exit_code, 0);
        } else if (operation == "cherry-pick") {
            EXPECT_NE(git_result(repository, {"cherry-pick", "theirs"}).exit_code, 0);
        } else {
            // The upstream is a remote-tracking branch, the only reference at its commit.
            git(repository, {"update-ref", "refs/remotes/origin/main", "main"});
            // The checkout comes first because git does not delete the branch that is checked out.
            // With main gone, the upstream commit can only be named "origin/main".
            git(repository, {"checkout", "-q", "topic"});
            git(repository, {"branch", "-q", "-D", "main"});
            EXPECT_NE(git_result(repository, {"rebase", "origin/main"}).exit_code, 0);
        }
    }
};

// Each card is named for the side whose version its choice stages, and shows that side's commit: the
// version of the file in that commit is the conflict stage that the choice writes, for a merge, a rebase
// (where git's stage 2 is the upstream and stage 3 the commit being replayed), a cherry-pick and a revert.
TEST_F(ConflictSidesTest, EachCardStagesTheVersionOfTheCommitItShows) {
    // In the rebase rows stage 2 is "main\n" from origin/main and stage 3 is "topic\n" from
    // topic~1. While the rebase is stopped, "topic" still points at its old tip, so topic~1 is the
    // commit being replayed.
    const struct {
        const char* operation;
        bool local;
        // The card's name and the commit it shows, as a revision; none where the state names no commit.
        const char* name;
        const char* commit;
        int stage;
    } cases[] = {
        {"merge", true, "main", "main", 2},
        {"merge", false, "theirs", "theirs", 3},
        {"rebase", true, "origin/main", "origin/main", 2},
        {"rebase", false, "topic", "topic~1", 3},
        {"cherry-pick", true, "main", "main", 2},
        {"cherry-pick", false, "theirs", "theirs", 3},
        {"revert", true, "local", nullptr, 2},
        {"revert", false, "remote", nullptr, 3},
    };
    int number = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.operation) + (test.local ? " local" : " remote"));
        const std::string relative = "case" + std::to_string(number++);
        makeStop(relative, test.operation);
        const std::string repository = path(relative);
        // Read before anything is chosen, because resolving removes the conflict stages from the
        // index. The other side's stage is 5 minus this one: 2 gives 3, and 3 gives 2.
        const std::optional<StageVersion> staged = stage(repository, "conflict.txt", test.stage);
        ASSERT_TRUE(staged);
        // The other side's version differs, so the choice is told apart.
        ASSERT_NE(stage(repository, "conflict.txt", 5 - test.stage), staged);
        refreshes = 0;
        auto view = open(relative, QStringLiteral("conflict.txt"));
        MergeConflictButton& card =
            test.local ? *view->localVersionCheckBox() : *view->remoteVersionCheckBox();
        // A card has a point to name its side by even in the revert rows, where no commit is known
        // and the name is just "local" or "remote".
        ASSERT_TRUE(card.gitPoint());
        EXPECT_EQ(card.gitPoint()->friendlyName(), QString::fromLatin1(test.name));
        if (test.commit) {
            // The commit's details are read after the panel has opened, so they are missing at
            // first and have to be waited for.
            ASSERT_TRUE(tarn::test::waitUntil([&] {
                QCoreApplication::processEvents();
                return (test.local ? view->localDetails() : view->remoteDetails()).has_value();
            }));
            const auto& details = test.local ? view->localDetails() : view->remoteDetails();
            // The output of git log ends in a newline, which the subject lacks, so one is added
            // before comparing.
            EXPECT_EQ(details->subject().toStdString() + "\n",
                      git(repository, {"log", "-1", "--format=%s", test.commit}));
            EXPECT_EQ(card.subjectTextField()->toolTip(), details->subject());
            // Ties the commit on the card to the conflict stage: the file as it is in that commit
            // has to be byte for byte what the stage holds.
            EXPECT_EQ(git(repository, {"show", std::string(test.commit) + ":conflict.txt"}), staged->bytes);
        }
        // Only this side chosen: the button names it and takes its version.
        (test.local ? view->remoteCheckBox() : view->localCheckBox())->setChecked(false);
        // The name in the button is the one on the card, for instance "Choose 'origin/main'" for
        // the local side of the rebase.
        EXPECT_EQ(view->resolveButton()->text(), QStringLiteral("Choose '") + test.name + QLatin1Char('\''));
        view->resolveButton()->click();
        ASSERT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return refreshes > 0;
        }));
        // The index entry must now equal the stage saved earlier, so the side that was named is
        // also the side that was written.
        expectResolvedAs(repository, "conflict.txt", staged);
    }
}

TEST_F(MergeConflictViewControllerTest, TheCardsNameEachSidesCommit) {
    makeConflict("repo", {"f.txt", "base\n", "ours\n", "theirs\n"});
    auto view = open("repo");
    // Shown at a panel's size, so that the cards lay their texts out as in a window.
    view->setParent(nullptr);
    view->resize(760, 260);
    // Taking a widget out of its parent leaves it hidden, so it has to be shown explicitly as a
    // window of its own.
    view->show();
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return view->localDetails().has_value();
    }));
    EXPECT_EQ(view->localDetails()->author, "Ada Author");
    EXPECT_EQ(view->localDetails()->email,
              QString::fromStdString(git(path("repo"), {"log", "-1", "--format=%ae", "main"})).trimmed());
    EXPECT_EQ(view->localDetails()->subject(), "ours");
    // stoll stops at the newline that ends git's output, so only the seconds are compared.
    EXPECT_EQ(view->localDetails()->date.toSecsSinceEpoch(),
              std::stoll(git(path("repo"), {"log", "-1", "--format=%at", "main"})));
    const MergeConflictButton& local = *view->localVersionCheckBox();
    EXPECT_EQ(local.subjectTextField()->toolTip(), QStringLiteral("ours"));
    EXPECT_EQ(local.avatarImageView()->user()->name(), QStringLiteral("Ada Author"));
    EXPECT_EQ(local.changeTypeTextField()->text(), ChangedFile::displayName(ChangedFile::Status::unmerged));
    EXPECT_FALSE(local.authorDateTextField()->text().isEmpty());
    // The wait above covers the local side only. The remote details may still be on their way, so
    // they are checked only if they have arrived.
    if (view->remoteDetails()) {
        EXPECT_EQ(view->remoteDetails()->subject(), "theirs");
    }
    // Both sides exist: both are chosen and both arms of the drawing flow into the result; the drawing
    // follows each card.
    EXPECT_TRUE(view->mergeConflictGraph()->local());
    EXPECT_TRUE(view->mergeConflictGraph()->remote());
    // The remote side is switched off through its check box and on again through its card. Each
    // time the other control and the drawing's remote arm must follow, while the local arm stays.
    view->remoteCheckBox()->click();
    EXPECT_FALSE(view->remoteVersionCheckBox()->isChecked());
    EXPECT_FALSE(view->mergeConflictGraph()->remote());
    EXPECT_TRUE(view->mergeConflictGraph()->local());
    view->remoteVersionCheckBox()->click();
    EXPECT_TRUE(view->remoteCheckBox()->isChecked());
    EXPECT_TRUE(view->mergeConflictGraph()->remote());
    view->resize(760, 260);
    EXPECT_FALSE(tarn::test::saveScreenshot(*view, "merge-conflict-panel").isEmpty());
}

// The panel writes no index of its own: its Stage File hands the shown file to the owner's staging (the
// composed application's local changes test stages it through there).
TEST_F(MergeConflictViewControllerTest, AResolvedFileShowsItsDiffAndIsHandedToTheOwnersStaging) {
    makeConflict("repo", {"f.txt", "base\n", "ours\n", "theirs\n"});
    // The markers were taken out by hand; git still lists the file as unmerged.
    write_file("repo/f.txt", "ours and theirs\n");
    auto view = open("repo");
    std::vector<std::vector<std::shared_ptr<const ChangedFile>>> handed;
    // Keeps every list handed over, so that the test can tell one call with one file from several
    // calls.
    view->stageFiles = [&](const std::vector<std::shared_ptr<const ChangedFile>>& files) {
        handed.push_back(files);
    };
    const auto file = std::make_shared<const ChangedFile>(
        std::nullopt, "f.txt", ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false);
    // The content is loaded as it would be for display, so the resolved state below is derived
    // from the working file and not set up by the test.
    const auto content = WorkingDirectoryFileDiff::load(moduleOf("repo"), file, {}, false);
    ASSERT_TRUE(content);
    EXPECT_TRUE(LocalChangesFileDiffView::isResolvedConflict(**content));
    // The last argument says that the conflict is already resolved, which brings up the diff with
    // its stage button in place of the two cards.
    view->showConflict(*content, moduleOf("repo"), *file, repository_->status->repositoryState(), true);
    // isVisibleTo asks whether the part would be visible if the panel were. The panel is not shown
    // in this test, so isVisible would be false for both parts.
    EXPECT_EQ(view->conflictResolvedView()->isVisibleTo(view.get()), true);
    EXPECT_FALSE(view->conflictView()->isVisibleTo(view.get()));
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return view->fileDiffView()->textDiffView() != nullptr;
    }));
    view->stageFileButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed.front().size(), 1u);
    // Compared by value, since the panel was given the file by reference and hands on a shared
    // pointer of its own.
    EXPECT_EQ(*handed.front().front(), *file);
    // Entries listed by ls-files -u are still unmerged, so a non-empty list proves that the click
    // alone left the index as it was.
    EXPECT_FALSE(git(path("repo"), {"ls-files", "-u", "--", "f.txt"}).empty()) << "staged by the panel";
}

TEST_F(MergeConflictViewControllerTest, TheExternalToolGetsTheVersionsCheckedOutInAJob) {
    tarn::test::ToolEnvironment environment(root());
    makeConflict("repo", {"f.txt", "base\n", "ours\n", "theirs\n"});
    // A stand-in tool: it writes both versions it was given into its output file and ends.
    const std::string tool = environment.script(path("tool"), "cat \"$1\" \"$2\" > \"$3\"\n");
    auto view = open("repo");
    // The placeholders become the script's arguments in this order: $LOCAL is its first, $REMOTE
    // its second and $MERGED the file it writes. Local comes first, so the output is "ours\n"
    // followed by "theirs\n".
    view->mergeTool = [&] { return MergeTool::custom(qs(tool), {"$LOCAL", "$REMOTE", "$MERGED"}); };
    // Dropping a side and choosing it again ends with both sides chosen, and the external tool
    // must then be on offer as before.
    view->localCheckBox()->setChecked(false);
    view->localCheckBox()->setChecked(true);
    ASSERT_FALSE(view->externalToolButton()->isHidden());
    view->externalToolButton()->click();
    // The versions are read by git on the job's thread: the panel waits for them.
    EXPECT_TRUE(view->isResolving());
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return refreshes > 0;
    }));
    EXPECT_FALSE(view->isResolving());
    // Running the tool settles no side, so both choices must survive the run.
    EXPECT_TRUE(view->localCheckBox()->isChecked());
    EXPECT_TRUE(view->remoteCheckBox()->isChecked());
    // The tool is a process of its own, so its output is waited for separately; the refresh is not
    // taken as proof that the file has been written.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return read_file("repo/f.txt") == "ours\ntheirs\n"; }))
        << read_file("repo/f.txt");

    // A tool that cannot be started leaves the conflict as it was and says why.
    tarn::test::InstalledErrorProvider errors;
    // Zeroed again so that the check below can show that the failed start asked for no refresh.
    refreshes = 0;
    view->mergeTool = [&] { return MergeTool::custom(qs(path("no-such-tool")), {"$MERGED"}); };
    view->externalToolButton()->click();
    // Nothing refreshes in this case, so the reported error is what marks the end of the attempt.
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return !errors.provider->sheets.empty();
    }));
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(view->isResolving());
}

TEST_F(MergeConflictViewControllerTest, ASubmoduleWithoutCommitsInItsTextSaysWhichSideIsMissing) {
    makeConflict("repo", {"f.txt", "base\n", "ours\n", "theirs\n"});
    auto view = open("repo");
    QStringList errors;
    // Collects the errors as text in place of presenting them, so that the wording can be
    // compared.
    view->presentError = [&](const ResultError& error) { errors.push_back(error.description()); };
    const auto submodule = std::make_shared<const ChangedFile>(
        std::nullopt, "s", ChangedFile::Status::modified, ChangedFile::Status::modified, true);
    // Made by hand from a text that names no commits. The panel knows the sides of a submodule
    // conflict from this content, so neither side has a commit to resolve with.
    const auto content = std::make_shared<const UnmergedDiffContent>(
        submodule, moduleOf("repo"), "* Unmerged path s", UnmergedDiffContent::ContentType::submodule);
    struct Case {
        bool local;
        const char* message;
    };
    for (const Case& test :
         {Case{true, "Failed to resolve submodule conflict. Local submodule commit is not defined"},
          Case{false, "Failed to resolve submodule conflict. Remote submodule commit is not defined"}}) {
        SCOPED_TRACE(test.message);
        errors.clear();
        view->showConflict(content, moduleOf("repo"), *submodule, repository_->status->repositoryState(),
                           false);
        // Exactly one side is chosen in each case: with local true, the local box is ticked and
        // the remote one cleared. The message must then name that same side.
        view->localCheckBox()->setChecked(test.local);
        view->remoteCheckBox()->setChecked(!test.local);
        // The button stays enabled although the commit is missing; the problem is reported only on
        // the click.
        ASSERT_TRUE(view->resolveButton()->isEnabled()) << view->resolveButton()->text().toStdString();
        view->resolveButton()->click();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.front(), ResultError::generic(test.message).description());
        EXPECT_EQ(refreshes, 0);
    }
}

TEST_F(MergeConflictViewControllerTest, ASubmoduleConflictIsSettledOnTheChosenSidesCommit) {
    // left and right are the full commit ids of the submodule on the two sides, local and remote.
    const auto [parent, left, right] = makeSubmoduleConflict();

    auto view = open("repo");
    const auto submodule = std::make_shared<const ChangedFile>(
        std::nullopt, "s", ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, true);
    const auto content = WorkingDirectoryFileDiff::load(moduleOf("repo"), submodule, {}, false);
    ASSERT_TRUE(content) << content.error().description().toStdString();
    const auto* unmerged = dynamic_cast<const UnmergedDiffContent*>(content->get());
    ASSERT_NE(unmerged, nullptr);
    EXPECT_EQ(unmerged->fileType(), UnmergedDiffContent::ContentType::submodule);

    // The merger's file merge view lists the commits between the two sides.
    FileMergeView mergeView;
    // The module and the job queue are set before showDiff, which starts the loading job at once,
    // as the next checks expect.
    mergeView.gitModule = moduleOf("repo");
    mergeView.jobQueue = tab_->sheetJobQueue();
    mergeView.showDiff(*content);
    ASSERT_TRUE(mergeView.activeRefreshJob());
    EXPECT_EQ(mergeView.activeRefreshJob()->name(), "Loading submodule s");
    // The active job becomes null when it has finished; only then is the view for the submodule
    // looked up.
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return !mergeView.activeRefreshJob();
    }));
    auto* submoduleView = dynamic_cast<SubmoduleDiffView*>(mergeView.subView());
    ASSERT_NE(submoduleView, nullptr);
    EXPECT_TRUE(submoduleView->titleLabel->text().startsWith("Submodule 's'"))
        << submoduleView->titleLabel->text().toStdString();
    // The two sides' commits, one on each side of the change: the id each header row shows, whether as a
    // commit or as a bare id.
    const auto shownId = [](const RevisionsHeaderController::Row& row) {
        // A row shows its id in one of two labels and hides the other. Seven characters are
        // compared, the same length as is cut from the full ids below.
        return (row.shaLabel->isHidden() ? row.customLabel : row.shaLabel)->text().left(7);
    };
    const RevisionsHeaderController& header = *submoduleView->headerController();
    const QStringList shown{shownId(header.revisionRow), shownId(header.otherRevisionRow)};
    // Either order is accepted: the test asks that both commits are shown, not which of them is on
    // which row.
    EXPECT_TRUE(shown.contains(qs(left.substr(0, 7))) && shown.contains(qs(right.substr(0, 7))))
        << shown.join(' ').toStdString();

    view->showConflict(*content, moduleOf("repo"), *submodule, repository_->status->repositoryState(), false);
    view->localCheckBox()->setChecked(false);
    // Eight characters cover the title up to and including the opening quote, so the test does not
    // depend on the name given to the side.
    ASSERT_EQ(view->resolveButton()->text().left(8), "Choose '");
    view->resolveButton()->click();
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return refreshes > 0;
    }));
    // Settling the conflict has three effects to check: no unmerged entries are left, the index
    // records the remote side's commit for "s", and the submodule's own checkout is at that
    // commit.
    EXPECT_EQ(git(parent, {"ls-files", "-u"}), "");
    EXPECT_NE(git(parent, {"ls-files", "-s", "s"}).find(right), std::string::npos);
    // A full id has 40 characters here; cutting to that length drops the newline of git's output.
    EXPECT_EQ(git(path("repo/s"), {"rev-parse", "HEAD"}).substr(0, 40), right);
}

TEST(MergerSettingsTest, TabWidthAndTheVerticalResultColumn) {
    MergerContentController merger;
    merger.setTabWidth(8);
    // Tab stops are set in pixels, not characters, so a width of 8 means eight times the advance
    // of a space in the pane's font.
    const double space = QFontMetricsF(merger.resultTextView()->font()).horizontalAdvance(QLatin1Char(' '));
    // The casts give the braced list a single element type, which the loop needs because the
    // source panes have types of their own.
    for (MergeTextView* pane :
         {static_cast<MergeTextView*>(merger.localTextView()),
          static_cast<MergeTextView*>(merger.remoteTextView()), merger.resultTextView()})
        EXPECT_DOUBLE_EQ(pane->tabStopDistance(), 8 * space);
    // Zero is not a usable width; the merger falls back to 4.
    merger.setTabWidth(0);
    EXPECT_EQ(merger.tabWidth(), 4);

    // The starting layout is not assumed. The first switch must give the opposite and the second
    // the starting one again, so both layouts are checked whichever comes first.
    const bool vertical = merger.mergerLayoutOrientation() == MergerLayoutOrientation::vertical;
    for (int round = 0; round < 2; ++round) {
        merger.switchLayout();
        const bool nowVertical = merger.mergerLayoutOrientation() == MergerLayoutOrientation::vertical;
        EXPECT_EQ(nowVertical, round == 0 ? !vertical : vertical);
        // In its own column the result scrolls with the source panes and shows no scroll bar of its own.
        EXPECT_EQ(merger.resultTextView()->verticalScrollBarPolicy(),
                  nowVertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        // The layout button shows the layout it switches to.
        const QIcon shown = merger.layoutOrientationButton()->icon();
        // Two missing icons would compare equal as empty images, so the icon must be shown to
        // exist before the comparison means anything.
        ASSERT_FALSE(shown.isNull());
        // Icons have no comparison of their own, so both are drawn at the same size and compared
        // as images.
        EXPECT_EQ(
            shown.pixmap(16, 16).toImage(),
            NamedImage::image(nowVertical ? "MergerHorizontal" : "MergerVertical").pixmap(16, 16).toImage());
    }
}

} // namespace
