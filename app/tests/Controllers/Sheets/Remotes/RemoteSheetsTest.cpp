// The fetch sheet, the sheets that push several branches or tags, and the delete-remote-branches sheet on
// a tab over a clone of a bare remote, checked with git afterwards.

#include <gtest/gtest.h>

#include "Commands/RemoteSheetCommands.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Sheets/Remotes/FetchWindowController.h"
#include "Controllers/Sheets/Remotes/PushMultipleBranchesWindowController.h"
#include "Controllers/Sheets/Remotes/PushTagController.h"
#include "Controllers/Sheets/Remotes/PushWindowController.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoveRemoteBranchController.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaultsByKey.h"
#include "RemoteSheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

// Adds three helpers to the shared fixture: reading remotes from the controller's loaded model,
// finding finished jobs by name, and registering extra remotes with plain git. The tests click
// through sheets and then compare refs and config read with git, so they check what really reached
// the repositories and not only what the sheet displayed.
class RemoteSheetsTest : public tarn::test::RemoteSheetTest {
protected:
    // Searches the remotes in the controller's repository data, so the tests call it after
    // openLocal(). An unknown name marks the test as failed but still returns a remote with that
    // name and an empty URL, which lets the caller carry on.
    Remote remote(const QString& name) const {
        for (const Remote& item : controller_->repositoryData()->remotes()->items()) {
            if (item.name() == name)
                return item;
        }
        // FAIL() and the ASSERT macros contain a bare return, which does not compile in a function
        // that returns a value, so the non-fatal form is used.
        ADD_FAILURE() << "no remote " << name.toStdString();
        return Remote(name, RepositoryUrl(QString()));
    }

    // Returns null when no logged job has exactly this name, so callers assert the pointer before
    // reading it. Names can repeat: the test on git's reports runs "Push 'v1'" twice and expects
    // the second run's message, so it relies on front() being the latest run.
    std::shared_ptr<Job> loggedJob(const QString& name) const {
        const auto jobs =
            controller_->jobQueue()->loggedJobs([&](const Job& job) { return job.name() == name; });
        return jobs.empty() ? nullptr : jobs.front();
    }

    // Every added remote points at the same bare repository as the others, so one commit there can
    // be fetched under several remote names. "git remote add" does not fetch, so no
    // remote-tracking branches exist for a new remote until something fetches it.
    void addRemotes(std::initializer_list<const char*> names) {
        for (const char* name : names)
            git("local", {"remote", "add", name, path("served/remote.git")});
    }
};

