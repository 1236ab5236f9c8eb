// The push sheet on a tab, over a clone of a bare remote: what it shows, its keys, the custom destination,
// and the push that Submit leaves to a job.

#include <gtest/gtest.h>

#include <QTest>

#include "Commands/RemoteSheetCommands.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Sheets/Remotes/AddCustomPushDestinationController.h"
#include "Controllers/Sheets/Remotes/PushWindowController.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaultsByKey.h"
#include "RemoteSheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

// Drives the push sheet through its widgets, keys and handlers and checks the outcome in the bare
// remote, the git configuration and the controller. A test prepares the repository with git, opens
// it, and then shows the sheet, which takes its lists from that state. Submit closes the sheet and
// leaves the push to a job, so the remote and the errors are checked after waitForJobs. Changes
// made with git while the repository is open need a reload before the controller is asked again.
class PushWindowControllerTest : public tarn::test::RemoteSheetTest {
protected:
    // Opens the sheet through the same command the application has for it. The shared pointer lets
    // a test read the sheet's result after it has closed. The defaults passed here are those from
    // which a test reads the saved tags box.
    std::shared_ptr<PushWindowController> showSheet(std::optional<Remote> remote = std::nullopt,
                                                    std::shared_ptr<const LocalBranch> branch = nullptr) {
        auto sheet = RemoteSheetCommands::showPushSheet(*controller_, tab_.get(), std::move(remote),
                                                        std::move(branch), &defaults());
        EXPECT_TRUE(sheet);
        return sheet;
    }

    // Setting the text from code does not emit the combo box's activated signal, so the handler is
    // called by hand. A name that is not in the list leaves the old choice in place.
    static void chooseBranch(PushWindowController& sheet, const QString& name) {
        sheet.branchesPopUpButton->setCurrentText(name);
        sheet.localBranchChanged();
    }

    static QString chosenDestination(const PushWindowController& sheet) {
        return sheet.remoteBranchesPopUpButton->currentText();
    }
};

TEST_F(PushWindowControllerTest, OneRemoteAndTheCheckedOutBranch) {
    git("local", {"branch", "--quiet", "topic"});
    openLocal();
    const auto sheet = showSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), "Push");
    // A choice between remotes is shown only when there are several. isHidden tells the widget's
    // own state and does not depend on whether its parents are on screen.
    EXPECT_TRUE(sheet->remotesView->isHidden());
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
    EXPECT_EQ(sheet->branchesPopUpButton->currentText(), "main");
    EXPECT_EQ(chosenDestination(*sheet), "default (origin/main)");
    // main already has an upstream, so there is nothing to track.
    EXPECT_TRUE(sheet->trackView->isHidden());
    EXPECT_FALSE(sheet->forcePushCheckBox->isChecked());
    EXPECT_TRUE(sheet->forcePushWarningIcon->isHidden());
    EXPECT_TRUE(sheet->forcePushWarningIcon->toolTip().contains(QStringLiteral("--force-with-lease")));
    EXPECT_TRUE(sheet->submitButton().isEnabled());

    // The keys toggle the boxes; force shows its warning.
    ASSERT_TRUE(window_.showActive());
    // Focus and key events need an active window, so the window is shown first. The focus goes to
    // a combo box on purpose: such a box normally uses letters to search its items, and the
    // sheet's keys have to win over that.
    sheet->branchesPopUpButton->setFocus();
    QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_F);
    EXPECT_TRUE(sheet->forcePushCheckBox->isChecked());
    EXPECT_FALSE(sheet->forcePushWarningIcon->isHidden());
    QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_T, Qt::ShiftModifier);
    EXPECT_TRUE(sheet->pushAllTagsCheckBox->isChecked());
    QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_F);
    EXPECT_FALSE(sheet->forcePushCheckBox->isChecked());
    EXPECT_TRUE(sheet->forcePushWarningIcon->isHidden());
    // Whatever modifier keys are held with the letter.
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::MetaModifier),
          Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)}) {
        SCOPED_TRACE(int(held));
        // Compared with its earlier state, as the second press below has to bring it back for the
        // next round.
        const bool tracked = sheet->trackCheckBox->isChecked();
        // U works on the track box although its view is hidden for main.
        QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_U, held);
        EXPECT_NE(sheet->trackCheckBox->isChecked(), tracked);
        QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_U, held);
        QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_F, held);
        EXPECT_TRUE(sheet->forcePushCheckBox->isChecked());
        QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_F, held);
        EXPECT_FALSE(sheet->forcePushCheckBox->isChecked());
    }
    // Turns force on once more, so that the check after the change of branch shows that it was
    // switched off and not merely off already.
    QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_F);

    // A branch without upstream: track on and shown, force off.
    chooseBranch(*sheet, "topic");
    EXPECT_TRUE(sheet->trackCheckBox->isChecked());
    EXPECT_FALSE(sheet->trackView->isHidden());
    EXPECT_FALSE(sheet->forcePushCheckBox->isChecked());
    EXPECT_TRUE(sheet->forcePushWarningIcon->isHidden());
    EXPECT_EQ(chosenDestination(*sheet), "new (origin/topic)");
    sheet->cancelAction();
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
}

