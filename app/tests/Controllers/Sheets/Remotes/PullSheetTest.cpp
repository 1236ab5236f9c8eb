// The pulls on a tab over a clone of a bare remote: the pull and fast-forward jobs, the quick pull and the
// pull sheet, checked with git afterwards.

#include <gtest/gtest.h>

#include "Commands/RemoteSheetCommands.h"
#include "Controllers/Sheets/Remotes/PullJobs.h"
#include "Controllers/Sheets/Remotes/PullSheetModel.h"
#include "Controllers/Sheets/Remotes/PullWindowController.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "RemoteSheetTestSupport.h"

namespace {

// Every test here builds on the served remote and the clone that the base fixture sets up. The
// class adds only a lookup in the log of finished work, because the results to check sit in the
// jobs' monitors.
class PullSheetTest : public tarn::test::RemoteSheetTest {
protected:
    // Gives the last logged job with exactly this name, or null if none was logged. One test can
    // log several pulls of the same name, so the last match is taken. Call it after waitForJobs,
    // since a job still running may not be in the log yet.
    std::shared_ptr<Job> loggedJob(const QString& name) const {
        const auto jobs =
            controller_->jobQueue()->loggedJobs([&](const Job& job) { return job.name() == name; });
        return jobs.empty() ? nullptr : jobs.back();
    }
};

TEST_F(PullSheetTest, FastForwardCommandRunsAsAJobAndRefusesWhatIsNoFastForward) {
    // The first commit creates dev on the remote and the local branch starts there. The second
    // commit then puts origin/dev one commit ahead, so dev can be fast-forwarded without a merge.
    advanceRemote("b.txt", "dev");
    git("local", {"fetch", "--quiet", "origin"});
    git("local", {"branch", "--quiet", "--track", "dev", "origin/dev"});
    const std::string dev = advanceRemote("c.txt", "dev");
    git("local", {"fetch", "--quiet", "origin"});
    openLocal();
    // main stays checked out while dev is pulled, so this covers moving a branch that is not the
    // current one.
    RemoteSheetCommands::fastForwardPull(*controller_, localBranch(QStringLiteral("dev")));
    waitForJobs();
    const auto job = loggedJob(QStringLiteral("Pull origin/dev into dev"));
    ASSERT_TRUE(job);
    EXPECT_EQ(revParse("local", "dev"), dev);
    EXPECT_TRUE(controller_->errors.empty());

    // The checked-out branch has a commit of its own: git refuses, and the error is shown.
    commit_file("local", "mine.txt", "mine\n", "Mine");
    // Both sides need a commit of their own. With mine.txt alone, main would merely be ahead of
    // its upstream and git would have nothing to refuse.
    advanceRemote("other.txt");
    reload();
    RemoteSheetCommands::fastForwardPull(*controller_, localBranch(QStringLiteral("main")));
    waitForJobs();
    // This has to be an ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->errors.front().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(loggedJob(QStringLiteral("Pull origin/main into main"))->monitor().progressMessage(),
              QStringLiteral("pull failed"));
}

