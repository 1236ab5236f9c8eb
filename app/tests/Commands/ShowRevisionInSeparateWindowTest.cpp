// The separate commit window and the commit pop-up window, opened from a repository tab in a real window
// on the offscreen platform: which targets open a window, the tab's list of its windows, the pop-up's
// toggle, its keys (and the keys of a text field in it), its frame, and its hand-over to a separate window;
// the commit tooltip's button in a separate window.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/ShowRevisionInSeparateWindow.h"
#include "CommitTooltipSupport.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsWindowController.h"
#include "Controllers/RevisionDetails/RevisionPopUpWindowController.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Extensions/Cocoa/WindowFrameAutosave.h"
#include "Platform/UserDefaults.h"
#include "RepositoryTabFixture.h"

using tarn::test::waitUntil;

namespace {

// Opens a tab on a repository with two commits of a.txt, second_ on top of first_. The tests open
// windows through the commands or the details pane and follow them in the tab's
// subWindowControllers list, where separate windows and pop-ups stand side by side.
class ShowRevisionInSeparateWindowTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        repo_ = init_repository("repo");
        first_ = commit_file(repo_, "a.txt", "1", "first");
        second_ = commit_file(repo_, "a.txt", "2", "second");
        tab_ = &open(repo_);
    }
    // Windows that a test left open are deleted outright before the base class's own teardown.
    // Only those of tab_ are covered: a test that opens another tab closes its windows itself.
    void TearDown() override {
        for (const QPointer<QWidget>& window : tab_->subWindowControllers())
            if (window)
                delete window.data();
        RepositoryTabFixture::TearDown();
    }

    // Only the first 40 characters are parsed, so anything after the hash is ignored. The result
    // is dereferenced unchecked, so hex must begin with a full, valid hash.
    Sha sha(const std::string& hex) { return *Sha::fromHexString(QString::fromStdString(hex.substr(0, 40))); }
    std::shared_ptr<const RevisionDiffTarget> revision(const std::string& hex) {
        return std::make_shared<const RevisionDiffTarget::Revision>(sha(hex));
    }
    // Counts the live windows: an entry whose window has been deleted is a null QPointer and adds
    // nothing. A window waiting for its deferred deletion still counts if it is listed, which is
    // why tests deliver those deletions before they compare.
    int windows() const {
        int count = 0;
        for (const QPointer<QWidget>& window : tab_->subWindowControllers())
            count += window ? 1 : 0;
        return count;
    }
    // Opens the pop-up through the toggle, so it must be called while none is open; otherwise the
    // call would close the open one. A failure is recorded but does not stop the test, so callers
    // check the result for null.
    RevisionPopUpWindowController* openPopUp() {
        auto* popUp =
            ToggleRevisionPopUp::shared().execute(controller(*tab_), revision(second_), std::nullopt);
        EXPECT_TRUE(popUp);
        if (popUp) {
            QApplication::setActiveWindow(popUp->window());
            // Activation may arrive later through the event loop, so it is waited for rather than
            // read once.
            EXPECT_TRUE(waitUntil([&] { return popUp->window()->isActiveWindow(); }));
        }
        return popUp;
    }
    // A key as the keyboard sends it to target: true when it was taken before target saw it.
    static bool press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A line edit inserts the text an event carries, not its key code, so Space needs its text
        // here to be typed into a field.
        QKeyEvent event(QEvent::KeyPress, key, modifiers,
                        key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        // Qt creates events already accepted; with the flag cleared, a key that nobody takes is
        // not reported as taken.
        event.setAccepted(false);
        return QApplication::sendEvent(target, &event) && event.isAccepted();
    }

    std::string repo_, first_, second_;
    Window* tab_ = nullptr;
};