TEST_F(RemoteSheetsTest, FetchSheetChoosesTheRemoteAndFetchesAsAJob) {
    // "alpha" comes first in the list, before "origin".
    addRemotes({"alpha", "upstream"});
    openLocal();
    // A case without an opener stands for a sheet opened from nowhere in particular; otherwise the
    // string is the name of the remote it was opened from.
    struct Case {
        const char* name;
        std::optional<QString> opener;
        const char* selected;
    };
    // "gone" is not configured in the clone, so the third case must fall back to "origin" and not
    // to "alpha", although "alpha" is listed first.
    const std::vector<Case> cases{
        {"opener's remote", QStringLiteral("upstream"), "upstream"},
        {"origin without opener", std::nullopt, "origin"},
        {"a remote that is gone", QStringLiteral("gone"), "origin"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::optional<Remote> opener;
        // The opener is built with an empty URL while the configured remote has a real one, so the
        // "upstream" case passes only if the remote is matched by its name.
        if (testCase.opener)
            opener = Remote(*testCase.opener, RepositoryUrl(QString()));
        const auto sheet = RemoteSheetCommands::showFetchSheet(*controller_, tab_.get(), opener, &defaults());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->submitButton().text(), "Fetch");
        EXPECT_EQ(sheet->remotesPopUpButton->currentText(), testCase.selected);
        sheet->cancelAction();
    }
    // Cancel saves nothing; Submit saves the all-remotes box and fetches all of them.
    EXPECT_FALSE(byKey(defaults()).hasValueForKey(QStringLiteral("fetchSheetFetchAllRemotes")));
    // The remote moves on behind the clone's back. The returned commit is unknown locally until
    // the fetch, which makes it proof that the fetch took place.
    const std::string moved = advanceRemote("b.txt");
    auto sheet = RemoteSheetCommands::showFetchSheet(*controller_, tab_.get(), std::nullopt, &defaults());
    ASSERT_TRUE(sheet);
    sheet->fetchAllRemotesCheckbox->setChecked(true);
    // With all remotes chosen the pop-up has no say, so it is disabled, though it keeps showing
    // its last entry.
    EXPECT_FALSE(sheet->remotesPopUpButton->isEnabled());
    sheet->submitButton().click();
    // The sheet closes on the click itself, before the jobs are waited for: the fetch runs as a
    // job and does not hold the sheet open.
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
    waitForJobs();
    // Fetching "origin" alone would leave upstream/main missing, so both refs are compared with
    // the new commit.
    EXPECT_EQ(revParse("local", "upstream/main"), moved);
    EXPECT_EQ(revParse("local", "origin/main"), moved);
    // The job names what it fetches: every remote, not the one the disabled pop-up still shows.
    EXPECT_FALSE(loggedJob(QStringLiteral("Fetch 'origin'")));
    const auto job = loggedJob(QStringLiteral("Fetch all remotes"));
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->monitor().output().contains(QStringLiteral("$ git fetch --prune --all")));
    EXPECT_TRUE(byKey(defaults()).boolForKey(QStringLiteral("fetchSheetFetchAllRemotes")));

    // A new sheet starts from the saved setting, so the box is already checked although nobody
    // touched it here.
    sheet = RemoteSheetCommands::showFetchSheet(*controller_, tab_.get(), std::nullopt, &defaults());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->fetchAllRemotesCheckbox->isChecked());
    sheet->cancelAction();

    // Without "origin" the first remote is chosen, for an opener's remote that is gone as without one.
    git("local", {"remote", "remove", "origin"});
    // "alpha" and "upstream" are left. Both rounds end at the first entry: a name that no longer
    // exists is treated like no name at all. No reload() comes in between, so the sheet is also
    // expected to offer the remotes as they are now.
    for (const std::optional<QString>& opener :
         {std::optional<QString>(QStringLiteral("gone")), std::optional<QString>()}) {
        SCOPED_TRACE(opener.value_or(QStringLiteral("no opener")).toStdString());
        const auto chosen = RemoteSheetCommands::showFetchSheet(
            *controller_, tab_.get(),
            opener ? std::optional<Remote>(Remote(*opener, RepositoryUrl(QString()))) : std::nullopt,
            &defaults());
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->remotesPopUpButton->currentText(), "alpha");
        chosen->cancelAction();
    }
}

// Without remotes only "Add Remote…" is offered; once the add-remote sheet (here a stand-in that adds one
// with git) has ended, the list is read again.
TEST_F(RemoteSheetsTest, FetchSheetWithoutRemotesOffersToAddOne) {
    git("local", {"remote", "remove", "origin"});
    openLocal();
    int added = 0;
    controller_->commands().remoteSheets.showAddRemoteSheet = [&](TabContext&, SheetHost&,
                                                                  std::function<void()> ended) {
        ++added;
        git("local", {"remote", "add", "backup", path("served/remote.git")});
        ended();
    };
    const auto sheet =
        RemoteSheetCommands::showFetchSheet(*controller_, tab_.get(), std::nullopt, &defaults());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->remotesPopUpButton->count(), 1);
    EXPECT_EQ(sheet->remotesPopUpButton->itemText(0), QStringLiteral("Add Remote\u2026"));
    // The only entry is an action and not a remote, so there is nothing to fetch from yet.
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // Emitted by hand because Qt sends activated() only for a choice made by the user. The entry
    // is also the current one already, so setting the index would change nothing and send no
    // signal.
    sheet->remotesPopUpButton->activated(0);
    controller_->commands().remoteSheets = RemoteSheetHooks();
    EXPECT_EQ(added, 1);
    // The count stays at one because the new remote takes the place of the "Add Remote…" entry
    // instead of joining it.
    ASSERT_EQ(sheet->remotesPopUpButton->count(), 1);
    EXPECT_EQ(sheet->remotesPopUpButton->itemText(0), "backup");
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    sheet->cancelAction();
}

