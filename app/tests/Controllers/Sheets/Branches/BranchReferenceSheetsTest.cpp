// The sheets that rename and delete local branches, create and delete tags and check branches out as
// worktrees, on a tab over a clone of a bare remote; what they did is checked with git and in the stored
// settings.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "Commands/BranchReferenceSheetCommands.h"
#include "Controllers/Sheets/Branches/CheckoutBranchAsWorktreeController.h"
#include "Controllers/Sheets/Branches/CreateTagController.h"
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"
#include "Controllers/Sheets/Branches/RemoveTagController.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/JobQueue.h"
#include "RemoteSheetTestSupport.h"
#include "SheetTestSupport.h"

using namespace BranchReferenceSheetCommands;
using tarn::test::waitUntil;

namespace {

// Shared steps for the sheets under test: a branch with an upstream, a look at the remote itself,
// and a submit that waits until the work is done.
class BranchReferenceSheetsTest : public tarn::test::RemoteSheetTest {
protected:
    // feature on the remote, tracked by the local feature; both pinned and in the filter.
    void openWithTrackedFeature() {
        // The remote branch has to exist before the local one can be set up to track it. All three
        // branches start at main's commit, which later tests use to recognise the renamed branch.
        git("local", {"push", "--quiet", "origin", "main:feature"});
        git("local", {"fetch", "--quiet", "origin"});
        git("local", {"branch", "--quiet", "--track", "feature", "origin/feature"});
        // The settings are changed through the controller, so the tab must be open first. The pins
        // and the filter hold full reference names, and the local and the remote feature are
        // separate pins.
        openLocal();
        controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
            fields.pinnedReferences = {"refs/heads/feature", "refs/remotes/origin/feature",
                                       "refs/heads/main"};
            return fields;
        });
        controller_->updateWorktreeConfig([](WorktreeConfig::Fields fields) {
            fields.filterReferences = {"refs/heads/feature", "refs/heads/main"};
            return fields;
        });
        reload();
    }

    // Asks the remote and not the local tracking references, which could be out of date. Each
    // output line is a hash, a tab and the name, so the tab and the line end make the whole name
    // match: refs/heads/feature is not found in refs/heads/feature2.
    bool lsRemoteHas(const std::string& reference) {
        return git("local", {"ls-remote", "origin"}).find("\t" + reference + "\n") != std::string::npos;
    }

    // For submits that end with the sheet closed, whether by success or by error. A sheet that
    // stays up for a correction would make the wait fail. The jobs are waited for after the sheet,
    // so that git and the settings can be checked right away.
    void submitAndWait(TarnSheetController& sheet) {
        ASSERT_TRUE(sheet.submitButton().isEnabled());
        sheet.submitButton().click();
        ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
        waitForJobs();
    }

    // The status line as shown; empty while it is hidden.
    static QString shownStatus(TarnSheetController& sheet) {
        return sheet.statusLabel->isVisibleTo(sheet.window()) ? sheet.statusLabel->text() : QString();
    }

    // Returned as a set, so that comparisons ignore the order of the pins.
    QSet<QString> pins() const {
        const QStringList& pinned = controller_->repositoryConfig()->pinnedReferences();
        return {pinned.begin(), pinned.end()};
    }
};