// The quick pull takes the remembered options and settles on a branch, or declines so that the sheet opens.
TEST_F(PullSheetTest, QuickPullPullsTheUpstreamOrDeclines) {
    git("work", {"push", "--quiet", "origin", "HEAD:feature"});
    git("local", {"fetch", "--quiet", "origin"});
    // The remembered option is what puts --rebase=true into each expected command below, since no
    // sheet is there to ask.
    byKey(defaults()).set(QStringLiteral("pullSheetRebase"), true);
    // A null given means that no branch is passed to the command. When settled is false no pull
    // may be logged, and arguments is not looked at.
    struct Case {
        const char* name;
        const char* checkout;
        const char* given;
        bool settled;
        const char* arguments;
    };
    // The upstream is pulled without naming it and with --prune, while another branch is named and
    // gets no --prune. The newline that ends each text pins the end of the command line, so an
    // extra argument would fail the match.
    const std::vector<Case> cases{
        {"upstream", "main", nullptr, true, "--rebase=true origin --prune\n"},
        {"a branch of a remote that is gone", "main", "gone/feature", true, "--rebase=true origin --prune\n"},
        {"the upstream given", "main", "origin/main", true, "--rebase=true origin --prune\n"},
        {"another branch given", "main", "origin/feature", true, "--rebase=true origin feature\n"},
        {"no upstream", "solo", nullptr, false, ""},
        {"detached HEAD", "--detach", nullptr, false, ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Creating solo from the current HEAD gives it no upstream, which is the point of that
        // case. "--detach" takes the other path and reaches git as an option, not as a branch
        // name.
        if (std::string(testCase.checkout) == "solo")
            git("local", {"checkout", "--quiet", "-B", "solo"});
        else
            git("local", {"checkout", "--quiet", testCase.checkout});
        // The repository is opened after the checkout, so that the controller starts from the HEAD
        // this case needs.
        openLocal();
        std::shared_ptr<const RemoteBranch> given;
        // The branch is built from its ref name and not looked up in the repository. That is how
        // gone/feature can be passed although no such remote exists; the command then falls back
        // to the upstream.
        if (testCase.given) {
            const QString name = QString::fromUtf8(testCase.given);
            given = RemoteBranch::make(QStringLiteral("refs/remotes/") + name, 0, QDateTime());
        }
        // Counted after opening and before the command, so a declined case can show that it added
        // no pull of its own.
        const size_t before = controller_->jobQueue()
                                  ->loggedJobs([](const Job& job) { return job.name().startsWith("Pull"); })
                                  .size();
        EXPECT_EQ(RemoteSheetCommands::pullWithoutSheet(*controller_, given, &defaults()), testCase.settled);
        // Waiting also matters for the declined cases: a pull queued by mistake would have to be
        // logged before the count is compared.
        waitForJobs();
        const auto pulls =
            controller_->jobQueue()->loggedJobs([](const Job& job) { return job.name().startsWith("Pull"); });
        if (!testCase.settled) {
            EXPECT_EQ(pulls.size(), before);
            continue;
        }
        ASSERT_FALSE(pulls.empty());
        EXPECT_TRUE(pulls.back()->monitor().output().contains(QStringLiteral("$ git pull ") +
                                                              QString::fromUtf8(testCase.arguments)))
            << pulls.back()->monitor().output().toStdString();
    }
}

TEST_F(PullSheetTest, SheetChoosesTheBranchAndPullsAsAJob) {
    // The version-like names check the order of the list: 1.9 must come before 1.10, which a plain
    // text sort would reverse.
    for (const char* name : {"feature", "1.10", "1.9"})
        git("work", {"push", "--quiet", "origin", std::string("HEAD:") + name});
    git("local", {"fetch", "--quiet", "origin"});
    byKey(defaults()).set(QStringLiteral("pullSheetStashAndReapply"), true);
    openLocal();
    // A null opener opens the sheet without a branch, and the selection then falls to main, the
    // branch that the checked-out one tracks.
    struct Case {
        const char* name;
        const char* opener;
        const char* selected;
        bool rebase;
        const char* job;
        const char* arguments;
    };
    // The two cases submit opposite rebase values. The second expects true after the first saved
    // false, so it passes only if submitting really writes the option.
    const std::vector<Case> cases{
        {"opened on another branch", "origin/feature", "feature", false, "Pull 'origin/feature'",
         "--rebase=false origin feature\n"},
        {"opened without a branch", nullptr, "main", true, "Pull 'origin/main'",
         "--rebase=true origin --prune\n"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto sheet = RemoteSheetCommands::showPullSheet(
            *controller_, tab_.get(), testCase.opener ? remoteBranch(testCase.opener) : nullptr, &defaults());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->submitButton().text(), "Pull");
        EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
        // The entry for adding a remote comes after the real remotes, so it is looked up from the
        // end.
        EXPECT_EQ(sheet->remotesPopUpButton->itemText(sheet->remotesPopUpButton->count() - 1),
                  QStringLiteral("Add Remote\u2026"));
        std::vector<QString> listed;
        for (int index = 0; index < sheet->branchesPopUpButton->count(); ++index)
            listed.push_back(sheet->branchesPopUpButton->itemText(index));
        EXPECT_EQ(listed, (std::vector<QString>{"1.9", "1.10", "feature", "main"}));
        EXPECT_EQ(sheet->branchesPopUpButton->currentText(), testCase.selected);
        EXPECT_TRUE(sheet->stashAndReapplyCheckBox->isChecked());
        EXPECT_TRUE(sheet->submitButton().isEnabled());
        sheet->rebaseCheckBox->setChecked(testCase.rebase);
        sheet->submitButton().click();
        // Checked before the jobs are waited for: the sheet closes on submit and does not stay
        // open until the pull has ended.
        EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
        waitForJobs();
        const auto job = loggedJob(QString::fromUtf8(testCase.job));
        ASSERT_TRUE(job);
        EXPECT_TRUE(job->monitor().output().contains(QStringLiteral("$ git pull ") +
                                                     QString::fromUtf8(testCase.arguments)))
            << job->monitor().output().toStdString();
        EXPECT_EQ(byKey(defaults()).boolForKey(QStringLiteral("pullSheetRebase")), testCase.rebase);
    }
}

// Cancel leaves the remembered options alone; a remote without branches gives nothing to submit.
TEST_F(PullSheetTest, SheetCancelSavesNothingAndAnEmptyRemoteCannotBeSubmitted) {
    // The new remote is added but never fetched, so the clone has no remote-tracking branches for
    // it and its branch list is empty, whatever the server holds.
    git("local", {"remote", "add", "alpha", path("served/remote.git")});
    openLocal();
    const auto sheet = RemoteSheetCommands::showPullSheet(*controller_, tab_.get(), nullptr, &defaults());
    ASSERT_TRUE(sheet);
    sheet->rebaseCheckBox->setChecked(true);
    sheet->remotesPopUpButton->setCurrentText("alpha");
    // Qt emits activated only when a user picks an entry, not when the text is set from code, so
    // the signal is sent by hand to make the sheet react.
    sheet->remotesPopUpButton->activated(sheet->remotesPopUpButton->currentIndex());
    EXPECT_EQ(sheet->branchesPopUpButton->count(), 0);
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    sheet->cancelAction();
    // Asks whether a value exists, because reading the option as a bool could not tell an unset
    // option from a saved false.
    EXPECT_FALSE(byKey(defaults()).hasValueForKey(QStringLiteral("pullSheetRebase")));
}

// A detached HEAD warns but does not block: the pull then always names the selected branch.
TEST_F(PullSheetTest, SheetOnADetachedHeadWarnsAndNamesTheBranch) {
    git("local", {"checkout", "--quiet", "--detach"});
    openLocal();
    const auto sheet = RemoteSheetCommands::showPullSheet(
        *controller_, tab_.get(), remoteBranch(QStringLiteral("origin/main")), &defaults());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->statusLabel->text(), QStringLiteral("You are in detached HEAD state"));
    EXPECT_FALSE(sheet->activeLocalBranch);
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    const std::optional<PullRequest> request = sheet->request();
    ASSERT_TRUE(request);
    // On main the same choice, origin/main, would be the upstream and be left out of the command.
    // Without a current branch there is no upstream to rely on, so the argument has to carry the
    // target.
    EXPECT_EQ(request->branchArgument, request->targetBranch);
    sheet->cancelAction();
}