TEST_F(PushWindowControllerTest, OpenersChoiceWinsAndTheRemoteFollowsTheBranch) {
    // Both remotes lead to the same bare repository, so the remote's references cannot tell which
    // one was used. The combo box and the remembered name do.
    git("local", {"remote", "add", "upstream", path("served/remote.git")});
    git("local", {"fetch", "--quiet", "upstream"});
    git("local", {"branch", "--quiet", "--track", "up", "upstream/main"});
    git("local", {"branch", "--quiet", "topic"});
    openLocal();
    // Remembers the remote that must not win, so that the first choice of origin can only come
    // from the active branch, main.
    controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
        fields.recentRemote = QStringLiteral("upstream");
        return fields;
    });
    // topic has no upstream of its own, which leaves the choice of the remote to the active branch
    // and the remembered name.
    const auto sheet = showSheet(std::nullopt, localBranch("topic"));
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->remotesView->isHidden());
    EXPECT_EQ(sheet->branchesPopUpButton->currentText(), "topic");
    // The active branch's upstream remote comes before the remembered one.
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
    // This branch tracks upstream/main, and the remote box follows it.
    chooseBranch(*sheet, "up");
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "upstream");
    // Going back to a branch without an upstream does not return to origin. The current and the
    // remembered remote are both upstream here.
    chooseBranch(*sheet, "topic");
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "upstream");
    // With two remotes the one pushed to is remembered.
    sheet->remotesPopUpButton->setCurrentText("origin");
    // As with the branch, the handler has to be called after setting the text from code.
    sheet->remoteChanged();
    sheet->submitButton().click();
    waitForJobs();
    // The push replaced the remembered "upstream" with the remote it went to.
    EXPECT_EQ(controller_->repositoryConfig()->recentRemote(), QStringLiteral("origin"));
    // remoteRef gives an empty text for a reference the remote does not have.
    EXPECT_NE(remoteRef("refs/heads/topic"), "");
}

TEST_F(PushWindowControllerTest, NewBranchPushedWithTrackingGetsItsUpstream) {
    git("local", {"checkout", "--quiet", "-b", "topic"});
    // A commit that exists on topic alone, so the remote can get this id only through the push.
    const std::string id = commit_file("local", "t.txt", "topic\n", "Topic");
    openLocal();
    const auto sheet = showSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(chosenDestination(*sheet), "new (origin/topic)");
    ASSERT_TRUE(sheet->trackCheckBox->isChecked());
    // Changed from code before submitting, to see below that the state of the box is saved.
    sheet->pushAllTagsCheckBox->setChecked(true);
    sheet->submitButton().click();
    // Checked before waiting for the jobs: the sheet closes on the click, not when the push is
    // done.
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
    // Success means that the sheet was submitted. How the push itself ended is told by the job's
    // state and the controller's errors.
    EXPECT_TRUE(sheet->result.isSuccess());
    waitForJobs();
    EXPECT_EQ(remoteRef("refs/heads/topic"), id);
    // Both settings are written by git because of "--set-upstream", and together they make
    // origin/topic the upstream.
    EXPECT_EQ(config("branch.topic.remote"), "origin");
    EXPECT_EQ(config("branch.topic.merge"), "refs/heads/topic");
    EXPECT_TRUE(byKey(defaults()).boolForKey(QStringLiteral("pushSheetPushAllTags")));
    EXPECT_TRUE(controller_->errors.empty());
    // Finds the job by the name that the request gives it, and exactly one must have been logged.
    const auto jobs =
        controller_->jobQueue()->loggedJobs([](const Job& job) { return job.name() == "Push 'topic'"; });
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front()->monitor().state(), JobMonitorState::succeeded);
    // The refresh after the push shows the new upstream.
    EXPECT_EQ(localBranch("topic")->upstreamFullReference(), QStringLiteral("refs/remotes/origin/topic"));
    // With one remote nothing is remembered.
    EXPECT_FALSE(controller_->repositoryConfig()->recentRemote());
}