TEST_F(RemoteSheetsTest, SeveralBranchesArePushedAtomicallyWithTheirUpstreams) {
    addRemotes({"upstream"});
    git("local", {"fetch", "--quiet", "upstream"});
    // "a" starts without an upstream, while "b" tracks a branch of a remote other than the one
    // pushed to. The two rows of the table and the upstreams set by the push depend on this
    // difference.
    git("local", {"branch", "--quiet", "a"});
    git("local", {"branch", "--quiet", "--track", "b", "upstream/main"});
    openLocal();
    const auto sheet = RemoteSheetCommands::pushMultipleBranches(*controller_, tab_.get(), remote("origin"),
                                                                 {localBranch("a"), localBranch("b")});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sheetHeader->text(), "Push");
    EXPECT_EQ(sheet->sheetDescription->text(), "Push 2 branches to remote repository");
    EXPECT_EQ(sheet->submitButton().text(), "Push 2 Branches");
    ASSERT_EQ(sheet->tableView->rowCount(), 2);
    // Without an upstream the row shows where the branch would go: the chosen remote plus the
    // branch's own name, marked as new.
    EXPECT_EQ(sheet->tableView->item(0, 1)->text(), "origin/a (new)");
    // An upstream of another remote is still shown, while the push goes to the chosen remote.
    EXPECT_EQ(sheet->tableView->item(1, 1)->text(), "upstream/main");
    EXPECT_EQ(sheet->tableView->selectionMode(), QAbstractItemView::NoSelection);
    sheet->submitButton().click();
    waitForJobs();
    const auto job = loggedJob(QStringLiteral("Push 2 branches to origin"));
    ASSERT_TRUE(job);
    // The branches are passed as full ref names, so a tag with the same name cannot make them
    // ambiguous.
    EXPECT_TRUE(job->monitor().output().contains(
        QStringLiteral("$ git push origin refs/heads/a refs/heads/b --set-upstream --atomic --verbose")));
    EXPECT_EQ(remoteRef("refs/heads/a"), revParse("local", "a"));
    EXPECT_EQ(config("branch.a.remote"), "origin");
    // Before the push "b" merged from refs/heads/main of "upstream". The new value shows that
    // --set-upstream replaced an existing upstream and did not only fill in a missing one.
    EXPECT_EQ(config("branch.b.merge"), "refs/heads/b");
    EXPECT_TRUE(controller_->errors.empty());

    // One branch rejected: nothing changes on the remote.
    const std::string moved = advanceRemote("m.txt", "a");
    // The remote's "a" has just gained a commit that the local "a" lacks, so committing here makes
    // the two diverge and git refuses the push. "b" only moves forward and would be accepted on
    // its own; --atomic is what holds it back.
    git("local", {"checkout", "--quiet", "a"});
    commit_file("local", "a2.txt", "a\n", "A again");
    git("local", {"checkout", "--quiet", "b"});
    commit_file("local", "b2.txt", "b\n", "B again");
    // Read before the second push. It still names the commit of the first push, so comparing with
    // it later shows that the new commit on "b" did not get through.
    const std::string remoteB = remoteRef("refs/heads/b");
    reload();
    const auto again = RemoteSheetCommands::pushMultipleBranches(*controller_, tab_.get(), remote("origin"),
                                                                 {localBranch("a"), localBranch("b")});
    ASSERT_TRUE(again);
    again->submitButton().click();
    waitForJobs();
    // The whole push is one job and reports one error, not one for each branch.
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(remoteRef("refs/heads/a"), moved);
    EXPECT_EQ(remoteRef("refs/heads/b"), remoteB);
}

