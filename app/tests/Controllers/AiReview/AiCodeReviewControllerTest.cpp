// AI code reviews on a repository tab in a real window on the offscreen platform, with stand-in agents on
// a PATH of the test's own and a notification service of the test's own on the test's private session
// bus: the rendered answer with raw HTML escaped, the error view, the notification of the end, and a
// review that never starts without the main branch's upstream.

#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextBlock>

#include <gtest/gtest.h>

#include "Commands/ContextMenus/ContextMenus.h"
#include "Commands/ShowAiCodeReview.h"
#include "Controllers/AiReview/AiCodeReviewController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/RepositoryTrustConfirmation.h"
#include "FakeNotificationService.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "Models/AccountManager.h"
#include "Models/RepositoryReferences.h"
#include "Platform/UserDefaults.h"
#include "RepositoryTabFixture.h"
#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "ToolEnvironment.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RepositoryManager/ReadmeTextBrowser.h"

namespace {

using tarn::test::waitUntil;

// Runs reviews in repository tabs with shell scripts in place of the agents, then checks the
// review window, the notifications and what the agent was given. SetUp makes an upstream of three
// commits and clones it to "repo", so the clone's main has an upstream while the main it was
// cloned from has none. A test installs its script first, starts a review through the command or a
// context menu, and waits for the job or window to finish before reading the results. The command
// object is shared between tests, so its notification service is set in SetUp and put back in
// TearDown.
class AiCodeReviewControllerTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        tools_ = std::make_unique<tarn::test::ToolEnvironment>(root());
        upstream_ = init_repository("upstream");
        first_ = sha(commit_file(upstream_, "a.txt", "1\n", "one"));
        second_ = sha(commit_file(upstream_, "a.txt", "2\n", "two"));
        third_ = sha(commit_file(upstream_, "a.txt", "3\n", "three"));
        git(root(), {"clone", "-q", upstream_, "repo"});
        // The service must be on the bus before the command is pointed at it. If publishing fails,
        // the test body is skipped but TearDown still runs.
        ASSERT_TRUE(service_.publish(QStringLiteral("com.oskelo.TarnTest.Review")));
        ShowAiCodeReview::shared().notificationService = service_.serviceName();
    }
    void TearDown() override {
        ShowAiCodeReview::shared().notificationService = DesktopNotifications::defaultService();
        service_.withdraw();
        // Review windows are separate sub-windows of a tab, so they are deleted here, before the
        // base class tears down. A QPointer turns null once its widget is gone, so windows that
        // were already destroyed are skipped.
        for (Window* window : manager_->managedWindows())
            if (window->tabRepositoryController())
                for (const QPointer<QWidget>& sub : window->subWindowControllers())
                    if (sub)
                        delete sub.data();
        RepositoryTabFixture::TearDown();
        tools_.reset();
    }
    // Keeps the first 40 characters, the length of a SHA-1 id in hex, so a line break after the id
    // does not reach the parser. The result is dereferenced unchecked: hex must begin with a valid
    // id.
    static Sha sha(const std::string& hex) {
        return *Sha::fromHexString(QString::fromStdString(hex.substr(0, 40)));
    }

    // The tab of a repository the user trusts, where an agent may run at once.
    Window& openTrusted(const std::string& repository) {
        Window& tab = open(repository);
        // The answer is stored for the tab's git module, so the tab has to be open first. Without
        // a stored answer, execute() returns null and asks, as the last test shows.
        RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *controller(tab).gitModule(),
                                         RepositoryConfigTrust::Answer::trusted);
        return tab;
    }

    // Starts a review of first_..second_ and returns its window directly, which works because the
    // repository is trusted beforehand. Both commits exist in the upstream and in its clone, so
    // either path can be passed.
    AiCodeReviewController* review(const std::string& repository) {
        Window& tab = openTrusted(repository);
        return ShowAiCodeReview::shared().execute(
            controller(tab), AiCodeReviewTarget::shaRange(first_, second_), AiAgent::claude);
    }

    // The entry titled title in model, looked for in submenus too.
    static const MenuEntry* find(const MenuModel& model, const QString& title) {
        // Searches depth first, so an entry is tested before its submenu, and the first match in
        // menu order is returned. The pointer leads into model, which must outlive it; callers
        // therefore keep the menu in a local variable.
        for (const MenuEntry& entry : model) {
            if (entry.title == title)
                return &entry;
            if (const MenuEntry* inner = find(entry.submenu, title))
                return inner;
        }
        return nullptr;
    }
    // The review window that the tab keeps, once there is one.
    static AiCodeReviewController* shownReview(Window& tab) {
        // Returns null while no review window is open, so tests can poll it with waitUntil() when
        // the window appears only after a job or a question.
        for (const QPointer<QWidget>& window : tab.subWindowControllers())
            if (window && window->objectName() == "AiCodeReviewWindow")
                return window->findChild<AiCodeReviewController*>(QString(), Qt::FindDirectChildrenOnly);
        return nullptr;
    }

    // Created in SetUp because it needs root(), and released after the base class's TearDown, so
    // the tools remain in place while the tabs close.
    std::unique_ptr<tarn::test::ToolEnvironment> tools_;
    std::string upstream_;
    // The three commits of the upstream's main, oldest first; third_ is its tip and so row 0 of
    // the commit list.
    Sha first_;
    Sha second_;
    Sha third_;
    tarn::test::FakeNotificationService service_;
};

