/*
 * Turns a fixed list of commands into shortcut entries and answers lookups from it. The table is
 * built on the first call of table() and kept for the life of the program. While it is built, a
 * row's key is either taken as given or passed through linuxKeys, which checks its result against
 * desktopKeys. The lookups by command search that table, while clashes works on whatever entries
 * it is handed.
 */
#include "UI/KeyShortcuts.h"

namespace KeyShortcuts {

namespace {

bool isDesktopKey(const QKeySequence& keys) {
    return desktopKeys().contains(keys);
}

} // namespace

QKeySequence linuxKeys(const QKeySequence& original) {
    if (original.isEmpty())
        return {};
    // Only the first chord counts; later chords of a longer sequence are dropped.
    const QKeyCombination combination = original[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // Shift and the keypad flag carry over unchanged. Other modifiers survive only through the
    // cases below.
    Qt::KeyboardModifiers mapped = modifiers & (Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers & Qt::ControlModifier)
        mapped |= Qt::ControlModifier;
    if (modifiers & Qt::MetaModifier)
        mapped |= Qt::AltModifier;
    // The added Shift keeps Alt apart from Meta on the same key: Meta+X gives Alt+X, Alt+X gives
    // Alt+Shift+X.
    if (modifiers & Qt::AltModifier)
        mapped |= Qt::AltModifier | Qt::ShiftModifier;
    QKeySequence keys(QKeyCombination(mapped, combination.key()));
    // Ctrl+Meta+T maps to Ctrl+Alt+T, which is in the desktop's list, so it ends as
    // Ctrl+Alt+Shift+T. Ctrl+Meta+O maps to Ctrl+Alt+O, which is not listed, and stays so.
    if (isDesktopKey(keys))
        keys = QKeySequence(QKeyCombination(mapped | Qt::ShiftModifier, combination.key()));
    return keys;
}

const QList<QKeySequence>& desktopKeys() {
    static const QList<QKeySequence> keys{
        QKeySequence(QStringLiteral("Ctrl+Alt+T")),
        QKeySequence(QStringLiteral("Ctrl+Alt+L")),
        QKeySequence(QStringLiteral("Ctrl+Alt+Del")),
        QKeySequence(QStringLiteral("Ctrl+Alt+Left")),
        QKeySequence(QStringLiteral("Ctrl+Alt+Right")),
        QKeySequence(QStringLiteral("Ctrl+Alt+Up")),
        QKeySequence(QStringLiteral("Ctrl+Alt+Down")),
        QKeySequence(QStringLiteral("Alt+Tab")),
        QKeySequence(QStringLiteral("Alt+Shift+Tab")),
        QKeySequence(QStringLiteral("Alt+F1")),
        QKeySequence(QStringLiteral("Alt+F2")),
        QKeySequence(QStringLiteral("Alt+F4")),
        QKeySequence(QStringLiteral("Ctrl+Alt+Backspace")),
        QKeySequence(QStringLiteral("Alt+Space")),
    };
    return keys;
}

const std::vector<Entry>& table() {
    static const std::vector<Entry> entries = [] {
        // A given key replaces the mapping of original; second is added after the first key. Both
        // are used as written, without a check against the desktop's keys, and a row with neither
        // original nor given would get an empty first key.
        struct Row {
            Command command;
            const char* name;
            const char* original;
            const char* given = nullptr;
            const char* second = nullptr;
        };
        const Row rows[] = {
            {Command::newWindow, "New Window", "Ctrl+N"},
            {Command::open, "Open", "Ctrl+O"},
            {Command::reopenClosedTab, "Reopen Closed Tab", "Ctrl+Shift+T"},
            {Command::closeTab, "Close Tab", "", "Ctrl+W"},
            {Command::commandPalette, "Command Palette", "Ctrl+Shift+O"},
            {Command::preferences, "Preferences", "Ctrl+,"},
            {Command::quit, "Quit", "", "Ctrl+Q"},
            {Command::commitView, "Commit View", "Ctrl+1"},
            {Command::allCommits, "All Commits", "Ctrl+2"},
            {Command::commitDetails, "Commit Details", "Ctrl+Shift+1"},
            {Command::commitChanges, "Commit Changes", "Ctrl+Shift+2"},
            {Command::commitFileTree, "Commit File Tree", "Ctrl+Shift+3"},
            {Command::goToHead, "Go to HEAD", "Ctrl+0"},
            {Command::fetch, "Fetch", "Ctrl+Shift+F"},
            {Command::pull, "Pull", "Ctrl+Shift+P"},
            {Command::push, "Push", "Ctrl+Shift+U"},
            {Command::newBranch, "New Branch", "Ctrl+Shift+B"},
            {Command::newTag, "New Tag", "Ctrl+Shift+G"},
            {Command::saveStash, "Save Stash", "Ctrl+Shift+H"},
            {Command::refresh, "Refresh", "", "F5", "Ctrl+R"},
            {Command::openInTerminal, "Open in Terminal", "Ctrl+Meta+T"},
            {Command::showInFileManager, "Show in File Manager", "Ctrl+Meta+O"},
            {Command::copy, "Copy", "Ctrl+C"},
            {Command::find, "Find", "Ctrl+F"},
            {Command::findNext, "Find Next", "Ctrl+G", nullptr, "F3"},
            {Command::findPrevious, "Find Previous", "", "Shift+F3"},
        };
        std::vector<Entry> made;
        for (const Row& row : rows) {
            // Entry keeps the bare pointers; they stay valid after rows is gone because they point
            // at string literals.
            Entry entry{row.command, row.name, row.original, {}};
            if (row.given)
                entry.keys.push_back(QKeySequence(QString::fromLatin1(row.given)));
            else
                entry.keys.push_back(linuxKeys(QKeySequence(QString::fromLatin1(row.original))));
            if (row.second)
                entry.keys.push_back(QKeySequence(QString::fromLatin1(row.second)));
            made.push_back(std::move(entry));
        }
        return made;
    }();
    return entries;
}

// The first entry for command wins; a command that is not in the table gives an empty list.
QList<QKeySequence> keys(Command command) {
    for (const Entry& entry : table()) {
        if (entry.command == command)
            return entry.keys;
    }
    return {};
}

QKeySequence shownKey(Command command) {
    // value(0) gives an empty sequence for an empty list, where indexing would be out of range.
    return keys(command).value(0);
}

// Compares each entry with the later ones only, so no pair appears twice or mirrored. Keys must be
// equal as whole sequences, and two empty ones count as equal too.
std::vector<std::pair<Command, Command>> clashes(const std::vector<Entry>& entries) {
    std::vector<std::pair<Command, Command>> found;
    for (std::size_t first = 0; first < entries.size(); ++first) {
        for (std::size_t second = first + 1; second < entries.size(); ++second) {
            for (const QKeySequence& key : entries[first].keys) {
                if (entries[second].keys.contains(key)) {
                    found.emplace_back(entries[first].command, entries[second].command);
                    // One shared key is enough: entries that share both F5 and Ctrl+R are still
                    // reported as one pair.
                    break;
                }
            }
        }
    }
    return found;
}

} // namespace KeyShortcuts
