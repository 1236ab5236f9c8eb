// Pushing a branch and opening its pull-request page, against a bare remote on this machine.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/CreatePullRequest.h"
#include "RemoteTestSupport.h"

namespace {

using tarn::test::RemoteTest;

// The fixture leaves "local" on a branch "feature" whose newest commit adds f.txt, so a push has
// something to send. The tests read their results from `opened`, `errors` and `refreshes`, which
// stay untouched until the command calls back.
class CreatePullRequestTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        makeRemote();
        git("local", {"checkout", "--quiet", "-b", "feature"});
        commit_file("local", "f.txt", "feature\n", "Feature");
    }

    // Runs the job's action here and waits for what it hands to the main thread.
    void push(JobMonitor& monitor, bool force = false) {
        bool done = false;
        // The first function answers true, and either of the other two ends the wait: a failure
        // adds to `errors`, a success counts a refresh. A test therefore tells the outcomes apart
        // by what was recorded, not by how the wait ended.
        CreatePullRequest::Tab tab{[&] { return true; },
                                   [&](const ResultError& error) {
                                       errors.push_back(error);
                                       done = true;
                                   },
                                   [&] {
                                       ++refreshes;
                                       done = true;
                                   }};
        command.pushAndOpenPullRequestPage(monitor, module("local"), origin, localBranch("feature", true),
                                           false, force, true, tab, page);
        tarn::test::waitUntil([&] { return done; }, std::chrono::seconds(5));
    }

    std::vector<QUrl> opened;
    std::vector<ResultError> errors;
    int refreshes = 0;
    const QUrl page{"https://example.com/o/r/compare/feature?expand=1"};
    // Addresses are recorded here, so no test starts a real browser. The function reads `opened`
    // only when it is called.
    CreatePullRequest command{[this](const QUrl& url) { opened.push_back(url); }};
    // Members are initialized before SetUp runs, so this line must not depend on the bare remote
    // that makeRemote creates there.
    const Remote origin = remote("origin");
};

TEST_F(CreatePullRequestTest, ASuccessfulPushRefreshesAndOpensThePage) {
    const auto monitor = JobMonitor::create();
    push(*monitor);
    EXPECT_EQ(remoteRef("refs/heads/feature"), head("local"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(opened, std::vector<QUrl>{page});
    EXPECT_TRUE(errors.empty());
}

TEST_F(CreatePullRequestTest, ARejectedPushShowsTheErrorAndOpensNothing) {
    // The remote's main gains a commit that the local feature branch lacks, and that commit is
    // then pushed as the remote's feature. A push without force is no longer a fast-forward, so
    // git refuses it.
    advanceRemote("r.txt", "remote\n");
    git("local", {"fetch", "--quiet", "origin"});
    git("local", {"push", "--quiet", "origin", "origin/main:refs/heads/feature"});
    const auto monitor = JobMonitor::create();
    push(*monitor);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(CreatePullRequestTest, ACanceledPushShowsNothing) {
    const auto monitor = JobMonitor::create();
    // Canceling comes before the push, and the remote's path is missing, so an uncanceled run
    // would end in an error. The empty `errors` below thus shows that the cancellation kept it
    // from the user.
    monitor->cancel();
    bool handedOver = false;
    command.pushAndOpenPullRequestPage(*monitor, module("local"), remote("nowhere", "/missing/remote.git"),
                                       localBranch("feature", true), false, false, true,
                                       {[&] { return handedOver = true; },
                                        [&](const ResultError& error) { errors.push_back(error); },
                                        [&] { ++refreshes; }},
                                       page);
    tarn::test::waitUntil([&] { return handedOver; }, std::chrono::seconds(5));
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(opened.empty());
}

TEST(CreatePullRequestPageTest, OnlyWebPagesOpen) {
    std::vector<QUrl> opened;
    const CreatePullRequest command([&](const QUrl& url) { opened.push_back(url); });
    // The result tells whether the address was handed on: no address, a file address and a script
    // address give false, and only the http one reaches `opened`.
    EXPECT_FALSE(command.openInBrowser(std::nullopt));
    EXPECT_FALSE(command.openInBrowser(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(command.openInBrowser(QUrl("javascript:alert(1)")));
    EXPECT_TRUE(command.openInBrowser(QUrl("http://example.com/pr")));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("http://example.com/pr")});
}

} // namespace
