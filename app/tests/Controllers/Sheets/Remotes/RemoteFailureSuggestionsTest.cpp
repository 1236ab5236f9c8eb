// The failures of fetches, pulls and pushes that the user can act on, met the way a user meets them in the
// composed application: the Repository menu's Fetch…, Pull… and Push… over a clone of a bare remote that a
// colleague's clone pushes to (or that cannot be reached, or whose hook refuses). The error window says what
// happened in Tarn's words with git's message below and offers the action that helps; the action, clicked,
// does what it says, checked with git. Also the Edit Remote sheet's protocol forms of an ssh URL.

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "AppDelegateMenu.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/Remotes/CloneController.h"
#include "Controllers/Sheets/Remotes/EditRemoteController.h"
#include "Controllers/Sheets/Remotes/FetchWindowController.h"
#include "Controllers/Sheets/Remotes/PullWindowController.h"
#include "Controllers/Sheets/Remotes/PushWindowController.h"
#include "Controllers/Sheets/Remotes/RemoteFailureSuggestions.h"
#include "Jobs/Job.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "RemoteTestSupport.h"
#include "SidebarMenuChoice.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;
using namespace RemoteFailureSuggestions;

QAction* findItem(const QMenu& menu, const QString& title) {
    for (QAction* item : menu.actions()) {
        if (item->text() == title)
            return item;
        if (item->menu())
            if (QAction* inner = findItem(*item->menu(), title))
                return inner;
    }
    return nullptr;
}

class RemoteFailureSuggestionsTest : public tarn::test::ComposedApplicationTest {
protected:
    // "served/remote.git" with a five-line a.txt on main; "local" (the tab's) and "colleague" clone it.
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        init_repository("work");
        commit_file("work", "a.txt", "1\n2\n3\n4\n5\n", "First");
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        for (const char* clone : {"local", "colleague"}) {
            git(root(), {"clone", "--quiet", path("served/remote.git"), path(clone)});
            git(path(clone), {"config", "user.name", "Tarn Test"});
            git(path(clone), {"config", "user.email", "test@example.com"});
        }
    }

    // The colleague changes a.txt's first line and pushes.
    std::string colleaguePushes() {
        write_file("colleague/a.txt", "one\n2\n3\n4\n5\n");
        git(path("colleague"), {"commit", "--quiet", "-am", "Colleague"});
        git(path("colleague"), {"push", "--quiet", "origin", "HEAD:main"});
        return revParse("colleague", "HEAD");
    }

    std::string revParse(const std::string& folder, const std::string& revision) {
        const tarn::test::ProcessOutput out =
            git_result(path(folder), {"rev-parse", "--verify", "--quiet", revision});
        return out.exit_code == 0 ? out.out.substr(0, 40) : std::string();
    }

    template <typename Sheet> static QPointer<Sheet> shown(Window& tab) {
        Sheet* sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            sheet = dynamic_cast<Sheet*>(tab.sheetPresenter().currentSheet());
            return sheet != nullptr;
        }));
        return sheet;
    }

    // The error window the failed job opened, once the tab's jobs are done.
    static QPointer<ErrorWindowController> errorWindow(Window& tab) {
        EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
        return shown<ErrorWindowController>(tab);
    }

    // Clicks the error window's action and waits for what it started.
    static void clickAction(Window& tab, const QPointer<ErrorWindowController>& error) {
        ASSERT_TRUE(error && error->firstButton && error->firstButton->isVisible());
        QTest::mouseClick(error->firstButton.data(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !error; }));
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    }

    // The colleague pushes, a.txt of "local" holds content uncommitted, and the tab's Pull… sheet pulls
    // without stashing; the error window git's refusal opened.
    QPointer<ErrorWindowController> refusedPull(const std::string& content, Window*& shownTab) {
        pushed_ = colleaguePushes();
        write_file("local/a.txt", content);
        Window& tab = open("local");
        shownTab = &tab;
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        choose(tab, QStringLiteral("Pull\u2026"));
        const QPointer<PullWindowController> pull = shown<PullWindowController>(tab);
        if (!pull)
            return nullptr;
        pull->stashAndReapplyCheckBox->setChecked(false);
        QTest::mouseClick(&pull->submitButton(), Qt::LeftButton);
        return errorWindow(tab);
    }

    static void expectTarnsWordsAbove(const ErrorWindowController& error, const QString& headline,
                                      const char* gitSays, const QString& action) {
        ASSERT_TRUE(error.messageLabel);
        EXPECT_TRUE(error.messageLabel->isVisible());
        EXPECT_EQ(error.messageLabel->text(), headline);
        const QString text = error.errorTextView->toPlainText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(gitSays))) << text.toStdString();
        EXPECT_EQ(error.firstButton->text(), action);
    }

    // The colleague tags main "v1" and pushes the tag, which "local" fetches; the tab of "local", whose
    // Fetch sheet fetches all tags (the user's setting "Fetch all tags").
    Window& openWithTagsFetched() {
        git(path("colleague"), {"tag", "v1"});
        git(path("colleague"), {"push", "--quiet", "origin", "v1"});
        git(path("local"), {"fetch", "--quiet", "--tags"});
        Window& tab = open("local");
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        UserDefaults::standard().set(Settings::fetchAllTags, true);
        controller(tab).settingsDefaults().set(Settings::fetchAllTags, true);
        return tab;
    }

    // The colleague moves v1 onto a commit of their own with a.txt holding content (only the tag reaches
    // the remote); the Fetch sheet's fetch is refused for it, and the error window offers Force Fetch.
    QPointer<ErrorWindowController> fetchRefusedForAMovedTag(Window& tab, const char* content) {
        write_file("colleague/a.txt", content);
        git(path("colleague"), {"commit", "--quiet", "-am", "Colleague"});
        git(path("colleague"), {"tag", "-f", "v1"});
        git(path("colleague"), {"push", "--quiet", "--force", "origin", "v1"});
        choose(tab, QStringLiteral("Fetch\u2026"));
        const QPointer<FetchWindowController> fetch = shown<FetchWindowController>(tab);
        if (!fetch)
            return nullptr;
        QTest::mouseClick(&fetch->submitButton(), Qt::LeftButton);
        const QPointer<ErrorWindowController> error = errorWindow(tab);
        EXPECT_TRUE(error && error->firstButton->text() == QStringLiteral("Force Fetch"));
        EXPECT_NE(revParse("local", "v1"), revParse("served/remote.git", "v1"));
        return error;
    }

    // The newest "Force fetch" job of the tab.
    static std::shared_ptr<Job> lastForceFetch(Window& tab) {
        const auto jobs = controller(tab).jobQueue()->loggedJobs(
            [](const Job& job) { return job.name() == QStringLiteral("Force fetch"); });
        return jobs.empty() ? nullptr : jobs.front();
    }

    // Points local's origin at url (git config, as a user would change it elsewhere).
    void setOrigin(const std::string& url) { git(path("local"), {"remote", "set-url", "origin", url}); }

    std::string pushed_;
};

