/*
 * Types into a real command field and checks what its delegate is told, using a recorder that logs
 * each callback by name. The fixture attaches the recorder, then shows and focuses the field,
 * because the key presses go to its inner query editor. Tests set a command directly, feed its
 * arguments through completeArgument and compare the log, the badge titles and the placeholder.
 * Set-up steps can log events too, so a test that compares the log clears it just before the
 * action it measures.
 */
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "Controls/BadgeLabel.h"
#include "Controls/CommandTextField.h"
#include "Controls/NSColorHelper.h"
#include "WidgetTestSupport.h"

namespace {

// All callbacks share one list, so a test can check their order as well as their number. The
// arguments of each run are kept apart, since an event name alone cannot show them.
struct Palette : CommandTextFieldDelegate {
    QStringList events;
    QList<QVariantList> runs;
    void commandTextDidChange() override { events.append(QStringLiteral("changed")); }
    void refreshCommandList() override { events.append(QStringLiteral("refresh")); }
    void runCommand(const QVariantList& arguments) override {
        events.append(QStringLiteral("run"));
        runs.append(arguments);
    }
    void selectPreviousItem() override { events.append(QStringLiteral("previous")); }
    void selectNextItem() override { events.append(QStringLiteral("next")); }
};

// Every argument gets the branch type, so tests vary only the names and how many there are. An
// empty list gives a command that needs no input.
CommandDescriptor command(const QString& name, const QStringList& arguments) {
    CommandDescriptor descriptor;
    descriptor.name = name;
    for (const QString& argument : arguments)
        descriptor.arguments.append({argument, CommandDescriptor::ArgumentType::branch, std::nullopt});
    return descriptor;
}

class CommandTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        field.setCommandTextFieldDelegate(&palette);
        field.resize(500, 40);
        // A fatal failure here keeps the test body from running, so key presses never go to an
        // unfocused field.
        ASSERT_TRUE(tarn::test::showWithFocus(&field, field.queryTextField()));
    }
    // Detached before the members are destroyed, so nothing the field does while it is torn down
    // can reach the recorder.
    void TearDown() override { field.setCommandTextFieldDelegate(nullptr); }
    QString placeholder() const { return field.queryTextField()->placeholderText(); }

    // Declared before the field, so it is destroyed after it: the field is given a pointer to it.
    Palette palette;
    CommandTextField field;
};

TEST_F(CommandTextFieldTest, CommandWithoutArgumentsRunsAtOnce) {
    EXPECT_EQ(placeholder(), QStringLiteral("Command"));
    QTest::keyClicks(field.queryTextField(), QStringLiteral("term"));
    // Typing "term" has logged changes of its own, which must not count below.
    palette.events.clear();
    field.setCommandDescriptor(command(QStringLiteral("Terminal"), {}));
    // The run is reported before the refresh. By then the command is dropped and the typed "term"
    // is erased, leaving the field ready for another command.
    EXPECT_EQ(palette.events, (QStringList{"run", "refresh"}));
    // One run with an empty argument list, which is not the same as no run at all.
    EXPECT_EQ(palette.runs, (QList<QVariantList>{QVariantList()}));
    EXPECT_FALSE(field.commandDescriptor());
    EXPECT_EQ(field.queryTextField()->text(), QString());
    EXPECT_EQ(placeholder(), QStringLiteral("Command"));
    EXPECT_TRUE(field.badgeTitles().isEmpty());
}

TEST_F(CommandTextFieldTest, ArgumentsBecomeBadgesUntilTheLastRunsTheCommand) {
    field.setCommandDescriptor(command(QStringLiteral("Merge"), {"branch to merge", "target"}));
    EXPECT_EQ(field.badgeTitles(), QStringList{"Merge"});
    // The placeholder names the argument being waited for, and moves on to "target" once the first
    // is completed.
    EXPECT_EQ(placeholder(), QStringLiteral("branch to merge"));
    EXPECT_EQ(field.currentArgument()->name, QStringLiteral("branch to merge"));
    field.completeArgument(QStringLiteral("feature"), QStringLiteral("feature"));
    EXPECT_EQ(field.badgeTitles(), (QStringList{"Merge", "feature"}));
    EXPECT_EQ(placeholder(), QStringLiteral("target"));
    palette.events.clear();
    field.completeArgument(QStringLiteral("main"), QStringLiteral("main"));
    // Completing the last argument logs the run alone, with no refresh after it, unlike a command
    // without arguments.
    EXPECT_EQ(palette.events, QStringList{"run"});
    EXPECT_EQ(palette.runs, (QList<QVariantList>{{QStringLiteral("feature"), QStringLiteral("main")}}));
    // The final value "main" gets no badge, and the command stays in the field after the run.
    EXPECT_EQ(field.badgeTitles(), (QStringList{"Merge", "feature"}));
    // The badges stand before the query field.
    QApplication::processEvents();
    // Positions are read only after pending events are handled, since the layout may not have
    // placed the new badges before that.
    const QList<QWidget*> badges = field.badges();
    ASSERT_EQ(badges.size(), 2);
    EXPECT_LT(badges[0]->geometry().left(), badges[1]->geometry().left());
    auto* badge = dynamic_cast<BadgeLabel*>(badges[1]);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->backgroundColor(), NSColorHelper::badgeGray());
    EXPECT_EQ(badge->fontAttributes().foregroundColor, QColor(Qt::white));
    EXPECT_DOUBLE_EQ(badge->fontAttributes().font.pointSizeF(), CommandTextField::kBadgeFontSize);
    EXPECT_EQ(badge->fontAttributes().font.weight(), QFont::Light);
    EXPECT_LT(badges[1]->geometry().right(), field.queryTextField()->geometry().left());
}