TEST_F(PushWindowControllerTest, RejectedPushShowsItsErrorAfterTheSheetClosed) {
    // The remote and the clone each get a commit the other lacks, so git refuses the push as no
    // fast-forward.
    advanceRemote("b.txt");
    commit_file("local", "c.txt", "local\n", "Local");
    openLocal();
    const auto sheet = showSheet();
    ASSERT_TRUE(sheet);
    sheet->submitButton().click();
    waitForJobs();
    // The sheet closed on Submit and cannot show the failure, so it arrives at the controller, and
    // once only.
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->errors.front().kind(), ResultError::Kind::gitCallbackUnknownError);
}

TEST_F(PushWindowControllerTest, CustomDestinationIsTypedOnTopAndRemembered) {
    git("local", {"checkout", "--quiet", "-b", "feature"});
    const std::string id = commit_file("local", "f.txt", "feature\n", "Feature");
    openLocal();
    const auto sheet = showSheet();
    ASSERT_TRUE(sheet);
    // The last entry, "Custom…", opens the custom sheet on top.
    const int customEntry = sheet->remoteBranchesPopUpButton->count() - 1;
    EXPECT_EQ(sheet->remoteBranchesPopUpButton->itemText(customEntry), QStringLiteral("Custom\u2026"));
    // Emits the signal a user's choice would send, since changing the index from code does not
    // send it.
    sheet->remoteBranchesPopUpButton->activated(customEntry);
    // The sheet now on top. The pointer does not own it and is fetched again for each custom sheet
    // below.
    auto* custom = shownSheet<AddCustomPushDestinationController>();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->submitButton().text(), "Add");
    // The remote's part stands in a field of its own, and the branch field starts with the local
    // branch's name.
    EXPECT_EQ(custom->remoteNameTextField->text(), "origin/");
    EXPECT_EQ(custom->branchNameTextField->text(), "feature");
    custom->branchNameTextField->setText(QStringLiteral("review"));
    custom->submitButton().click();
    // With the custom sheet gone, the same push sheet is on top again and has kept its state.
    ASSERT_EQ(shownSheet<PushWindowController>(), sheet.get());
    EXPECT_EQ(chosenDestination(*sheet), "origin/review");
    // Stored as typed, without "origin/", although the list shows it with the remote's name.
    EXPECT_EQ(controller_->repositoryConfig()->pushLastCustomRefspec(), QStringLiteral("review"));

    // The next custom sheet starts from the remembered text; canceling it drops both.
    sheet->showCustomRefspecSheet();
    custom = shownSheet<AddCustomPushDestinationController>();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->branchNameTextField->text(), "review");
    custom->cancelAction();
    // Cancel clears the typed text in the sheet and in the configuration, and the destination
    // falls back to the entry for a new branch.
    EXPECT_FALSE(sheet->customRefspec);
    EXPECT_FALSE(controller_->repositoryConfig()->pushLastCustomRefspec());
    EXPECT_EQ(chosenDestination(*sheet), "new (origin/feature)");

    // A full reference is listed under its own text and pushed there.
    sheet->showCustomRefspecSheet();
    custom = shownSheet<AddCustomPushDestinationController>();
    ASSERT_NE(custom, nullptr);
    // Text that is already a full reference gets no remote name in front, unlike "review" above.
    custom->branchNameTextField->setText(QStringLiteral("refs/for/main"));
    custom->submitButton().click();
    EXPECT_EQ(chosenDestination(*sheet), "refs/for/main");
    sheet->submitButton().click();
    waitForJobs();
    // The commit arrived under the reference itself and not below refs/heads.
    EXPECT_EQ(remoteRef("refs/for/main"), id);
    EXPECT_TRUE(controller_->errors.empty());
}