// What git writes when it cannot reach a remote, and some failures that are not that.
TEST(RemoteFailureSuggestionsReadTest, UnreachableRemotesAreToldApartFromOtherFailures) {
    const struct {
        const char* output;
        std::optional<const char*> reason;
    } cases[] = {
        {"fatal: unable to access 'https://example.invalid/r.git/': Could not resolve host: example.invalid",
         "the host 'example.invalid' could not be found"},
        {"ssh: Could not resolve hostname example.invalid: Name or service not known\r\nfatal: Could not "
         "read "
         "from remote repository.\n\nPlease make sure you have the correct access rights",
         "the host 'example.invalid' could not be found"},
        {"fatal: unable to access 'http://127.0.0.1:9/r.git/': Failed to connect to 127.0.0.1 port 9 after 0 "
         "ms: "
         "Couldn't connect to server",
         "the remote's server did not take the connection"},
        {"fatal: unable to connect to 127.0.0.1:\n127.0.0.1[0: 127.0.0.1]: errno=Connection refused",
         "the remote's server did not take the connection"},
        {"ssh: connect to host 10.1.2.3 port 22: No route to host",
         "there is no network route to the remote's host"},
        {"ssh: connect to host 10.1.2.3 port 22: Network is unreachable",
         "there is no network route to the remote's host"},
        {"git did not finish within 300 seconds and was ended.",
         "the remote's server did not answer in time"},
        {"fatal: '/tmp/x/missing.git' does not appear to be a git repository\nfatal: Could not read from "
         "remote repository.\n\nPlease make sure you have the correct access rights",
         "there is no repository at the remote's address"},
        {"fatal: Authentication failed for 'https://host/r.git/'", std::nullopt},
        {" ! [rejected]        main -> main (fetch first)\nerror: failed to push some refs", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::optional<QString> reason =
            unreachableReason(ResultError::gitUnknownError(QString(), QString::fromUtf8(c.output)));
        ASSERT_EQ(reason.has_value(), c.reason.has_value()) << reason.value_or(QString()).toStdString();
        if (reason)
            EXPECT_EQ(*reason, QString::fromUtf8(*c.reason));
    }
    EXPECT_FALSE(unreachableReason(ResultError::canceled()));
}

} // namespace

