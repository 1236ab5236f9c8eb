// The end of the composed application while a commit runs, and the closes of a tab that would throw work
// away. The repository is trusted and its pre-commit hook waits until the test lets it go, so that the
// commit is running while the user quits (the File menu's Quit), closes the window or closes the tab (the
// File menu's Close Tab), or the desktop sends its termination signal. Quitting asks, and "Quit When
// Done" quits once git has finished, with the commit made, a note saying so meanwhile; a signal waits for
// the commit without asking; a commit that finishes after its tab closed takes its draft away, and the tab
// opened again meanwhile shows it running, then the emptied message; a tab whose sheet holds typed text
// asks before it closes, and so does a quit.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Application/QuitWhileCommitting.h"
#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/CommitMessageEditors.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Git/RepositoryConfigTrust.h"
#include "Git/RepositorySettings.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/FinishBeforeQuit.h"
#include "Platform/ApplicationQuit.h"
#include "Platform/UserDefaults.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class QuitWhileCommittingTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        ApplicationQuit::setStandIn([this] { ++quits_; });
    }
    void TearDown() override {
        answerer_.reset();
        release();
        EXPECT_TRUE(waitUntil([] { return noCommitRuns(); }));
        ApplicationQuit::setStandIn({});
        ComposedApplicationTest::TearDown();
    }

    static bool noCommitRuns() { return FinishBeforeQuit::unfinished().empty(); }

    // "repo", trusted, with a pre-commit hook that holds the commit until release() (and then refuses it
    // when the file "refuse" is there), b.txt staged, open in a shown tab on its local changes.
    Window& repositoryWithSlowHook() {
        init_repository("repo");
        commit_file("repo", "a.txt", "a\n", "first");
        git("repo", {"config", "user.name", "Committer"});
        git("repo", {"config", "user.email", "committer@example.com"});
        const std::string hook = "#!/bin/sh\ntouch '" + path("hook-started") + "'\nwhile [ ! -e '" +
                                 path("release") + "' ]; do sleep 0.05; done\n[ ! -e '" + path("refuse") +
                                 "' ] || { echo 'Refused by the hook' >&2; exit 1; }\n";
        write_file("repo/.git/hooks/pre-commit", hook);
        fs::permissions(path("repo/.git/hooks/pre-commit"), fs::perms::owner_all);
        write_file("repo/b.txt", "b\n");
        git("repo", {"add", "b.txt"});
        Window& tab = open("repo");
        RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *controller(tab).gitModule(),
                                         RepositoryConfigTrust::Answer::trusted);
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        controller(tab).showLocalChanges(false);
        EXPECT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
        return tab;
    }

    // Types subject into the commit area and presses the commit button; returns once git runs the hook.
    void startCommit(Window& tab, const QString& subject) {
        CommitController& commit = *controller(tab).commitController();
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), commit.messageEditors().subjectView()));
        QTest::keyClicks(commit.messageEditors().subjectView(), subject);
        QPushButton* button = commit.commitButton();
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << button->text().toStdString();
        button->click();
        ASSERT_TRUE(waitUntil([&] { return fs::exists(path("hook-started")); }));
    }

    void release() { write_file("release", ""); }

    QuitWhileCommitting& quitGuard() { return composition_->quitWhileCommitting(); }
    // The note that says the quit waits, when one is up.
    static QMessageBox* shownNote() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* note = qobject_cast<QMessageBox*>(window);
                note && note->isVisible() && note->text().startsWith("Tarn quits when"))
                return note;
        return nullptr;
    }
    static void click(QMessageBox& box, const QString& title) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == title)
                return button->click();
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    std::string subjects() { return git("repo", {"log", "--format=%s"}); }
    QString draftOnDisk(const Window& tab) {
        return WorktreeConfig::loadFromDisk(*controller(tab).gitModule()).config->draftMessage();
    }

    // Answers the next message box that comes up with the button titled answer, noting its text. A
    // question asked inside the call that brings it up (its box waits in an event loop of its own) is
    // answered from there.
    void answerWith(const QString& answer) {
        answer_ = answer;
        if (!answerer_) {
            answerer_ = std::make_unique<QTimer>();
            answerer_->setInterval(10);
            QObject::connect(answerer_.get(), &QTimer::timeout, [this] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || answer_.isEmpty())
                    return;
                const QString answer = std::exchange(answer_, QString());
                asked_.push_back(box->text());
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == answer)
                        return button->click();
                ADD_FAILURE() << "no button " << answer.toStdString();
                box->reject();
            });
        }
        answerer_->start();
    }

    int quits_ = 0;
    QStringList asked_;
    QString answer_;
    std::unique_ptr<QTimer> answerer_;
};

