#pragma once

// A sidebar row's context menu as a user opens it: a right click on the row titled rowTitle of a group
// (in a folder of the group too, such as a remote's branches), then the item titled itemTitle chosen from
// the menu that opens, with Alt held in the open menu when altHeld (its alternates then show).

#include <optional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"

namespace tarn::test {

// The row of the item titled title below folder, its folders expanded on the way; none when there is none.
inline std::optional<int> sidebarRowTitled(SidebarRows& rows, const FolderSidebarItem& folder,
                                           const QString& title) {
    rows.expandItem(folder);
    for (const SidebarItemPtr& child : folder.children()) {
        if (child->title().trimmed() == title)
            return rows.rowForItem(*child);
        if (const auto* inner = dynamic_cast<const FolderSidebarItem*>(child.get()))
            if (std::optional<int> row = sidebarRowTitled(rows, *inner, title))
                return row;
    }
    return std::nullopt;
}

// Whether the item was there and enabled, and was chosen.
inline bool chooseSidebarMenuItem(SidebarController& sidebar, SidebarGroup groupOfRow,
                                  const QString& rowTitle, const QString& itemTitle, bool altHeld = false) {
    SidebarRows rows(sidebar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const std::optional<int> row = sidebarRowTitled(rows, *sidebar.groupItem(groupOfRow), rowTitle);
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
    if (altHeld) {
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(menu, &altDown);
    }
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