// A pull that local changes stand in the way of says so and offers to stash them: the retry stashes, pulls
// and applies the changes again, and the stash it made is gone afterwards.
TEST_F(RemoteFailureSuggestionsTest, APullBlockedByLocalChangesIsStashedAndRetried) {
    Window* tab = nullptr;
    const QPointer<ErrorWindowController> error = refusedPull("1\n2\n3\n4\nfive\n", tab);
    ASSERT_TRUE(error && tab);
    expectTarnsWordsAbove(*error, pullBlockedHeadline(), "would be overwritten", stashAndRetryTitle());
    EXPECT_NE(revParse("local", "HEAD"), pushed_) << "git pulled nothing";

    ASSERT_NO_FATAL_FAILURE(clickAction(*tab, error));
    EXPECT_TRUE(waitUntil([&] { return revParse("local", "HEAD") == pushed_; }));
    EXPECT_EQ(read_file("local/a.txt"), "one\n2\n3\n4\nfive\n");
    EXPECT_EQ(git(path("local"), {"stash", "list"}), "");
    EXPECT_FALSE(dynamic_cast<ErrorWindowController*>(tab->sheetPresenter().currentSheet()));
}

// The retry keeps the changes in the stash when they do not apply on what was pulled.
TEST_F(RemoteFailureSuggestionsTest, ARetryWhoseChangesConflictKeepsTheStash) {
    Window* tab = nullptr;
    const QPointer<ErrorWindowController> error = refusedPull("ONE\n2\n3\n4\n5\n", tab);
    ASSERT_TRUE(error && tab);
    ASSERT_NO_FATAL_FAILURE(clickAction(*tab, error));
    EXPECT_TRUE(waitUntil([&] { return revParse("local", "HEAD") == pushed_; }));
    const std::string stashes = git(path("local"), {"stash", "list", "--format=%gs"});
    EXPECT_NE(stashes.find("Tarn autostash "), std::string::npos) << stashes;
}

// A push the remote refused because the colleague pushed first offers Pull, which brings the colleague's
// commit into the branch.
TEST_F(RemoteFailureSuggestionsTest, APushTheRemoteRefusedOffersPullAndPullPulls) {
    const std::string pushed = colleaguePushes();
    commit_file("local", "b.txt", "mine\n", "Mine");
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Push\u2026")));
    const QPointer<PushWindowController> push = shown<PushWindowController>(tab);
    ASSERT_TRUE(push);
    QTest::mouseClick(&push->submitButton(), Qt::LeftButton);

    const QPointer<ErrorWindowController> error = errorWindow(tab);
    ASSERT_TRUE(error);
    expectTarnsWordsAbove(*error, remoteAheadHeadline(QStringLiteral("main"), QStringLiteral("origin"), true),
                          "rejected", pullTitle());
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    EXPECT_TRUE(waitUntil([&] {
        return git_result(path("local"), {"merge-base", "--is-ancestor", pushed, "HEAD"}).exit_code == 0;
    }));
    EXPECT_EQ(read_file("local/b.txt"), "mine\n");
}

