/*
 * Covers what happens to local changes on a checkout: a pure function maps the chosen option and
 * the Alt key to the job's settings, and the view offers the options as radio buttons. Alt changes
 * the label and meaning of the stash button but not which button is selected. The view learns of
 * the keys through modifiersChanged and, when its window is activated, from the keyboard itself.
 */
#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include "Controllers/SheetFramework/LocalChangesOptionsView.h"

TEST(LocalChangesOptionsViewTest, TheChosenButtonAndTheAltKeyDecideWhatTheJobDoes) {
    using O = LocalChangesOption;
    using M = CheckoutStashMode;
    // Alt makes a difference for the stash option alone; the other two give equal results with and
    // without it. With nothing chosen there is no result at all, rather than a default.
    const struct {
        const char* name;
        std::optional<O> option;
        bool altAlone;
        std::optional<LocalChangesChoice> choice;
    } cases[] = {
        {"stash and reapply", O::stashAndReapply, false,
         LocalChangesChoice{false, M::whenNeeded, false, true}},
        {"leave as stash", O::stashAndReapply, true, LocalChangesChoice{true, M::noStash, false, false}},
        {"do not change", O::doNotChange, false, LocalChangesChoice{false, M::noStash, false, false}},
        {"do not change with alt", O::doNotChange, true, LocalChangesChoice{false, M::noStash, false, false}},
        {"discard", O::discard, false, LocalChangesChoice{false, M::noStash, true, false}},
        {"discard with alt", O::discard, true, LocalChangesChoice{false, M::noStash, true, false}},
        {"nothing chosen", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(localChangesChoice(c.option, c.altAlone), c.choice);
    }
}

// The modifiers must equal Alt exactly. Testing for the Alt flag would let Alt+Shift through, and
// even the keypad bit counts as another key.
TEST(LocalChangesOptionsViewTest, OnlyAltAloneCountsAsAlt) {
    EXPECT_TRUE(isAltKeyAlone(Qt::AltModifier));
    for (const Qt::KeyboardModifiers other :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::AltModifier | Qt::ShiftModifier,
          Qt::AltModifier | Qt::ControlModifier, Qt::AltModifier | Qt::MetaModifier,
          Qt::AltModifier | Qt::KeypadModifier, Qt::KeyboardModifiers(Qt::ShiftModifier)})
        EXPECT_FALSE(isAltKeyAlone(other)) << other.toInt();
}

TEST(LocalChangesOptionsViewTest, FollowsTheChoiceAndTheKeys) {
    LocalChangesOptionsView view;
    view.show();
    // Preselecting false second shows that it replaces the earlier choice, and neither choice
    // brings up the discard warning.
    for (const bool stash : {true, false}) {
        view.preselect(stash);
        EXPECT_EQ(view.selectedOption(),
                  stash ? LocalChangesOption::stashAndReapply : LocalChangesOption::doNotChange);
        EXPECT_TRUE(view.discardWarningIcon->isHidden());
    }
    // A click takes the path a user would: it selects the button, unchecks the others and shows
    // the warning.
    view.discardRadioButton->click();
    EXPECT_EQ(view.selectedOption(), LocalChangesOption::discard);
    EXPECT_FALSE(view.discardWarningIcon->isHidden());
    EXPECT_FALSE(view.doNotChangeRadioButton->isChecked());
    view.stashAndReapplyRadioButton->click();
    EXPECT_TRUE(view.discardWarningIcon->isHidden());

    view.modifiersChanged(Qt::AltModifier);
    EXPECT_EQ(view.stashAndReapplyRadioButton->text(), QStringLiteral("Leave as stash"));
    // Adding Shift while Alt is still down must bring the normal label back.
    view.modifiersChanged(Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.stashAndReapplyRadioButton->text(), QStringLiteral("Stash and reapply"));
    // The selection itself does not follow the keys.
    EXPECT_EQ(view.selectedOption(), LocalChangesOption::stashAndReapply);

    // Alt released while another window was active: the window's activation reads the keyboard.
    ASSERT_FALSE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    // Leaves the view believing Alt is down while the keyboard, checked just above, says
    // otherwise. If Alt really were held, activation would rightly keep the other label.
    view.modifiersChanged(Qt::AltModifier);
    QEvent activate(QEvent::WindowActivate);
    // The view has no parent, so window() is the view itself and the event reaches it directly.
    QApplication::sendEvent(view.window(), &activate);
    EXPECT_EQ(view.stashAndReapplyRadioButton->text(), QStringLiteral("Stash and reapply"));
}
