// The one table of keyboard shortcuts: the other desktop's modifiers mapped to Linux ones, no key twice,
// none that the desktop takes, and the Linux conventions for closing, quitting and refreshing.

#include <gtest/gtest.h>

#include "UI/KeyShortcuts.h"

namespace {

using KeyShortcuts::Command;

QString text(const QKeySequence& keys) {
    return keys.toString(QKeySequence::PortableText);
}

TEST(KeyShortcuts, TheModifierRuleGivesLinuxKeys) {
    const struct {
        const char* original;
        const char* expected;
    } cases[] = {
        {"Ctrl+N", "Ctrl+N"},
        {"Ctrl+Shift+F", "Ctrl+Shift+F"},
        // The other desktop's Control key ("Meta" in its key texts) becomes Alt.
        {"Ctrl+Meta+O", "Ctrl+Alt+O"},
        // Ctrl+Alt+T opens a terminal on the desktop: Shift joins.
        {"Ctrl+Meta+T", "Ctrl+Alt+Shift+T"},
        // Its Option key becomes Alt with Shift, so that it never meets a menu's Alt mnemonic.
        {"Ctrl+Alt+K", "Ctrl+Alt+Shift+K"},
        {"F5", "F5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyShortcuts::linuxKeys(QKeySequence(QString::fromLatin1(c.original))),
                  QKeySequence(QString::fromLatin1(c.expected)))
            << c.original << " gave "
            << text(KeyShortcuts::linuxKeys(QKeySequence(QString::fromLatin1(c.original)))).toStdString();
}

TEST(KeyShortcuts, NoKeyIsTakenTwiceOrByTheDesktopAndNoneUsesSuper) {
    const auto& table = KeyShortcuts::table();
    EXPECT_TRUE(KeyShortcuts::clashes(table).empty());
    for (const KeyShortcuts::Entry& entry : table) {
        ASSERT_FALSE(entry.keys.isEmpty()) << entry.name;
        for (const QKeySequence& keys : entry.keys) {
            EXPECT_FALSE(keys[0].keyboardModifiers() & Qt::MetaModifier) << entry.name;
            EXPECT_FALSE(KeyShortcuts::desktopKeys().contains(keys)) << entry.name;
        }
    }
    // The check finds a clash when there is one.
    std::vector<KeyShortcuts::Entry> clashing = table;
    clashing.push_back({Command::quit, "Another Quit", "", {QKeySequence(QStringLiteral("Ctrl+W"))}});
    const auto found = KeyShortcuts::clashes(clashing);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, Command::closeTab);
}

TEST(KeyShortcuts, TheLinuxConventions) {
    const struct {
        Command command;
        QStringList keys;
    } cases[] = {
        {Command::closeTab, {"Ctrl+W"}},
        {Command::quit, {"Ctrl+Q"}},
        {Command::refresh, {"F5", "Ctrl+R"}},
        {Command::openInTerminal, {"Ctrl+Alt+Shift+T"}},
        {Command::showInFileManager, {"Ctrl+Alt+O"}},
        {Command::newWindow, {"Ctrl+N"}},
        {Command::findNext, {"Ctrl+G", "F3"}},
        {Command::findPrevious, {"Shift+F3"}},
    };
    for (const auto& c : cases) {
        QList<QKeySequence> expected;
        for (const QString& keys : c.keys)
            expected.push_back(QKeySequence(keys));
        EXPECT_EQ(KeyShortcuts::keys(c.command), expected) << int(c.command);
    }
}

} // namespace