TEST_F(BranchReferenceSheetsTest, RenameValidatesTheNameAsTyped) {
    openWithTrackedFeature();
    // The upstream of dev has another name than the branch itself, and the sheet does not offer to
    // rename it along. The feature branch below, whose upstream shares its name, gets the box.
    git("local", {"branch", "--quiet", "dev", "--track", "origin/main"});
    reload();
    const auto dev = showRenameLocalBranchSheet(*controller_, tab_.get(), localBranch("dev"));
    ASSERT_TRUE(dev);
    EXPECT_FALSE(dev->renameRemoteBranchCheckbox->isVisibleTo(dev->window()));
    dev->cancelAction();

    const auto sheet = showRenameLocalBranchSheet(*controller_, tab_.get(), localBranch("feature"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->renameRemoteBranchCheckbox->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->renameRemoteBranchCheckbox->text(), "Also rename 'origin/feature'");
    EXPECT_EQ(sheet->submitButton().text(), "Rename");
    struct Case {
        const char* typed;
        bool remote;
        bool enabled;
        // An empty text means that no status is shown. Null means that some message must be shown,
        // with its wording left open.
        const char* status;
    };
    // The unchanged name disables the button without a complaint. "Main" clashes with main
    // although the case differs, since the two can't be told apart on a file system that ignores
    // case. With the box ticked the remote's branches are checked too, and their clash is the one
    // reported.
    for (const Case& testCase : std::vector<Case>{
             {"feature", false, false, ""},
             {"Main", false, false, "Branch Main already exists"},
             {"bad..name", false, false, nullptr},
             {"topic", false, true, ""},
             {"topic", true, true, "Renaming can break tracking references for other users"},
             {"Main", true, false, "Branch origin/main already exists"},
         }) {
        SCOPED_TRACE(testCase.typed);
        // Between the two topic rows only the box changes, so ticking it has to refresh the status
        // without any typing.
        sheet->renameRemoteBranchCheckbox->setChecked(testCase.remote);
        sheet->newBranchNameTextField->setText(testCase.typed);
        EXPECT_EQ(sheet->submitButton().isEnabled(), testCase.enabled);
        if (testCase.status)
            EXPECT_EQ(shownStatus(*sheet), testCase.status);
        else
            EXPECT_FALSE(shownStatus(*sheet).isEmpty());
    }
    sheet->cancelAction();
}

// Follows a rename through the places that hold the old name: the remote, the branch's upstream
// setting, the pins and the filter.
TEST_F(BranchReferenceSheetsTest, RenameWithItsRemoteMovesUpstreamAndPins) {
    openWithTrackedFeature();
    const auto sheet = showRenameLocalBranchSheet(*controller_, tab_.get(), localBranch("feature"));
    ASSERT_TRUE(sheet);
    sheet->newBranchNameTextField->setText("topic");
    sheet->renameRemoteBranchCheckbox->setChecked(true);
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_TRUE(lsRemoteHas("refs/heads/topic"));
    EXPECT_FALSE(lsRemoteHas("refs/heads/feature"));
    EXPECT_EQ(config("branch.topic.merge"), "refs/heads/topic");
    // Both pins of the old name move, the local and the remote one, and the pin on main stays
    // untouched.
    EXPECT_EQ(pins(), (QSet<QString>{"refs/heads/topic", "refs/remotes/origin/topic", "refs/heads/main"}));
    // The settings are read again from disk, so that a change made only in memory would show up
    // here.
    EXPECT_EQ(RepositoryConfig::loadFromDisk(*controller_->gitModule()).config->pinnedReferences(),
              controller_->repositoryConfig()->pinnedReferences());
    // Compared as a list: the new name takes the old one's place in the filter and is not added at
    // the end.
    EXPECT_EQ(controller_->worktreeConfig()->filterReferences(),
              (QStringList{"refs/heads/topic", "refs/heads/main"}));
}

// The remote refuses the push: the local rename stays, the error is shown and no pin moves.
TEST_F(BranchReferenceSheetsTest, RenameThatFailsOnTheRemoteKeepsThePins) {
    openWithTrackedFeature();
    const QSet<QString> before = pins();
    // The new address is a folder with no repository, so the push fails. The tracking references
    // fetched earlier are still there, and the sheet still offers the remote rename.
    git("local", {"remote", "set-url", "origin", path("missing.git")});
    const auto sheet = showRenameLocalBranchSheet(*controller_, tab_.get(), localBranch("feature"));
    ASSERT_TRUE(sheet);
    sheet->newBranchNameTextField->setText("topic");
    sheet->renameRemoteBranchCheckbox->setChecked(true);
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isError());
    EXPECT_EQ(controller_->errors.size(), 1u);
    // feature was at main's commit, so topic at that commit shows that the local rename was done
    // before the push failed.
    EXPECT_EQ(revParse("local", "refs/heads/topic"), revParse("local", "main"));
    EXPECT_EQ(pins(), before);
}