TEST_F(ShowRevisionInSeparateWindowTest, OneCommitOrARangeOpensAWindowOfItsOwnEachTime) {
    ShowRevisionInSeparateWindow& command = ShowRevisionInSeparateWindow::shared();
    EXPECT_FALSE(command.execute(controller(*tab_),
                                 std::make_shared<const RevisionDiffTarget::WorkingDirectory>(sha(second_)),
                                 std::nullopt));
    // Three entries make this a list of several commits; the repository has only two, so first_ is
    // named twice.
    EXPECT_FALSE(command.execute(controller(*tab_),
                                 std::make_shared<const RevisionDiffTarget::MultipleRevisions>(
                                     std::vector<Sha>{sha(first_), sha(second_), sha(first_)}),
                                 std::nullopt));
    EXPECT_EQ(windows(), 0);

    // The same commit is asked for twice: the second request must give a new window rather than
    // bring back the first. Only the first request names a file, which the window keeps as the one
    // to select.
    auto* one = command.execute(controller(*tab_), revision(second_), QStringLiteral("a.txt"));
    auto* two = command.execute(controller(*tab_), revision(second_), std::nullopt);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(one->revisionDetailsController().mode, RevisionDetailsControllerMode::detachedWindow);
    EXPECT_EQ(one->fileToSelect(), QStringLiteral("a.txt"));
    EXPECT_EQ(one->revisionDetailsController().target()->sha(), sha(second_));

    auto* range = command.execute(
        controller(*tab_), std::make_shared<const RevisionDiffTarget::Range>(sha(second_), sha(first_)),
        std::nullopt);
    ASSERT_TRUE(range);
    // The window holds its target by the base type, so the cast also proves that the range arrived
    // as a range and was not reduced to one commit. Its source end must be the older commit,
    // first_.
    const auto* shown = dynamic_cast<const RevisionDiffTarget::Range*>(range->target().get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->src(), sha(first_));
    EXPECT_EQ(windows(), 3);

    // Closing takes the window out of the tab's list, and keeps its frame.
    one->window()->setGeometry(50, 60, 900, 500);
    one->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The size of the list itself is compared, not windows(), so the entry must be gone: three
    // were opened, one closed, two remain. A null entry left behind would fail here.
    EXPECT_EQ(tab_->subWindowControllers().size(), 2u);
    EXPECT_EQ(
        savedWindowFrame(UserDefaults::standard(), RevisionDetailsWindowController::frameAutosaveName()),
        QRect(50, 60, 900, 500));
}

// Goes through the details pane instead of calling the commands, so it fails if the tab has not
// connected the pane's requests to them.
TEST_F(ShowRevisionInSeparateWindowTest, TheDetailsPaneAndTheCommitListOpenThroughTheTabsHooks) {
    RevisionDetailsController* pane = controller(*tab_).revisionDetailsController();
    ASSERT_TRUE(pane);
    // showRevisionInSeparateWindow takes no target and opens what the pane shows, so the pane is
    // given the commit first.
    pane->show(controller(*tab_).gitModule(), revision(second_), std::nullopt);
    pane->showRevisionInSeparateWindow();
    EXPECT_EQ(windows(), 1);
    pane->toggleRevisionPopUpWindow(revision(second_));
    EXPECT_EQ(windows(), 2);
    // A second toggle closes the pop-up.
    pane->toggleRevisionPopUpWindow(revision(second_));
    // Once the posted deletion is delivered the count falls from 2 to 1: the pop-up is gone and
    // the separate window stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows(), 1);
}