TEST_F(RemoteSheetsTest, DeleteSheetTexts) {
    git("local", {"push", "--quiet", "origin", "main:x", "main:y", "main:z"});
    git("local", {"fetch", "--quiet", "origin"});
    openLocal();
    // The texts differ between one branch and several: a single branch is named in the job, more
    // than one are counted.
    struct Case {
        QStringList branches;
        const char *header, *title, *button, *job;
        int height;
    };
    const std::vector<Case> cases{
        {{"origin/x"}, "Delete Branch", "Branch:", "Delete", "Delete origin/x", 27},
        {{"origin/x", "origin/y", "origin/z"},
         "Delete Branches",
         "Branches:",
         "Delete 3 Branches",
         "Delete 3 remote branches",
         82},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.button);
        std::vector<std::shared_ptr<const RemoteBranch>> branches;
        for (const QString& name : testCase.branches)
            branches.push_back(remoteBranch(name));
        // The last argument takes the local branches whose upstream may need clearing. It is empty
        // here because each sheet is canceled and nothing gets deleted.
        const auto sheet =
            RemoteSheetCommands::showRemoveRemoteBranchSheet(*controller_, tab_.get(), branches, {});
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->sheetHeader->text(), testCase.header);
        EXPECT_EQ(sheet->sheetTitle->text(), testCase.title);
        EXPECT_EQ(sheet->submitButton().text(), testCase.button);
        EXPECT_EQ(sheet->jobName(), testCase.job);
        EXPECT_EQ(sheet->listHeight(), testCase.height);
        // Just one of the two views is in use: the single view for one branch, the list for more.
        // isHidden() reports whether a widget was explicitly hidden, so the check does not depend
        // on the window being on screen.
        EXPECT_EQ(sheet->gitPointView->isHidden(), branches.size() != 1);
        EXPECT_EQ(sheet->gitPointsView->isHidden(), branches.size() == 1);
        sheet->cancelAction();
    }
}

// Every local branch that tracked a deleted branch loses its upstream, pins and the filter drop it, and a
// branch that someone else already removed on the server only loses its stale remote-tracking branch.
TEST_F(RemoteSheetsTest, DeletingRemoteBranchesCleansUpAfterThem) {
    git("local", {"push", "--quiet", "origin", "main:gone", "main:shared"});
    git("local", {"fetch", "--quiet", "origin"});
    // Two local branches track the same remote branch, so clearing the upstream of the first match
    // alone would not pass.
    git("local", {"branch", "--quiet", "--track", "one", "origin/shared"});
    git("local", {"branch", "--quiet", "--track", "two", "origin/shared"});
    // Deleted directly in the bare repository, so the clone still holds origin/gone and can offer
    // it in the sheet.
    git("served/remote.git", {"branch", "-D", "gone"});
    openLocal();
    // The callback receives the current fields and returns the changed ones, so settings it does
    // not touch are kept.
    controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
        fields.pinnedReferences = {"refs/remotes/origin/shared", "refs/heads/main"};
        return fields;
    });
    controller_->updateWorktreeConfig([](WorktreeConfig::Fields fields) {
        fields.filterReferences = {"refs/remotes/origin/shared", "refs/heads/main",
                                   "refs/remotes/origin/shared"};
        return fields;
    });
    reload();
    // All local branches are handed over, including "main", which tracks something that is not
    // deleted. The sheet has to pick out the affected ones itself, and the check on
    // branch.main.merge below shows that it leaves the rest alone.
    const auto& all = controller_->repositoryData()->references()->localBranches();
    const auto sheet = RemoteSheetCommands::showRemoveRemoteBranchSheet(
        *controller_, tab_.get(), {remoteBranch("origin/gone"), remoteBranch("origin/shared")},
        {all.begin(), all.end()});
    ASSERT_TRUE(sheet);
    sheet->submitButton().click();
    // Unlike the fetch sheet, this one stays open while it works and closes when the deletion has
    // ended, so its result may be read only after this wait.
    ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
    waitForJobs();
    // The branch that was already missing on the server does not count as a failure.
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(remoteRef("refs/heads/shared"), "");
    EXPECT_EQ(revParse("local", "refs/remotes/origin/gone"), "");
    EXPECT_EQ(config("branch.one.merge"), "");
    EXPECT_EQ(config("branch.two.merge"), "");
    EXPECT_EQ(config("branch.main.merge"), "refs/heads/main");
    EXPECT_EQ(controller_->repositoryConfig()->pinnedReferences(), (QStringList{"refs/heads/main"}));
    // The filter listed the deleted branch twice, before and after "main". The first entry is
    // taken out and the second stays, which gives main, then shared.
    EXPECT_EQ(controller_->worktreeConfig()->filterReferences(),
              (QStringList{"refs/heads/main", "refs/remotes/origin/shared"}));
}