// With force on, the push sheet names the commits the push takes off the remote (those of the last fetch);
// a colleague's push since then makes the lease refuse, and the error offers Fetch, which fetches it.
TEST_F(RemoteFailureSuggestionsTest, AForcedPushNamesWhatLeavesAndAStaleLeaseOffersFetch) {
    commit_file("colleague", "c.txt", "theirs\n", "Published by the colleague");
    git(path("colleague"), {"push", "--quiet", "origin", "HEAD:main"});
    git(path("local"), {"fetch", "--quiet", "origin"});
    commit_file("local", "b.txt", "mine\n", "Mine instead");
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Push\u2026")));
    const QPointer<PushWindowController> push = shown<PushWindowController>(tab);
    ASSERT_TRUE(push);
    EXPECT_FALSE(push->forcePushReplacesLabel->isVisible());
    push->forcePushCheckBox->setChecked(true);
    ASSERT_TRUE(waitUntil([&] {
        return push->forcePushReplacesLabel->text().contains(QStringLiteral("Published by the colleague"));
    })) << push->forcePushReplacesLabel->text().toStdString();
    EXPECT_TRUE(push->forcePushReplacesLabel->isVisible());
    EXPECT_TRUE(push->forcePushReplacesLabel->text().startsWith(QStringLiteral("1 commit of 'origin/main'")))
        << push->forcePushReplacesLabel->text().toStdString();
    EXPECT_FALSE(push->forcePushReplacesLabel->text().contains(QStringLiteral("Mine instead")));

    // Meanwhile the colleague pushes once more: the lease on the fetched commit refuses.
    const std::string newer = commit_file("colleague", "d.txt", "more\n", "More from the colleague");
    git(path("colleague"), {"push", "--quiet", "origin", "HEAD:main"});
    QTest::mouseClick(&push->submitButton(), Qt::LeftButton);

    const QPointer<ErrorWindowController> error = errorWindow(tab);
    ASSERT_TRUE(error);
    expectTarnsWordsAbove(*error, staleLeaseHeadline(QStringLiteral("main"), QStringLiteral("origin")),
                          "stale info", fetchTitle());
    EXPECT_EQ(revParse("served/remote.git", "main"), newer) << "nothing was replaced";
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    EXPECT_TRUE(waitUntil([&] { return revParse("local", "origin/main") == newer; }));
}

// A URL typed into the clone sheet that git could not clone from says why Clone stays grey, in the sheet's
// warning; a repository's URL typed over it clears the warning, proposes a folder and offers Clone.
TEST_F(RemoteFailureSuggestionsTest, TheCloneSheetSaysWhyAUrlCannotBeCloned) {
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Clone\u2026")));
    const QPointer<CloneController> clone = shown<CloneController>(tab);
    ASSERT_TRUE(clone);
    const QString folder = clone->repositoryPathTextField->text();
    const auto type = [&](const QString& url) {
        clone->repositoryUrlTextField->selectAll();
        QTest::keyClicks(clone->repositoryUrlTextField.data(), url);
        QCoreApplication::processEvents();
    };
    const struct {
        const char* url;
        const char* warning;
    } refused[] = {
        {"not a url at all ::", "This URL names no repository"},
        {"-uhttps://example.com/team/project.git", "cannot begin with '-'"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.url);
        clone->repositoryPathTextField->setText(folder);
        type(QString::fromUtf8(c.url));
        EXPECT_FALSE(clone->submitButton().isEnabled());
        EXPECT_TRUE(clone->statusLabel->isVisibleTo(clone->window()));
        EXPECT_TRUE(clone->statusLabel->text().contains(QString::fromUtf8(c.warning)))
            << clone->statusLabel->text().toStdString();
    }

    type(QStringLiteral("file://") + QString::fromStdString(path("served/remote.git")));
    EXPECT_TRUE(clone->submitButton().isEnabled());
    EXPECT_FALSE(clone->statusLabel->isVisibleTo(clone->window()))
        << clone->statusLabel->text().toStdString();
    EXPECT_EQ(clone->repositoryPathTextField->text(), QString::fromStdString(path("remote")));
    clone->cancelAction();
}