TEST_F(BranchReferenceSheetsTest, DeleteBranchWithItsRemoteBranchAndWorktree) {
    openWithTrackedFeature();
    // Git refuses to delete a branch that is checked out in a worktree, so the sheet has to remove
    // the worktree before the branch.
    git("local", {"worktree", "add", "--quiet", path("trees/feature"), "feature"});
    reload();
    const auto sheet = showRemoveLocalBranchSheet(*controller_, tab_.get(), {localBranch("feature")});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sheetHeader->text(), "Delete Branch");
    EXPECT_EQ(sheet->submitButton().text(), "Delete");
    EXPECT_EQ(sheet->jobName(), "Delete 'feature'");
    EXPECT_EQ(sheet->deleteRemoteCheckbox->text(), "Also delete remote branch");
    EXPECT_TRUE(sheet->deleteRemoteCheckbox->isEnabled());
    EXPECT_EQ(sheet->deleteRemoteCheckboxUpstream->text(), "origin/feature");
    // The upstream's remote shows with its hosting icon.
    EXPECT_TRUE(sheet->deleteRemoteCheckboxUpstreamIcon->isVisibleTo(sheet->window()));
    EXPECT_FALSE(sheet->deleteRemoteCheckboxUpstreamIcon->pixmap().isNull());
    EXPECT_EQ(sheet->deleteWorktreeCheckboxWorktree->text(), "feature");
    // R and W toggle the boxes, the warnings follow.
    for (const Qt::Key key : {Qt::Key_R, Qt::Key_W}) {
        // The event goes straight to the window, so the shortcuts are tested without depending on
        // which widget has the focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(sheet->window(), &press);
    }
    EXPECT_TRUE(sheet->deleteRemoteCheckbox->isChecked());
    EXPECT_TRUE(sheet->deleteWorktreeCheckbox->isChecked());
    EXPECT_TRUE(sheet->deleteRemoteWarningIcon->isVisibleTo(sheet->window()));
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess()) << (controller_->errors.empty() ? "" : "error");
    ASSERT_TRUE(sheet->removedWorktree);
    EXPECT_EQ(git("local", {"branch", "--format=%(refname:short)"}), "main\n");
    EXPECT_FALSE(lsRemoteHas("refs/heads/feature"));
    // Checks git's own list of worktrees, so an entry left behind for a deleted folder would be
    // found too.
    EXPECT_EQ(git("local", {"worktree", "list"}).find("trees/feature"), std::string::npos);
    // Deleting the remote branch along with the local one takes both of their pins away.
    EXPECT_EQ(pins(), (QSet<QString>{"refs/heads/main"}));
    EXPECT_EQ(controller_->worktreeConfig()->filterReferences(), (QStringList{"refs/heads/main"}));
}

TEST_F(BranchReferenceSheetsTest, DeleteSeveralBranchesListsTheirUpstreams) {
    openWithTrackedFeature();
    git("local", {"branch", "--quiet", "a"});
    git("local", {"branch", "--quiet", "b"});
    reload();
    const auto sheet = showRemoveLocalBranchSheet(
        *controller_, tab_.get(), {localBranch("feature"), localBranch("a"), localBranch("b")});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), "Delete 3 Branches");
    EXPECT_EQ(sheet->jobName(), "Delete 3 branches");
    EXPECT_EQ(sheet->deleteRemoteCheckbox->text(), "Also delete corresponding remote branches");
    EXPECT_TRUE(sheet->deleteRemoteCheckbox->isEnabled());
    // Reads the rows anew on each call, because ticking the box below rewrites their texts in
    // place.
    const auto rows = [&] {
        QStringList texts;
        for (int row = 0; row < sheet->tableView->count(); ++row)
            texts << sheet->tableView->item(row)->text();
        return texts;
    };
    // The rows keep the order in which the branches were passed in, which is not alphabetical.
    EXPECT_EQ(rows(), (QStringList{"feature", "a", "b"}));
    sheet->deleteRemoteCheckbox->setChecked(true);
    EXPECT_EQ(rows(), (QStringList{"feature \u2192 origin/feature", "a", "b"}));
    // A row with an upstream carries its remote's hosting icon; a row without, none.
    EXPECT_FALSE(sheet->tableView->item(0)->icon().isNull());
    EXPECT_TRUE(sheet->tableView->item(1)->icon().isNull());
    sheet->cancelAction();
    // The sheet was cancelled with its box ticked, and the branches must still be there.
    EXPECT_FALSE(revParse("local", "refs/heads/a").empty());
}

