/*
 * Fills a menu with a hidden title action and three checkable layout actions. The tick is worked
 * out once, from the layout stored at the time of filling, and choosing an item only writes the
 * raw value of its mode to the settings.
 */
#include "Controllers/Shared/FileListLayoutItems.h"

#include <utility>

#include <QMenu>

#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

void addFileListLayoutItems(QMenu& menu, UserDefaults& defaults) {
    auto* title = new MenuItemWithActionHandler(
        QString(), true, QString(), [] {}, &menu);
    title->setVisible(false);
    menu.addAction(title);

    using Mode = ChangedFileOutlineView::LayoutMode;
    const Mode current = ChangedFileOutlineView::storedLayoutMode(defaults);
    const std::pair<const char*, Mode> layouts[] = {
        {"View as Tree", Mode::tree},
        {"View as List", Mode::list},
        {"View as Combined List", Mode::combinedList},
    };
    for (const auto& [text, mode] : layouts) {
        // The lambda copies mode because the layouts array is local and gone by the time an item
        // is chosen; of defaults it keeps just the address.
        auto* item = new MenuItemWithActionHandler(
            QString::fromLatin1(text), true, QString(),
            [defaults = &defaults, mode = mode] {
                defaults->set(Settings::fileListLayout, ChangedFileOutlineView::rawValue(mode));
            },
            &menu);
        item->setCheckable(true);
        item->setChecked(mode == current);
        menu.addAction(item);
    }
}