// A clone that git refuses gives the URL back: the error window's action opens the clone sheet again with
// it, and a folder that is there already is neither proposed nor accepted.
TEST_F(RemoteFailureSuggestionsTest, AFailedCloneGivesTheTypedUrlBack) {
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Clone\u2026")));
    QPointer<CloneController> clone = shown<CloneController>(tab);
    ASSERT_TRUE(clone);
    // The repository list's folder is the test's own, where "local" is: the proposal goes beside it.
    const QString local = QStringLiteral("file://") + QString::fromStdString(path("local"));
    clone->repositoryUrlTextField->setText(local);
    clone->urlDidChange();
    EXPECT_EQ(clone->repositoryPathTextField->text(), QString::fromStdString(path("local-2")));
    clone->repositoryPathTextField->selectAll();
    QTest::keyClicks(clone->repositoryPathTextField.data(), QString::fromStdString(path("local")));
    EXPECT_FALSE(clone->submitButton().isEnabled());
    EXPECT_TRUE(clone->statusLabel->text().contains(QStringLiteral("already exists")))
        << clone->statusLabel->text().toStdString();

    const QString missing = QStringLiteral("file://") + QString::fromStdString(path("served/missing.git"));
    clone->repositoryUrlTextField->setText(missing);
    clone->urlDidChange();
    ASSERT_TRUE(clone->submitButton().isEnabled());
    QTest::mouseClick(&clone->submitButton(), Qt::LeftButton);

    const QPointer<ErrorWindowController> error = errorWindow(tab);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->firstButton->text(), QStringLiteral("Back to Clone"));
    QTest::mouseClick(error->firstButton.data(), Qt::LeftButton);
    clone = shown<CloneController>(tab);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->repositoryUrlTextField->text(), missing);
    clone->cancelAction();
}

