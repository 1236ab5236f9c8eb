/*
 * Runs whole drags through a drop view and checks which questions its delegate is asked, in what
 * order, and which answers end the drag early. droppedFolderPaths() is checked beside it, because
 * it decides whether the dragged data counts as local files; the recording delegate reads its
 * paths through it as well. The rest drags a grip with mouse events and reads the effect from the
 * pane sizes of the split view it is tied to.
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
#include "Extensions/Cocoa/DraggingInfoExtensions.h"
#include "FileDrags.h"
#include "WidgetEvents.h"

namespace {

// Answers with the values of offered and prepare, which a test sets before the drag; calls and
// dropped are read after it.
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
        // A drop without file paths would also end as an empty list here, so dropped alone does
        // not show whether this step ran; calls does.
        dropped = droppedFolderPaths(event).value_or(QStringList());
        return true;
    }

    Qt::DropAction offered = Qt::CopyAction;
    bool prepare = true;
    std::vector<std::string> calls;
    QStringList dropped;
};

using tarn::test::dragAndDrop;
using tarn::test::DragResult;
using tarn::test::files;

TEST(DragOperationHostView, HandsDroppedFilesToItsDelegateStepByStep) {
    DragOperationHostView view;
    EXPECT_TRUE(view.acceptDrops());
    DropRecorder recorder;
    view.setDragOperationHostViewDelegate(&recorder);
    std::unique_ptr<QMimeData> data = files({"/home/user/work/tarn", "/home/user/notes"});
    const DragResult result = dragAndDrop(view, *data);
    EXPECT_TRUE(result.enterAccepted && result.moveAccepted && result.dropAccepted);
    // The order is part of the contract: prepare comes once, after the last move, and perform only
    // after prepare has agreed.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"entered", "updated", "prepare", "perform"}));
    EXPECT_EQ(recorder.dropped, (QStringList{"/home/user/work/tarn", "/home/user/notes"}));
}

TEST(DragOperationHostView, TheDelegatesRefusalsStand) {
    DragOperationHostView view;
    DropRecorder recorder;
    view.setDragOperationHostViewDelegate(&recorder);
    std::unique_ptr<QMimeData> data = files({"/tmp/x"});
    recorder.offered = Qt::IgnoreAction;
    const DragResult refused = dragAndDrop(view, *data);
    EXPECT_FALSE(refused.enterAccepted || refused.moveAccepted || refused.dropAccepted);
    EXPECT_EQ(recorder.calls.front(), "entered");
    // Only the first call and the absence of perform are fixed. How often the delegate is asked
    // again after refusing the enter is left open.
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "perform"), 0);

    // The recorder serves a second drag, so its record is emptied first. This time the enter is
    // accepted and the refusal comes at the drop, which must leave perform uncalled.
    recorder.calls.clear();
    recorder.offered = Qt::CopyAction;
    recorder.prepare = false;
    const DragResult unprepared = dragAndDrop(view, *data);
    EXPECT_TRUE(unprepared.enterAccepted);
    EXPECT_FALSE(unprepared.dropAccepted);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"entered", "updated", "prepare"}));
}

TEST(DragOperationHostView, TextAndRemoteAddressesAreNeverOffered) {
    DragOperationHostView view;
    DropRecorder recorder;
    view.setDragOperationHostViewDelegate(&recorder);
    QMimeData text;
    text.setText("/home/user/work/tarn");
    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/tarn.git")});
    for (QMimeData* data : {&text, &remote}) {
        const DragResult result = dragAndDrop(view, *data);
        EXPECT_FALSE(result.enterAccepted || result.dropAccepted);
    }
    // The view turns both away itself: offered still stands at copy, so the delegate would have
    // agreed had it been asked. Text that looks like a path does not count as a file.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(DragOperationHostView, WithoutADelegateNothingCanBeDropped) {
    DragOperationHostView view;
    // Created on the heap so that it can be destroyed while the view still has it set. The view
    // must then refuse from the enter on instead of calling it.
    auto* recorder = new DropRecorder;
    view.setDragOperationHostViewDelegate(recorder);
    delete recorder;
    std::unique_ptr<QMimeData> data = files({"/tmp/x"});
    const DragResult result = dragAndDrop(view, *data);
    EXPECT_FALSE(result.enterAccepted || result.moveAccepted || result.dropAccepted);
}

// What a drag carries as file paths: local files in drag order; a drag without a file list, one out of a
// changed-file list, one whose source allows no copy, or one of web addresses alone carries none.
TEST(DroppedFolderPaths, TakesTheLocalFilesOfACopyableFileDrag) {
    auto urls = [](const QList<QUrl>& list) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(list);
        return data;
    };
    const QUrl web("https://example.com/tarn.git");
    QMimeData text;
    text.setText("/home/user/work/tarn");
    const std::unique_ptr<QMimeData> local = files({"/home/user/b", "/home/user/a"});
    const std::unique_ptr<QMimeData> mixed = urls({web, QUrl::fromLocalFile("/home/user/a")});
    const std::unique_ptr<QMimeData> remote = urls({web});
    const std::unique_ptr<QMimeData> empty = urls({});
    EXPECT_EQ(droppedFolderPaths(local.get()), QStringList({"/home/user/b", "/home/user/a"}));
    EXPECT_EQ(droppedFolderPaths(mixed.get()), QStringList({"/home/user/a"}));
    // An empty address list is still a file list and gives an empty result, while addresses that
    // are all remote give no value at all. Callers have to tell the two apart.
    EXPECT_EQ(droppedFolderPaths(empty.get()), QStringList());
    EXPECT_EQ(droppedFolderPaths(remote.get()), std::nullopt);
    EXPECT_EQ(droppedFolderPaths(&text), std::nullopt);
    EXPECT_EQ(droppedFolderPaths(static_cast<const QMimeData*>(nullptr)), std::nullopt);
    // Rows of a changed-file list are no files from outside, whatever addresses they carry.
    const std::unique_ptr<QMimeData> rows = files({"/home/user/a"});
    rows->setData(changedFileListDragType(), "1");
    EXPECT_EQ(droppedFolderPaths(rows.get()), std::nullopt);

    // The allowed actions belong to the event and not to its data, so the drop is built by hand:
    // the same two files give paths or nothing depending on allowed alone.
    auto fromEvent = [&](Qt::DropActions allowed) {
        const QDropEvent drop(QPointF(1, 1), allowed, local.get(), Qt::LeftButton, Qt::NoModifier);
        return droppedFolderPaths(drop);
    };
    EXPECT_EQ(fromEvent(Qt::CopyAction | Qt::MoveAction), QStringList({"/home/user/b", "/home/user/a"}));
    EXPECT_EQ(fromEvent(Qt::MoveAction | Qt::LinkAction), std::nullopt);
}

// Two stacked panes and a grip that is a separate widget, tied to them only by
// setTargetSplitView().
class GripFixture : public ::testing::Test {
protected:
    void SetUp() override {
        split.addWidget(new QWidget);
        split.addWidget(new QWidget);
        split.resize(200, 401);
        split.show();
        // Set last, when the height is final: 150 + 250 leaves 1 of the 401 pixels for the handle,
        // so the panes get exactly these sizes and the tests can compare whole numbers.
        split.setSizes({150, 250});
        grip.resize(200, 8);
        grip.setTargetSplitView(&split);
    }

    // Declared before the grip that points to it: members are destroyed in reverse order, so the
    // grip goes first.
    ThemedSplitView split{Qt::Vertical};
    DraggableView grip;
    tarn::test::WidgetEvents events;
};

TEST_F(GripFixture, DraggingDownGrowsTheFirstPane) {
    events.press(&grip, QPoint(50, 4));
    EXPECT_TRUE(grip.lastMouseDownPosition());
    events.move(&grip, QPoint(50, 24), Qt::LeftButton);
    // From y 4 to y 24 is 20 pixels down: the first pane grows to 150 + 20 and the second shrinks
    // to 250 - 20.
    EXPECT_EQ(split.sizes(), (QList<int>{170, 230}));
    events.release(&grip, QPoint(50, 24));
    EXPECT_FALSE(grip.lastMouseDownPosition());
    EXPECT_EQ(grip.cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(GripFixture, ADragWithoutAPressMovesNothing) {
    // The left button is reported as held, but without a press there is no position to measure
    // from.
    events.move(&grip, QPoint(50, 40), Qt::LeftButton);
    grip.setTargetSplitView(nullptr);
    // Now there is a press but no split view to resize. The one check at the end covers both
    // halves, since either could have moved the panes.
    events.press(&grip, QPoint(50, 4));
    events.move(&grip, QPoint(50, 40), Qt::LeftButton);
    EXPECT_EQ(split.sizes(), (QList<int>{150, 250}));
}

} // namespace