// File ▸ Quit while the hook runs: the question comes; Cancel stays (the commit goes on and nothing quits
// after it), "Quit Now" ends at once, "Quit When Done" ends only once the commit has gone in.
TEST_F(QuitWhileCommittingTest, QuitAsksWhileACommitRunsAndQuitsOnceItHasGoneIn) {
    Window& tab = repositoryWithSlowHook();
    startCommit(tab, QStringLiteral("Slow commit"));

    answerWith(QStringLiteral("Cancel"));
    choose(tab, QStringLiteral("Quit"));
    ASSERT_EQ(asked_, QStringList{QuitWhileCommitting::questionText(1)});
    EXPECT_EQ(quits_, 0);

    answerWith(QStringLiteral("Quit Now"));
    choose(tab, QStringLiteral("Quit"));
    EXPECT_EQ(asked_.size(), 2);
    EXPECT_EQ(quits_, 1);

    answerWith(QStringLiteral("Quit When Done"));
    choose(tab, QStringLiteral("Quit"));
    EXPECT_EQ(asked_.size(), 3);
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(noCommitRuns());
    EXPECT_EQ(subjects(), "first\n");

    release();
    ASSERT_TRUE(waitUntil([&] { return quits_ == 2; }));
    EXPECT_EQ(shownNote(), nullptr);
    EXPECT_EQ(subjects(), "Slow commit\nfirst\n");
    EXPECT_EQ(git("repo", {"status", "--porcelain"}), "");
    EXPECT_EQ(draftOnDisk(tab), "");
    // Nothing runs: a quit now ends without a word.
    choose(tab, QStringLiteral("Quit"));
    EXPECT_EQ(quits_, 3);
    EXPECT_EQ(asked_.size(), 3);
}

// Closing the last main window while the hook runs asks as Quit does: with "Quit When Done" the window stays
// until the commit has gone in, and then closes.
TEST_F(QuitWhileCommittingTest, ClosingTheLastWindowWaitsForTheCommit) {
    Window& tab = repositoryWithSlowHook();
    startCommit(tab, QStringLiteral("Slow commit"));
    ASSERT_EQ(host_->windows().size(), 1u);
    QPointer<TabbedMainWindow> window = &mainWindow(tab);

    answerWith(QStringLiteral("Cancel"));
    window->close();
    ASSERT_EQ(asked_, QStringList{QuitWhileCommitting::questionText(1)});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->tabs().empty());

    answerWith(QStringLiteral("Quit When Done"));
    window->close();
    EXPECT_EQ(asked_.size(), 2);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(subjects(), "first\n");

    release();
    ASSERT_TRUE(waitUntil([&] { return !window || !window->isVisible(); }));
    EXPECT_TRUE(host_->windows().empty());
    EXPECT_EQ(subjects(), "Slow commit\nfirst\n");
    EXPECT_EQ(quits_, 0);
}