// After a remote was added through "Add Remote…" (a stand-in that adds one with git), the lists are read
// again and the check boxes are back in their load state.
TEST_F(PushWindowControllerTest, AddingARemoteReloadsTheSheet) {
    // Removing the remote also removes main's upstream setting and the remote-tracking branches,
    // so the sheet opens with nothing to push to.
    git("local", {"remote", "remove", "origin"});
    openLocal();
    // The replacement calls the end callback last, after the fetch, because the reload that
    // follows must already find backup/main. It captures the test by reference and is therefore
    // taken out again below.
    controller_->commands().remoteSheets.showAddRemoteSheet = [&](TabContext&, SheetHost&,
                                                                  std::function<void()> ended) {
        git("local", {"remote", "add", "backup", path("served/remote.git")});
        git("local", {"fetch", "--quiet", "backup"});
        ended();
    };
    const auto sheet = showSheet();
    ASSERT_TRUE(sheet);
    // Moved away from its load state, so that the check further down can show that the reload set
    // it again.
    sheet->trackCheckBox->setChecked(false);
    // Without remotes, item 0 is "Add Remote…", so activating it runs the replacement.
    sheet->remotesPopUpButton->activated(0);
    controller_->commands().remoteSheets = RemoteSheetHooks();
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "backup");
    EXPECT_TRUE(sheet->remotesView->isHidden());
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    // main has no upstream now: track on, force off.
    EXPECT_TRUE(sheet->trackCheckBox->isChecked());
    EXPECT_FALSE(sheet->forcePushCheckBox->isChecked());
    // The new remote already has a main, so that existing branch is chosen and no "new" entry is.
    EXPECT_EQ(sheet->remoteBranchesPopUpButton->currentText(), "backup/main");
    sheet->cancelAction();
}

TEST_F(PushWindowControllerTest, WithoutRemotesOnlyAddRemoteIsOffered) {
    git("local", {"remote", "remove", "origin"});
    openLocal();
    const auto sheet = showSheet();
    ASSERT_TRUE(sheet);
    // Fatal, because the next line reads item 0.
    ASSERT_EQ(sheet->remotesPopUpButton->count(), 1);
    EXPECT_EQ(sheet->remotesPopUpButton->itemText(0), QStringLiteral("Add Remote\u2026"));
    EXPECT_EQ(sheet->remoteBranchesPopUpButton->count(), 0);
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // Called directly, because the disabled button would swallow a click. Without a remote it must
    // leave the sheet open.
    sheet->submit();
    EXPECT_TRUE(tab_->sheetPresenter().hasSheets());
    sheet->cancelAction();
}