TEST_F(AiCodeReviewControllerTest, TheAnswerIsRenderedWithRawHtmlEscapedAndTheEndIsNotified) {
    // The quoted 'EOF' stops the shell from expanding anything, so the agent prints this Markdown
    // exactly as written.
    tools_->onPath("claude", "cat <<'EOF'\n# Findings\n\nA <b>raw</b> tag and <script>alert(1)</script>.\n\n"
                             "- one\n- two\nEOF\n");
    AiCodeReviewController* window = review(path("repo"));
    ASSERT_TRUE(window);
    const QString title = first_.shortHexString() + ".." + second_.shortHexString() + " - Claude Review";
    EXPECT_EQ(window->window()->windowTitle(), title);
    EXPECT_EQ(window->titleTextField()->text(),
              "Code review for " + first_.shortHexString() + ".." + second_.shortHexString());
    ASSERT_TRUE(window->job());
    ASSERT_TRUE(waitUntil([&] { return window->isFinished(); }));
    EXPECT_TRUE(window->busyIndicator()->isHidden());
    EXPECT_EQ(window->outputContainer()->currentWidget(), window->webView());

    // Markdown became structure; the raw HTML stayed text.
    const QString text = window->webView()->toPlainText();
    // The heading text is there without its "# " because it became a level 1 heading block. The
    // tags are still readable in the plain text, which they would not be had they been taken as
    // HTML.
    EXPECT_TRUE(text.contains("Findings"));
    EXPECT_FALSE(text.contains("# Findings"));
    EXPECT_TRUE(text.contains("<b>raw</b>"));
    EXPECT_TRUE(text.contains("<script>alert(1)</script>"));
    EXPECT_EQ(window->webView()->document()->firstBlock().blockFormat().headingLevel(), 1);

    // A link opens in the desktop's browser; the answer stays.
    QList<QUrl> opened;
    // Replaces the opener with a recorder, so no browser is started. Of the two links clicked
    // below, the https one reaches it and the file one is dropped.
    window->webView()->openLink = [&](const QUrl& url) { opened.push_back(url); };
    emit window->webView()->anchorClicked(QUrl("https://example.com/guide"));
    emit window->webView()->anchorClicked(QUrl("file:///etc/passwd"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.com/guide")});
    EXPECT_EQ(window->webView()->toPlainText(), text);

    ASSERT_EQ(service_.shown.size(), 1u);
    EXPECT_EQ(service_.shown[0].summary, "AI Code Review Completed");
    EXPECT_EQ(service_.shown[0].body, "repo: " + first_.shortHexString() + ".." + second_.shortHexString());
    // The user info gives the notification an action that brings the window forward.
    EXPECT_EQ(service_.shown[0].actions, (QStringList{"default", "Open"}));

    // Activating it brings the review window forward.
    QWidget other;
    // Another window takes the focus first; otherwise the review window could already be active
    // and the last check would prove nothing.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow(); }));
    AccountManager accounts;
    RemoteServiceNotificationManager manager(
        accounts, [](const DesktopNotifications::Content&) { return std::expected<uint32_t, QString>(1u); });
    // The manager receives no pointer to the window. It gets just the user info of a notification
    // built again from the same repository name, range and title, and has to find the window from
    // that.
    manager.activate(AiCodeReviewController::notification(
                         true, "repo", AiCodeReviewTarget::shaRange(first_, second_), title)
                         .userInfo);
    EXPECT_TRUE(waitUntil([&] { return window->window()->isActiveWindow(); }));
}

TEST_F(AiCodeReviewControllerTest, AFailingAgentShowsItsOutputAsTheError) {
    // One line goes to standard output and one to standard error, and both must appear in the
    // error view. The exit status 2 is what makes this run a failure.
    tools_->onPath("claude", "echo 'quota exceeded'\necho 'try later' >&2\nexit 2\n");
    AiCodeReviewController* window = review(path("repo"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return window->isFinished(); }));
    EXPECT_EQ(window->outputContainer()->currentWidget(), window->errorView());
    EXPECT_EQ(window->errorView()->title(), QString("Error"));
    EXPECT_TRUE(window->errorView()->subtitle().value_or(QString()).contains("quota exceeded"));
    EXPECT_TRUE(window->errorView()->subtitle().value_or(QString()).contains("try later"));
    ASSERT_EQ(service_.shown.size(), 1u);
    EXPECT_EQ(service_.shown[0].summary, "AI Code Review Failed");
}

TEST_F(AiCodeReviewControllerTest, WithoutTheMainBranchsUpstreamTheAgentNeverStarts) {
    tools_->onPath("claude", "touch '" + path("started") + "'\necho never\n");
    // The upstream itself: its main branch has no upstream.
    AiCodeReviewController* window = review(upstream_);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->job());
    EXPECT_TRUE(window->titleTextField()->text().isEmpty());
    EXPECT_TRUE(window->busyIndicator()->isHidden());
    EXPECT_FALSE(std::filesystem::exists(path("started")));
}