// The tab closes (File ▸ Close Tab) while the hook runs, another tab keeps the application open: the
// commit goes in afterwards and its draft goes with it, so that the tab opened again starts empty and what
// is typed there is the whole message.
TEST_F(QuitWhileCommittingTest, ACommitThatGoesInAfterItsTabClosedTakesItsDraftAway) {
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "other");
    Window& tab = repositoryWithSlowHook();
    open("other");
    host_->makeKeyAndOrderFront(tab);
    startCommit(tab, QStringLiteral("Slow commit"));
    const auto module = controller(tab).gitModule();
    ASSERT_EQ(WorktreeConfig::loadFromDisk(*module).config->draftMessage(), "Slow commit");

    // No question: closing the tab ends nothing.
    const size_t tabs = manager_->managedWindows().size();
    answerWith(QStringLiteral("Cancel"));
    choose(tab, QStringLiteral("Close Tab"));
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs - 1; }));
    EXPECT_TRUE(asked_.isEmpty());

    release();
    ASSERT_TRUE(waitUntil([] { return noCommitRuns(); }));
    ASSERT_TRUE(
        waitUntil([&] { return WorktreeConfig::loadFromDisk(*module).config->draftMessage().isEmpty(); }));
    EXPECT_EQ(subjects(), "Slow commit\nfirst\n");

    // Opened again, the tab starts empty, and what is typed there is the whole message.
    Window& again = open("repo");
    controller(again).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(again).commitController() != nullptr; }));
    CommitMessageEditors& editors = controller(again).commitController()->messageEditors();
    EXPECT_EQ(editors.commitMessage(), "");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(again), editors.subjectView()));
    QTest::keyClicks(editors.subjectView(), QStringLiteral("Next"));
    EXPECT_EQ(editors.commitMessage(), "Next");
    EXPECT_TRUE(
        waitUntil([&] { return WorktreeConfig::loadFromDisk(*module).config->draftMessage() == "Next"; }));
    EXPECT_TRUE(asked_.isEmpty());
}

// The tab closes (File ▸ Close Tab) while the hook runs and is opened again on its local changes before the
// commit has gone in: the commit area shows the commit running (the message it commits cannot be edited nor
// committed again) and, once it has gone in, the emptied message, ready for the next one.
TEST_F(QuitWhileCommittingTest, ATabOpenedAgainWhileItsCommitRunsShowsItRunningThenTheEmptiedMessage) {
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "other");
    Window& tab = repositoryWithSlowHook();
    open("other");
    host_->makeKeyAndOrderFront(tab);
    startCommit(tab, QStringLiteral("Slow commit"));
    const size_t tabs = manager_->managedWindows().size();
    choose(tab, QStringLiteral("Close Tab"));
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs - 1; }));

    Window& again = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(again), again.view()));
    controller(again).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(again).commitController() != nullptr; }));
    CommitController& commit = *controller(again).commitController();
    CommitMessageEditors& editors = commit.messageEditors();
    ASSERT_TRUE(waitUntil([&] { return loaded(again); }));
    EXPECT_FALSE(commit.commitButton()->isEnabled());
    EXPECT_FALSE(editors.subjectView()->isEnabled());
    EXPECT_FALSE(commit.amendCheckBox()->isEnabled());
    EXPECT_FALSE(noCommitRuns());

    release();
    ASSERT_TRUE(waitUntil([] { return noCommitRuns(); }));
    ASSERT_TRUE(waitUntil([&] { return editors.subjectView()->isEnabled(); }));
    EXPECT_EQ(editors.commitMessage(), "");
    EXPECT_EQ(draftOnDisk(again), "");
    EXPECT_EQ(subjects(), "Slow commit\nfirst\n");
    ASSERT_TRUE(
        waitUntil([&] { return loaded(again) && controller(again).repositoryStatus()->staged().empty(); }));
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(again), editors.subjectView()));
    QTest::keyClicks(editors.subjectView(), QStringLiteral("Next"));
    EXPECT_EQ(editors.commitMessage(), "Next");
    EXPECT_TRUE(asked_.isEmpty());
}

