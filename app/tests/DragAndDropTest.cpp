/*
 * Tests two ways of dragging by sending events straight to the widgets. In the first part a whole
 * file drag goes to a host view, and a recording delegate with adjustable answers shows which
 * steps the view passed on and in what order. In the second part mouse events on a grip resize the
 * panes of a vertical splitter, and the pane heights tell whether the drag counted.
 */
#include <algorithm>

#include <QApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include "Controls/DragOperationHostView.h"
#include "Controls/DraggableView.h"
#include "Controls/ThemedSplitView.h"
#include "WidgetEvents.h"

namespace {

// Logs each call by name and gives back the answers set in offered and prepare, so a test can
// refuse at a chosen step and then compare the log. With the defaults a drop goes through.
class DropRecorder : public QObject, public DragOperationHostViewDelegate {
public:
    Qt::DropAction draggingEntered(QDragEnterEvent& event) override {
        calls.push_back("entered");
        return offered;
    }
    Qt::DropAction draggingUpdated(QDragMoveEvent& event) override {
        calls.push_back("updated");
        return offered;
    }
    bool prepareForDragOperation(QDropEvent& event) override {
        calls.push_back("prepare");
        return prepare;
    }
    bool performDragOperation(QDropEvent& event) override {
        calls.push_back("perform");
        // The paths are taken while the event is being handled, through the host view's own
        // filePaths(), so the test covers that conversion too.
        dropped = DragOperationHostView::filePaths(event.mimeData());
        return true;
    }

    Qt::DropAction offered = Qt::CopyAction;
    bool prepare = true;
    std::vector<std::string> calls;
    QStringList dropped;
};

struct DragResult {
    bool enterAccepted;
    bool moveAccepted;
    bool dropAccepted;
};

// Sends enter, move and drop whatever the earlier answers were. In a real drag Qt sends no move or
// drop after a refused enter, so here the view has to refuse at each step by itself. Both events
// offer copy and link.
DragResult dragAndDrop(QWidget& target, QMimeData& data) {
    const QPoint point(10, 10);
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
}

// The caller owns the result; the tests keep it in a unique_ptr that outlives the events, which
// hold just a pointer to it.
QMimeData* files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

TEST(DragOperationHostView, HandsDroppedFilesToItsDelegateStepByStep) {
    DragOperationHostView view;
    EXPECT_TRUE(view.acceptDrops());
    DropRecorder recorder;
    view.setDragOperationHostViewDelegate(&recorder);
    std::unique_ptr<QMimeData> data(files({"/home/user/work/tarn", "/home/user/notes"}));
    const DragResult result = dragAndDrop(view, *data);
    EXPECT_TRUE(result.enterAccepted && result.moveAccepted && result.dropAccepted);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"entered", "updated", "prepare", "perform"}));
    EXPECT_EQ(recorder.dropped, (QStringList{"/home/user/work/tarn", "/home/user/notes"}));
}

TEST(DragOperationHostView, TheDelegatesRefusalsStand) {
    DragOperationHostView view;
    DropRecorder recorder;
    view.setDragOperationHostViewDelegate(&recorder);
    std::unique_ptr<QMimeData> data(files({"/tmp/x"}));
    recorder.offered = Qt::IgnoreAction;
    const DragResult refused = dragAndDrop(view, *data);
    EXPECT_FALSE(refused.enterAccepted || refused.moveAccepted || refused.dropAccepted);
    EXPECT_EQ(recorder.calls.front(), "entered");
    // The log is not compared as a whole here: what matters is that the delegate was asked first
    // and that nothing was performed.
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "perform"), 0);

    // The recorder serves a second drag, so the calls of the first must go before the exact
    // comparison below.
    recorder.calls.clear();
    recorder.offered = Qt::CopyAction;
    recorder.prepare = false;
    const DragResult unprepared = dragAndDrop(view, *data);
    EXPECT_TRUE(unprepared.enterAccepted);
    EXPECT_FALSE(unprepared.dropAccepted);
    // The drag is welcome until the last moment: prepare answers false, the drop is left
    // unaccepted and perform is not reached.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"entered", "updated", "prepare"}));
}

TEST(DragOperationHostView, TextAndRemoteAddressesAreNeverOffered) {
    DragOperationHostView view;
    DropRecorder recorder;
    view.setDragOperationHostViewDelegate(&recorder);
    QMimeData text;
    // The text looks like a path but is not a list of URLs, so it does not count as a file.
    text.setText("/home/user/work/tarn");
    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/tarn.git")});
    for (QMimeData* data : {&text, &remote}) {
        const DragResult result = dragAndDrop(view, *data);
        EXPECT_FALSE(result.enterAccepted || result.dropAccepted);
    }
    // The view turned these down by itself, without asking the delegate, which would have accepted
    // them.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(DragOperationHostView, WithoutADelegateNothingCanBeDropped) {
    DragOperationHostView view;
    auto* recorder = new DropRecorder;
    view.setDragOperationHostViewDelegate(recorder);
    // The delegate dies while the view still has it set. The drag that follows must be refused
    // like one with no delegate, not handed to the deleted object.
    delete recorder;
    std::unique_ptr<QMimeData> data(files({"/tmp/x"}));
    const DragResult result = dragAndDrop(view, *data);
    EXPECT_FALSE(result.enterAccepted || result.moveAccepted || result.dropAccepted);
}

class GripFixture : public ::testing::Test {
protected:
    void SetUp() override {
        split.addWidget(new QWidget);
        split.addWidget(new QWidget);
        // The panes of 150 and 250 add up to 400, which leaves 1 pixel of the 401 for the handle,
        // so setSizes() has nothing to redistribute and the tests can expect exact heights.
        split.resize(200, 401);
        split.show();
        split.setSizes({150, 250});
        grip.resize(200, 8);
        grip.setTargetSplitView(&split);
    }

    // Declared before grip, so the grip that points to it is destroyed first.
    ThemedSplitView split{Qt::Vertical};
    DraggableView grip;
    tarn::test::WidgetEvents events;
};

TEST_F(GripFixture, DraggingDownGrowsTheFirstPane) {
    events.press(&grip, QPoint(50, 4));
    EXPECT_TRUE(grip.lastMouseDownPosition());
    events.move(&grip, QPoint(50, 24), Qt::LeftButton);
    // The pointer went from y = 4 to y = 24, so 20 pixels pass from the second pane to the first:
    // 150 + 20 = 170 and 250 - 20 = 230.
    EXPECT_EQ(split.sizes(), (QList<int>{170, 230}));
    events.release(&grip, QPoint(50, 24));
    EXPECT_FALSE(grip.lastMouseDownPosition());
    EXPECT_EQ(grip.cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(GripFixture, ADragWithoutAPressMovesNothing) {
    // The button is reported as held, but no press came first, so there is no start position to
    // measure from.
    events.move(&grip, QPoint(50, 40), Qt::LeftButton);
    // The other half of the case: press and move are complete, but there is no split view to
    // resize. One check of the sizes below covers both.
    grip.setTargetSplitView(nullptr);
    events.press(&grip, QPoint(50, 4));
    events.move(&grip, QPoint(50, 40), Qt::LeftButton);
    EXPECT_EQ(split.sizes(), (QList<int>{150, 250}));
}

} // namespace