// Deleting asks before commits are lost: a branch whose commits are on another branch (even one not
// merged into HEAD, which git's own unforced delete refuses), or on an upstream that stays, goes without a
// question; one with commits on no other branch says how many, and Delete waits for the box that agrees.
TEST_F(BranchReferenceSheetsTest, DeleteAsksBeforeCommitsOnNoOtherBranchAreLost) {
    openWithTrackedFeature();
    // "outer" has two commits of its own, "inner" is at the first; "feature" has one more commit, pushed.
    git("local", {"checkout", "--quiet", "-b", "outer"});
    commit_file("local", "o.txt", "1\n", "outer one");
    git("local", {"branch", "--quiet", "inner"});
    commit_file("local", "o.txt", "2\n", "outer two");
    git("local", {"checkout", "--quiet", "feature"});
    commit_file("local", "f.txt", "f\n", "feature one");
    git("local", {"push", "--quiet", "origin", "feature"});
    git("local", {"checkout", "--quiet", "main"});
    struct Case {
        const char* branch;
        bool deleteRemote;
        const char* lostBox; // empty while nothing would be lost
        const char* branchesLeft;
    };
    // The order of the rows matters, as each deletion changes what the next one would lose. inner
    // goes freely because outer holds its commit. With inner gone, both commits of outer are on no
    // other branch, so the count is 2; had inner stayed, it would be 1.
    for (const Case& testCase :
         {Case{"inner", false, "", "feature\nmain\nouter\n"}, Case{"feature", false, "", "main\nouter\n"},
          Case{"outer", false, "Also delete 2 commits that are on no other branch", "main\n"}}) {
        SCOPED_TRACE(testCase.branch);
        // The branches were changed with git or by the previous round, so the tab has to read them
        // again before a branch is looked up.
        reload();
        const auto sheet =
            showRemoveLocalBranchSheet(*controller_, tab_.get(), {localBranch(testCase.branch)});
        ASSERT_TRUE(sheet);
        if (std::string(testCase.branch) == "feature") {
            // With its upstream deleted too, the pushed commit would be lost as well.
            sheet->deleteRemoteCheckbox->setChecked(true);
            EXPECT_EQ(sheet->deleteLostCommitsCheckbox->text(),
                      "Also delete 1 commit that is on no other branch");
            EXPECT_FALSE(sheet->submitButton().isEnabled());
            // Unticking must take the question back as well, because the upstream now keeps the
            // commit. The checks below expect the box hidden and the button enabled for this
            // branch.
            sheet->deleteRemoteCheckbox->setChecked(false);
        }
        const bool asks = *testCase.lostBox != '\0';
        EXPECT_EQ(sheet->deleteLostCommitsCheckbox->isVisibleTo(sheet->window()), asks);
        EXPECT_EQ(sheet->submitButton().isEnabled(), !asks);
        if (asks) {
            EXPECT_EQ(sheet->deleteLostCommitsCheckbox->text(), testCase.lostBox);
            EXPECT_TRUE(sheet->deleteLostCommitsWarningIcon->isVisibleTo(sheet->window()));
            // Calls submit directly and so goes around the disabled button. The sheet itself has
            // to refuse while the box is not ticked.
            sheet->submit();
            EXPECT_FALSE(sheet->isOperationInProgress) << "nothing runs before the loss is agreed to";
            sheet->deleteLostCommitsCheckbox->setChecked(true);
        }
        submitAndWait(*sheet);
        EXPECT_TRUE(sheet->result.isSuccess());
        EXPECT_EQ(git("local", {"branch", "--format=%(refname:short)"}), testCase.branchesLeft);
    }
    EXPECT_TRUE(lsRemoteHas("refs/heads/feature")) << "the upstream was kept";
    EXPECT_TRUE(controller_->errors.empty());

    // A commit made after the box was ticked is not agreed to: nothing is deleted.
    git("local", {"checkout", "--quiet", "-b", "late"});
    commit_file("local", "l.txt", "1\n", "late one");
    git("local", {"checkout", "--quiet", "main"});
    reload();
    const auto sheet = showRemoveLocalBranchSheet(*controller_, tab_.get(), {localBranch("late")});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->deleteLostCommitsCheckbox->text(), "Also delete 1 commit that is on no other branch");
    sheet->deleteLostCommitsCheckbox->setChecked(true);
    // The branch grows from one lost commit to two while the sheet is open. The consent covers
    // only the one that was shown, so the loss has to be worked out again when the deletion runs.
    git("local", {"checkout", "--quiet", "late"});
    commit_file("local", "l.txt", "2\n", "late two");
    git("local", {"checkout", "--quiet", "main"});
    submitAndWait(*sheet);
    // The sheet still closes, but with an error, and the branch is kept together with both
    // commits.
    EXPECT_TRUE(sheet->result.isError());
    EXPECT_FALSE(revParse("local", "refs/heads/late").empty());
}