// A commit that the hook refuses after its tab closed is told in the tab opened again meanwhile, which
// keeps the message for the next attempt.
TEST_F(QuitWhileCommittingTest, ATabOpenedAgainWhileItsCommitRunsTellsItsFailure) {
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "other");
    Window& tab = repositoryWithSlowHook();
    open("other");
    host_->makeKeyAndOrderFront(tab);
    startCommit(tab, QStringLiteral("Slow commit"));
    const size_t tabs = manager_->managedWindows().size();
    choose(tab, QStringLiteral("Close Tab"));
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs - 1; }));

    Window& again = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(again), again.view()));
    controller(again).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(again).commitController() != nullptr; }));
    CommitController& commit = *controller(again).commitController();
    ASSERT_TRUE(waitUntil([&] { return loaded(again); }));
    EXPECT_FALSE(commit.commitButton()->isEnabled());

    write_file("refuse", "");
    release();
    QPointer<ErrorWindowController> error;
    ASSERT_TRUE(waitUntil([&] {
        error = dynamic_cast<ErrorWindowController*>(again.sheetPresenter().currentSheet());
        return error != nullptr;
    }));
    EXPECT_TRUE(error->errorTextView->toPlainText().contains(QStringLiteral("Refused by the hook")))
        << error->errorTextView->toPlainText().toStdString();
    EXPECT_EQ(subjects(), "first\n");
    EXPECT_EQ(commit.messageEditors().commitMessage(), "Slow commit");
    EXPECT_EQ(draftOnDisk(again), "Slow commit");
    error->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !again.sheetPresenter().hasSheets(); }));
    // Ready for the next attempt once the user has read why.
    ASSERT_TRUE(waitUntil([&] { return loaded(again) && commit.commitButton()->isEnabled(); }));
    EXPECT_TRUE(commit.messageEditors().subjectView()->isEnabled());
}

// Opened again on its commit list while the commit runs, the tab reads what the commit left once it has gone
// in: its local changes, shown afterwards, start with the emptied message.
TEST_F(QuitWhileCommittingTest, ATabOpenedAgainWhileItsCommitRunsShowsTheEmptiedMessageLater) {
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "other");
    Window& tab = repositoryWithSlowHook();
    open("other");
    host_->makeKeyAndOrderFront(tab);
    startCommit(tab, QStringLiteral("Slow commit"));
    const size_t tabs = manager_->managedWindows().size();
    choose(tab, QStringLiteral("Close Tab"));
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs - 1; }));

    Window& again = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(again), again.view()));
    ASSERT_TRUE(waitUntil([&] { return loaded(again); }));
    EXPECT_EQ(controller(again).commitController(), nullptr);
    release();
    ASSERT_TRUE(waitUntil([] { return noCommitRuns(); }));
    ASSERT_TRUE(
        waitUntil([&] { return loaded(again) && controller(again).repositoryStatus()->staged().empty(); }));

    controller(again).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(again).commitController() != nullptr; }));
    CommitController& commit = *controller(again).commitController();
    EXPECT_EQ(commit.messageEditors().commitMessage(), "");
    EXPECT_TRUE(commit.messageEditors().subjectView()->isEnabled());
    EXPECT_EQ(draftOnDisk(again), "");
    EXPECT_EQ(subjects(), "Slow commit\nfirst\n");
}