// In a separate commit window, the button of a commit link's tooltip opens the linked commit in another
// window of the tab, as it does in the main window.
TEST_F(ShowRevisionInSeparateWindowTest, TheCommitTooltipsButtonInASeparateWindowOpensTheCommit) {
    auto* window =
        ShowRevisionInSeparateWindow::shared().execute(controller(*tab_), revision(second_), std::nullopt);
    ASSERT_TRUE(window);
    RevisionDetailsController& pane = window->revisionDetailsController();
    // The summary names the parent once the commit's details are read.
    ASSERT_TRUE(waitUntil([&] {
        const TooltipTextView* parents = pane.summaryTab().parentsTextView;
        return parents && parents->toPlainText().contains(sha(first_).shortHexString());
    }));
    ASSERT_TRUE(tarn::test::pressTooltipsOpenButton(pane, sha(first_)));
    ASSERT_EQ(windows(), 2);
    // The list holds plain widgets, so each window's controller is looked for among its direct
    // children. The comparison depends on order: the window opened first, on second_, comes before
    // the one the tooltip opened.
    std::vector<Sha> shown;
    for (const QPointer<QWidget>& sub : tab_->subWindowControllers())
        for (QObject* child : sub ? sub->children() : QObjectList())
            if (auto* opened = dynamic_cast<RevisionDetailsWindowController*>(child))
                shown.push_back(opened->target()->sha());
    EXPECT_EQ(shown, (std::vector<Sha>{sha(second_), sha(first_)}));
}

// The pop-up opens for one commit or a range only; a request for another target still closes an open one.
TEST_F(ShowRevisionInSeparateWindowTest, ThePopUpOpensForNeitherTheWorkingTreeNorSeveralCommits) {
    const std::shared_ptr<const RevisionDiffTarget> refused[] = {
        std::make_shared<const RevisionDiffTarget::WorkingDirectory>(sha(second_)),
        std::make_shared<const RevisionDiffTarget::MultipleRevisions>(
            std::vector<Sha>{sha(first_), sha(second_), sha(first_)}),
    };
    RevisionDetailsController* pane = controller(*tab_).revisionDetailsController();
    ASSERT_TRUE(pane);
    // Each refused target is tried twice: with no pop-up open, where nothing may appear, and with
    // one open, where the same request must close it.
    for (const auto& target : refused) {
        EXPECT_FALSE(ToggleRevisionPopUp::shared().execute(controller(*tab_), target, std::nullopt));
        pane->toggleRevisionPopUpWindow(target);
        EXPECT_EQ(windows(), 0);
        QPointer<RevisionPopUpWindowController> open = openPopUp();
        ASSERT_TRUE(open && open->isVisible());
        pane->toggleRevisionPopUpWindow(target);
        // A closed pop-up may be merely hidden or already deleted, and both count as closed.
        EXPECT_FALSE(open && open->isVisible());
        // Delivered before the next round, which again expects to start from zero windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(windows(), 0);
    }
}

// Space in the commit list opens the pop-up on the file selected in the changes tab, though the pane shows
// its commit tab.
TEST_F(ShowRevisionInSeparateWindowTest, SpaceInTheCommitListOpensThePopUpOnTheChangesTabsFile) {
    // The fixture's commits change one file each, which could not tell a carried-over selection
    // from a default one. This commit has two files, and d.txt, the later by name, is the one
    // selected.
    const std::string two = init_repository("two");
    write_file("two/c.txt", "c\n");
    write_file("two/d.txt", "d\n");
    git(two, {"add", "c.txt", "d.txt"});
    git(two, {"commit", "-q", "-m", "two files"});
    Window& tab = open(two);
    RepositoryController& repository = controller(tab);
    RevisionDetailsController* pane = repository.revisionDetailsController();
    ASSERT_TRUE(pane);
    pane->showTab(RevisionDetailsController::changesTabIndex);
    repository.selectHead(true);
    RevisionChangesTabController& changes = pane->changesTab();
    // The file list is filled some time after the commit is selected; d.txt can be selected only
    // once both files are there.
    ASSERT_TRUE(waitUntil([&] { return changes.fileListView()->dataSource()->changedFiles().size() == 2; }));
    changes.fileListView()->selectFile(QStringLiteral("d.txt"));
    pane->showTab(RevisionDetailsController::commitTabIndex);
    QTest::keyClick(repository.tableView(), Qt::Key_Space);
    RevisionPopUpWindowController* popUp = nullptr;
    // The key press returns no controller, so the pop-up is searched for at any depth below the
    // tab's windows.
    for (const QPointer<QWidget>& window : tab.subWindowControllers())
        for (QObject* child : window ? window->findChildren<QObject*>() : QList<QObject*>())
            if (auto* found = dynamic_cast<RevisionPopUpWindowController*>(child))
                popUp = found;
    ASSERT_TRUE(popUp);
    RevisionChangesTabController& shown = popUp->revisionDetailsController().changesTab();
    EXPECT_TRUE(waitUntil([&] {
        const auto item = shown.currentItem();
        return item && item->isFile() && item->changedFile->path() == "d.txt";
    }));
    // This tab is not tab_, so TearDown would not remove its pop-up.
    popUp->closeWindow();
}

