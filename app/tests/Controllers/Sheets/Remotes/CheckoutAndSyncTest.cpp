// Checking out a branch that drifted apart from its remote-tracking branch and bringing it level, on a
// clone of a bare remote: the operation against git, and the sheet on a tab.

#include <gtest/gtest.h>

#include "Commands/RemoteSheetCommands.h"
#include "Controllers/Sheets/Remotes/CheckoutAndSyncController.h"
#include "Git/Commands/Operations/CheckoutAndSyncOperation.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "RemoteSheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

class CheckoutAndSyncTest : public tarn::test::RemoteSheetTest {
protected:
    // "dev" has a commit of its own and origin/dev one the clone lacks; "local" stays on main with a change
    // to the tracked a.txt and an older stash entry.
    void SetUp() override {
        RemoteSheetTest::SetUp();
        advanceRemote("base.txt", "dev");
        git("local", {"fetch", "--quiet", "origin"});
        git("local", {"checkout", "--quiet", "-b", "dev", "--track", "origin/dev"});
        local_ = commit_file("local", "mine.txt", "mine\n", "Mine");
        git("local", {"checkout", "--quiet", "main"});
        remote_ = advanceRemote("theirs.txt", "dev");
        git("local", {"fetch", "--quiet", "origin"});
        write_file("local/a.txt", "older\n");
        git("local", {"stash", "push", "--quiet", "-m", "older work"});
        write_file("local/a.txt", "dirty\n");
        openLocal();
    }

    std::string stashIds() { return git("local", {"stash", "list", "--format=%H"}); }
    std::string current() {
        std::string name = git("local", {"branch", "--show-current"});
        if (!name.empty())
            name.pop_back();
        return name;
    }

    CheckoutAndSync::Request request(CheckoutAndSyncAction action) const {
        CheckoutAndSync::Request result;
        result.gitModule = controller_->gitModule();
        result.localBranch = localBranch(QStringLiteral("dev"));
        result.remoteBranch = remoteBranch(QStringLiteral("origin/dev"));
        result.commitId = QString::fromStdString(remote_);
        result.action = action;
        return result;
    }

    std::string local_;
    std::string remote_;
};

TEST(CheckoutAndSyncTextsTest, ItemsAndSubmitTitles) {
    using Action = CheckoutAndSyncAction;
    struct Case {
        Action action;
        const char* item;
        const char* submit;
    };
    for (const Case& testCase :
         {Case{Action::checkoutOnly, "Checkout     Checkout 'main'", "Checkout"},
          Case{Action::rebase, "Rebase         Rebase 'main' onto 'origin/main'", "Checkout and Rebase"},
          Case{Action::merge, "Merge           Merge 'origin/main' into 'main'", "Checkout and Merge"},
          Case{Action::reset, "Reset           Reset (--hard) 'main' to 'origin/main'",
               "Checkout and Reset"}}) {
        SCOPED_TRACE(testCase.submit);
        EXPECT_EQ(CheckoutAndSync::itemTitle(testCase.action, "main", "origin/main"), testCase.item);
        EXPECT_EQ(CheckoutAndSync::submitTitle(testCase.action), testCase.submit);
    }
    EXPECT_EQ(CheckoutAndSync::actionForTag(2), Action::merge);
    EXPECT_EQ(CheckoutAndSync::actionForTag(7), Action::checkoutOnly);
    EXPECT_EQ(CheckoutAndSync::actionForTag(-1), Action::checkoutOnly);
}

TEST(CheckoutAndSyncTextsTest, SyncArguments) {
    using Action = CheckoutAndSyncAction;
    const QString id = QStringLiteral("0a1b2c3d0a1b2c3d0a1b2c3d0a1b2c3d0a1b2c3d");
    const std::optional<QString> key = QStringLiteral("K");
    struct Case {
        const char* name;
        Action action;
        std::optional<QString> key;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"rebase", Action::rebase, std::nullopt, {"rebase", id}},
        {"signed rebase", Action::rebase, key, {"-c", "gpg.program=/gpg.sh", "rebase", id, "--gpg-sign=K"}},
        {"merge", Action::merge, std::nullopt, {"merge", "origin/main"}},
        {"signed merge",
         Action::merge,
         key,
         {"-c", "gpg.program=/gpg.sh", "merge", "origin/main", "--gpg-sign=K"}},
        {"reset", Action::reset, key, {"reset", "--hard", id}},
        {"checkout only", Action::checkoutOnly, key, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(CheckoutAndSync::syncArguments(testCase.action, id,
                                                 {QStringLiteral("origin/main"), std::nullopt}, testCase.key,
                                                 "/gpg.sh"),
                  testCase.expected);
    }
    // A name git would read as something else goes in full, with the message git writes for the short one.
    EXPECT_EQ(CheckoutAndSync::syncArguments(Action::merge, id,
                                             {QStringLiteral("refs/remotes/origin/main"),
                                              QStringLiteral("Merge remote-tracking branch 'origin/main'")},
                                             std::nullopt, "/gpg.sh"),
              (QStringList{"merge", "refs/remotes/origin/main", "-m",
                           "Merge remote-tracking branch 'origin/main'"}));
}