// A remote out of reach (its server refuses the connection) says so for a fetch, a pull and a push, each
// with Retry; once the remote can be reached, Retry does what the first attempt could not, checked with git.
TEST_F(RemoteFailureSuggestionsTest, AnUnreachableRemoteSaysSoAndRetryFetchesPullsAndPushes) {
    const std::string reachable = path("served/remote.git");
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(tarn::test::freePort()) + "/remote.git";
    const QString refused = QStringLiteral("the remote's server did not take the connection");
    const std::string colleagues = colleaguePushes();
    setOrigin(unreachable);
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    // Shows the error window of the failed operation, checks its words, makes the remote reachable, clicks
    // Retry and waits until the retry has done what done tells.
    const auto retryOnceReachable = [&](RemoteOperation operation, const std::function<bool()>& done) {
        const QPointer<ErrorWindowController> error = errorWindow(tab);
        ASSERT_TRUE(error);
        expectTarnsWordsAbove(*error, unreachableHeadline(QStringLiteral("origin"), refused, operation),
                              "127.0.0.1", retryTitle());
        setOrigin(reachable);
        ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
        EXPECT_TRUE(waitUntil(done));
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
        EXPECT_FALSE(dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet()));
        setOrigin(unreachable);
    };

    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Fetch\u2026")));
    const QPointer<FetchWindowController> fetch = shown<FetchWindowController>(tab);
    ASSERT_TRUE(fetch);
    QTest::mouseClick(&fetch->submitButton(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(retryOnceReachable(
        RemoteOperation::fetch, [&] { return revParse("local", "origin/main") == colleagues; }));
    EXPECT_NE(revParse("local", "HEAD"), colleagues);

    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Pull\u2026")));
    const QPointer<PullWindowController> pull = shown<PullWindowController>(tab);
    ASSERT_TRUE(pull);
    QTest::mouseClick(&pull->submitButton(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(
        retryOnceReachable(RemoteOperation::pull, [&] { return revParse("local", "HEAD") == colleagues; }));

    commit_file("local", "b.txt", "mine\n", "Mine");
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Push\u2026")));
    const QPointer<PushWindowController> push = shown<PushWindowController>(tab);
    ASSERT_TRUE(push);
    QTest::mouseClick(&push->submitButton(), Qt::LeftButton);
    const std::string mine = revParse("local", "HEAD");
    ASSERT_NO_FATAL_FAILURE(retryOnceReachable(
        RemoteOperation::push, [&] { return revParse("served/remote.git", "main") == mine; }));
}

// A remote whose folder is missing (moved or deleted) is told as a remote out of reach, with Retry and
// without the hint about a wrong password that git's advice on access rights would bring; once the folder
// is back, Retry fetches.
TEST_F(RemoteFailureSuggestionsTest, ARemoteWhoseFolderIsMissingSaysSoAndRetryFetchesOnceItIsBack) {
    const std::string missing = path("moved/remote.git");
    const std::string colleagues = colleaguePushes();
    setOrigin(missing);
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Fetch\u2026")));
    const QPointer<FetchWindowController> fetch = shown<FetchWindowController>(tab);
    ASSERT_TRUE(fetch);
    QTest::mouseClick(&fetch->submitButton(), Qt::LeftButton);
    const QPointer<ErrorWindowController> error = errorWindow(tab);
    ASSERT_TRUE(error);
    expectTarnsWordsAbove(
        *error,
        unreachableHeadline(QStringLiteral("origin"),
                            QStringLiteral("there is no repository at the remote's address"),
                            RemoteOperation::fetch),
        "does not appear to be a git repository", retryTitle());
    const QString text = error->errorTextView->toPlainText();
    EXPECT_FALSE(text.contains(QStringLiteral("incorrect password"))) << text.toStdString();
    EXPECT_NE(revParse("local", "origin/main"), colleagues);

    git(root(), {"clone", "--quiet", "--bare", path("served/remote.git"), missing});
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    EXPECT_TRUE(waitUntil([&] { return revParse("local", "origin/main") == colleagues; }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_FALSE(dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet()));
}

// The sidebar's "Fast-Forward to" of a branch that is not checked out, with the remote out of reach: the
// error window says so with Retry, and Retry, once the remote can be reached, brings the branch to what the
// colleague pushed without touching the checked-out branch.
TEST_F(RemoteFailureSuggestionsTest, AFastForwardOfAnotherBranchIsRetriedWhenTheRemoteWasOutOfReach) {
    const std::string reachable = path("served/remote.git");
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(tarn::test::freePort()) + "/remote.git";
    git(path("local"), {"branch", "--quiet", "--track", "topic", "origin/main"});
    const std::string main = revParse("local", "main");
    git(path("colleague"), {"checkout", "--quiet", "-b", "topic"});
    write_file("colleague/t.txt", "topic\n");
    git(path("colleague"), {"add", "t.txt"});
    git(path("colleague"), {"commit", "--quiet", "-m", "Topic"});
    git(path("colleague"), {"push", "--quiet", "origin", "HEAD:main"});
    const std::string pushed = revParse("colleague", "HEAD");
    setOrigin(unreachable);
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::branches, QStringLiteral("topic"),
                                                  QStringLiteral("Fast-Forward to 'origin/main'")));
    const QPointer<ErrorWindowController> error = errorWindow(tab);
    ASSERT_TRUE(error);
    expectTarnsWordsAbove(
        *error,
        unreachableHeadline(QStringLiteral("origin"),
                            QStringLiteral("the remote's server did not take the connection"),
                            RemoteOperation::pull),
        "127.0.0.1", retryTitle());
    EXPECT_EQ(revParse("local", "topic"), main);

    setOrigin(reachable);
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    EXPECT_TRUE(waitUntil([&] { return revParse("local", "topic") == pushed; }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_FALSE(dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet()));
    EXPECT_EQ(revParse("local", "main"), main);
    EXPECT_EQ(git(path("local"), {"symbolic-ref", "--short", "HEAD"}), "main\n");
}

// A tag that the colleague moved on the remote stops the Fetch sheet's fetch of all tags; the error window's
// Force Fetch takes the remote's tag and says, as the Fetch sheet's fetches do, how many branches changed.
// A forced fetch of a remote out of reach says so with Retry, and Retry force-fetches once it can be reached.
TEST_F(RemoteFailureSuggestionsTest, ForceFetchIsToldAsAFetchAndRetriedWhenTheRemoteWasOutOfReach) {
    const std::string reachable = path("served/remote.git");
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(tarn::test::freePort()) + "/remote.git";
    Window& tab = openWithTagsFetched();
    QPointer<ErrorWindowController> error = fetchRefusedForAMovedTag(tab, "one\n2\n3\n4\n5\n");
    ASSERT_TRUE(error);
    // Meanwhile the colleague pushes main as well: the forced fetch brings that branch and the tag.
    const std::string main = revParse("colleague", "HEAD");
    git(path("colleague"), {"push", "--quiet", "origin", "HEAD:main"});
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    EXPECT_EQ(revParse("local", "v1"), revParse("served/remote.git", "v1"));
    EXPECT_EQ(revParse("local", "origin/main"), main);
    std::shared_ptr<Job> job = lastForceFetch(tab);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->monitor().progressMessage(), QStringLiteral("Fetched 1 branch"));
    EXPECT_FALSE(dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet()));

    error = fetchRefusedForAMovedTag(tab, "ONE\n2\n3\n4\n5\n");
    ASSERT_TRUE(error);
    setOrigin(unreachable);
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    error = errorWindow(tab);
    ASSERT_TRUE(error);
    expectTarnsWordsAbove(
        *error,
        unreachableHeadline(QStringLiteral("origin"),
                            QStringLiteral("the remote's server did not take the connection"),
                            RemoteOperation::fetch),
        "127.0.0.1", retryTitle());
    setOrigin(reachable);
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    EXPECT_TRUE(waitUntil([&] { return revParse("local", "v1") == revParse("served/remote.git", "v1"); }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    job = lastForceFetch(tab);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->monitor().progressMessage(), QStringLiteral("Already up to date"));
    EXPECT_FALSE(dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet()));
}

// A forced fetch whose login the server refuses is told as a refused login (the hint about the password),
// not as a plain git failure; the local tag stays.
TEST_F(RemoteFailureSuggestionsTest, AForcedFetchRefusedAtLoginSaysSo) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    QProcess server;
    server.start(python, {QStringLiteral(TARN_APP_TEST_SCRIPTS_DIR "/git_http_server.py"), qpath("served"),
                          QStringLiteral("dev"), QStringLiteral("s3cret")});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine() || server.waitForReadyRead(10); }));
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);

    Window& tab = openWithTagsFetched();
    QPointer<ErrorWindowController> error = fetchRefusedForAMovedTag(tab, "one\n2\n3\n4\n5\n");
    ASSERT_TRUE(error);
    const std::string before = revParse("local", "v1");
    setOrigin("http://dev:wrong@127.0.0.1:" + std::to_string(port) + "/remote.git");
    ASSERT_NO_FATAL_FAILURE(clickAction(tab, error));
    error = errorWindow(tab);
    ASSERT_TRUE(error);
    const QString text = error->errorTextView->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Authentication failed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("If you entered incorrect password"))) << text.toStdString();
    EXPECT_EQ(revParse("local", "v1"), before);
    const std::shared_ptr<Job> job = lastForceFetch(tab);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->monitor().progressMessage(), QStringLiteral("Fetch failed"));
    error->cancelAction();
    server.kill();
    server.waitForFinished();
}

