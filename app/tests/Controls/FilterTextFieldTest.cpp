/*
 * Puts a FilterTextField into a dialog next to a plain line edit and checks its layout, its icon
 * and clear button, and the order of its reports to the delegate. Input is simulated on the inner
 * text field or the clear button, and a recorder notes each report as a string. The second line
 * edit gives the focus somewhere else to go. The dialog also shows whether Escape, Return or the
 * down arrow leaks out of the field.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controls/FilterTextField.h"
#include "Services/Theme.h"
#include "WidgetTestSupport.h"

namespace {

// Notes the field's text at the moment of the call, so an entry "changed:" proves that the text
// was already empty when the change was reported.
struct Recorder : FilterTextFieldDelegate {
    QStringList events;
    void filterTextDidChange(FilterTextField* field) override {
        events.append(QStringLiteral("changed:") + field->textField()->text());
    }
    void filterDidCancel() override { events.append(QStringLiteral("cancel")); }
    void filterDidSubmit() override { events.append(QStringLiteral("submit")); }
};

// The layout makes the dialog the parent of both widgets, and the dialog deletes them. The
// recorder is declared before the dialog and so outlives the filter that points to it.
class FilterTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&dialog);
        filter = new FilterTextField;
        other = new QLineEdit;
        layout->addWidget(filter);
        layout->addWidget(other);
        filter->setDelegate(&recorder);
        dialog.resize(240, 80);
    }
    // Detaches the recorder before the dialog takes the filter down. The pointer is null when a
    // test has deleted the filter itself.
    void TearDown() override {
        if (filter)
            filter->setDelegate(nullptr);
    }

    Recorder recorder;
    QDialog dialog;
    FilterTextField* filter = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(FilterTextFieldTest, BuildsItsThreeSubviews) {
    // The geometry is settled only after the dialog is shown and the pending events have run.
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(filter->iconImageView()->geometry(), QRect(6, 5, 12, 12));
    // The text field leaves 20 pixels on either side, 3 above and 2 below. In a filter 200 wide it
    // is 160 wide and ends at 180, and the clear button starts at 200 - 5 - 12 = 183, so the two
    // never overlap.
    EXPECT_EQ(filter->textField()->geometry(),
              QRect(20, 3, filter->width() - 20 - 20, filter->height() - 3 - 2));
    EXPECT_EQ(filter->cancelButton()->geometry(), QRect(filter->width() - 5 - 12, 5, 12, 12));
    EXPECT_FALSE(filter->cancelButton()->isVisible());
    EXPECT_FALSE(filter->textField()->hasFrame());
    EXPECT_DOUBLE_EQ(filter->textField()->font().pointSizeF(), 12);
    EXPECT_EQ(filter->iconImageName(), QStringLiteral("SidebarSearchIcon"));
    // The filter listens to the focus of its own text field, which is how it can react when the
    // editing starts and ends.
    EXPECT_EQ(filter->textField()->firstResponderDelegate(), filter);
    ASSERT_TRUE(filter->borderColor());
    EXPECT_EQ(*filter->borderColor(),
              ThemeColor::named(QStringLiteral("ControlBorderColor")).resolve(filter));
}

TEST_F(FilterTextFieldTest, TypingSwapsTheIconAndShowsTheClearButton) {
    ASSERT_TRUE(tarn::test::showWithFocus(&dialog, filter->textField()));
    // The key arrives as a lower-case "a", as the recorded text shows.
    QTest::keyClick(filter->textField(), Qt::Key_A);
    EXPECT_EQ(filter->iconImageName(), QStringLiteral("SidebarSearchOnIcon"));
    ASSERT_TRUE(filter->iconTint());
    EXPECT_EQ(*filter->iconTint(),
              ThemeColor::platform(ThemeColor::PlatformColor::controlAccent).resolve(filter));
    EXPECT_TRUE(filter->cancelButton()->isVisible());
    // Removing the last letter must undo all three signs of an active filter: the icon, its tint
    // and the button.
    QTest::keyClick(filter->textField(), Qt::Key_Backspace);
    EXPECT_EQ(filter->iconImageName(), QStringLiteral("SidebarSearchIcon"));
    EXPECT_FALSE(filter->iconTint());
    EXPECT_FALSE(filter->cancelButton()->isVisible());
    EXPECT_EQ(recorder.events, (QStringList{"changed:a", "changed:"}));
}

TEST_F(FilterTextFieldTest, EscapeCancelsClearsAndSubmitsInThatOrder) {
    ASSERT_TRUE(tarn::test::showWithFocus(&dialog, filter->textField()));
    QTest::keyClicks(filter->textField(), QStringLiteral("ab"));
    // Typing "ab" has already reported two changes; they are dropped so that only the reports of
    // Escape are compared.
    recorder.events.clear();
    QTest::keyClick(filter->textField(), Qt::Key_Escape);
    // The cancel comes first, then the change with the text already empty, and last a submit, so a
    // listener that acts on submit sees the cleared filter.
    EXPECT_EQ(recorder.events, (QStringList{"cancel", "changed:", "submit"}));
    EXPECT_EQ(filter->textField()->text(), QString());
    // Escape stays with the field: the dialog is not closed.
    EXPECT_TRUE(dialog.isVisible());
    // Clearing does not pass through the edit handling: the button keeps its state until the next edit.
    EXPECT_TRUE(filter->cancelButton()->isVisible());
}

TEST_F(FilterTextFieldTest, ClearButtonClearsTheSameWay) {
    ASSERT_TRUE(tarn::test::showWithFocus(&dialog, filter->textField()));
    QTest::keyClicks(filter->textField(), QStringLiteral("x"));
    recorder.events.clear();
    QTest::mouseClick(filter->cancelButton(), Qt::LeftButton);
    // A click gives the same three reports as Escape, so a delegate need not tell the two apart.
    EXPECT_EQ(recorder.events, (QStringList{"cancel", "changed:", "submit"}));
    EXPECT_EQ(filter->textField()->text(), QString());
}

TEST_F(FilterTextFieldTest, ReturnOnlySubmits) {
    bool accepted = false;
    QObject::connect(&dialog, &QDialog::accepted, [&] { accepted = true; });
    ASSERT_TRUE(tarn::test::showWithFocus(&dialog, filter->textField()));
    QTest::keyClicks(filter->textField(), QStringLiteral("query"));
    recorder.events.clear();
    QTest::keyClick(filter->textField(), Qt::Key_Return);
    // Unlike Escape, Return gives neither a cancel nor a change, and the text and the focus stay
    // where they were.
    EXPECT_EQ(recorder.events, QStringList{"submit"});
    EXPECT_EQ(filter->textField()->text(), QStringLiteral("query"));
    EXPECT_TRUE(filter->textField()->hasFocus());
    // The key must not go on to the dialog, where it could accept it.
    EXPECT_FALSE(accepted);
}

TEST_F(FilterTextFieldTest, DownArrowIsSwallowedAndReachesTheHook) {
    // Counts the calls of the hook that a subclass can override to act on the down arrow.
    struct Searching : FilterTextField {
        int downs = 0;
        void moveDownPressed() override { ++downs; }
    };
    auto* searching = new Searching;
    dialog.layout()->addWidget(searching);
    bool reachedDialog = false;
    // Qt passes a key press that a widget does not accept on to its parent, so a filter on the
    // parents sees what the field let through. It returns false and thus only watches.
    struct DownWatcher : QObject {
        bool* reached;
        explicit DownWatcher(bool* flag)
            : reached(flag) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down)
                *reached = true;
            return false;
        }
    } watcher(&reachedDialog);
    dialog.installEventFilter(&watcher);
    // Watching the subclass itself sets a stricter mark: the key has to end in the inner text
    // field and not even reach the widget around it.
    searching->installEventFilter(&watcher);
    ASSERT_TRUE(tarn::test::showWithFocus(&dialog, filter->textField()));
    QTest::keyClick(filter->textField(), Qt::Key_Down);
    // The plain field has no use for the key but must still keep it from the dialog.
    EXPECT_FALSE(reachedDialog);
    searching->textField()->setFocus();
    QTest::keyClick(searching->textField(), Qt::Key_Down);
    EXPECT_EQ(searching->downs, 1);
    EXPECT_FALSE(reachedDialog);
    dialog.removeEventFilter(&watcher);
    searching->removeEventFilter(&watcher);
}

TEST_F(FilterTextFieldTest, FocusShowsTheClearButtonOnlyWithText) {
    ASSERT_TRUE(tarn::test::showWithFocus(&dialog, other));
    EXPECT_FALSE(filter->backgroundColor());
    filter->textField()->setFocus(Qt::TabFocusReason);
    // Focus alone brings the background but not the button, as there is nothing to clear yet.
    EXPECT_FALSE(filter->cancelButton()->isVisible());
    EXPECT_TRUE(filter->backgroundColor());
    // Text set from code is not a typed edit, so the button is looked at only after the next
    // change of focus.
    filter->textField()->setText(QStringLiteral("kept"));
    other->setFocus(Qt::TabFocusReason);
    // The background stays as long as there is either focus or text; it goes below, when both are
    // gone.
    EXPECT_TRUE(filter->backgroundColor());
    filter->textField()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(filter->cancelButton()->isVisible());
    filter->textField()->setText(QString());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(filter->cancelButton()->isVisible());
    EXPECT_FALSE(filter->backgroundColor());
}

TEST_F(FilterTextFieldTest, PlaceholderCanBeSetAndRemoved) {
    filter->setPlaceholderString(QStringLiteral("Filter"));
    EXPECT_EQ(filter->textField()->placeholderText(), QStringLiteral("Filter"));
    // The placeholder has a colour from the theme, resolved with the field's own palette.
    EXPECT_EQ(filter->textField()->palette().color(QPalette::PlaceholderText),
              Theme::shared().filterFieldPlaceholderColor.resolve(filter->textField()->palette()));
    filter->setPlaceholderString(std::nullopt);
    EXPECT_EQ(filter->textField()->placeholderText(), QString());
}

TEST_F(FilterTextFieldTest, DestroyedWhileFocusedReportsNothingToAGoneView) {
    ASSERT_TRUE(tarn::test::showWithFocus(&dialog, filter->textField()));
    QTest::keyClicks(filter->textField(), QStringLiteral("x"));
    // The delegate is still attached and the field still has the focus, so any report or focus
    // event that the destruction sets off runs while the filter is being torn down.
    delete filter;
    // Tells TearDown() that there is no filter left to detach from.
    filter = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