TEST_F(RemoteSheetsTest, AFailedDeletionKeepsTheRestAndTheSettings) {
    git("local", {"push", "--quiet", "origin", "main:first", "main:third"});
    git("local", {"fetch", "--quiet", "origin"});
    // The second branch's remote refuses the deletion: its URL leads nowhere.
    git("local", {"remote", "add", "broken", path("missing.git")});
    openLocal();
    controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
        fields.pinnedReferences = {"refs/remotes/origin/first"};
        return fields;
    });
    reload();
    // Nothing was ever fetched from "broken", so the model has no such branch and it is built by
    // hand.
    const auto broken = std::make_shared<RemoteBranch>(0, QStringLiteral("refs/remotes/broken/second"),
                                                       QStringLiteral("broken/second"), QDateTime(),
                                                       QStringLiteral("broken"), QStringLiteral("second"));
    // The order matters: a branch that can be deleted, one that fails, and one that could be
    // deleted but comes after the failure.
    const auto sheet = RemoteSheetCommands::showRemoveRemoteBranchSheet(
        *controller_, tab_.get(), {remoteBranch("origin/first"), broken, remoteBranch("origin/third")}, {});
    ASSERT_TRUE(sheet);
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
    waitForJobs();
    EXPECT_TRUE(sheet->result.isError());
    ASSERT_EQ(controller_->errors.size(), 1u);
    // The branches are handled in the given order and the first failure ends the run: "first" is
    // gone from the remote, "third" was not touched. What was already deleted is not restored.
    EXPECT_EQ(remoteRef("refs/heads/first"), "");
    EXPECT_NE(remoteRef("refs/heads/third"), "");
    // Pins are saved only after every branch was handled.
    EXPECT_EQ(controller_->repositoryConfig()->pinnedReferences(),
              (QStringList{"refs/remotes/origin/first"}));
}

TEST_F(RemoteSheetsTest, TagSheetsChooseTheRemoteAndPushAsJobs) {
    // The tags are made before the repository is opened, so that tag() can find them in the model.
    git("local", {"tag", "v1"});
    git("local", {"tag", "v2"});
    git("local", {"tag", "v3"});
    addRemotes({"upstream"});
    openLocal();
    struct Case {
        const char* name;
        std::optional<QString> defaultRemote;
        const char* selected;
    };
    const std::vector<Case> cases{
        {"default remote", QStringLiteral("upstream"), "upstream"},
        {"origin without default", std::nullopt, "origin"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::optional<Remote> chosen;
        if (testCase.defaultRemote)
            chosen = remote(*testCase.defaultRemote);
        const auto sheet = RemoteSheetCommands::showPushTagSheet(*controller_, tab_.get(), tag("v1"), chosen);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->remotesPopUpButton->currentText(), testCase.selected);
        // A refill keeps the title chosen.
        sheet->remotesPopUpButton->setCurrentText("upstream");
        // In the case without a default the sheet began with "origin". The refill must keep the
        // entry picked since then and not apply the starting choice again.
        sheet->updateUI(true);
        EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "upstream");
        sheet->cancelAction();
    }

    auto one = RemoteSheetCommands::showPushTagSheet(*controller_, tab_.get(), tag("v1"), remote("origin"));
    ASSERT_TRUE(one);
    one->submitButton().click();
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
    waitForJobs();
    EXPECT_EQ(remoteRef("refs/tags/v1"), revParse("local", "v1"));
    ASSERT_TRUE(loggedJob(QStringLiteral("Push 'v1'")));

    // One tag of the several-tags sheet is one tag, not "1 tags".
    const auto single =
        RemoteSheetCommands::pushMultipleTags(*controller_, tab_.get(), remote("origin"), {tag("v2")});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->sheetDescription->text(), "Push 1 tag to remote repository");
    EXPECT_EQ(single->submitButton().text(), "Push 1 Tag");
    single->cancelAction();

    const auto several = RemoteSheetCommands::pushMultipleTags(*controller_, tab_.get(), remote("origin"),
                                                               {tag("v2"), tag("v3")});
    ASSERT_TRUE(several);
    EXPECT_EQ(several->sheetDescription->text(), "Push 2 tags to remote repository");
    EXPECT_EQ(several->submitButton().text(), "Push 2 Tags");
    ASSERT_EQ(several->tableView->rowCount(), 2);
    // Rows follow the order in which the tags were passed, so "v3" is in the second row.
    EXPECT_EQ(several->tableView->item(1, 0)->text(), "v3");
    several->submitButton().click();
    waitForJobs();
    const auto job = loggedJob(QStringLiteral("Push 2 tags to origin"));
    ASSERT_TRUE(job);
    // One push yields one message for each ref, joined with commas in the same order.
    EXPECT_EQ(job->monitor().progressMessage(), QStringLiteral("New tag 'v2', New tag 'v3'"));
    EXPECT_EQ(remoteRef("refs/tags/v3"), revParse("local", "v3"));
    EXPECT_TRUE(controller_->errors.empty());
}