// A sheet whose name field the user typed into: File ▸ Close Tab asks; Cancel keeps the tab and the typed
// name, "Close Tab" closes it. A sheet left as it came closes with its tab without a question.
TEST_F(QuitWhileCommittingTest, ClosingATabWhoseSheetHoldsTypedTextAsks) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "other");
    Window& tab = open("repo");
    open("other");
    host_->makeKeyAndOrderFront(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    choose(tab, QStringLiteral("New Branch\u2026"));
    CreateBranchWindowController* sheet = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (sheet = dynamic_cast<CreateBranchWindowController*>(tab.visibleSheetController())); }));
    auto* name = sheet->window()->findChild<QLineEdit*>(QStringLiteral("branchNameTextField"));
    ASSERT_TRUE(name);
    QTest::keyClicks(name, QStringLiteral("topic"));
    const QString typed = name->text();
    ASSERT_TRUE(typed.endsWith("topic")) << typed.toStdString();

    const size_t tabs = manager_->managedWindows().size();
    answerWith(QStringLiteral("Cancel"));
    choose(tab, QStringLiteral("Close Tab"));
    ASSERT_TRUE(waitUntil([&] { return asked_.size() == 1; }));
    EXPECT_TRUE(asked_.front().contains("discard what you typed")) << asked_.front().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager_->managedWindows().size(), tabs);
    EXPECT_EQ(tab.visibleSheetController(), sheet);
    EXPECT_EQ(name->text(), typed);

    answerWith(QStringLiteral("Close Tab"));
    choose(tab, QStringLiteral("Close Tab"));
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs - 1; }));
    EXPECT_EQ(asked_.size(), 2);

    // A sheet left as it came goes with its tab.
    Window& again = open("repo");
    host_->makeKeyAndOrderFront(again);
    choose(again, QStringLiteral("New Branch\u2026"));
    ASSERT_TRUE(waitUntil([&] { return again.visibleSheetController() != nullptr; }));
    answerWith(QStringLiteral("Cancel"));
    choose(again, QStringLiteral("Close Tab"));
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs - 1; }));
    EXPECT_EQ(asked_.size(), 2);
}

// While "Quit When Done" waits, a note over the window says so; its "Don't Quit" stops the wait (the
// commit goes on and nothing quits after it), its "Quit Now" ends at once with the commit still running.
TEST_F(QuitWhileCommittingTest, QuitWhenDoneSaysItWaitsAndCanBeTakenBack) {
    Window& tab = repositoryWithSlowHook();
    startCommit(tab, QStringLiteral("Slow commit"));

    answerWith(QString::fromLatin1(QuitWhileCommitting::whenDoneTitle));
    choose(tab, QStringLiteral("Quit"));
    ASSERT_EQ(asked_.size(), 1);
    QMessageBox* note = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (note = shownNote()) != nullptr; }));
    EXPECT_EQ(note->text(), QuitWhileCommitting::waitingText(1));
    EXPECT_FALSE(note->isModal());
    EXPECT_TRUE(quitGuard().isWaiting());
    // The window stays usable meanwhile: the commit shows as running in it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    click(*note, QString::fromLatin1(QuitWhileCommitting::stayTitle));
    EXPECT_TRUE(waitUntil([] { return shownNote() == nullptr; }));
    EXPECT_FALSE(quitGuard().isWaiting());

    answerWith(QString::fromLatin1(QuitWhileCommitting::whenDoneTitle));
    choose(tab, QStringLiteral("Quit"));
    ASSERT_EQ(asked_.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return (note = shownNote()) != nullptr; }));
    EXPECT_EQ(quits_, 0);
    click(*note, QString::fromLatin1(QuitWhileCommitting::nowTitle));
    ASSERT_TRUE(waitUntil([&] { return quits_ == 1; }));
    EXPECT_EQ(shownNote(), nullptr);
    EXPECT_FALSE(noCommitRuns());
    EXPECT_EQ(subjects(), "first\n");

    release();
    ASSERT_TRUE(waitUntil([] { return noCommitRuns(); }));
    EXPECT_EQ(subjects(), "Slow commit\nfirst\n");
    EXPECT_FALSE(quitGuard().isWaiting());
    EXPECT_EQ(quits_, 1);
}