// The end of a pull: a failure is shown unless the user canceled the job, except that a job canceled while
// the changes wait in the autostash says where they are; every end refreshes the pull's parts.
TEST_F(PullSheetTest, PullEndsShowFailuresAndRefresh) {
    openLocal();
    // The result and the monitor's canceled state are set separately, since finishPull gets both.
    // The last case needs this: its job is canceled, yet one error is expected.
    struct Case {
        const char* name;
        GitResult<> result;
        bool canceled;
        size_t errors;
    };
    const std::vector<Case> cases{
        {"success", GitResult<>(), false, 0},
        {"failure", gitFailure(ResultError::generic(QStringLiteral("no"))), false, 1},
        {"canceled", gitFailure(ResultError::canceled()), true, 0},
        {"canceled with the changes stashed",
         gitFailure(LocalChangesOperation::canceledWithStash(QStringLiteral("Tarn autostash"))), true, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto monitor = JobMonitor::create();
        if (testCase.canceled)
            monitor->cancel();
        // Clearing first makes the expected number count for this case alone.
        controller_->errors.clear();
        PullJobs::finishPull(controller_, testCase.result, *monitor);
        EXPECT_EQ(controller_->errors.size(), testCase.errors);
        waitForJobs();
    }
    EXPECT_EQ(PullJobs::pullRefreshSubdomain().rawValue(), 26013);
}

TEST(PullSheetModelTest, ChoosesTheRemoteAndTheBranchInOrder) {
    const auto branch = [](const char* name) {
        return RemoteBranch::make(QStringLiteral("refs/remotes/") + name, 0, QDateTime());
    };
    const std::vector<Remote> remotes{Remote(QStringLiteral("alpha"), RepositoryUrl(QString())),
                                      Remote(QStringLiteral("origin"), RepositoryUrl(QString()))};
    // origin wins by name, although alpha stands first in the list. A lone alpha is taken for want
    // of origin, a given branch's remote goes before origin, and no remotes give an empty name.
    EXPECT_EQ(PullSheetModel::initialRemoteName(remotes, nullptr, nullptr), "origin");
    EXPECT_EQ(PullSheetModel::initialRemoteName({remotes[0]}, nullptr, nullptr), "alpha");
    EXPECT_EQ(PullSheetModel::initialRemoteName(remotes, nullptr, branch("alpha/x").get()), "alpha");
    EXPECT_EQ(PullSheetModel::initialRemoteName({}, nullptr, nullptr), "");

    const std::vector<std::shared_ptr<const RemoteBranch>> listed{branch("origin/main"),
                                                                  branch("origin/dev")};
    // The active branch is called dev but tracks origin/main, so its name points to index 1 and
    // its upstream to index 0. The index returned therefore tells which rule made the choice.
    const auto active =
        std::make_shared<const LocalBranch>(0, QStringLiteral("refs/heads/dev"), QStringLiteral("dev"),
                                            QDateTime(), true, QStringLiteral("refs/remotes/origin/main"));
    // The expected value is an index into listed, where 0 is origin/main and 1 is origin/dev;
    // nullopt means that nothing is selected.
    struct Case {
        const char* name;
        std::shared_ptr<const RemoteBranch> toSelect;
        std::shared_ptr<const RemoteBranch> upstream;
        const LocalBranch* active;
        std::optional<size_t> expected;
    };
    // The cases run from the strongest rule to the weakest. other/dev is not listed, but its short
    // name dev matches index 1 and still beats the upstream at 0. In the fourth case only the
    // active branch's name is left to decide, as the upstream passed is null.
    const std::vector<Case> cases{
        {"preselected by full name", branch("origin/dev"), branch("origin/main"), active.get(), 1},
        {"preselected by short name", branch("other/dev"), branch("origin/main"), active.get(), 1},
        {"upstream", nullptr, branch("origin/main"), active.get(), 0},
        {"named like the active branch", nullptr, nullptr, active.get(), 1},
        {"nothing matches", branch("other/x"), nullptr, nullptr, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(PullSheetModel::initialBranch(listed, testCase.toSelect.get(), testCase.upstream.get(),
                                                testCase.active),
                  testCase.expected);
    }
    // The argument is empty only when the selected branch is the active branch's upstream, here
    // origin/main. origin/dev is named because it is not the upstream, and with no active branch
    // even origin/main is named.
    EXPECT_FALSE(PullSheetModel::branchArgument(active.get(), listed[0]));
    EXPECT_EQ(PullSheetModel::branchArgument(active.get(), listed[1]), listed[1]);
    EXPECT_EQ(PullSheetModel::branchArgument(nullptr, listed[0]), listed[0]);
}

} // namespace