// Sends each key once to the close button and once to the filter field of a fresh pop-up. Escape
// and Space close it from the button but not from the field, Ctrl+W closes it from both, and a
// plain W from neither.
TEST_F(ShowRevisionInSeparateWindowTest, ThePopUpClosesOnItsKeysButLeavesTypingToATextField) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        bool closesInField;
    };
    for (const Case& test : {Case{"escape", Qt::Key_Escape, Qt::NoModifier, true, false},
                             Case{"space", Qt::Key_Space, Qt::NoModifier, true, false},
                             Case{"ctrl+w", Qt::Key_W, Qt::ControlModifier, true, true},
                             Case{"w", Qt::Key_W, Qt::NoModifier, false, false}}) {
        SCOPED_TRACE(test.name);
        for (const bool inField : {false, true}) {
            QPointer<RevisionPopUpWindowController> popUp = openPopUp();
            ASSERT_TRUE(popUp);
            RevisionChangesTabController& changes = popUp->revisionDetailsController().changesTab();
            // The filter panel is opened in both rounds, so the only difference between them is
            // which widget gets the key.
            changes.showFilterPanel();
            QLineEdit* field = changes.filterTextField()->textField();
            field->clear();
            QWidget* target = inField ? static_cast<QWidget*>(field) : popUp->closeButton();
            press(target, test.key, test.modifiers);
            const bool closed = !popUp || !popUp->isVisible();
            EXPECT_EQ(closed, inField ? test.closesInField : test.closes) << inField;
            // Staying open is not enough for Space: the character must also have reached the
            // field, which was cleared beforehand.
            if (inField && test.key == Qt::Key_Space) {
                EXPECT_EQ(field->text(), QStringLiteral(" "));
            }
            // A pop-up that survived its key is closed here, or the next openPopUp would toggle it
            // shut instead of opening a new one.
            if (popUp)
                popUp->closeWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(ShowRevisionInSeparateWindowTest, ThePopUpKeepsItsFrameHidesWithTheApplicationAndHandsOver) {
    QPointer<RevisionPopUpWindowController> popUp = openPopUp();
    ASSERT_TRUE(popUp);
    // A frame that lies whole on the offscreen platform's 800 by 600 screen, so that it is kept as it is.
    popUp->window()->setGeometry(60, 80, 700, 450);
    // The state change is handed straight to the controller. Losing the application hides the
    // pop-up without closing it, so the same window comes back when the application is active
    // again.
    popUp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(popUp->window()->isVisible());
    popUp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(popUp->window()->isVisible());
    popUp->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popUp);
    EXPECT_EQ(windows(), 0);

    popUp = openPopUp();
    ASSERT_TRUE(popUp);
    // This is a new pop-up, the old one having been deleted, so the frame can only come from what
    // was stored for it.
    EXPECT_EQ(popUp->window()->geometry(), QRect(60, 80, 700, 450));
    popUp->openInSeparateWindowClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popUp);
    // The hand-over swaps one window for another: the pop-up is deleted and a separate window is
    // listed, so the count is 1, and the object name tells which of the two is left.
    ASSERT_EQ(windows(), 1);
    EXPECT_EQ(tab_->subWindowControllers().front()->objectName(), QStringLiteral("RevisionDetailsWindow"));
}

} // namespace
