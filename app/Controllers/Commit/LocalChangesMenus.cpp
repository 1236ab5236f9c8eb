#include "Controllers/Commit/LocalChangesMenus.h"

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

namespace LocalChangesTexts {

LocalChangesConfirmation discardFiles(int count) {
    return {
        QStringLiteral("Do you want to discard all your changes in the selected files?"),
        QStringLiteral("All uncommitted changes will be lost."),
        {count == 1 ? QStringLiteral("Discard") : QStringLiteral("Discard Changes in %1 Files").arg(count),
         QStringLiteral("Cancel")}};
}

LocalChangesConfirmation discardLines(int count) {
    return {QStringLiteral("Do you want to discard the changes in the selected lines?"),
            QStringLiteral("You can't undo this action."),
            {count >= 2 ? QStringLiteral("Discard %1 Lines").arg(count) : QStringLiteral("Discard Line"),
             QStringLiteral("Cancel")}};
}

QString stageJobName(bool unstage, qsizetype count) {
    return (unstage ? QStringLiteral("Unstage ") : QStringLiteral("Stage ")) + QString::number(count) +
           (count < 2 ? QStringLiteral(" File") : QStringLiteral(" Files"));
}

QString stashTitle(qsizetype count) {
    return QStringLiteral("Stash ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" File\u2026") : QStringLiteral(" Files\u2026"));
}

} // namespace LocalChangesTexts
