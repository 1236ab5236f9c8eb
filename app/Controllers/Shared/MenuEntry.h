#pragma once

// A context menu as a plain value: a model of entries (title, key shown, enabled, action, submenu), drawn
// into a QMenu only when one opens, so that the menus of every view are built and tested without widgets.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>

class QMenu;
class QWidget;

struct MenuEntry {
    enum class Kind : uint8_t { item, separator, submenu };

    Kind kind = Kind::item;
    // Shown as it is: an "&" in it is no mnemonic mark.
    QString title;
    // Shown beside the title; the lists' own keys do the work.
    QKeySequence shortcut;
    bool enabled = false;
    // Replaces the entry before it while Alt is held.
    bool alternate = false;
    // Runs when chosen; an entry without one is off.
    std::function<void()> action;
    std::vector<MenuEntry> submenu;
    // A check mark beside the title: none for an item that takes none.
    std::optional<bool> checked;
    // Drawn in place of the title when set (a row of buttons); the entry keeps what the widget acts on.
    std::function<QWidget*(QWidget* parent)> widget;
    std::shared_ptr<void> payload;

    static MenuEntry separator() {
        MenuEntry entry;
        entry.kind = Kind::separator;
        return entry;
    }
    static MenuEntry item(QString title, std::function<void()> action, QKeySequence shortcut = {}) {
        MenuEntry entry;
        entry.title = std::move(title);
        entry.shortcut = std::move(shortcut);
        entry.enabled = action != nullptr;
        entry.action = std::move(action);
        return entry;
    }
    // An item that stays off.
    static MenuEntry off(QString title, QKeySequence shortcut = {}) {
        return item(std::move(title), nullptr, std::move(shortcut));
    }
    static MenuEntry menu(QString title, std::vector<MenuEntry> entries) {
        MenuEntry entry;
        entry.kind = Kind::submenu;
        entry.title = std::move(title);
        entry.enabled = !entries.empty();
        entry.submenu = std::move(entries);
        return entry;
    }
    // Switched off: the action goes, so nothing can run it.
    void disable() {
        enabled = false;
        action = nullptr;
    }
};
using MenuModel = std::vector<MenuEntry>;

// Fills menu (emptied first) from model; with altHeld an alternate entry takes the place of the one
// before it. Separators at either end or next to each other are dropped.
void renderMenu(QMenu& menu, const MenuModel& model, bool altHeld);
// renderMenu with Alt as it is held now, drawn again each time the open menu sees Alt pressed or
// released, so that an alternate shows in place of its entry exactly while Alt is held.
void renderMenuFollowingAlt(QMenu& menu, MenuModel model);
// The entry titled title, searched in submenus too; null when there is none.
const MenuEntry* findMenuEntry(const MenuModel& model, const QString& title);