TEST_F(BranchReferenceSheetsTest, CreateTagPushesToEveryRemoteAndRemembersTheBox) {
    // The capital letter serves the clash with "existing" below. The tag is annotated, so it is an
    // object of its own, which the last part of this test depends on.
    git("local", {"tag", "-a", "-m", "", "Existing"});
    openLocal();
    // Both sheets in this test get the same defaults, which is how the ticked box passes from the
    // first to the second.
    const auto sheet = showCreateTagSheet(*controller_, tab_.get(), nullptr, &defaults());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->pushCheckbox->text(), "Push to all remotes");
    EXPECT_EQ(sheet->submitButton().text(), "Create");
    sheet->tagNameTextField->setText("existing");
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_EQ(shownStatus(*sheet), "Tag 'existing' already exists");
    sheet->tagNameTextField->setText("v1");
    sheet->pushCheckbox->setChecked(true);
    EXPECT_EQ(sheet->submitButton().text(), "Create and Push");
    EXPECT_EQ(sheet->jobName(), "Create and push tag 'v1'");
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_TRUE(lsRemoteHas("refs/tags/v1"));
    // No message was typed: a lightweight tag.
    EXPECT_EQ(git("local", {"cat-file", "-t", "v1"}), "commit\n");

    const auto next = showCreateTagSheet(*controller_, tab_.get(), tag("Existing"), &defaults());
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->pushCheckbox->isChecked());
    // The suffix makes git follow the annotated tag to the object it marks. Without it the new tag
    // would point at the other tag and not at its commit.
    EXPECT_EQ(next->target(), "refs/tags/Existing^{}");
    next->cancelAction();
}

// A remote that cannot take the tag makes the sheet end with the error; the tag itself stays.
TEST_F(BranchReferenceSheetsTest, CreateTagReportsAFailedPush) {
    git("local", {"remote", "set-url", "origin", path("missing.git")});
    openLocal();
    const auto sheet = showCreateTagSheet(*controller_, tab_.get(), nullptr, &defaults());
    ASSERT_TRUE(sheet);
    sheet->tagNameTextField->setText("v1");
    sheet->pushCheckbox->setChecked(true);
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isError());
    // The failed push is reported once, although the sheet had two steps and the first of them
    // succeeded.
    EXPECT_EQ(controller_->errors.size(), 1u);
    // No message was typed: a lightweight tag.
    EXPECT_EQ(git("local", {"cat-file", "-t", "v1"}), "commit\n");
}