// A push that the remote's hook refuses says so above git's output, with what the hook said in view under
// the headline and no action to take; git's report starts at its top. The branch stays where it was.
TEST_F(RemoteFailureSuggestionsTest, APushTheRemotesHookRefusedShowsTheHooksReason) {
    write_file("served/remote.git/hooks/pre-receive",
               "#!/bin/sh\necho 'Pushes to main are closed until the release is out.' >&2\n"
               "echo 'Ask the release team to open it.' >&2\nexit 1\n");
    ASSERT_EQ(::chmod(path("served/remote.git/hooks/pre-receive").c_str(), 0755), 0);
    const std::string before = revParse("served/remote.git", "main");
    commit_file("local", "b.txt", "mine\n", "Mine");
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Push\u2026")));
    const QPointer<PushWindowController> push = shown<PushWindowController>(tab);
    ASSERT_TRUE(push);
    QTest::mouseClick(&push->submitButton(), Qt::LeftButton);

    const QPointer<ErrorWindowController> error = errorWindow(tab);
    ASSERT_TRUE(error);
    RemoteRejection rejection;
    rejection.references = QStringList{QStringLiteral("main")};
    rejection.remoteLines = QStringList{QStringLiteral("Pushes to main are closed until the release is out."),
                                        QStringLiteral("Ask the release team to open it.")};
    EXPECT_EQ(error->messageLabel->text(), remoteRejectedHeadline(QStringLiteral("origin"), rejection));
    EXPECT_TRUE(error->messageLabel->isVisible());
    ASSERT_TRUE(error->informativeLabel);
    EXPECT_TRUE(error->informativeLabel->isVisible());
    EXPECT_EQ(error->informativeLabel->text(), rejection.remoteLines.join(QLatin1Char('\n')));
    EXPECT_TRUE(error->errorTextView->toPlainText().contains(QStringLiteral("pre-receive hook declined")));
    EXPECT_EQ(error->errorTextView->textCursor().position(), 0);
    EXPECT_FALSE(error->firstButton->isVisible());
    EXPECT_EQ(revParse("served/remote.git", "main"), before);
    error->cancelAction();
}