// Every push says what git reports it did: a tag the remote did not have is a new tag, one it has is up to
// date, a branch that moved on names its commits, a refused branch says why.
TEST_F(RemoteSheetsTest, APushSaysWhatGitReportsItDid) {
    git("local", {"tag", "v1"});
    openLocal();
    // Lets git choose the length of the abbreviated id and cuts the line break from its output, so
    // the result can be compared with the ids in git's own push report.
    const auto shortId = [this](const std::string& revision) {
        return QString::fromStdString(git("local", {"rev-parse", "--short", revision})).trimmed();
    };
    // Opens the sheet and submits it at once. The outcome is read from the job log and not from
    // the sheet.
    const auto pushTag = [this] {
        RemoteSheetCommands::showPushTagSheet(*controller_, tab_.get(), tag("v1"), remote("origin"))
            ->submitButton()
            .click();
    };
    const auto pushMain = [this] {
        RemoteSheetCommands::showPushSheet(*controller_, tab_.get(), remote("origin"), localBranch("main"),
                                           &defaults())
            ->submitButton()
            .click();
    };
    // Filled in by the prepare step of the third case and read by its expected step, as the commit
    // ids do not exist yet when the table is built.
    QString movedOn;
    // The cases build on each other and must run in this order: the first puts the tag on the
    // remote, which is why the second finds it up to date. The expected text is a function so that
    // it is worked out after the push.
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> push;
        QString job;
        std::function<QString()> expected;
        JobMonitorState state;
    } cases[] = {
        {"new tag", [] {}, pushTag, "Push 'v1'", [] { return QStringLiteral("New tag 'v1'"); },
         JobMonitorState::succeeded},
        {"tag already there", [] {}, pushTag, "Push 'v1'",
         [] { return QStringLiteral("Everything up-to-date"); }, JobMonitorState::succeeded},
        {"branch moved on",
         [&] {
             // Taken before the new commit, when the remote's main is still at this id. It becomes
             // the left side of the "before..after" range that git reports.
             const QString before = shortId("main");
             commit_file("local", "l.txt", "l\n", "Local");
             movedOn =
                 QStringLiteral("Updated 'main' (") + before + QStringLiteral("..") + shortId("main") + ')';
         },
         pushMain, "Push 'main'", [&] { return movedOn; }, JobMonitorState::succeeded},
        {"branch refused",
         [&] {
             // The remote's main moves on to a commit that the local main then leaves out.
             commit_file("local", "r.txt", "r\n", "Remote");
             // Pushing first and then resetting puts a commit on the remote that the local main no
             // longer contains. Without the reset the next push would simply move the branch
             // forward and be accepted.
             git("local", {"push", "--quiet", "origin", "HEAD:main"});
             git("local", {"reset", "--quiet", "--hard", "HEAD~1"});
             commit_file("local", "l2.txt", "l\n", "Local again");
         },
         pushMain, "Push 'main'", [] { return QStringLiteral("'main' rejected (non-fast-forward)"); },
         JobMonitorState::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // The prepare steps change the repository with git outside the controller, so the model is
        // read again before a sheet is built from it.
        reload();
        c.push();
        waitForJobs();
        const auto job = loggedJob(c.job);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->monitor().state(), c.state);
        EXPECT_EQ(job->monitor().progressMessage(), c.expected());
    }
    EXPECT_EQ(remoteRef("refs/tags/v1"), revParse("local", "v1"));
    // Out of four pushes only the refused one reports an error; "Everything up-to-date" counts as
    // success.
    EXPECT_EQ(controller_->errors.size(), 1u);
}

