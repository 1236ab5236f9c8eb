/*
 * Runs the merge, rebase, cherry-pick, revert and reset sheets on a real repository and compares
 * what they show with what git holds afterwards. The fixture builds the history before each test;
 * the test then opens it in a tab, gets a sheet from a command's execute, and submits or cancels
 * it. Submitted work is awaited through sheetEnded, because the tab's sheet queue and the
 * controller's own queue must both be idle before a result can be read. Ids recorded while the
 * history was built are the yardstick for the checks. Tests that loop over cases put the
 * repository back into a known state before they open it again.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "Commands/HistoryCommands.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/History/CherryPickController.h"
#include "Controllers/Sheets/History/MergeWindowController.h"
#include "Controllers/Sheets/History/RebaseController.h"
#include "Controllers/Sheets/History/ResetBranchWindowController.h"
#include "Controllers/Sheets/History/RevertController.h"
#include "Controls/AttributedLabel.h"
#include "Git/Commands/GitFeatureSupport.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/UserDefaultsByKey.h"
#include "ReferenceLookup.h"
#include "SheetTestSupport.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"

using tarn::test::waitUntil;

namespace {

// A repository whose main has a.txt with five lines; "topic" changes line 1, then line 2, then line 3 in
// three commits, "mid" is at the first of them; "side" changes b.txt; "merged" merges topic into side.
class HistorySheetsTest : public tarn::test::LoadedRepositoryTest {
protected:
    // Ends on main with a clean tree and does not open the repository, so that a test can still
    // commit, check out or leave changes before the tab reads anything.
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        // The application's own commits take the identity from the repository.
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        base_ = trimmed(commit_file(repo_, "a.txt", "1\n2\n3\n4\n5\n", "first"));
        // topic starts at base_, so main at base_ is its ancestor: merging topic there has no
        // conflict and could be a mere fast-forward.
        git(repo_, {"checkout", "-q", "-b", "topic"});
        topic_[0] = trimmed(commit_file(repo_, "a.txt", "one\n2\n3\n4\n5\n", "topic one"));
        // Made while topic has one commit, so mid stays at topic_[0], inside the range main..topic
        // that a rebase of topic rewrites.
        git(repo_, {"branch", "mid"});
        topic_[1] = trimmed(commit_file(repo_, "a.txt", "one\ntwo\n3\n4\n5\n", "topic two"));
        topic_[2] = trimmed(commit_file(repo_, "a.txt", "one\ntwo\nthree\n4\n5\n", "topic three"));
        // Names main as the start, since topic is what is checked out here.
        git(repo_, {"checkout", "-q", "-b", "side", "main"});
        side_ = trimmed(commit_file(repo_, "b.txt", "b\n", "side"));
        git(repo_, {"checkout", "-q", "-b", "merged"});
        // Run on a branch at side_, so the first parent of merge_ is side_ and the second
        // topic_[2]; the parent pop-ups are checked against this order.
        git(repo_, {"merge", "-q", "--no-ff", "-m", "merge topic", "refs/heads/topic"});
        merge_ = trimmed(git(repo_, {"rev-parse", "HEAD"}));
        git(repo_, {"checkout", "-q", "main"});
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
    }

    // Waits for the sheet to go and only then for both queues to run dry. False means that one of
    // the two waits gave up.
    bool sheetEnded() {
        return waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }) && waitUntil([&] {
                   return !controller_->jobQueue()->hasRunningJobs() &&
                          !tab_->sheetJobQueue()->hasRunningJobs();
               });
    }
    // The predicate accepts every job, so this counts all that the sheet queue has logged. Tests
    // compare the count before and after a submit.
    size_t sheetJobs() {
        return tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; }).size();
    }
    // Empty when nothing was logged, so that a test fails on the name instead of reading the back
    // of an empty list.
    QString lastJobName() {
        const auto jobs = tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; });
        return jobs.empty() ? QString() : jobs.back()->name();
    }
    // Looks in what the tab has read, not in git, so it needs an opened repository, and a
    // reference moved since then shows its old place until the tab reads again.
    std::shared_ptr<const Reference> reference(const QString& fullName) {
        return tarn::test::referenceNamed(*controller_->repositoryData(), fullName);
    }
    std::shared_ptr<const LocalBranch> localBranch(const char* name) {
        return tarn::test::localBranchNamed(*controller_->repositoryData(), QString::fromUtf8(name));
    }
    // The parsed id is dereferenced unchecked: hex has to be a valid id without a line end, which
    // is why the ids are stored trimmed.
    Sha sha(const std::string& hex) { return *Sha::fromHexString(QString::fromStdString(hex)); }
    std::string head() { return trimmed(git(repo_, {"rev-parse", "HEAD"})); }
    std::string porcelain() { return git(repo_, {"status", "--porcelain"}); }
    // Takes off the line ends at the back and nothing else. Git closes its output with one, and an
    // id that kept it would neither parse nor compare equal.
    static std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Adds the remote "extra" behind the tab's back, then submits sheet and waits until its ending is
    // handled.
    bool submitAfterAddingARemote(TarnSheetController& sheet) {
        // The new remote is a marker: the tab can know of it only if it reads the remotes again
        // after the submit, which extraRemoteRead then tells.
        git(repo_, {"remote", "add", "extra", "https://example.com/extra.git"});
        sheet.submitButton().click();
        if (!sheetEnded())
            return false;
        // The end of the sheet may start reading jobs and post events; both have to be through
        // before the tab's state is judged.
        waitForIdle();
        QCoreApplication::processEvents();
        return true;
    }
    // Asks the tab's own model of the remotes, since git itself lists "extra" in any case.
    bool extraRemoteRead() {
        for (const Remote& remote : controller_->repositoryData()->remotes()->items())
            if (remote.name() == QStringLiteral("extra"))
                return true;
        return false;
    }

    // Returns void because the ASSERT macros inside it can only leave a function without a result.
    // A failed one ends this helper, not the calling test.
    void checkResetSheet(bool detached, const char* message, const char* jobName);

    std::string repo_, base_, side_, merge_;
    std::string topic_[3];
    // Declared before tab_ and therefore destroyed after it, so the tab goes while its window
    // still exists.
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

// A stored 2 falls back to the first entry although 3 and 4 are accepted, so the number is matched
// against the known types and not just against the length of the pop-up.
TEST_F(HistorySheetsTest, MergeSheetSelectsTheRememberedTypeAndFallsBackToTheFirst) {
    open(repo_);
    const struct {
        qint64 stored;
        int selected;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 3}, {4, 4}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Has to be stored before execute, as the sheet makes its first selection from it.
        byKey(defaults()).set(QStringLiteral("mergeType"), c.stored);
        const auto sheet =
            Merge::shared().execute(*controller_, tab_.get(), localBranch("topic"), localBranch("main"));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->optionsPopUpButton->currentIndex(), c.selected);
        EXPECT_EQ(sheet->statusLabel->text(), QStringLiteral("Merge can be done without conflicts"));
        EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Merge"));
        // Cancelling runs no merge, so main is still at base_ for the next case.
        sheet->cancelAction();
        waitForIdle();
    }
}

TEST_F(HistorySheetsTest, ASquashMergeSubmittedTwiceRunsOnceAndLeavesStagedChanges) {
    open(repo_);
    const auto sheet =
        Merge::shared().execute(*controller_, tab_.get(), localBranch("topic"), localBranch("main"));
    ASSERT_TRUE(sheet);
    // Chosen by hand, so that the type remembered from elsewhere does not matter. Entry 3 is the
    // squash merge.
    sheet->optionsPopUpButton->setCurrentIndex(3);
    // Taken before the click: only the difference shows that the second submit added no job.
    const size_t jobsBefore = sheetJobs();
    sheet->submitButton().click();
    // The sheet locks its controls as soon as it is submitted, before any wait.
    EXPECT_FALSE(sheet->optionsPopUpButton->isEnabled());
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // A second submit while the first runs starts nothing.
    sheet->submit();
    ASSERT_TRUE(sheetEnded());
    EXPECT_EQ(sheetJobs(), jobsBefore + 1);
    EXPECT_EQ(lastJobName(), QStringLiteral("Merge 'topic' into 'main'"));
    EXPECT_TRUE(controller_->errors.empty());
    // Submitting remembers the chosen type, here the 3 of the pop-up.
    EXPECT_EQ(byKey(defaults()).integerForKey(QStringLiteral("mergeType")), 3);
    // A squash merge makes no commit: HEAD stays, and the change of topic is only staged, which is
    // the M in the first status column with a blank in the second.
    EXPECT_EQ(head(), base_);
    EXPECT_EQ(porcelain(), "M  a.txt\n");
}

TEST_F(HistorySheetsTest, AMergeThatConflictsIsForeseenAndEndsWithGitsError) {
    write_file("repo/a.txt", "uno\n2\n3\n4\n5\n");
    git(repo_, {"commit", "-q", "-am", "conflicting"});
    open(repo_);
    const auto sheet =
        Merge::shared().execute(*controller_, tab_.get(), localBranch("topic"), localBranch("main"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->statusLabel->text(), QStringLiteral("Merge will cause conflicts"));
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    EXPECT_EQ(controller_->errors.size(), 1u);
    // MERGE_HEAD resolves only while a merge is under way: the sheet reports the error and leaves
    // the stopped merge in place for the user to resolve.
    EXPECT_EQ(git_result(repo_, {"rev-parse", "-q", "--verify", "MERGE_HEAD"}).exit_code, 0);
}

// The merge sheet names the branch as "git merge topic" does, also while a tag named "topic" exists (the
// branch is merged all the same); the conflict, resolved and committed from the local changes view, keeps
// the message git prepared, cleaned of git's "# Conflicts:" notes as git cleans it.
TEST_F(HistorySheetsTest, AResolvedMergeIsCommittedWithGitsCleanedMessageNamingTheBranchShortly) {
    for (const bool tagOfTheSameName : {false, true}) {
        SCOPED_TRACE(tagOfTheSameName);
        // Takes main back to base_, which drops the merge commit and the conflicting commit of the
        // pass before.
        git(repo_, {"reset", "-q", "--hard", base_});
        write_file("repo/a.txt", "uno\n2\n3\n4\n5\n");
        git(repo_, {"commit", "-q", "-am", "conflicting"});
        // Kept now, because the merge commit made later must have this tip as its first parent.
        const std::string mainTip = head();
        if (tagOfTheSameName)
            git(repo_, {"tag", "topic", side_});
        open(repo_);
        const auto sheet =
            Merge::shared().execute(*controller_, tab_.get(), localBranch("topic"), localBranch("main"));
        ASSERT_TRUE(sheet);
        sheet->submitButton().click();
        ASSERT_TRUE(sheetEnded());
        ASSERT_EQ(git_result(repo_, {"rev-parse", "-q", "--verify", "MERGE_HEAD"}).exit_code, 0);
        // Makes sure that there are notes to clean; without them the check of the final message
        // would prove nothing.
        EXPECT_NE(read_file("repo/.git/MERGE_MSG").find("# Conflicts:"), std::string::npos);
        write_file("repo/a.txt", "uno\ntwo\nthree\n4\n5\n");
        git(repo_, {"add", "a.txt"});
        // The conflict was resolved by git outside the tab, so the tab has to read the tree again
        // before it can offer the commit.
        reload();

        // The using declaration makes the member nameable here. The pointer taken through it still
        // belongs to the class that declares the member, so it can be called on controller_
        // without a cast.
        struct TabAccess : tarn::test::TestRepositoryController {
            using RepositoryController::localChangesView;
        };
        QWidget* view = (controller_.get()->*(&TabAccess::localChangesView))();
        view->show();
        reload();
        waitForIdle();
        QCoreApplication::processEvents();
        CommitController& commit = *controller_->commitController();
        EXPECT_NE(commit.messageEditors().commitMessage().indexOf(QStringLiteral("# Conflicts:")), -1)
            << "shown as git wrote it";
        ASSERT_TRUE(commit.commitButton()->isEnabled());
        commit.commitButton()->click();
        // Handling events can start further jobs, and their ends post further events, so one round
        // of waiting may not reach the end of the commit and the reading after it.
        for (int round = 0; round < 3; ++round) {
            waitForIdle();
            QCoreApplication::processEvents();
        }
        // The one error is the merge's own: it stopped on the conflict.
        ASSERT_EQ(controller_->errors.size(), 1u) << controller_->errors.back().description().toStdString();
        EXPECT_TRUE(controller_->errors[0].description().contains(QStringLiteral("CONFLICT")));
        // One line end closes the message and the other is added by git log. The name is 'topic',
        // without refs/heads/ and without a word about the tag.
        EXPECT_EQ(git(repo_, {"log", "-1", "--format=%B"}), "Merge branch 'topic'\n\n");
        EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^1"})), mainTip);
        // The tag of the second pass points at side_, so this parent tells that the branch was
        // merged and not the tag.
        EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^2"})), topic_[2]);
        if (tagOfTheSameName)
            git(repo_, {"tag", "-d", "topic"});
        // The recorded errors go with the controller, so the next pass counts its one error from
        // zero, and no open tab watches while the repository is reset.
        controller_.reset();
    }
}

// How the tab looks once a merge sheet has ended: a merge that made its commit reads everything again and
// selects the new HEAD; a squash or uncommitted merge opens the local changes with the message field
// focused, and a merge that stopped opens them without; both read no more than the merge can have moved
// (a remote added meanwhile stays unread).
TEST_F(HistorySheetsTest, AMergeEndsOnTheNewHeadOrInTheLocalChanges) {
    // With main at base_ a plain merge would only fast-forward to topic, so the case that is to
    // make a commit asks for no fast-forward. In the conflict case main has a commit of its own,
    // and the first entry does.
    const struct {
        const char* type;
        int popUpIndex;
        bool conflicts;
        bool localChanges;
        bool messageFocused;
        bool readsEverything;
    } cases[] = {{"no fast-forward", 1, false, false, false, true},
                 {"squash", 3, false, true, true, false},
                 {"no commit", 4, false, true, true, false},
                 {"conflict", 0, true, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        git(repo_, {"reset", "-q", "--hard", base_});
        // The first pass has no such remote and the command fails; git_result is used and its exit
        // code ignored.
        git_result(repo_, {"remote", "remove", "extra"});
        if (c.conflicts) {
            write_file("repo/a.txt", "uno\n2\n3\n4\n5\n");
            git(repo_, {"commit", "-q", "-am", "conflicting"});
        }
        open(repo_);
        QWidget* content = controller_->view();
        content->resize(800, 600);
        content->show();
        RevisionTableView* table = controller_->tableView();
        ASSERT_TRUE(table && table->model() && table->model()->rowCount() > 1);
        // Selects an older commit first, so that finding the new HEAD selected later can only come
        // from the end of the merge.
        table->selectionModel()->select(table->model()->index(1, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_FALSE(controller_->isShowingLocalChanges());

        const auto sheet =
            Merge::shared().execute(*controller_, tab_.get(), localBranch("topic"), localBranch("main"));
        ASSERT_TRUE(sheet);
        // Set in every case, since each submit remembers its type and the next sheet would start
        // with it.
        sheet->optionsPopUpButton->setCurrentIndex(c.popUpIndex);
        ASSERT_TRUE(submitAfterAddingARemote(*sheet));

        EXPECT_EQ(controller_->errors.size(), c.conflicts ? 1u : 0u);
        EXPECT_EQ(controller_->isShowingLocalChanges(), c.localChanges);
        CommitController* commit = controller_->commitController();
        // Without a commit controller there is no message field, and the check below then counts
        // it as not focused.
        QWidget* message = commit ? commit->messageTextView() : nullptr;
        // Asks the window which of its widgets has the focus within it; unlike the application's
        // focus widget, this does not depend on the window being active.
        EXPECT_EQ(message && content->window()->focusWidget() == message, c.messageFocused);
        EXPECT_EQ(extraRemoteRead(), c.readsEverything);
        if (!c.localChanges) {
            const QModelIndexList selected = table->selectionModel()->selectedRows();
            ASSERT_EQ(selected.size(), 1);
            const auto& graph = controller_->revisionsDataSource()->visualGraph();
            // Row numbers shift when a commit is added, so the selected row is compared by the
            // commit it stands for.
            EXPECT_EQ(graph->oidHandle(selected.front().row()),
                      controller_->commitStore()->oidHandle(sha(head())));
            // Rules out that the selection matches only because the merge did nothing.
            EXPECT_NE(head(), base_);
        }
        content->hide();
        controller_.reset();
    }
}

// How the tab looks once a rebase sheet has ended, cleanly or stopped on a conflict: the commit list keeps
// the selected commit, the error (if any) is shown, and only what a rebase can move is read again (a remote
// added meanwhile stays unread).
TEST_F(HistorySheetsTest, ARebaseEndsKeepingTheSelectionAndReadsWhatItMoved) {
    const struct {
        const char* name;
        bool conflicts;
    } cases[] = {{"clean", false}, {"conflict", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass before leaves topic checked out, and git refuses to force a branch that is
        // checked out; so main comes first, and only then is topic put back on its old tip.
        git(repo_, {"checkout", "-q", "main"});
        git(repo_, {"reset", "-q", "--hard", base_});
        git(repo_, {"branch", "-f", "topic", topic_[2]});
        git_result(repo_, {"remote", "remove", "extra"});
        if (c.conflicts) {
            write_file("repo/a.txt", "uno\n2\n3\n4\n5\n");
            git(repo_, {"commit", "-q", "-am", "conflicting"});
        } else {
            // main needs a commit that topic lacks, or the rebase would have nothing to rewrite. A
            // file of its own keeps this one free of conflicts.
            commit_file(repo_, "m.txt", "m\n", "main moves");
        }
        open(repo_);
        QWidget* content = controller_->view();
        content->resize(800, 600);
        content->show();
        RevisionTableView* table = controller_->tableView();
        ASSERT_TRUE(table && table->model());
        const auto& graph = controller_->revisionsDataSource()->visualGraph();
        // side is not part of the rebase, so its commit is there before and after, even if its row
        // changes.
        const OidHandle sideHandle = controller_->commitStore()->oidHandle(sha(side_));
        // Gives -1 for a commit that is not listed, which the assertion below catches before the
        // row is used as an index.
        const auto rowOf = [&](OidHandle handle) {
            for (int row = 0; row < table->model()->rowCount(); ++row)
                if (graph->oidHandle(row) == handle)
                    return row;
            return -1;
        };
        ASSERT_GE(rowOf(sideHandle), 0);
        table->selectionModel()->select(table->model()->index(rowOf(sideHandle), 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        const auto sheet = Rebase::shared().execute(*controller_, tab_.get(), localBranch("topic"),
                                                    reference(QStringLiteral("refs/heads/main")));
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(submitAfterAddingARemote(*sheet));

        EXPECT_EQ(controller_->errors.size(), c.conflicts ? 1u : 0u);
        EXPECT_FALSE(extraRemoteRead());
        // The rebased branch is what the tab shows now.
        const auto topic = localBranch("topic");
        ASSERT_TRUE(topic);
        // Git moves the branch only when a rebase completes. Stopped on the conflict, topic is
        // still at topic_[2]; after the clean rebase it is at a rewritten commit.
        EXPECT_EQ(topic->oidHandle() == controller_->commitStore()->oidHandle(sha(topic_[2])), c.conflicts);
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(graph->oidHandle(selected.front().row()), sideHandle);
        // Ends the stopped rebase so that the next checkout can work. After a clean one there is
        // nothing to abort, and the failure is ignored.
        git_result(repo_, {"rebase", "--abort"});
        content->hide();
        controller_.reset();
    }
}

TEST_F(HistorySheetsTest, RebaseSheetListsTheBranchesOfTheWholeRangeAndMovesThem) {
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "m\n", "main moves");
    open(repo_);
    // The range of topic holds mid at its first commit, so mid is listed, while topic itself is
    // not. The range of mid is that one commit with no other branch on it, so the list is empty.
    const struct {
        const char* branch;
        std::vector<QString> listed;
    } cases[] = {{"topic", {QStringLiteral("mid")}}, {"mid", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        // Stored before the sheet is made, so that the box starts ticked and the list of branches
        // is open where there is one.
        byKey(defaults()).set(QStringLiteral("rebaseSheetUpdateRefs"), true);
        const auto sheet = Rebase::shared().execute(*controller_, tab_.get(), localBranch(c.branch),
                                                    reference(QStringLiteral("refs/heads/main")));
        ASSERT_TRUE(sheet);
        std::vector<QString> listed;
        for (int row = 0; row < sheet->tableView->count(); ++row)
            listed.push_back(sheet->tableView->item(row)->text());
        EXPECT_EQ(listed, c.listed);
        // With no other branch to move, the box and the list are both hidden, not shown empty.
        EXPECT_EQ(sheet->updateRefsCheckboxContainer->isHidden(), c.listed.empty());
        EXPECT_EQ(sheet->tableViewContainer->isHidden(), c.listed.empty());
        if (!c.listed.empty()) {
            EXPECT_LE(sheet->tableViewContainer->height(), RebaseController::maxTableViewHeight);
            // The box also folds the list: unticked hides it, ticked brings it back.
            sheet->updateRefsCheckbox->setChecked(false);
            EXPECT_TRUE(sheet->tableViewContainer->isHidden());
            sheet->updateRefsCheckbox->setChecked(true);
            EXPECT_FALSE(sheet->tableViewContainer->isHidden());
        }
        // Only looks are checked in the loop; cancelling keeps the branches unmoved for the real
        // rebase below.
        sheet->cancelAction();
        waitForIdle();
    }

    const auto sheet = Rebase::shared().execute(*controller_, tab_.get(), localBranch("topic"),
                                                reference(QStringLiteral("refs/heads/main")));
    ASSERT_TRUE(sheet);
    sheet->submitButton().click();
    EXPECT_FALSE(sheet->updateRefsCheckbox->isEnabled());
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(lastJobName(), QStringLiteral("Rebase 'topic' onto 'main'"));
    // The rebase was started from main, and git leaves the rebased branch checked out.
    EXPECT_EQ(trimmed(git(repo_, {"branch", "--show-current"})), "topic");
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "main..mid"}), "topic one\n");
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "main..topic"}), "topic three\ntopic two\ntopic one\n");
}

TEST_F(HistorySheetsTest, RebaseStashesOnlyWhenAskedAndTheTreeHadChanges) {
    // Made on main, where the fixture ends, so that topic has something to be rebased onto.
    commit_file(repo_, "m.txt", "m\n", "main moves");
    const struct {
        const char* name;
        bool autostash;
        bool dirty;
        bool rebased; // git refuses to rebase over changes that were not stashed
    } cases[] = {{"asked, with changes", true, true, true},
                 {"not asked, with changes", false, true, false},
                 {"asked, without changes", true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The branch stays checked out, so that what the tab read about HEAD is true in every case.
        git(repo_, {"checkout", "-q", "topic"});
        // Puts topic back on its old tip and also drops the staged b.txt of the pass before,
        // because a hard reset clears the index.
        git(repo_, {"reset", "-q", "--hard", topic_[2]});
        if (c.dirty) {
            // topic has no b.txt, so the file counts as newly added and cannot conflict with the
            // rebase.
            write_file("repo/b.txt", "local\n");
            git(repo_, {"add", "b.txt"});
        }
        open(repo_);
        byKey(defaults()).set(QStringLiteral("rebaseSheetAutostash"), c.autostash);
        const auto sheet = Rebase::shared().execute(*controller_, tab_.get(), localBranch("topic"),
                                                    reference(QStringLiteral("refs/heads/main")));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->stashAndReapplyCheckbox->isChecked(), c.autostash);
        sheet->submitButton().click();
        ASSERT_TRUE(sheetEnded());
        EXPECT_EQ(controller_->errors.size(), c.rebased ? 0u : 1u);
        // topic has three commits of its own, so the third ancestor of its tip is what it stands
        // on: "main moves" once rebased, "first" if git refused.
        EXPECT_EQ(git(repo_, {"log", "-1", "--format=%s", "topic^{commit}~3"}),
                  c.rebased ? "main moves\n" : "first\n");
        // Nothing may stay behind in the stash: what was put away for the rebase has been applied
        // again.
        EXPECT_EQ(git(repo_, {"stash", "list"}), "");
        // Stashed and applied again or never touched, the added file ends up staged as before.
        EXPECT_EQ(porcelain(), c.dirty ? "A  b.txt\n" : "");
        controller_->errors.clear();
    }
}

TEST_F(HistorySheetsTest, RebaseNamesAReferenceByItsFullNameAndACommitByItsFullId) {
    open(repo_);
    // The functions under test are given nothing but the point, so a revision and a tag made by
    // hand are enough; no tag v1 exists in the repository.
    const Revision commit(sha(topic_[0]), 0, RevisionHeader{});
    const auto tag = Reference::make(QStringLiteral("refs/tags/v1"), 0, QDateTime());
    const struct {
        const char* name;
        const GitPoint* point;
        QString argument;
        QString shortName;
    } cases[] = {
        {"commit", &commit, QString::fromStdString(topic_[0]),
         QString::fromStdString(topic_[0].substr(0, 7))},
        {"tag", tag.get(), QStringLiteral("refs/tags/v1"), QStringLiteral("v1")},
        {"branch", localBranch("main").get(), QStringLiteral("refs/heads/main"), QStringLiteral("main")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full name stays clear when a tag and a branch share the short one, so git gets the
        // full form and the short form is for the texts. A commit is shortened to seven
        // characters.
        EXPECT_EQ(RebaseController::ontoArgument(*c.point), c.argument);
        EXPECT_EQ(RebaseController::ontoShortName(*c.point), c.shortName);
    }
}

TEST_F(HistorySheetsTest, CherryPickSheetPicksOldestFirstAndTiesTheOriginBoxToTheCommitBox) {
    open(repo_);
    // Passed out of order on purpose. Each commit edits the line below the one before, so picking
    // them in another order than oldest first would conflict.
    const auto sheet = CherryPick::shared().execute(*controller_, tab_.get(),
                                                    {sha(topic_[2]), sha(topic_[0]), sha(topic_[1])});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->shas(), (QList<Sha>{sha(topic_[0]), sha(topic_[1]), sha(topic_[2])}));
    EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Cherry Pick 3 commits"));
    // Several commits take the list instead of the single view, and without a merge commit alone
    // in the selection there is no parent to choose, so parentNumber is empty.
    EXPECT_TRUE(sheet->gitPointView->isHidden());
    EXPECT_FALSE(sheet->gitPointsView->isHidden());
    EXPECT_TRUE(sheet->parentPopUpButton->isHidden());
    EXPECT_FALSE(sheet->parentNumber());
    // A git that cannot run the trial leaves the status alone.
    EXPECT_EQ(sheet->statusLabel->text(), GitFeatureSupport::mergeTreeTakesMergeBase()
                                              ? QStringLiteral("Cherry pick can be done without conflicts")
                                              : QString());
    sheet->appendOriginShaCheckbox->setChecked(true);
    // The note on the origin goes into the message of the new commit, so without a commit the box
    // is unticked and locked.
    sheet->commitChangesCheckbox->setChecked(false);
    EXPECT_FALSE(sheet->appendOriginShaCheckbox->isChecked());
    EXPECT_FALSE(sheet->appendOriginShaCheckbox->isEnabled());
    sheet->commitChangesCheckbox->setChecked(true);
    EXPECT_TRUE(sheet->appendOriginShaCheckbox->isEnabled());
    // Ticked again by hand, because unticking the commit box had cleared it.
    sheet->appendOriginShaCheckbox->setChecked(true);
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_TRUE(byKey(defaults()).boolForKey(QStringLiteral("cherryPickSheetAppendOriginSha")));
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "-3"}), "topic three\ntopic two\ntopic one\n");
    // The newest pick must name the commit it was taken from, topic_[2], by its full id.
    EXPECT_NE(git(repo_, {"log", "-1", "--format=%b"}).find("cherry picked from commit " + topic_[2]),
              std::string::npos);
}

TEST_F(HistorySheetsTest, OneMergeCommitOffersItsParents) {
    open(repo_);
    for (const bool revert : {false, true}) {
        SCOPED_TRACE(revert);
        // The two sheets are of different classes; the loop keeps their common base, the pop-up
        // and a call for the number, so that the checks below are written once. The lambda holds
        // the sheet itself, so it stays alive with it.
        std::shared_ptr<TarnSheetController> sheet;
        QComboBox* popUp = nullptr;
        std::function<std::optional<int>()> parentNumber;
        if (revert) {
            auto revertSheet = Revert::shared().execute(*controller_, tab_.get(), sha(merge_));
            ASSERT_TRUE(revertSheet);
            popUp = revertSheet->parentPopUpButton;
            parentNumber = [revertSheet] { return revertSheet->parentNumber(); };
            sheet = revertSheet;
        } else {
            auto pickSheet = CherryPick::shared().execute(*controller_, tab_.get(), {sha(merge_)});
            ASSERT_TRUE(pickSheet);
            EXPECT_EQ(pickSheet->submitButton().text(), QStringLiteral("Cherry Pick"));
            popUp = pickSheet->parentPopUpButton;
            parentNumber = [pickSheet] { return pickSheet->parentNumber(); };
            sheet = pickSheet;
        }
        EXPECT_FALSE(popUp->isHidden());
        ASSERT_EQ(popUp->count(), 2);
        // Entries follow the order of the parents, each with a seven-character id and the subject:
        // side was merged into, topic was merged.
        EXPECT_EQ(popUp->itemText(0), QString::fromStdString(side_.substr(0, 7) + " side"));
        EXPECT_EQ(popUp->itemText(1), QString::fromStdString(topic_[2].substr(0, 7) + " topic three"));
        // Parents are numbered from 1 as git's -m option counts them, so entry 0 gives 1 and entry
        // 1 gives 2.
        EXPECT_EQ(parentNumber(), 1);
        popUp->setCurrentIndex(1);
        EXPECT_EQ(parentNumber(), 2);
        sheet->cancelAction();
        waitForIdle();
    }
}

TEST_F(HistorySheetsTest, RevertSheetRevertsAnOrdinaryCommit) {
    // Done before opening, so that the reverted commit is HEAD and its change is in the tree.
    git(repo_, {"checkout", "-q", "topic"});
    open(repo_);
    const auto sheet = Revert::shared().execute(*controller_, tab_.get(), sha(topic_[2]));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->parentPopUpButton->isHidden());
    // An ordinary commit has one parent, so no number is handed to git, which takes one only for
    // merges.
    EXPECT_FALSE(sheet->parentNumber());
    EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Revert"));
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), GitFeatureSupport::mergeTreeTakesMergeBase()
                                              ? QStringLiteral("Revert can be done without conflicts")
                                              : QString());
    // Without a commit HEAD stays on topic_[2], and the reversed change is left staged.
    sheet->commitChangesCheckbox->setChecked(false);
    sheet->submitButton().click();
    EXPECT_FALSE(sheet->commitChangesCheckbox->isEnabled());
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(lastJobName(), QString::fromStdString("Revert commit '" + topic_[2].substr(0, 7) + "'"));
    EXPECT_EQ(head(), topic_[2]);
    EXPECT_EQ(porcelain(), "M  a.txt\n");
    // Only the third line goes back, from "three" to "3"; the earlier commits of topic stay.
    EXPECT_EQ(read_file("repo/a.txt"), "one\ntwo\n3\n4\n5\n");
}

// Each case in a test of its own: references rewritten within the same second read as unchanged.
void HistorySheetsTest::checkResetSheet(bool detached, const char* message, const char* jobName) {
    // topic is at its third commit and is reset to its first, so two commits leave the branch.
    // Detached, HEAD starts from the same commit but no branch moves.
    git(repo_, {"checkout", "-q", "topic"});
    if (detached)
        git(repo_, {"checkout", "-q", "--detach"});
    open(repo_);
    const auto sheet = ResetBranch::shared().execute(*controller_, tab_.get(), sha(topic_[0]));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->messageLabel->text(), QString::fromUtf8(message));
    EXPECT_EQ(sheet->branchGitPointView->textField()->attributedStringValue().string(),
              detached ? QStringLiteral("HEAD") : QStringLiteral("topic"));
    // The entry that M chooses is selected at first.
    EXPECT_EQ(sheet->resetTypePopUpButton->currentIndex(), 1);
    const struct {
        Qt::Key key;
        int index;
    } keys[] = {{Qt::Key_S, 0}, {Qt::Key_M, 1}, {Qt::Key_H, 2}};
    // H comes last, so the reset submitted below is the hard one that the expected job name
    // mentions.
    for (const auto& k : keys) {
        QTest::keyClick(sheet->resetTypePopUpButton, k.key);
        EXPECT_EQ(sheet->resetTypePopUpButton->currentIndex(), k.index);
    }
    // The keys must reach the pop-up alone and neither submit nor close the sheet.
    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::shown);
    sheet->submitButton().click();
    EXPECT_FALSE(sheet->resetTypePopUpButton->isEnabled());
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(lastJobName(), QString::fromUtf8(jobName));
    EXPECT_EQ(head(), topic_[0]);
    EXPECT_EQ(trimmed(git(repo_, {"branch", "--show-current"})), detached ? "" : "topic");
    // Only a hard reset leaves the tree clean here; a softer one would keep the two dropped
    // changes of a.txt.
    EXPECT_EQ(porcelain(), "");
}

TEST_F(HistorySheetsTest, ResetSheetMovesTheCurrentBranchInTheModeOfTheKeys) {
    checkResetSheet(false, "Reset Current Branch to Revision", "Reset 'topic' (hard)");
}

TEST_F(HistorySheetsTest, ResetSheetMovesADetachedHead) {
    checkResetSheet(true, "Reset HEAD to Revision", "Reset 'HEAD' (hard)");
}

// Before a hard reset can run, the sheet says how many changed files it throws away, read from the tree
// when hard is chosen; the other modes keep the changes and say nothing.
TEST_F(HistorySheetsTest, AHardResetSaysWhatItDiscardsBeforeResetIsEnabled) {
    // a.txt is staged and then changed again, so it counts on both sides; c.txt is staged only.
    // That makes 2 staged files and 1 unstaged, and the untracked file is not counted, as a reset
    // leaves it alone.
    write_file("repo/a.txt", "staged\n2\n3\n4\n5\n");
    git(repo_, {"add", "a.txt"});
    write_file("repo/a.txt", "staged and changed\n2\n3\n4\n5\n");
    write_file("repo/c.txt", "new\n");
    git(repo_, {"add", "c.txt"});
    write_file("repo/untracked.txt", "stays\n");
    open(repo_);
    // base_ is HEAD already: no commit is dropped, and all that can be lost are the local changes.
    const auto sheet = ResetBranch::shared().execute(*controller_, tab_.get(), sha(base_));
    ASSERT_TRUE(sheet);
    // A hidden label counts as no text, whatever it still holds. The question is put relative to
    // the window, so it does not depend on the window being on screen.
    const auto shownText = [&] {
        return sheet->discardedChangesLabel->isVisibleTo(sheet->window())
                   ? sheet->discardedChangesLabel->text()
                   : QString();
    };
    struct Case {
        Qt::Key key;
        const char* text;
    };
    for (const Case& testCase :
         {Case{Qt::Key_M, ""}, Case{Qt::Key_S, ""},
          Case{Qt::Key_H, "\u26a0 Discards the changes of 2 staged files and 1 unstaged file"}}) {
        SCOPED_TRACE(testCase.text);
        QTest::keyClick(sheet->resetTypePopUpButton, testCase.key);
        EXPECT_EQ(shownText(), QString::fromUtf8(testCase.text));
        EXPECT_TRUE(sheet->submitButton().isEnabled());
    }
    // Changed meanwhile: choosing hard again reads the tree again.
    git(repo_, {"reset", "-q", "--", "c.txt"});
    // Hard is still chosen from the loop, so another mode has to come between for it to be chosen
    // anew.
    QTest::keyClick(sheet->resetTypePopUpButton, Qt::Key_M);
    QTest::keyClick(sheet->resetTypePopUpButton, Qt::Key_H);
    EXPECT_EQ(shownText(),
              QStringLiteral("\u26a0 Discards the changes of 1 staged file and 1 unstaged file"));
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    // Taken out of the index, c.txt is untracked by now and survives the hard reset like the other
    // untracked file, while a.txt is back to its committed content.
    EXPECT_EQ(porcelain(), "?? c.txt\n?? untracked.txt\n");

    // Nothing to discard gives no text at all, and a side with a count of 0 is left out of the
    // sentence.
    EXPECT_EQ(ResetBranchWindowController::discardedChangesText(0, 0), QString());
    EXPECT_EQ(ResetBranchWindowController::discardedChangesText(0, 3),
              QStringLiteral("\u26a0 Discards the changes of 3 unstaged files"));
}
