#pragma once

// A sidebar row's context menu as a user opens it: a right click on the row titled rowTitle of a group,
// then the item titled itemTitle chosen from the menu that opens.

#include <optional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"

namespace tarn::test {

// Whether the item was there and enabled, and was chosen.
inline bool chooseSidebarMenuItem(SidebarController& sidebar, SidebarGroup groupOfRow, const QString& rowTitle,
                                  const QString& itemTitle) {
    SidebarRows rows(sidebar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const auto& group = sidebar.groupItem(groupOfRow);
    rows.expandItem(*group);
    std::optional<int> row;
    for (const SidebarItemPtr& child : group->children())
        if (child->title().trimmed() == rowTitle)
            row = rows.rowForItem(*child);
    EXPECT_TRUE(row) << rowTitle.toStdString();
    if (!row)
        return false;
    QWidget* viewport = outline.viewport();
    const QPoint at = outline.visualRect(itemAtRow(outline, *row)).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    for (QMenu* shown : outline.findChildren<QMenu*>())
        if (shown->isVisible())
            menu = shown;
    EXPECT_TRUE(menu);
    if (!menu)
        return false;
    QAction* chosen = nullptr;
    for (QAction* item : menu->actions())
        if (item->text() == itemTitle)
            chosen = item;
    EXPECT_TRUE(chosen && chosen->isEnabled()) << itemTitle.toStdString();
    const bool choosable = chosen && chosen->isEnabled();
    if (choosable)
        chosen->trigger();
    menu->close();
    return choosable;
}

} // namespace tarn::test
