/*
 * Checks a dropdown list, a button with a small menu part and a recessed popup cell as real
 * widgets. For the list the order is setItems(), reloadData(), updateTableSize(); after that a
 * click on a row hands the row's item to the delegate. The cell needs no mouse events: its title
 * colours follow from hover, checked state and background style, and are compared with the shared
 * theme.
 */
#include <QHeaderView>
#include <QPointer>

#include <gtest/gtest.h>

#include "Controls/DropdownButton.h"
#include "Controls/DropdownPopoverController.h"
#include "Controls/InputEventHandlerTableView.h"
#include "Controls/ThemedRecessedPopUpButtonCell.h"
#include "Services/Theme.h"
#include "WidgetEvents.h"

namespace {

// The item arrives by reference, so its title and object are copied; both vectors grow together
// and share their indexes.
class Chooser : public QObject, public DropdownPopoverController::Delegate {
public:
    void didSelectItem(const DropdownPopoverController::Item& item) override {
        chosen.push_back(item.title);
        payloads.push_back(item.object);
    }
    std::vector<QString> chosen;
    std::vector<QVariant> payloads;
};

// Titles repeat one letter, a for row 0 and b for row 1, starting over after z, so a title tells
// its row. The object carries the index itself, and titleLength serves the width cases.
std::vector<DropdownPopoverController::Item> items(int count, int titleLength = 4) {
    std::vector<DropdownPopoverController::Item> result;
    for (int index = 0; index < count; ++index)
        result.push_back({QString(titleLength, QLatin1Char('a' + index % 26)), index});
    return result;
}

TEST(DropdownPopoverController, SizesTheListByItsItems) {
    DropdownPopoverController controller;
    // Taken from the table, so that the expected heights hold whatever row height it uses.
    const int rowHeight = controller.tableView()->verticalHeader()->defaultSectionSize();
    struct Case {
        int count;
        int titleLength;
        int height;
        int width;
    };
    // Height is the rows times the row height plus 7, with at most 5 rows counted: 8 items are as
    // high as 5. Width stays between 200 and 500: 40 characters give 280, 10 stay at 200 and 100
    // stop at 500. Without items the 7 remain.
    for (const Case& row :
         {Case{3, 10, 3 * rowHeight + 7, 200}, Case{8, 4, 5 * rowHeight + 7, 200},
          Case{1, 100, rowHeight + 7, 500}, Case{2, 40, 2 * rowHeight + 7, 280}, Case{0, 0, 7, 200}}) {
        controller.setItems(items(row.count, row.titleLength));
        controller.reloadData();
        controller.updateTableSize();
        EXPECT_EQ(controller.tableViewHeight(), row.height) << row.count;
        EXPECT_EQ(controller.tableViewWidth(), row.width) << row.titleLength;
        EXPECT_EQ(controller.tableView()->size(), QSize(row.width, row.height));
        EXPECT_EQ(controller.tableView()->model()->rowCount(), row.count);
    }
}

TEST(DropdownPopoverController, AClickReportsItsItemAndSelectsNothing) {
    DropdownPopoverController controller;
    auto* chooser = new Chooser;
    controller.setDropdownPopoverControllerDelegate(chooser);
    controller.setItems(items(4));
    controller.reloadData();
    controller.updateTableSize();
    controller.show();
    InputEventHandlerTableView* table = controller.tableView();
    // visualRect() answers in viewport coordinates, which is why the clicks go to the viewport and
    // not to the table.
    const auto rowPoint = [&](int row) { return table->visualRect(table->model()->index(row, 0)).center(); };

    tarn::test::WidgetEvents events;
    events.click(table->viewport(), rowPoint(2));
    EXPECT_EQ(chooser->chosen, std::vector<QString>{"cccc"});
    EXPECT_EQ(chooser->payloads.front().toInt(), 2);
    EXPECT_FALSE(table->selectionModel()->hasSelection());

    // The second click of a double click is the table's own.
    events.pause();
    events.doubleClick(table->viewport(), rowPoint(1));
    // A double click adds one entry and not two.
    EXPECT_EQ(chooser->chosen, (std::vector<QString>{"cccc", "bbbb"}));

    // The controller still has this delegate set. The next click must reach nobody, and the getter
    // must give null instead of the old pointer.
    delete chooser;
    events.pause();
    events.click(table->viewport(), rowPoint(0));
    EXPECT_EQ(controller.dropdownPopoverControllerDelegate(), nullptr);
}

TEST(DropdownButton, HasANarrowMenuPartAtItsRightEdge) {
    DropdownButton button;
    button.resize(50, 26);
    button.show();
    DropdownButton::PopUpButton* part = button.dropdownButton();
    ASSERT_TRUE(part);
    // The part takes the last 14 of the 50 pixels, hence x 36, over the full height.
    EXPECT_EQ(part->geometry(), QRect(36, 0, 14, 26));
    ASSERT_TRUE(part->menu());
    EXPECT_TRUE(part->menu()->actions().isEmpty());
    EXPECT_EQ(part->popupMode(), QToolButton::InstantPopup);
    EXPECT_FALSE(part->triangleImage().isNull());

    int clicks = 0;
    QObject::connect(&button, &QToolButton::clicked, [&] { ++clicks; });
    tarn::test::WidgetEvents events;
    // x 10 lies left of the menu part, so the press belongs to the button itself.
    events.click(&button, QPoint(10, 13));
    EXPECT_EQ(clicks, 1);
}

TEST(ThemedRecessedPopUpButtonCell, TitleColoursFollowHoverStateAndBackground) {
    const Theme& theme = Theme::shared();
    ThemedRecessedPopUpButtonCell cell;
    // A button that is not checkable ignores setChecked(), and the last colour check would then
    // test nothing.
    cell.setCheckable(true);
    const auto normal = cell.normalTitleAttributes();
    EXPECT_EQ(normal.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(normal.font.pixelSize(), 13);
    EXPECT_EQ(normal.font.weight(), QFont::Medium);
    EXPECT_EQ(normal.color, theme.recessedButtonHoveredTextColor.resolve(&cell));

    cell.setBackgroundStyle(ThemedRecessedPopUpButtonCell::BackgroundStyle::emphasized);
    // The emphasized background changes the normal title only; the hovered one keeps its colour.
    EXPECT_EQ(cell.normalTitleAttributes().color, theme.tableViewSelectedTextColor.resolve(&cell));
    EXPECT_EQ(cell.hoveredTitleAttributes().color, theme.recessedButtonHoveredTextColor.resolve(&cell));

    cell.setMouseOver(true);
    EXPECT_EQ(cell.currentTitleAttributes().color, cell.hoveredTitleAttributes().color);
    // The mouse still counts as over the cell, so this shows that the checked state wins over
    // hover.
    cell.setChecked(true);
    EXPECT_EQ(cell.currentTitleAttributes().color, cell.normalTitleAttributes().color);

    QFont own;
    own.setPixelSize(11);
    cell.setFont(own);
    EXPECT_EQ(cell.normalTitleAttributes().font.pixelSize(), 11);
}

} // namespace