// A tag name keeps the rules of every reference name: what cannot stand in it is rewritten as it is typed.
// A name that git still refuses leaves the sheet up with the name and the message typed and git's error on
// top of it; corrected, the same sheet creates the tag with that message.
TEST_F(BranchReferenceSheetsTest, CreateTagRewritesTheNameAndKeepsTheInputGitRefuses) {
    // Collects the error sheets that are put over a sheet, so that the test can read and dismiss
    // them. Such errors do not go to the controller's list, which is checked to be empty further
    // down.
    tarn::test::InstalledErrorProvider errors;
    openLocal();
    const struct {
        const char* typed;
        const char* shown;
    } names[] = {{"release 1.0", "release-1.0"}, {"a:b", "a-b"}, {"fix login page", "fix-login-page"}};
    for (const auto& name : names) {
        SCOPED_TRACE(name.typed);
        const auto sheet = showCreateTagSheet(*controller_, tab_.get(), nullptr, &defaults());
        ASSERT_TRUE(sheet);
        // Typed key by key, since the rewriting happens during typing. The characters after a
        // replaced one must still land behind it, as the 1.0 does in release-1.0.
        QTest::keyClicks(sheet->tagNameTextField, QString::fromUtf8(name.typed));
        EXPECT_EQ(sheet->tagNameTextField->text(), QString::fromUtf8(name.shown));
        sheet->cancelAction();
    }
    const auto spaced = showCreateTagSheet(*controller_, tab_.get(), nullptr, &defaults());
    ASSERT_TRUE(spaced);
    QTest::keyClicks(spaced->tagNameTextField, QStringLiteral("release 1.0"));
    submitAndWait(*spaced);
    EXPECT_TRUE(spaced->result.isSuccess());
    // Creates one of the tags for real, so that the name in git is known to be the one shown and
    // not the one typed.
    EXPECT_EQ(git("local", {"tag", "--list", "release*"}), "release-1.0\n");

    const auto sheet = showCreateTagSheet(*controller_, tab_.get(), nullptr, &defaults());
    ASSERT_TRUE(sheet);
    // Git allows no reference name that ends in .lock. The field does not rewrite this one and the
    // button stays enabled, so the refusal comes from git itself.
    QTest::keyClicks(sheet->tagNameTextField, QStringLiteral("v1.lock"));
    sheet->tagMessageTextView->setPlainText(QStringLiteral("Release notes"));
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    // Clicked directly, because the helper waits for the sheet to go away and this one has to
    // stay.
    sheet->submitButton().click();
    waitForJobs();
    ASSERT_TRUE(waitUntil([&] { return errors.provider->sheets.size() == 1; }));
    EXPECT_TRUE(
        errors.provider->sheets[0]->error.description().contains(QStringLiteral("not a valid tag name")))
        << errors.provider->sheets[0]->error.description().toStdString();
    // The error lies on top of the tag sheet. Once it is dismissed, the tag sheet must be the
    // current one again, with its input still there.
    EXPECT_EQ(tab_->sheetPresenter().currentSheet(), errors.provider->sheets[0].get());
    errors.provider->sheets[0]->cancelAction();
    EXPECT_EQ(tab_->sheetPresenter().currentSheet(), sheet.get());
    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::shown);
    EXPECT_EQ(sheet->tagNameTextField->text(), QStringLiteral("v1.lock"));
    EXPECT_EQ(sheet->tagMessageTextView->toPlainText(), QStringLiteral("Release notes"));
    // The name can be edited again after the failed attempt, otherwise the user could not correct
    // it.
    EXPECT_TRUE(sheet->tagNameTextField->isEnabled());
    EXPECT_TRUE(controller_->errors.empty());

    // Only the name is corrected. The message is left from the first attempt, and its presence in
    // the tag shows that the retry used it.
    sheet->tagNameTextField->setText(QStringLiteral("v1"));
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    // The first line end belongs to the stored message, the second is the one git prints after
    // each listed tag.
    EXPECT_EQ(git("local", {"tag", "--list", "--format=%(contents)", "v1"}), "Release notes\n\n");
}

TEST_F(BranchReferenceSheetsTest, DeleteTagsOnTheRemotesAndLocally) {
    for (const char* name : {"t1", "t2", "t3"})
        git("local", {"tag", name});
    // The tags have to be on the remote as well, or their absence there at the end would prove
    // nothing.
    git("local", {"push", "--quiet", "origin", "--tags"});
    openLocal();
    controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
        fields.pinnedReferences = {"refs/tags/t1", "refs/heads/main"};
        return fields;
    });
    reload();
    const auto one = showRemoveTagSheet(*controller_, tab_.get(), {tag("t1")});
    ASSERT_TRUE(one);
    // One tag gives a height of 34 and three give 82 below. The two extra rows add 48, so a row
    // takes 24 and 10 remain around the list.
    EXPECT_EQ(one->listHeight(), 34);
    EXPECT_EQ(one->submitButton().text(), "Delete Tag");
    EXPECT_EQ(one->jobName(), "Delete tag 't1'");
    one->cancelAction();

    const auto sheet = showRemoveTagSheet(*controller_, tab_.get(), {tag("t1"), tag("t2"), tag("t3")});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->listHeight(), 82);
    EXPECT_EQ(sheet->sheetHeader->text(), "Delete Tags");
    EXPECT_EQ(sheet->submitButton().text(), "Delete 3 Tags");
    EXPECT_EQ(sheet->jobName(), "Delete 3 tags");
    EXPECT_TRUE(sheet->deleteRemoteCheckbox->isEnabled());
    sheet->deleteRemoteCheckbox->setChecked(true);
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(git("local", {"tag"}), "");
    EXPECT_FALSE(lsRemoteHas("refs/tags/t1"));
    // The pin on the deleted tag goes with it, and the pin on main is kept.
    EXPECT_EQ(pins(), (QSet<QString>{"refs/heads/main"}));
}