TEST_F(AiCodeReviewControllerTest, AReviewThatEndsAfterItsWindowClosedIsDroppedQuietly) {
    // The agent waits until the test lets it go.
    tools_->onPath("claude", "while [ ! -e '" + path("go") + "' ]; do sleep 0.05; done\necho late\n");
    AiCodeReviewController* window = review(path("repo"));
    ASSERT_TRUE(window);
    // The test holds the job itself, because it has to watch the job's status after the window has
    // been closed.
    const std::shared_ptr<Job> job = window->job();
    ASSERT_TRUE(job);
    window->closeWindow();
    write_file("go", "");
    ASSERT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
    // Lets completion events that are still queued arrive before the check that no notification
    // was shown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(service_.shown.empty());
}

TEST_F(AiCodeReviewControllerTest, TheCommitMenuReviewsTheOlderToTheNewerOfTwoCommits) {
    tools_->onPath("claude", "echo fine\n");
    Window& tab = openTrusted(path("repo"));
    RepositoryController& tabController = controller(tab);
    const ContextMenus::MenuContext context = ContextMenus::menuContext(tabController);
    const QString item = QStringLiteral("Code Review with Claude\u2026");
    // Three commits: the item is there but off.
    const MenuModel three = ContextMenus::revisionListMenu(tabController, context, {0, 1, 2}, std::nullopt);
    ASSERT_TRUE(find(three, item));
    EXPECT_FALSE(find(three, item)->enabled);
    // Rows 0 (the newest) and 2: the review runs from row 2's commit to row 0's.
    const MenuModel two = ContextMenus::revisionListMenu(tabController, context, {0, 2}, std::nullopt);
    const MenuEntry* chosen = find(two, item);
    ASSERT_TRUE(chosen && chosen->enabled && chosen->action);
    chosen->action();
    AiCodeReviewController* review = shownReview(tab);
    ASSERT_TRUE(review);
    EXPECT_EQ(review->window()->windowTitle(),
              first_.shortHexString() + ".." + third_.shortHexString() + " - Claude Review");
    ASSERT_TRUE(waitUntil([&] { return review->isFinished(); }));
}

