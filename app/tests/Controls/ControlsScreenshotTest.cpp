/*
 * Builds one window holding the shared controls, saves a picture of it and then tests single
 * pixels of that same picture. Small helpers add captions and fill the lists; the test places each
 * control in a grid four columns wide and keeps pointers to those it samples later. States such as
 * a selected row, a 60% bar and changed or clean labels are set before the window is grabbed,
 * because the checks at the end read only the picture. Moving a control in the grid is harmless,
 * as sample points are worked out from the widgets' real positions.
 */
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controls/BadgeLabel.h"
#include "Controls/BadgedSegmentedControl.h"
#include "Controls/ColorLabelView.h"
#include "Controls/DragOperationHostView.h"
#include "Controls/DraggableView.h"
#include "Controls/DropdownButton.h"
#include "Controls/DropdownPopoverController.h"
#include "Controls/FileTypeIconService.h"
#include "Controls/GitPointView.h"
#include "Controls/GitPointsView.h"
#include "Controls/ImageView.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Controls/InputEventHandlerTableView.h"
#include "Controls/OpenUrlButton.h"
#include "Controls/TableViewWithDoubleClick.h"
#include "Controls/ThemedLabel.h"
#include "Controls/ThemedLine.h"
#include "Controls/ThemedRecessedPopUpButtonCell.h"
#include "Controls/ThemedScrollViews.h"
#include "Controls/ThemedSplitView.h"
#include "Controls/ThemedTabView.h"
#include "Controls/ThemedView.h"
#include "Controls/ThinProgressIndicator.h"
#include "Extensions/Foundation/FinderColorLabel.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "Platform/NamedImage.h"
#include "Platform/UserDefaults.h"
#include "Screenshot.h"
#include "Services/Theme.h"

namespace {

// Puts a small caption above the control. The stretch of 1 gives the control all the spare height,
// so the caption stays one line high. The box takes over the control and has no parent itself
// until the grid adopts it.
QWidget* titled(const QString& title, QWidget* control) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    layout->addWidget(new SecondaryThemedLabel(title));
    layout->addWidget(control, 1);
    return box;
}

// Each row is a file name whose suffix picks its icon, so "README.md" is looked up as "md". The
// parent owns the model, which therefore lives as long as the window.
QStandardItemModel* listModel(QObject* parent, const QStringList& rows) {
    auto* model = new QStandardItemModel(parent);
    for (const QString& row : rows)
        model->appendRow(new QStandardItem(FileTypeIconService::shared().icon(QFileInfo(row).suffix()), row));
    return model;
}

// A template so that callers get back the view's own type and can go on to call functions such as
// horizontalHeader or setHeaderHidden without a cast.
template <typename View> View* list(View* view, QStandardItemModel* model) {
    view->setModel(model);
    view->setMinimumHeight(90);
    return view;
}

