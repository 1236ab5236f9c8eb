#pragma once

// The keyboard shortcuts of the main menu and the toolbar's menus, in one table. The commands were first
// given keys with the modifiers of another desktop, where Command and Control are two keys; here Super
// belongs to the desktop, so the table maps each original key to the Linux one: Command becomes Ctrl,
// Control becomes Alt, and a result that the desktop keeps for itself (Ctrl+Alt+T opens a terminal on
// GNOME and KDE) takes Shift as well. A few commands follow the Linux conventions outright: Ctrl+W closes
// the tab, Ctrl+Q quits, F5 and Ctrl+R refresh.

#include <vector>

#include <QKeySequence>
#include <QList>

namespace KeyShortcuts {

enum class Command {
    newWindow,
    open,
    reopenClosedTab,
    closeTab,
    commandPalette,
    preferences,
    quit,
    commitView,
    allCommits,
    commitDetails,
    commitChanges,
    commitFileTree,
    goToHead,
    fetch,
    pull,
    push,
    newBranch,
    newTag,
    saveStash,
    refresh,
    openInTerminal,
    showInFileManager,
    copy,
    find,
    findNext,
    findPrevious,
};

struct Entry {
    Command command;
    // The command's name, for messages.
    const char* name;
    // The key as the other desktop wrote it ("Meta" is its Control key, "Ctrl" its Command key); empty
    // for a key of the Linux conventions.
    const char* original;
    // The Linux keys; the first is the one that menus show.
    QList<QKeySequence> keys;
};

// Every command with keys.
const std::vector<Entry>& table();
// The Linux keys of command; the first is shown in menus.
QList<QKeySequence> keys(Command command);
// The key that menus show for command (a context menu shows the key of the main menu's item).
QKeySequence shownKey(Command command);
// The modifier rule applied to one key of the other desktop.
QKeySequence linuxKeys(const QKeySequence& original);
// Keys that Linux desktops take before any application sees them.
const QList<QKeySequence>& desktopKeys();
// Pairs of commands that share a key; none in a sound table.
std::vector<std::pair<Command, Command>> clashes(const std::vector<Entry>& entries);

} // namespace KeyShortcuts
