// The base of the window controllers that their window owns: the window is the controller's parent and
// goes as it closes, taking the controller; the controller's own end runs before its owner hears of the
// close, each once; Ctrl+W closes the window where the controller asks for it.

#include <vector>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controls/OwnedWindowController.h"

namespace {

using tarn::test::waitUntil;

// Records the two hooks of the base class in a list that the test owns. The list is held by
// reference and must outlive the controller, so the tests declare it first.
class ProbeWindowController : public OwnedWindowController {
public:
    static ProbeWindowController* create(std::vector<QString>& events, bool closeKey) {
        // No one deletes this pointer directly: makeWindow creates the window that becomes the
        // controller's parent, and the controller goes with it.
        auto* controller = new ProbeWindowController(events);
        ClosingReportWindow& window = controller->makeWindow(QStringLiteral("ProbeWindow"));
        window.resize(240, 160);
        if (closeKey)
            controller->closeWithCloseKey();
        return controller;
    }

private:
    explicit ProbeWindowController(std::vector<QString>& events)
        : events_(events) {}
    void windowWillShow() override { events_.push_back(QStringLiteral("show")); }
    void windowWillClose() override { events_.push_back(QStringLiteral("close")); }

    std::vector<QString>& events_;
};

TEST(OwnedWindowControllerTest, TheWindowOwnsItsControllerAndReportsItsCloseOnce) {
    std::vector<QString> events;
    QPointer<ProbeWindowController> controller = ProbeWindowController::create(events, false);
    QPointer<QWidget> window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("ProbeWindow"));
    EXPECT_EQ(controller->parent(), window.data());
    EXPECT_FALSE(window->isVisible()) << "made, not shown";
    controller->onClose = [&] { events.push_back(QStringLiteral("owner")); };
    controller->showWindow();
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
    controller->closeWindow();
    // The second call must add no events. The controller can still be used here because closing
    // only schedules the deletion.
    controller->closeWindow();
    EXPECT_EQ(events, (std::vector<QString>{"show", "close", "owner"}));
    // No event loop is running that would carry out the scheduled deletion, so it is forced here;
    // the null checks below depend on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(controller.isNull());
}

TEST(OwnedWindowControllerTest, CtrlWClosesTheWindowOnlyWhereTheControllerAsks) {
    for (const bool closeKey : {false, true}) {
        std::vector<QString> events;
        QPointer<ProbeWindowController> controller = ProbeWindowController::create(events, closeKey);
        QPointer<QWidget> window = controller->window();
        controller->showWindow();
        // The shortcut is sent only once the window is active, as key shortcuts depend on the
        // active window.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        // Holds whether the closed window is merely hidden or already gone: both make the left
        // side false, as expected for closeKey true.
        EXPECT_EQ(window && window->isVisible(), !closeKey) << closeKey;
        // In the round without the close key the window is still open and must be closed here, or
        // it and its controller would remain.
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

} // namespace