// One window with every shared control, saved as a picture beside the build for a look by eye.
TEST(ControlsScreenshot, WindowWithEachControl) {
    QTemporaryDir folder;
    // Declared before the window so that it outlives the split view, which is given a pointer to
    // it.
    UserDefaults defaults(folder.filePath("defaults.json"));
    // The window lives on the stack and the widgets made with new become its children through the
    // layouts, so they are all deleted with it.
    ThemedView window;
    window.setWindowTitle("Shared controls");
    auto* grid = new QGridLayout(&window);

    auto* header = new HeaderView;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new ThemedLabel("HeaderView with ThemedLabel"));
    headerLayout->addStretch();
    // The last two numbers are the row and column spans: one row, across all four columns.
    grid->addWidget(header, 0, 0, 1, 4);
    grid->addWidget(new ThemedLine, 1, 0, 1, 4);

    auto* container = new TextFieldContainer;
    auto* containerLayout = new QHBoxLayout(container);
    containerLayout->addWidget(new QLineEdit("TextFieldContainer"));
    grid->addWidget(titled("TextFieldContainer", container), 2, 0);

    auto* bordered = new BorderedView;
    bordered->setMinimumSize(120, 30);
    grid->addWidget(titled("BorderedView", bordered), 2, 1);

    auto* progress = new ThinProgressIndicator;
    progress->setFixedHeight(3);
    // The pixel checks at the end rely on this value: they expect paint at 10% and 50% of the
    // width and none at 90%.
    progress->setDoubleValue(60);
    grid->addWidget(titled("ThinProgressIndicator (60%)", progress), 2, 2);

    auto* badge = new BadgeLabel;
    badge->setStringValue("origin/main");
    grid->addWidget(titled("BadgeLabel", badge), 2, 3);

    auto* segments = new BadgedSegmentedControl;
    segments->setSegmentCount(3);
    const Theme& theme = Theme::shared();
    for (int segment = 0; segment < 3; ++segment)
        segments->setImage(NamedImage::image(QStringList{"RevisionIcon", "BranchIcon", "TagIcon"}[segment]),
                           segment);
    segments->setFixedSize(138, 26);
    // One badge of a single digit and one of three show how the badge copes with narrow and wide
    // text; the first segment has none, for comparison.
    segments->setBadge("3", theme.toolbarBadgeColor.color(), 1);
    segments->setBadge("128", theme.toolbarBadgeColor.color(), 2);
    grid->addWidget(titled("BadgedSegmentedControl", segments), 3, 0);

    auto* labels = new QWidget;
    auto* labelsLayout = new QHBoxLayout(labels);
    // Kept because the checks at the end refer to the labels by position: 0 is clean with a
    // colour, 1 is changed with a colour, 2 is changed without one.
    std::vector<ColorLabelView*> colorLabels;
    // The optionals are spelled out because all the pairs in a braced list must have the same
    // type, including the one without a colour.
    for (const auto& [color, dirty] :
         {std::pair{std::optional<QColor>(FinderColorLabel::labelColor(6)), false},
          std::pair{std::optional<QColor>(FinderColorLabel::labelColor(4)), true},
          std::pair{std::optional<QColor>(), true}}) {
        auto* view = new ColorLabelView;
        view->setColor(color);
        view->setDirty(dirty);
        labelsLayout->addWidget(view);
        colorLabels.push_back(view);
    }
    // The empty string asks for the icon of a file without an extension.
    for (const char* extension : {"cpp", "png", "md", ""}) {
        auto* icon = new ImageView;
        icon->setFixedSize(16, 16);
        icon->setImage(FileTypeIconService::shared().icon(extension));
        labelsLayout->addWidget(icon);
    }
    auto* folderIcon = new ImageView;
    folderIcon->setFixedSize(16, 16);
    folderIcon->setImage(FileTypeIconService::shared().folderIcon());
    labelsLayout->addWidget(folderIcon);
    labelsLayout->addStretch();
    grid->addWidget(titled("ColorLabelView and file icons", labels), 3, 1);

    // The result is dereferenced without a check, so the text must remain a valid hash of 40 hex
    // digits.
    const Sha sha = *Sha::fromHexString(QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f901234567"));
    // This one commit is shown twice, alone in the view below and as the first entry of the list
    // beside it.
    const auto commit =
        std::make_shared<Revision>(sha, 1, RevisionHeader{nullptr, QDateTime(), "Fix the parser", false, {}});
    auto* pointView = new GitPointView;
    pointView->setMinimumSize(200, 18);
    pointView->setGitPoint(commit.get());
    grid->addWidget(titled("GitPointView", pointView), 3, 2);

    auto* points = new GitPointsView;
    // One entry each of a commit, a stash, a remote branch and a tag, so the picture shows how the
    // four kinds look next to each other.
    points->setGitPoints(
        {commit,
         std::make_shared<StashRevision>(
             sha, 2, RevisionHeader{nullptr, QDateTime(), "WIP on main", false, {}}, 1, sha, "stash@{0}"),
         std::make_shared<RemoteBranch>(1, "refs/remotes/origin/main", "origin/main", QDateTime(), "origin",
                                        "main"),
         std::make_shared<Tag>(1, "refs/tags/v1.0", "v1.0", QDateTime())});
    points->reloadData();
    points->setMinimumHeight(85);
    grid->addWidget(titled("GitPointsView", points), 3, 3);

    auto* table =
        list(new InputEventHandlerTableView, listModel(&window, {"main.cpp", "README.md", "logo.png"}));
    table->horizontalHeader()->setStretchLastSection(true);
    // The middle one of three rows is selected, which leaves an unselected row on either side for
    // the comparison at the end.
    table->selectRow(1);
    grid->addWidget(titled("InputEventHandlerTableView", table), 4, 0);

    auto* treeModel = new QStandardItemModel(&window);
    auto* work = new QStandardItem(FileTypeIconService::shared().folderIcon(), "Work");
    work->appendRow(new QStandardItem(FileTypeIconService::shared().submoduleIcon(), "tarn"));
    treeModel->appendRow(work);
    treeModel->appendRow(new QStandardItem(FileTypeIconService::shared().folderIcon(), "Home"));
    auto* outline = list(new InputEventHandlerOutlineView, treeModel);
    outline->setHeaderHidden(true);
    // "tarn" lies inside "Work" and would stay out of sight in a collapsed tree.
    outline->expandAll();
    grid->addWidget(titled("InputEventHandlerOutlineView", outline), 4, 1);

    auto* blame = list(new TableViewWithDoubleClick, listModel(&window, {"parser.cpp", "parser.h"}));
    blame->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(titled("TableViewWithDoubleClick", blame), 4, 2);

    auto* popover = new DropdownPopoverController;
    popover->setItems({{"Check out", {}}, {"Merge into current branch", {}}, {"Rebase current branch", {}}});
    popover->reloadData();
    // Comes after the reload, so that the size is worked out from the three items now in the
    // table.
    popover->updateTableSize();
    grid->addWidget(titled("DropdownPopoverController", popover), 4, 3);

    auto* buttons = new QWidget;
    auto* buttonsLayout = new QHBoxLayout(buttons);
    auto* dropdown = new DropdownButton;
    dropdown->setIcon(NamedImage::image(theme.resourceBranch));
    dropdown->setFixedSize(46, 26);
    buttonsLayout->addWidget(dropdown);
    auto* recessed = new ThemedRecessedPopUpButtonCell;
    recessed->setText("All branches");
    recessed->setFixedSize(120, 22);
    // Set by hand, since no pointer rests on the control while the picture is taken.
    recessed->setMouseOver(true);
    buttonsLayout->addWidget(recessed);
    auto* open = new OpenUrlButton("Open help");
    open->setUrl(QStringLiteral("https://example.com/help"));
    buttonsLayout->addWidget(open);
    // Spans columns 0 and 1, so the split view that follows starts at column 2.
    grid->addWidget(titled("DropdownButton, ThemedRecessedPopUpButtonCell, OpenUrlButton", buttons), 5, 0, 1,
                    2);

    auto* split = new ThemedSplitView(Qt::Vertical, nullptr, &defaults);
    auto* drop = new DragOperationHostView;
    auto* dropLayout = new QVBoxLayout(drop);
    dropLayout->addWidget(new ThemedLabel("DragOperationHostView: drop folders here"));
    split->addWidget(drop);
    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    auto* grip = new DraggableView;
    grip->setFixedHeight(6);
    // The grip sits inside the lower pane of the very split view it resizes, so it has to be told
    // which one to act on.
    grip->setTargetSplitView(split);
    lowerLayout->addWidget(new ThemedLabel("DraggableView below resizes the split"));
    lowerLayout->addWidget(grip);
    split->addWidget(lower);
    split->setMinimumHeight(100);
    grid->addWidget(titled("ThemedSplitView", split), 5, 2);

    auto* scroller = new HorizontalScrollView;
    auto* wide = new QWidget;
    auto* wideLayout = new QHBoxLayout(wide);
    for (const char* name : {"main", "feature/graph", "release-2.1", "fix/parser", "docs"}) {
        auto* item = new BadgeLabel;
        item->setStringValue(QString::fromLatin1(name));
        wideLayout->addWidget(item);
    }
    // The row is filled before it is handed over, so its size already accounts for the five
    // badges.
    scroller->setWidget(wide);
    scroller->setFixedHeight(50);
    grid->addWidget(titled("HorizontalScrollView", scroller), 5, 3);

    auto* tabs = new ThemedTabView;
    tabs->addTab(new ThemedLabel("ThemedTabView"), "Summary");
    tabs->addTab(new QWidget, "Files");
    tabs->setMinimumHeight(70);
    // Placed without a caption, as the first page carries the control's name.
    grid->addWidget(tabs, 6, 0, 1, 4);

    // A fixed size keeps the picture's proportions from depending on what the controls ask for.
    window.resize(1180, 640);
    window.show();
    // This renders the window and its children directly instead of copying the screen, so other
    // windows on top cannot spoil the picture.
    const QImage image = window.grab().toImage();
    const QString path = tarn::test::saveScreenshot(image, "controls-screenshot");
    // An empty path means that nothing was saved, and the size check below would have no file to
    // look at.
    ASSERT_FALSE(path.isEmpty());
    // A window of plain background compresses to very little, so a minimum file size catches a
    // picture with hardly anything in it.
    EXPECT_TRUE(QFileInfo(path).size() > 10'000);
    // Not a blank picture: the header strip and the content background differ.
    EXPECT_NE(image.pixelColor(header->geometry().center()),
              image.pixelColor(window.width() - 3, window.height() - 3));

    // Each control paints its state where the layout put it. A point of a widget in the picture:
    const auto at = [&](const QWidget* widget, QPoint point) {
        // Converts the point from the widget's coordinates to the window's, which are also the
        // picture's as long as one pixel of the image stands for one of the window.
        return image.pixelColor(widget->mapTo(&window, point));
    };
    // The bar is filled evenly up to 60% of its width and not beyond.
    const int barWidth = progress->width();
    // The bar is 3 high, so 3 / 2 = 1 picks the middle of rows 0 to 2, away from its edges.
    const int barMiddle = progress->height() / 2;
    EXPECT_EQ(at(progress, {barWidth / 10, barMiddle}), at(progress, {barWidth / 2, barMiddle}));
    EXPECT_NE(at(progress, {barWidth / 2, barMiddle}), at(progress, {barWidth * 9 / 10, barMiddle}));
    // A changed file's label is a dot of its colour (grey without one); a clean one only a ring.
    ASSERT_EQ(colorLabels.size(), 3u);
    const auto centre = [](const QWidget* widget) { return widget->rect().center(); };
    EXPECT_EQ(at(colorLabels[1], centre(colorLabels[1])), *FinderColorLabel::labelColor(4));
    EXPECT_EQ(at(colorLabels[2], centre(colorLabels[2])), QColor(170, 170, 170));
    // The clean label must not have its colour in the middle, yet must have it near the top edge,
    // where y = 1 falls on the ring. Together the two checks tell a ring from a dot.
    EXPECT_NE(at(colorLabels[0], centre(colorLabels[0])), *FinderColorLabel::labelColor(6));
    EXPECT_EQ(at(colorLabels[0], {colorLabels[0]->width() / 2, 1}), *FinderColorLabel::labelColor(6));
    // The selected row stands out from the others.
    const auto rowPoint = [&](int row) {
        // Takes a point 3 pixels in from the cell's right edge, clear of the icon and name at the
        // left, so that background is compared with background. The cell is given in viewport
        // coordinates and has to be mapped to the table before at can map it on to the window.
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        return table->viewport()->mapTo(table, QPoint(cell.right() - 3, cell.center().y()));
    };
    EXPECT_NE(at(table, rowPoint(1)), at(table, rowPoint(0)));
    // Both unselected rows must match, which shows that the difference above comes from the
    // selection and not from a change of shade down the list.
    EXPECT_EQ(at(table, rowPoint(0)), at(table, rowPoint(2)));
}

} // namespace
