#pragma once

// One row for each action of a repository tab: its title and keys as the main menu shows them, the other
// words a surface shows for it where that surface names it otherwise, and the traits the tab's enabling
// reads. The main menu, the palette, the toolbar, the tab's menus and the tab itself read these rows, so
// that an action is described in one place; what carries it out is the handler its command installs
// (TabActionHandlers::set).

#include <optional>

#include <QKeySequence>
#include <QList>
#include <QString>

#include "Controllers/Shared/TabAction.h"
#include "UI/KeyShortcuts.h"

struct TabActionRow {
    TabAction action;
    // The title of its main menu item, which the palette and the tab's menus show too.
    const char* title;
    // The command of the key table whose keys it takes; none for an action without keys of its own.
    std::optional<KeyShortcuts::Command> keys = std::nullopt;
    // The platform's standard keys, for an action that takes those (Paste).
    QKeySequence::StandardKey standardKeys = QKeySequence::UnknownKey;
    // It does nothing unless the tab shows a repository.
    bool needsRepository = false;
    // It is off while the tab shows the repository manager.
    bool disabledForRepositoryManager = false;
    // Alt (or the menu item's Alt alternate) runs it without its dialog.
    bool hasQuickVariant = false;
    // The palette offers it (while it is enabled).
    bool inPalette = false;
    // The palette's name of it, where that is not the title.
    const char* paletteTitle = nullptr;
    // The toolbar's label, tooltip or menu item of it, where that is not the title.
    const char* toolbarTitle = nullptr;
};

// The row of action.
const TabActionRow& tabActionRow(TabAction action);
// Every row, in the actions' declaration order.
const QList<TabActionRow>& tabActionRows();

// The row's title, keys, and the palette's and toolbar's words.
QString tabActionTitle(TabAction action);
QList<QKeySequence> tabActionKeys(TabAction action);
QString tabActionPaletteTitle(TabAction action);
QString tabActionToolbarTitle(TabAction action);