// The commit ends while the question is still up (nobody has answered): the question goes, since nothing
// runs any more, and its default answer is carried out: Tarn quits once the commit has gone in, or stays
// and shows why when the hook refused it.
TEST_F(QuitWhileCommittingTest, TheQuestionGoesWhenTheCommitEndsWhileItIsUp) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the hook refuses the commit" : "the commit goes in");
        const std::string root = refused ? "refused" : "made";
        fs::create_directory(path(root));
        Window& tab = repositoryWithSlowHook();
        startCommit(tab, QStringLiteral("Slow commit"));
        if (refused)
            write_file("refuse", "");

        bool closedByItself = false;
        // Let go from within the question's own event loop, as the hook ends while the user reads it.
        QTimer::singleShot(0, [&] {
            QPointer<QMessageBox> box;
            ASSERT_TRUE(waitUntil(
                [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }));
            EXPECT_EQ(box->text(), QuitWhileCommitting::questionText(1));
            release();
            closedByItself = waitUntil([&] { return !box || !box->isVisible(); });
            if (!closedByItself && box)
                box->reject();
        });
        choose(tab, QStringLiteral("Quit"));
        EXPECT_TRUE(closedByItself);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(shownNote(), nullptr);
        ASSERT_TRUE(waitUntil([] { return noCommitRuns(); }));
        if (refused) {
            QPointer<ErrorWindowController> error;
            ASSERT_TRUE(waitUntil([&] {
                error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet());
                return error != nullptr;
            }));
            EXPECT_TRUE(error->errorTextView->toPlainText().contains(QStringLiteral("Refused by the hook")));
            EXPECT_TRUE(waitUntil([&] { return !quitGuard().isWaiting(); }));
            EXPECT_EQ(quits_, 0);
            EXPECT_TRUE(mainWindow(tab).isVisible());
            EXPECT_EQ(subjects(), "first\n");
            error->cancelAction();
        } else {
            ASSERT_TRUE(waitUntil([&] { return quits_ == 1; }));
            EXPECT_EQ(subjects(), "Slow commit\nfirst\n");
        }
        EXPECT_TRUE(asked_.isEmpty());
        host_->close(tab);
        // The next case starts from a fresh repository and hook.
        fs::rename(path("repo"), path(root + "/repo"));
        fs::remove(path("hook-started"));
        fs::remove(path("release"));
        fs::remove(path("refuse"));
        quits_ = 0;
    }
}

// The desktop's logout (SIGTERM, raised to the process as main watches for it): with no commit running
// Tarn ends at once; while one runs nobody is asked and the end waits until the commit has gone in. A
// logout that comes while the question is up takes its place.
TEST_F(QuitWhileCommittingTest, ALogoutLetsTheRunningCommitFinishBeforeTarnEnds) {
    composition_->watchTerminationSignals();
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return quits_ == 1; }));

    Window& tab = repositoryWithSlowHook();
    startCommit(tab, QStringLiteral("Slow commit"));
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return quitGuard().isWaiting(); }));
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shownNote(), nullptr);
    // A quit meanwhile asks nothing: the logout's end comes anyway.
    choose(tab, QStringLiteral("Quit"));
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(subjects(), "first\n");

    release();
    ASSERT_TRUE(waitUntil([&] { return quits_ == 2; }));
    EXPECT_EQ(subjects(), "Slow commit\nfirst\n");
    EXPECT_EQ(git("repo", {"status", "--porcelain"}), "");
    EXPECT_TRUE(asked_.isEmpty());
}

// The question is up when the logout comes: it goes, and the end waits for the commit as above. A second
// signal (SIGINT from the terminal, SIGHUP) while it waits ends at once, and so does a wait that has
// outlasted its grace (here none): git is then ended as at every end, never waited for without a bound.
TEST_F(QuitWhileCommittingTest, ASecondSignalOrTheGraceEndsTheWait) {
    const std::chrono::milliseconds grace = QuitWhileCommitting::signalGrace();
    composition_->watchTerminationSignals();
    Window& tab = repositoryWithSlowHook();
    startCommit(tab, QStringLiteral("Slow commit"));

    // Raised from within the question's own event loop, as a logout reaches it.
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(waitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
        ::raise(SIGHUP);
    });
    choose(tab, QStringLiteral("Quit"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return quitGuard().isWaiting(); }));
    EXPECT_EQ(quits_, 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_TRUE(waitUntil([&] { return quits_ == 1; }));
    EXPECT_FALSE(quitGuard().isWaiting());
    EXPECT_FALSE(noCommitRuns());

    QuitWhileCommitting::setSignalGrace(std::chrono::milliseconds(0));
    ASSERT_EQ(::raise(SIGTERM), 0);
    const bool ended = waitUntil([&] { return quits_ == 2; });
    QuitWhileCommitting::setSignalGrace(grace);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(noCommitRuns());
    EXPECT_EQ(subjects(), "first\n");
}

