#include "Controllers/Shared/MenuEntry.h"

#include <QAction>
#include <QMenu>
#include <QWidgetAction>

namespace {

void fill(QMenu& menu, const MenuModel& model, bool altHeld) {
    std::vector<const MenuEntry*> shown;
    for (size_t i = 0; i < model.size(); ++i) {
        const MenuEntry& entry = model[i];
        const bool replacedByNext = i + 1 < model.size() && model[i + 1].alternate;
        if (entry.alternate ? !altHeld : (altHeld && replacedByNext))
            continue;
        if (entry.kind == MenuEntry::Kind::separator &&
            (shown.empty() || shown.back()->kind == MenuEntry::Kind::separator))
            continue;
        shown.push_back(&entry);
    }
    while (!shown.empty() && shown.back()->kind == MenuEntry::Kind::separator)
        shown.pop_back();
    for (const MenuEntry* entry : shown) {
        switch (entry->kind) {
        case MenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::submenu: {
            QMenu* submenu = menu.addMenu(entry->title);
            fill(*submenu, entry->submenu, altHeld);
            submenu->menuAction()->setEnabled(entry->enabled && !entry->submenu.empty());
            break;
        }
        case MenuEntry::Kind::item: {
            if (entry->widget) {
                auto* row = new QWidgetAction(&menu);
                row->setDefaultWidget(entry->widget(&menu));
                menu.addAction(row);
                break;
            }
            QAction* action = menu.addAction(entry->title);
            if (entry->checked) {
                action->setCheckable(true);
                action->setChecked(*entry->checked);
            }
            action->setShortcut(entry->shortcut);
            // The lists handle the keys; the menu only shows them.
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setEnabled(entry->enabled && entry->action);
            if (entry->enabled && entry->action)
                QObject::connect(action, &QAction::triggered, &menu, [run = entry->action] { run(); });
            break;
        }
        }
    }
}

} // namespace

void renderMenu(QMenu& menu, const MenuModel& model, bool altHeld) {
    menu.clear();
    fill(menu, model, altHeld);
}

const MenuEntry* findMenuEntry(const MenuModel& model, const QString& title) {
    for (const MenuEntry& entry : model) {
        if (entry.kind != MenuEntry::Kind::separator && entry.title == title)
            return &entry;
        if (const MenuEntry* inner = findMenuEntry(entry.submenu, title))
            return inner;
    }
    return nullptr;
}
