/*
 * Draws a menu model into a QMenu and redraws it as Alt goes down or up. fill picks the entries to
 * show, then creates their actions and calls itself for submenus. renderMenu empties the menu and
 * fills it once, while renderMenuFollowingAlt leaves an AltFollower on the menu that keeps a copy
 * of the model and calls renderMenu on each change of Alt.
 */
#include "Controllers/Shared/MenuEntry.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidgetAction>

#include "Extensions/Cocoa/MenuExtensions.h"

namespace {

void fill(QMenu& menu, const MenuModel& model, bool altHeld) {
    std::vector<const MenuEntry*> shown;
    for (size_t i = 0; i < model.size(); ++i) {
        const MenuEntry& entry = model[i];
        const bool replacedByNext = i + 1 < model.size() && model[i + 1].alternate;
        // For A followed by an alternate B, B is skipped while Alt is up and A while it is held.
        // An entry with no alternate after it shows in both states.
        if (entry.alternate ? !altHeld : (altHeld && replacedByNext))
            continue;
        // Judged against the entries kept so far rather than the model, so a separator that comes
        // first or meets another only because an entry was hidden goes too.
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
            QMenu* submenu = menu.addMenu(literalMenuTitle(entry->title));
            fill(*submenu, entry->submenu, altHeld);
            submenu->menuAction()->setEnabled(entry->enabled && !entry->submenu.empty());
            break;
        }
        case MenuEntry::Kind::item: {
            if (entry->widget) {
                // A widget row takes nothing else from its entry: title, shortcut, enabled state
                // and action are not applied to it.
                auto* row = new QWidgetAction(&menu);
                row->setDefaultWidget(entry->widget(&menu));
                menu.addAction(row);
                break;
            }
            QAction* action = menu.addAction(literalMenuTitle(entry->title));
            if (entry->checked) {
                action->setCheckable(true);
                action->setChecked(*entry->checked);
            }
            action->setShortcut(entry->shortcut);
            action->setShortcutVisibleInContextMenu(!entry->shortcut.isEmpty());
            // The lists handle the keys; the menu only shows them.
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setEnabled(entry->enabled && entry->action);
            // The connection holds its own copy of the function, so the action does not need the
            // model to outlive this call.
            if (entry->enabled && entry->action)
                QObject::connect(action, &QAction::triggered, &menu, [run = entry->action] { run(); });
            break;
        }
        }
    }
}

// Draws its menu's model again when the menu sees Alt pressed or released.
class AltFollower : public QObject {
public:
    // Being a child of the menu, the follower is deleted with it. Alt is queried directly because
    // it may already be down before the menu receives its first key event.
    AltFollower(QMenu& menu, MenuModel model)
        : QObject(&menu)
        , menu_(menu)
        , model_(std::move(model))
        , held_(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) {
        renderMenu(menu_, model_, held_);
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        if (static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Alt)
            return false;
        const bool held = event->type() == QEvent::KeyPress;
        // A held key repeats its press events; only a real change redraws the menu.
        if (held != held_) {
            held_ = held;
            renderMenu(menu_, model_, held_);
        }
        // Returning false leaves the key to the menu's own handling.
        return false;
    }

private:
    QMenu& menu_;
    MenuModel model_;
    bool held_;
};

} // namespace

void renderMenu(QMenu& menu, const MenuModel& model, bool altHeld) {
    menu.clear();
    fill(menu, model, altHeld);
}

void renderMenuFollowingAlt(QMenu& menu, MenuModel model) {
    // A menu filled again follows its new model only.
    const QObjectList children = menu.children();
    // Loops over a copy of the child list, because deleting a follower removes it from the menu's
    // own list.
    for (QObject* child : children)
        if (auto* earlier = dynamic_cast<AltFollower*>(child))
            delete earlier;
    new AltFollower(menu, std::move(model));
}

// Searches depth first, an entry before its submenu, and returns the first match. The pointer
// leads into model and is valid only while model is alive and unchanged.
const MenuEntry* findMenuEntry(const MenuModel& model, const QString& title) {
    for (const MenuEntry& entry : model) {
        if (entry.kind != MenuEntry::Kind::separator && entry.title == title)
            return &entry;
        if (const MenuEntry* inner = findMenuEntry(entry.submenu, title))
            return inner;
    }
    return nullptr;
}