TEST_F(RemoteSheetsTest, TagSheetWithoutRemotesDoesNothingOnSubmit) {
    git("local", {"tag", "v1"});
    git("local", {"remote", "remove", "origin"});
    openLocal();
    const auto sheet =
        RemoteSheetCommands::showPushTagSheet(*controller_, tab_.get(), tag("v1"), std::nullopt);
    ASSERT_TRUE(sheet);
    // Unlike the fetch sheet, this one offers no "Add Remote…" entry, so the pop-up is empty.
    EXPECT_EQ(sheet->remotesPopUpButton->count(), 0);
    sheet->submitButton().click();
    // With no remote to push to, the click neither starts a push nor closes the sheet, and the
    // user has to cancel it.
    EXPECT_TRUE(tab_->sheetPresenter().hasSheets());
    sheet->cancelAction();
}

// A tab that records the refreshes asked of it instead of running them.
class RecordingController : public tarn::test::TestRepositoryController {
public:
    using TestRepositoryController::TestRepositoryController;
    // One recorded call: which parts of the model were to be refreshed, and which commits to
    // select afterwards, if any.
    struct Refresh {
        Subdomain subdomains;
        std::optional<RevisionSelectionRequest> select;
    };
    // Does not call the base class, so the model stays as it is and the tests see the bare
    // request. The last argument is not recorded.
    void refresh(Subdomain subdomains, std::optional<RevisionSelectionRequest> select, bool) override {
        refreshes.push_back({subdomains, std::move(select)});
    }
    // Kept in call order; the tests tell the callers apart by index.
    std::vector<Refresh> refreshes;
};