// A hook that explains itself at length (42 lines) still leaves the sheet inside a 1024x768 window: what the
// remote said scrolls in its own area, whole, with git's report in view below it and Close within reach.
TEST_F(RemoteFailureSuggestionsTest, ALongRefusalFromTheRemotesHookKeepsTheSheetInsideTheWindow) {
    std::string hook = "#!/bin/sh\necho 'REFUSED: pushes to this remote need a ticket number' >&2\n"
                       "echo 'Name the ticket in the first line of each commit.' >&2\n";
    for (int line = 1; line <= 40; ++line)
        hook += "echo 'Filler line " + std::to_string(line) + " of the remote policy.' >&2\n";
    write_file("served/remote.git/hooks/pre-receive", hook + "exit 1\n");
    ASSERT_EQ(::chmod(path("served/remote.git/hooks/pre-receive").c_str(), 0755), 0);
    commit_file("local", "b.txt", "mine\n", "Mine");
    Window& tab = open("local");
    mainWindow(tab).resize(1024, 768);
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    ASSERT_NO_FATAL_FAILURE(choose(tab, QStringLiteral("Push\u2026")));
    const QPointer<PushWindowController> push = shown<PushWindowController>(tab);
    ASSERT_TRUE(push);
    QTest::mouseClick(&push->submitButton(), Qt::LeftButton);

    const QPointer<ErrorWindowController> error = errorWindow(tab);
    ASSERT_TRUE(error && error->cancelButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(error->informativeLabel->text().count(QLatin1Char('\n')), 41);
    EXPECT_TRUE(error->informativeLabel->text().startsWith(QStringLiteral("REFUSED: pushes")));
    EXPECT_TRUE(
        error->informativeLabel->text().endsWith(QStringLiteral("Filler line 40 of the remote policy.")));

    QWidget& window = mainWindow(tab);
    const auto onScreen = [](const QWidget& widget) {
        return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    };
    const QRect inside = onScreen(window);
    EXPECT_TRUE(error->cancelButton->isVisible());
    EXPECT_TRUE(inside.contains(onScreen(*error->cancelButton)))
        << "Close at y " << onScreen(*error->cancelButton).bottom() << ", window bottom " << inside.bottom();
    // git's report keeps room for several lines of its own.
    const int line = error->errorTextView->fontMetrics().lineSpacing();
    EXPECT_GE(error->errorTextView->viewport()->height(), 4 * line);
    EXPECT_TRUE(inside.contains(onScreen(*error->errorTextView)));
    error->cancelAction();
}

// The Edit Remote sheet of an ssh remote on a port of its own: switched to the HTTPS form and back to SSH
// (the sidebar's "Edit origin…", the protocol pop-up's items), the URL keeps its port, and the remote renamed
// in the same sheet keeps that URL in git's configuration.
TEST_F(RemoteFailureSuggestionsTest, TheEditRemoteSheetKeepsTheSshPortThroughTheProtocolForms) {
    const QString ssh = QStringLiteral("ssh://git@github.com:2222/owner/repo.git");
    setOrigin(ssh.toStdString());
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(), SidebarGroup::remotes,
                                                  QStringLiteral("origin"),
                                                  QStringLiteral("Edit origin\u2026")));
    const QPointer<EditRemoteController> edit = shown<EditRemoteController>(tab);
    ASSERT_TRUE(edit);
    NetworkProtocolPopUp& popUp = *edit->networkProtocolPopUpButton;
    EXPECT_EQ(edit->remoteUrlTextField->text(), ssh);
    EXPECT_TRUE(popUp.showsSsh());

    ASSERT_TRUE(popUp.httpsMenuItem->isVisible());
    popUp.httpsMenuItem->trigger();
    EXPECT_EQ(edit->remoteUrlTextField->text(), QStringLiteral("https://github.com/owner/repo.git"));
    EXPECT_FALSE(popUp.showsSsh());
    popUp.sshMenuItem->trigger();
    EXPECT_EQ(edit->remoteUrlTextField->text(), ssh);
    EXPECT_TRUE(popUp.showsSsh());

    edit->remoteNameTextField->selectAll();
    QTest::keyClicks(edit->remoteNameTextField.data(), QStringLiteral("upstream"));
    ASSERT_TRUE(edit->submitButton().isEnabled());
    QTest::mouseClick(&edit->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !edit; }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_EQ(git(path("local"), {"config", "remote.upstream.url"}), ssh.toStdString() + "\n");
}