TEST_F(AiCodeReviewControllerTest, ABranchIsReviewedFromItsMergeBaseWithTheMainBranchsUpstream) {
    const std::string repo = path("repo");
    // The branch starts at third_, which is also origin/main, and adds one commit, so the merge
    // base is third_ and the expected range is third_..tip. Main is checked out again, so the
    // reviewed branch is not the current one.
    git(repo, {"checkout", "-q", "-b", "feature"});
    const Sha tip = sha(commit_file(repo, "f.txt", "f\n", "feature"));
    git(repo, {"checkout", "-q", "main"});
    // Saves the agent's second argument, the request, without adding a line break.
    tools_->onPath("claude", "printf '%s' \"$2\" > '" + path("request") + "'\necho fine\n");
    Window& tab = openTrusted(repo);
    RepositoryController& tabController = controller(tab);
    std::shared_ptr<const LocalBranch> feature;
    for (const auto& branch : tabController.repositoryData()->references()->localBranches())
        if (branch->name() == "feature")
            feature = branch;
    ASSERT_TRUE(feature);
    const MenuModel menu = ContextMenus::localBranchMenu(ContextMenus::menuContext(tabController), {feature});
    const MenuEntry* chosen = find(menu, QStringLiteral("Code Review with Claude\u2026"));
    ASSERT_TRUE(chosen && chosen->enabled && chosen->action);
    chosen->action();
    // The merge base is read in a job; the window opens afterwards.
    AiCodeReviewController* review = nullptr;
    // The lambda assigns review as it polls, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (review = shownReview(tab)) != nullptr; }));
    EXPECT_EQ(review->window()->windowTitle(), "feature - Claude Review");
    EXPECT_EQ(review->titleTextField()->text(), "Code review for feature...origin/main");
    ASSERT_TRUE(waitUntil([&] { return review->isFinished(); }));
    // The branch name reached the agent as text inside its one request argument.
    std::ifstream record(path("request"));
    const std::string request((std::istreambuf_iterator<char>(record)), {});
    const std::string target =
        "`feature` (" + third_.hexString().toStdString() + ".." + tip.hexString().toStdString() + ")";
    EXPECT_NE(request.find(target), std::string::npos) << request;
}

// In a repository the user has not trusted, the review waits for the question; only "Trust" starts the
// agent, and then with the option that lets it act without asking.
TEST_F(AiCodeReviewControllerTest, AReviewInAnUntrustedRepositoryAsksForTrustFirst) {
    // Writes one argument per line, so their order can be checked at the end.
    tools_->onPath("cursor-agent", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + path("arguments") +
                                       "'\necho fine\n");
    Window& tab = open(path("repo"));
    RepositoryController& tabController = controller(tab);
    SheetHost* host = tabController.windowSheetHost();
    ASSERT_TRUE(host);
    // Null when no sheet is shown and also when the current sheet is of another kind, so it serves
    // to wait for the question both to appear and to go away.
    const auto asked = [&] {
        return dynamic_cast<AlertSheetController*>(host->sheetPresenter().currentSheet());
    };
    // Button 1 is "Cancel" and button 0 is "Trust". Canceling comes first to show that it is not
    // remembered, since the second round must ask again; trusting first would store an answer.
    for (const int button : {1, 0}) {
        EXPECT_EQ(ShowAiCodeReview::shared().execute(
                      tabController, AiCodeReviewTarget::shaRange(first_, second_), AiAgent::cursor),
                  nullptr);
        ASSERT_TRUE(waitUntil([&] { return asked() != nullptr; }));
        EXPECT_EQ(asked()->messageText(), RepositoryTrustConfirmation::messageText(QStringLiteral("Cursor")));
        EXPECT_EQ(asked()->buttonTitles(), QStringList({"Trust", "Cancel"}));
        asked()->chooseButton(button);
        // The sheet must be gone before the next round, or its wait could be met by the old
        // question.
        ASSERT_TRUE(waitUntil([&] { return asked() == nullptr; }));
    }
    // Canceled, nothing ran and nothing was kept; trusted, the review runs.
    AiCodeReviewController* review = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (review = shownReview(tab)) != nullptr; }));
    EXPECT_EQ(RepositoryConfigTrust::answer(UserDefaults::standard(), *tabController.gitModule()),
              RepositoryConfigTrust::Answer::trusted);
    ASSERT_TRUE(waitUntil([&] { return review->isFinished(); }));
    std::ifstream record(path("arguments"));
    std::vector<std::string> arguments;
    for (std::string line; std::getline(record, line);)
        arguments.push_back(line);
    // Stops the test here if fewer than two arguments were recorded, because the next lines index
    // the vector directly.
    ASSERT_GE(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "-p");
    EXPECT_EQ(arguments[1], "--trust");
}

} // namespace