// A submodule commit that the chosen branch records but no remote branch of the submodule holds is named
// in the sheet's status line, by a job started when the sheet opens.
TEST_F(PushWindowControllerTest, WarnsOfUnpushedSubmoduleCommits) {
    // Makes a library repository, and then a bare clone of it to serve as the submodule's remote.
    init_repository("libsource");
    commit_file("libsource", "l.txt", "lib\n", "Lib");
    git(root(), {"clone", "--quiet", "--bare", path("libsource"), path("served/lib.git")});
    // Git refuses local file paths when it clones a submodule unless this setting allows them.
    git("local",
        {"-c", "protocol.file.allow=always", "submodule", "--quiet", "add", path("served/lib.git"), "lib"});
    git("local", {"commit", "--quiet", "-m", "Add lib"});
    struct Case {
        const char* name;
        bool unpushed;
    };
    // The order matters: the second round adds an unpushed commit to the same repository, and
    // nothing takes it back.
    for (const Case& testCase : {Case{"pushed", false}, Case{"unpushed", true}}) {
        SCOPED_TRACE(testCase.name);
        if (testCase.unpushed) {
            // Commits inside the submodule's work tree, so that no remote branch of the submodule
            // holds the commit.
            commit_file("local/lib", "only-here.txt", "x\n", "Not pushed");
            // Records the submodule's new commit in the outer repository. Without this the branch
            // would still name the pushed one.
            git("local", {"add", "lib"});
            git("local", {"commit", "--quiet", "-m", "Move lib"});
        }
        // Opened again in each round, so that the second sheet sees the commits just made.
        openLocal();
        const auto sheet = showSheet();
        ASSERT_TRUE(sheet);
        // The label is filled by a job, so it is checked after the job has ended.
        waitForJobs();
        if (testCase.unpushed) {
            EXPECT_FALSE(sheet->statusLabel->isHidden());
            EXPECT_EQ(sheet->statusLabel->text(),
                      QStringLiteral("Submodule 'lib' contains unpushed changes"));
        } else {
            EXPECT_TRUE(sheet->statusLabel->isHidden());
        }
        // Closes the sheet, so that the next round starts without one.
        sheet->cancelAction();
    }
}

// A configuration that cannot be read ends the sheet with its error before the user can act.
TEST_F(PushWindowControllerTest, UnreadableConfigurationEndsTheSheetWithItsError) {
    // Opened while the configuration is still intact, so that the error comes from the sheet's own
    // reading and not from opening the repository.
    openLocal();
    // The section header lacks its closing bracket, which git reports as a bad configuration line.
    write_file("local/.git/config", "[remote \"origin\"\n\turl = broken\n");
    bool ended = false;
    // Built here and not through showSheet, because the test needs the callback that tells when
    // the sheet ends.
    auto sheet = std::make_shared<PushWindowController>(controller_, std::nullopt, nullptr, &defaults());
    ASSERT_TRUE(tab_->showSheet(sheet, false, [&](PushWindowController&) { ended = true; }));
    // Nobody presses a button here: the sheet has to end by itself, and the test waits for that.
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(sheet->result.isError());
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
}

// The quick push goes where the branch's upstream is; a branch without one goes to the only remote and
// tracks what it made there, while with two remotes the sheet decides.
TEST_F(PushWindowControllerTest, QuickPushGoesToTheUpstreamOrTheOnlyRemote) {
    // Committed before topic is made, so both branches hold a commit that the remote does not have
    // yet.
    commit_file("local", "c.txt", "local\n", "Local");
    git("local", {"branch", "--quiet", "topic"});
    openLocal();
    // True means that a push was started. Whether it worked is seen after waiting for the jobs.
    ASSERT_TRUE(RemoteSheetCommands::pushWithoutSheet(*controller_));
    waitForJobs();
    EXPECT_EQ(remoteRef("refs/heads/main"), revParse("local", "main"));
    git("local", {"checkout", "--quiet", "topic"});
    // The checkout was made with git behind the controller's back, and the quick push goes by the
    // branch the controller knows as active.
    reload();
    ASSERT_TRUE(RemoteSheetCommands::pushWithoutSheet(*controller_));
    waitForJobs();
    EXPECT_EQ(remoteRef("refs/heads/topic"), revParse("local", "topic"));
    // No box was ticked for this, as the quick push sets the upstream of a new branch by itself.
    EXPECT_EQ(config("branch.topic.remote"), "origin");
    EXPECT_EQ(config("branch.topic.merge"), "refs/heads/topic");

    git("local", {"remote", "add", "second", path("served/remote.git")});
    git("local", {"checkout", "--quiet", "-b", "other"});
    reload();
    // other has no upstream and there are two remotes, so there is no single target and the
    // command declines.
    EXPECT_FALSE(RemoteSheetCommands::pushWithoutSheet(*controller_));
    // Gives a push started by mistake the time to finish, so that the check of the remote after it
    // means something.
    waitForJobs();
    EXPECT_EQ(remoteRef("refs/heads/other"), "");
}

} // namespace