TEST_F(CommandTextFieldTest, BackspaceWalksBackOneBadgeAtATime) {
    field.setCommandDescriptor(command(QStringLiteral("Merge"), {"branch to merge", "target"}));
    field.completeArgument(QStringLiteral("feature"), QStringLiteral("feature"));
    // Two letters mean two presses to empty the query; only the third press may touch a badge.
    QTest::keyClicks(field.queryTextField(), QStringLiteral("ma"));
    palette.events.clear();
    // With text, Backspace deletes a character and keeps the badges.
    QTest::keyClick(field.queryTextField(), Qt::Key_Backspace);
    EXPECT_EQ(field.queryTextField()->text(), QStringLiteral("m"));
    EXPECT_EQ(field.badgeTitles(), (QStringList{"Merge", "feature"}));
    // This press deletes the "m". Emptying the query must not take a badge along in the same
    // press.
    QTest::keyClick(field.queryTextField(), Qt::Key_Backspace);
    EXPECT_EQ(field.badgeTitles(), (QStringList{"Merge", "feature"}));
    palette.events.clear();
    // In an empty query it removes the last argument and restores its name.
    QTest::keyClick(field.queryTextField(), Qt::Key_Backspace);
    EXPECT_EQ(field.badgeTitles(), QStringList{"Merge"});
    EXPECT_TRUE(field.completedArguments().isEmpty());
    EXPECT_EQ(placeholder(), QStringLiteral("branch to merge"));
    EXPECT_EQ(palette.events, QStringList{"refresh"});
    // Then the command itself.
    QTest::keyClick(field.queryTextField(), Qt::Key_Backspace);
    EXPECT_TRUE(field.badgeTitles().isEmpty());
    EXPECT_FALSE(field.commandDescriptor());
    EXPECT_EQ(placeholder(), QStringLiteral("Command"));
    // Nothing left to remove.
    QTest::keyClick(field.queryTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(field.commandDescriptor());
}

TEST_F(CommandTextFieldTest, ArrowsMoveThePaletteSelectionNotTheCursor) {
    QTest::keyClicks(field.queryTextField(), QStringLiteral("abc"));
    // In the middle of the text a jump to either end would show; at an end, a jump to that same
    // end would go unnoticed.
    field.queryTextField()->setCursorPosition(1);
    palette.events.clear();
    QTest::keyClick(field.queryTextField(), Qt::Key_Up);
    QTest::keyClick(field.queryTextField(), Qt::Key_Down);
    QTest::keyClick(field.queryTextField(), Qt::Key_Down);
    EXPECT_EQ(palette.events, (QStringList{"previous", "next", "next"}));
    EXPECT_EQ(field.queryTextField()->cursorPosition(), 1);
}

TEST_F(CommandTextFieldTest, TypingReportsEachChange) {
    palette.events.clear();
    QTest::keyClicks(field.queryTextField(), QStringLiteral("ab"));
    EXPECT_EQ(palette.events, (QStringList{"changed", "changed"}));
    // Return and Escape are the palette window's.
    palette.events.clear();
    QTest::keyClick(field.queryTextField(), Qt::Key_Return);
    EXPECT_TRUE(palette.events.isEmpty());
}

TEST_F(CommandTextFieldTest, CompletingWithoutACommandDoesNothing) {
    // With no command there is no argument to fill, so the value is dropped and no badge appears.
    field.completeArgument(QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_TRUE(field.completedArguments().isEmpty());
    EXPECT_TRUE(field.badgeTitles().isEmpty());
    EXPECT_FALSE(field.currentArgument());
}

} // namespace