// The ends of the delete-remote-branches and push-several-tags sheets: an error is shown, and every result
// (cancel included) refreshes the whole model, the first branch's commit selected for the deletion.
TEST_F(RemoteSheetsTest, SheetEndsShowTheErrorAndRefreshEverything) {
    openLocal();
    // A second controller is opened on the same repository to record the calls, while the
    // fixture's own controller supplies a real branch from its loaded model.
    const auto opened = tarn::test::openRepository(path("local"));
    auto recording = std::make_shared<RecordingController>(opened.module, opened.store, &center_);
    const auto first = remoteBranch("origin/main");
    ASSERT_TRUE(first);
    struct Case {
        const char* name;
        TarnSheetResult result;
        size_t errors;
    };
    // Canceling the sheet is a result of its own and shows nothing. An error result is shown even
    // when the error it carries is the "canceled" one.
    const std::vector<Case> cases{
        {"cancel", TarnSheetResult::cancel(), 0},
        {"success", TarnSheetResult::success(), 0},
        {"error", TarnSheetResult::error(ResultError::canceled()), 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        tarn::test::TestSheet sheet;
        sheet.result = testCase.result;
        recording->errors.clear();
        recording->refreshes.clear();
        // The three calls fill refreshes[0] to [2] in this order: a deletion with a branch, a
        // deletion with an empty list, and a push of tags.
        RemoteSheetCommands::removeRemoteBranchSheetDidEnd(sheet, *recording, {first});
        RemoteSheetCommands::removeRemoteBranchSheetDidEnd(sheet, *recording, {});
        RemoteSheetCommands::pushMultipleTagsSheetDidEnd(sheet, *recording);
        // Each of the three ends shows the error once, so the error case expects 3 * 1 = 3 and the
        // other two expect 0.
        EXPECT_EQ(recording->errors.size(), 3 * testCase.errors);
        ASSERT_EQ(recording->refreshes.size(), 3u);
        for (const auto& refresh : recording->refreshes)
            EXPECT_EQ(refresh.subdomains, Subdomain::all);
        ASSERT_TRUE(recording->refreshes[0].select);
        ASSERT_EQ(recording->refreshes[0].select->commits.size(), 1u);
        // The selection holds a variant; std::get throws if the entry is not an object id, which
        // would fail the test as well.
        EXPECT_EQ(std::get<OidHandle>(recording->refreshes[0].select->commits.front()), first->oidHandle());
        // An empty list has no first branch to take a commit from, so the refresh goes ahead
        // without a selection.
        EXPECT_FALSE(recording->refreshes[1].select);
        EXPECT_FALSE(recording->refreshes[2].select);
    }
}

// The end of a remote job: a failure is shown unless the user canceled the job (the push of one tag shows
// even that), every end refreshes references and revisions, and a closed tab gets nothing.
TEST_F(RemoteSheetsTest, RemoteJobEndsShowFailuresAndRefresh) {
    const auto opened = tarn::test::openRepository(path("local"));
    auto recording = std::make_shared<RecordingController>(opened.module, opened.store, &center_);
    // The same failure serves the "failure" and the "canceled" case. What separates them is the
    // monitor's state, not the kind of error.
    const GitResult<> failed = gitFailure(ResultError::canceled());
    // The errors field counts what finishRemoteJob shows, tagErrors what finishTagPushJob shows.
    struct Case {
        const char* name;
        GitResult<> result;
        bool canceled;
        size_t errors;
        size_t tagErrors;
    };
    const std::vector<Case> cases{
        {"success", GitResult<>(), false, 0, 0},
        {"failure", failed, false, 1, 1},
        {"canceled", failed, true, 0, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto monitor = JobMonitor::create();
        if (testCase.canceled)
            monitor->cancel();
        recording->errors.clear();
        recording->refreshes.clear();
        RemoteJobs::finishRemoteJob(recording, testCase.result, *monitor);
        EXPECT_EQ(recording->errors.size(), testCase.errors);
        // Gets no monitor, so it cannot tell a canceled job from a failed one and shows the error
        // in both cases.
        RemoteJobs::finishTagPushJob(recording, testCase.result);
        // The list is not cleared between the two calls, so the counts add up: 1 + 1 = 2 for a
        // failure, 0 + 1 = 1 for a canceled job.
        EXPECT_EQ(recording->errors.size(), testCase.errors + testCase.tagErrors);
        ASSERT_EQ(recording->refreshes.size(), 2u);
        for (const auto& refresh : recording->refreshes) {
            EXPECT_EQ(refresh.subdomains, Subdomain::references | Subdomain::revisions);
            EXPECT_FALSE(refresh.select);
        }
    }
    // The jobs' ends take the controller as a weak pointer. Resetting the last owner stands for a
    // tab closed while its job was still running; both calls then have to return without touching
    // it.
    std::weak_ptr<RepositoryController> gone = recording;
    recording.reset();
    RemoteJobs::finishRemoteJob(gone, failed, *JobMonitor::create());
    RemoteJobs::finishTagPushJob(gone, failed);
}

// Nothing opens while the repository's model is not loaded.
TEST_F(RemoteSheetsTest, SheetsNeedAnOpenRepository) {
    const auto opened = tarn::test::openRepository(path("local"));
    // Replaces the fixture's controller with one whose model was never loaded; openLocal() is
    // deliberately not called in this test.
    controller_ =
        std::make_shared<tarn::test::TestRepositoryController>(opened.module, opened.store, &center_);
    EXPECT_FALSE(RemoteSheetCommands::showRemoveRemoteBranchSheet(*controller_, tab_.get(), {}, {}));
    EXPECT_FALSE(RemoteSheetCommands::pushMultipleBranches(*controller_, tab_.get(),
                                                           Remote("origin", RepositoryUrl(QString())), {}));
    EXPECT_FALSE(RemoteSheetCommands::showPushSheet(*controller_, nullptr));
    // A null result alone would not rule out a sheet left behind on the tab, so the presenter is
    // asked too.
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
}

} // namespace