// File ▸ Quit asks the question that closing the tab asks, for text typed into a sheet and for a draft
// that could be neither written nor copied: Cancel stays with everything as it was, "Quit" quits. Closing
// the last window asks it too.
TEST_F(QuitWhileCommittingTest, QuittingAsksAboutWhatOnlyTheTabsHold) {
    for (const bool inSheet : {true, false}) {
        SCOPED_TRACE(inSheet ? "text typed into a sheet" : "a draft neither written nor copied");
        const std::string name = inSheet ? "sheet" : "draft";
        init_repository(name);
        commit_file(name, "a.txt", "a\n", "first");
        write_file(name + "/a.txt", "a, changed\n");
        Window& tab = open(name);
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        std::function<bool()> stillTyped;
        std::function<void()> cleanUp = [] {};
        if (inSheet) {
            choose(tab, QStringLiteral("New Branch\u2026"));
            CreateBranchWindowController* sheet = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                return (sheet = dynamic_cast<CreateBranchWindowController*>(tab.visibleSheetController()));
            }));
            auto* field = sheet->window()->findChild<QLineEdit*>(QStringLiteral("branchNameTextField"));
            ASSERT_TRUE(field);
            QTest::keyClicks(field, QStringLiteral("topic"));
            QPointer<QLineEdit> guarded(field);
            stillTyped = [&tab, sheet, guarded] {
                return tab.visibleSheetController() == sheet && guarded && guarded->text().endsWith("topic");
            };
        } else {
            controller(tab).showLocalChanges(false);
            ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
            CommitMessageEditors& editors = controller(tab).commitController()->messageEditors();
            ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), editors.subjectView()));
            const auto module = controller(tab).gitModule();
            const std::string draftFile = module->worktreeConfigUrl().toStdString();
            fs::remove(draftFile);
            fs::create_directory(draftFile);
            const fs::path copies =
                fs::path(RepositorySettings::unsavedDraftCopyPath(*module).toStdString()).parent_path();
            fs::create_directories(copies.parent_path());
            write_file(copies.string(), "not a folder");
            cleanUp = [draftFile, copies] {
                fs::remove(draftFile);
                fs::remove(copies);
            };
            QTest::keyClicks(editors.subjectView(), QStringLiteral("Only here"));
            QLabel* said = editors.draftStatusView();
            ASSERT_TRUE(waitUntil([&] { return said && said->isVisible(); }));
            ASSERT_TRUE(said->text().contains("No copy could be kept")) << said->text().toStdString();
            stillTyped = [&editors] { return editors.commitMessage() == "Only here"; };
        }

        answerWith(QStringLiteral("Cancel"));
        choose(tab, QStringLiteral("Quit"));
        ASSERT_EQ(asked_.size(), 1);
        EXPECT_EQ(asked_.back(),
                  QStringLiteral("Do you want to quit and discard what you typed in \u201C%1\u201D?")
                      .arg(QString::fromStdString(name)));
        EXPECT_EQ(quits_, 0);
        EXPECT_TRUE(stillTyped());

        answerWith(QStringLiteral("Cancel"));
        mainWindow(tab).close();
        ASSERT_EQ(asked_.size(), 2);
        EXPECT_TRUE(asked_.back().contains("discard what you typed")) << asked_.back().toStdString();
        EXPECT_TRUE(mainWindow(tab).isVisible());
        EXPECT_TRUE(stillTyped());

        answerWith(QStringLiteral("Quit"));
        choose(tab, QStringLiteral("Quit"));
        EXPECT_EQ(asked_.size(), 3);
        EXPECT_EQ(quits_, 1);
        cleanUp();
        // The next case starts from nothing asked, nothing quit: this tab goes without a question.
        host_->close(tab);
        asked_.clear();
        quits_ = 0;
    }
}

} // namespace
