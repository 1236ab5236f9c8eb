// The diff pop-up window on the offscreen platform: which keys it takes while it is the active window and
// which it leaves to the application, its frame across a close and a new window, and the content it shows.

#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "OperationTestSupport.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "UI/Diff/DiffPopUpWindowController.h"
#include "WidgetTestSupport.h"

namespace {

using namespace tarn::test;

// Each test gets its own job queue and starts without a stored window frame. The window is
// destroyed before the queue is waited for, so no view is left to ask for more work.
class DiffPopUpWindowControllerTest : public IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        byKey(UserDefaults::standard()).removeObjectForKey(DiffPopUpWindowController::frameAutosaveName());
    }
    // The stored frame is removed only after the window is gone, so a frame written up to that
    // moment cannot reach the next test.
    void TearDown() override {
        popUp.reset();
        waitUntil([this] { return !queue->activeJob(); });
        byKey(UserDefaults::standard()).removeObjectForKey(DiffPopUpWindowController::frameAutosaveName());
        IndexOperationTest::TearDown();
    }

    // Counts the arrow callbacks in the fixture and returns only when the window is active,
    // because the window takes its keys only in that state.
    std::unique_ptr<DiffPopUpWindowController> open() {
        auto made = std::make_unique<DiffPopUpWindowController>(module(), queue, UserDefaults::standard());
        made->onSelectPrevious = [this] { ++previous; };
        made->onSelectNext = [this] { ++next; };
        made->showWindow();
        QApplication::setActiveWindow(made->window());
        EXPECT_TRUE(waitUntil([&] { return made->window()->isActiveWindow(); }));
        return made;
    }

    // Sends a key to the widget with the focus in the window, as the keyboard would; true when it was
    // taken before it reached that widget.
    static bool press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers,
                        key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        // A key event is created as accepted; clearing the flag lets only a handler that really
        // takes the key make the result true.
        event.setAccepted(false);
        return QApplication::sendEvent(target, &event) && event.isAccepted();
    }

    // Declared before the window so that it is destroyed after it.
    std::shared_ptr<JobQueue> queue = JobQueue::create();
    std::unique_ptr<DiffPopUpWindowController> popUp;
    int previous = 0;
    int next = 0;
};

TEST_F(DiffPopUpWindowControllerTest, ItTakesItsKeysOnlyWhileItIsActive) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        int previous, next;
    };
    // The last two numbers are the expected calls of the previous and next callbacks. A plain W is
    // listed to show that Ctrl is what makes it close the window.
    for (const Case& test : {
             Case{"escape", Qt::Key_Escape, Qt::NoModifier, true, 0, 0},
             Case{"space", Qt::Key_Space, Qt::NoModifier, true, 0, 0},
             Case{"ctrl+w", Qt::Key_W, Qt::ControlModifier, true, 0, 0},
             Case{"w alone", Qt::Key_W, Qt::NoModifier, false, 0, 0},
             Case{"up", Qt::Key_Up, Qt::NoModifier, false, 1, 0},
             Case{"down", Qt::Key_Down, Qt::NoModifier, false, 0, 1},
         }) {
        SCOPED_TRACE(test.name);
        previous = next = 0;
        // The new window is made and activated before the assignment destroys the old one, which
        // was closed at the end of the last round.
        popUp = open();
        // The result is ignored here, since a plain W need not be taken; the checks look at the
        // window and the counters.
        press(popUp->fileDiffView(), test.key, test.modifiers);
        EXPECT_EQ(popUp->isVisible(), !test.closes);
        EXPECT_EQ(previous, test.previous);
        EXPECT_EQ(next, test.next);
        popUp->close();
    }

    // Without callbacks the arrows are still taken.
    popUp = open();
    popUp->onSelectPrevious = nullptr;
    popUp->onSelectNext = nullptr;
    EXPECT_TRUE(press(popUp->fileDiffView(), Qt::Key_Up));
    EXPECT_TRUE(press(popUp->fileDiffView(), Qt::Key_Down));

    // With another window active, Space is that window's.
    QWidget other;
    // Space closes the pop-up when it is active, so its staying visible shows that the key went to
    // the other window alone.
    other.resize(200, 100);
    ASSERT_TRUE(showWithFocus(&other, &other));
    press(&other, Qt::Key_Space);
    EXPECT_TRUE(popUp->isVisible());
}

TEST_F(DiffPopUpWindowControllerTest, TheFrameComesBackAndContentIsShown) {
    popUp = open();
    popUp->window()->setGeometry(120, 80, 640, 420);
    // Read back from the window, so the comparison uses the geometry it really got.
    const QRect frame = popUp->window()->geometry();
    popUp->closeButton()->click();
    EXPECT_FALSE(popUp->isVisible());
    popUp = open();
    EXPECT_EQ(popUp->window()->geometry().size(), frame.size());
    EXPECT_EQ(popUp->window()->geometry().topLeft(), frame.topLeft());

    // No content: an empty area without header.
    popUp->show(std::nullopt, 4);
    ASSERT_NE(popUp->fileDiffView()->fallbackView(), nullptr);
    EXPECT_TRUE(popUp->fileDiffView()->header().view()->isHidden());

    write_file(inRepository("t.txt"), "one\n");
    git(repository(), {"add", "t.txt"});
    git(repository(), {"commit", "-q", "-m", "t"});
    // Changed after the commit and not staged, so the working directory differs from the index by
    // one replaced line.
    write_file(inRepository("t.txt"), "two\n");
    const auto changed = std::make_shared<const ChangedFile>(std::nullopt, "t.txt", ChangedFile::Status::none,
                                                             ChangedFile::Status::modified, false);
    popUp->show(GetWorkingDirectoryFileChangesGitCommand::executeInternal(module(), changed, nullptr, 3,
                                                                          false, false, false, false),
                8);
    ASSERT_NE(popUp->fileDiffView()->textDiffView(), nullptr);
    // The second argument of show is the tab width: 8 here, where the empty content above was
    // given 4.
    EXPECT_EQ(popUp->fileDiffView()->tabWidth, 8);
    EXPECT_EQ(popUp->fileDiffView()->target, TextDiffView::Target::popup);
}

} // namespace