TEST_F(BranchReferenceSheetsTest, BranchAsWorktreeProposesResolvesAndOpens) {
    openWithTrackedFeature();
    const auto sheet = showCheckoutBranchAsWorktreeSheet(*controller_, tab_.get(), localBranch("feature"));
    ASSERT_TRUE(sheet);
    // The proposed folder lies beside the repository and is named after it: local gives
    // local-worktrees.
    EXPECT_EQ(sheet->worktreesContainer(), qpath("local-worktrees"));
    // Replaces the user's real home folder, so that the shown path is the same on each machine.
    // Setting the container again, though to the same value, makes the sheet write the path anew
    // with this home.
    sheet->homeFolder = qpath("home");
    sheet->setWorktreesContainer(qpath("local-worktrees"));
    EXPECT_EQ(sheet->pathTextField->text(), "~/../local-worktrees/feature");
    // The tilde and the two dots are resolved: home, one level up, then local-worktrees/feature.
    EXPECT_EQ(sheet->worktreePath(), qpath("local-worktrees/feature"));
    // Blanks alone count as no path at all.
    sheet->pathTextField->setText("  ");
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // Relative to the repository's working tree, never the process's folder.
    sheet->pathTextField->setText(" ../trees/feature/ ");
    // The blanks around the path and the slash at its end must do no harm. From the folder local,
    // the path leads one level up to trees/feature, which is where the worktree is expected below.
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    QString opened;
    // Takes the place of opening the new worktree and only records the path. It has to be set
    // before the submit that calls it.
    sheet->openWorktree = [&](const QString& path) { opened = path; };
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess()) << (controller_->errors.empty() ? "" : "error");
    EXPECT_EQ(opened, qpath("trees/feature"));
    EXPECT_EQ(git("trees/feature", {"branch", "--show-current"}), "feature\n");

    // The tab has to learn of the worktree made above, because the next sheet is expected to
    // refuse a second one for the same branch.
    reload();
    const auto again = showCheckoutBranchAsWorktreeSheet(*controller_, tab_.get(), localBranch("feature"));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->submitButton().isEnabled());
    EXPECT_EQ(shownStatus(*again), "Worktree 'feature' already exists");
    again->cancelAction();
}

TEST_F(BranchReferenceSheetsTest, RemoteBranchAsWorktreeMakesATrackingBranch) {
    // The slash in the name is what this branch is for: the folder becomes fix-login, one level
    // deep, while the branch keeps the name fix/login.
    git("local", {"push", "--quiet", "origin", "main:fix/login"});
    git("local", {"fetch", "--quiet", "origin"});
    openLocal();
    const auto sheet =
        showCheckoutRemoteBranchAsWorktreeSheet(*controller_, tab_.get(), remoteBranch("origin/fix/login"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->worktreePath(), qpath("local-worktrees/fix-login"));
    // Does nothing, so that the submit opens no further tab.
    sheet->openWorktree = [](const QString&) {};
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    // The new local branch has the remote one as its upstream, although the sheet was given only
    // the remote branch.
    EXPECT_EQ(config("branch.fix/login.merge"), "refs/heads/fix/login");
    EXPECT_EQ(git("local-worktrees/fix-login", {"branch", "--show-current"}), "fix/login\n");
    // The job is looked up by name in the tab's log after it has finished, so its last progress
    // message can still be read. That message names the branch, with its slash, and not the
    // folder.
    const auto job = tab_->sheetJobQueue()->loggedJobs(
        [](const Job& job) { return job.name() == "Checkout Remote Branch As Worktree"; });
    ASSERT_FALSE(job.empty());
    EXPECT_EQ(job.front()->monitor().progressMessage(), "Created 'fix/login' worktree");
}

} // namespace