// With stash and reapply the change to a.txt comes along, the stash list ends as it began, and dev is what
// the action makes of it.
TEST_F(CheckoutAndSyncTest, EachActionBringsTheBranchLevelAndReappliesTheStash) {
    using Action = CheckoutAndSyncAction;
    // Each revision of dev and the commit it must be.
    using Expected = std::vector<std::pair<const char*, const std::string*>>;
    struct Case {
        const char* name;
        Action action;
        Expected expected;
    };
    const std::vector<Case> cases{
        {"checkout only", Action::checkoutOnly, Expected{{"HEAD", &local_}}},
        {"rebase", Action::rebase, Expected{{"HEAD^", &remote_}}},
        {"merge", Action::merge, Expected{{"HEAD^1", &local_}, {"HEAD^2", &remote_}}},
        {"reset", Action::reset, Expected{{"HEAD", &remote_}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        git("local", {"checkout", "--quiet", "main"});
        git("local", {"branch", "--quiet", "-f", "dev", local_});
        write_file("local/a.txt", "dirty\n");
        const std::string before = stashIds();
        std::vector<QString> statuses;
        LocalChangesOperation operation = CheckoutAndSync::operation(request(testCase.action));
        operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
        const auto monitor = JobMonitor::create();
        const GitResult<> result = operation.runJob(false, CheckoutStashMode::stashFirst, *monitor);
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(current(), "dev");
        EXPECT_EQ(read_file("local/a.txt"), "dirty\n");
        EXPECT_EQ(stashIds(), before);
        for (const auto& [revision, commit] : testCase.expected)
            EXPECT_EQ(revParse("local", revision), *commit) << revision;
        EXPECT_EQ(statuses.front(), LocalChangesOperation::stashingStatus());
        EXPECT_EQ(statuses[1], QStringLiteral("Checkout\u2026"));
        EXPECT_EQ(statuses.back(), LocalChangesOperation::applyingStashStatus());
        if (testCase.action == Action::reset) {
            EXPECT_EQ(monitor->progressMessage(),
                      QStringLiteral("Reset to '") + QString::fromStdString(remote_.substr(0, 7)) + '\'');
        }
    }
}

TEST_F(CheckoutAndSyncTest, ARebaseThatConflictsKeepsTheAutostash) {
    git("local", {"checkout", "--quiet", "dev"});
    commit_file("local", "theirs.txt", "clash\n", "Clash");
    git("local", {"checkout", "--quiet", "main"});
    write_file("local/a.txt", "dirty\n");
    LocalChangesOperation operation = CheckoutAndSync::operation(request(CheckoutAndSyncAction::rebase));
    const auto monitor = JobMonitor::create();
    ASSERT_FALSE(operation.runJob(false, CheckoutStashMode::stashFirst, *monitor));
    const std::string subjects = git("local", {"stash", "list", "--format=%gs"});
    EXPECT_NE(subjects.find("Tarn autostash "), std::string::npos) << subjects;
    EXPECT_TRUE(operation.keptStash());
    git("local", {"rebase", "--abort"});
}

// Nobody waits for the sync any more: dev is checked out, the sync is not done and the job says so.
TEST_F(CheckoutAndSyncTest, ASyncNobodyWaitsForIsLeftUndoneAndSaysSo) {
    CheckoutAndSync::Request gone = request(CheckoutAndSyncAction::rebase);
    gone.syncWanted = [] { return false; };
    LocalChangesOperation operation = CheckoutAndSync::operation(std::move(gone));
    const auto monitor = JobMonitor::create();
    const GitResult<> result = operation.runJob(false, CheckoutStashMode::stashFirst, *monitor);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().description().contains(QStringLiteral("left undone")));
    EXPECT_TRUE(monitor->output().contains(QStringLiteral("rebased onto 'origin/dev'")));
    EXPECT_EQ(monitor->state(), JobMonitorState::failed);
    EXPECT_EQ(current(), "dev");
    EXPECT_EQ(revParse("local", "HEAD"), local_);
    EXPECT_TRUE(operation.keptStash());
}

TEST_F(CheckoutAndSyncTest, SheetRunsTheChosenActionAndEnds) {
    byKey(defaults()).set(QStringLiteral("checkoutAndSyncSheetStashAndReapply"), true);
    const std::string before = stashIds();
    const auto sheet = RemoteSheetCommands::showCheckoutAndSyncSheet(
        *controller_, tab_.get(), localBranch(QStringLiteral("dev")),
        remoteBranch(QStringLiteral("origin/dev")));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleTextField->text(), "Checkout Branch");
    EXPECT_EQ(sheet->descriptionTextField->text(), "Switch to 'dev' branch");
    EXPECT_EQ(sheet->submitButton().text(), "Checkout");
    EXPECT_TRUE(sheet->stashAndReapplyCheckbox->isChecked());
    ASSERT_EQ(sheet->actionTypePopUpButton->count(), 4);
    EXPECT_EQ(sheet->actionTypePopUpButton->itemText(1), "Rebase         Rebase 'dev' onto 'origin/dev'");
    sheet->actionTypePopUpButton->setCurrentIndex(1);
    EXPECT_EQ(sheet->submitButton().text(), "Checkout and Rebase");
    sheet->actionTypePopUpButton->setCurrentIndex(0);
    EXPECT_EQ(sheet->submitButton().text(), "Checkout");
    sheet->actionTypePopUpButton->setCurrentIndex(3);
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
    waitForJobs();
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(current(), "dev");
    EXPECT_EQ(revParse("local", "HEAD"), remote_);
    EXPECT_EQ(read_file("local/a.txt"), "dirty\n");
    EXPECT_EQ(stashIds(), before);
}

} // namespace
