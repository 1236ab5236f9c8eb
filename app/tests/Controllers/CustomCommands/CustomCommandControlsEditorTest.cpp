/*
 * Tests the editing of the controls of a custom command's dialog at two levels: free functions
 * that make, convert, move and describe controls, and the sheet that shows them. The function
 * tests work on plain values without a widget. The sheet tests drive the widgets by setting them
 * and emitting their signals by hand, then read controls(), the working copy, or outControls, the
 * result that changes on submit. Indexes count from 0, while the variable numbers in texts count
 * from 1.
 */
#include <memory>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

#include <QTextCursor>

#include <gtest/gtest.h>

#include "Controllers/CustomCommands/CustomCommandControlsEditor.h"
#include "Controllers/CustomCommands/EditCustomCommandUIControlsWindowController.h"
#include "TextPrinting.h"

namespace {

namespace CCE = CustomCommandControlsEditor;
using Generic = CustomCommandUI::GenericTextBox;
using Path = CustomCommandUI::PathTextBox;
using Dropdown = CustomCommandUI::Dropdown;
using CheckBox = CustomCommandUI::CheckBox;

// The generic lambda is compiled for every alternative of the variant, so a control type without a
// title member would fail to build.
QString titleOf(const CustomCommandUI::Control& control) {
    return std::visit([](const auto& value) { return value.title; }, control);
}

TEST(CustomCommandControlsEditorTest, TheAddEntriesMakeTheirControls) {
    const std::pair<CCE::AddEntry, QString> entries[] = {
        {CCE::AddEntry::genericTextBox, "Text"},
        {CCE::AddEntry::pathTextBox, "Path"},
        {CCE::AddEntry::localBranch, "Local Branch"},
        {CCE::AddEntry::remoteBranch, "Remote branch"},
        {CCE::AddEntry::tag, "Tag"},
        {CCE::AddEntry::reference, "Reference"},
        {CCE::AddEntry::checkBox, "Check Box"},
    };
    // Titles are matched letter for letter: "Local Branch" has a capital B, "Remote branch" a
    // small one.
    for (const auto& [entry, title] : entries)
        EXPECT_EQ(titleOf(CCE::newControl(entry)), title);
    // std::get throws when the variant holds another type, so this line also shows that the remote
    // branch entry makes a dropdown.
    EXPECT_EQ(std::get<Dropdown>(CCE::newControl(CCE::AddEntry::remoteBranch)).filter, "refs/remotes/");
    EXPECT_EQ(std::get<Path>(CCE::newControl(CCE::AddEntry::pathTextBox)).dialogType,
              Path::DialogType::saveFile);
}

TEST(CustomCommandControlsEditorTest, FormsRoundTripAndKindsStartFromTheirDefaults) {
    const CustomCommandUI::Control textBox = Generic{"Branch name", QString("main"), QString("name")};
    CCE::Form form = CCE::formOf(textBox);
    EXPECT_EQ(form.placeholder, "name");
    // A form made from a control and left alone gives an equal control back, so opening an editor
    // changes nothing.
    EXPECT_EQ(CCE::controlOf(form), textBox);
    // A new text box without edits: empty texts, never absent.
    EXPECT_EQ(CCE::controlOf(CCE::formOf(CCE::newControl(CCE::AddEntry::genericTextBox))),
              (CustomCommandUI::Control(Generic{"Text", QString(), QString()})));
    // Another control kind: its defaults.
    const CustomCommandUI::Control check = CCE::controlOf(CCE::formForKind(2, 0, textBox));
    // Kind 2 is the check box. Nothing of the text box passed in is carried over, neither "Branch
    // name" nor "main".
    EXPECT_EQ(check, (CustomCommandUI::Control(CheckBox{"Check Box", false, QString(), QString()})));
    // Another text box kind keeps the title as it stands.
    form.textBoxKind = 1;
    // The form still holds the values of the generic text box; text box kind 1 turns the result
    // into a path box.
    EXPECT_EQ(titleOf(CCE::controlOf(form)), "Branch name");
    EXPECT_TRUE(std::holds_alternative<Path>(CCE::controlOf(form)));
    // kindText names the broad kind: a path box reads "Text Box", not "Path".
    EXPECT_EQ(CCE::kindText(CCE::controlOf(form)), "Text Box");
    EXPECT_EQ(CCE::kindText(check), "Check Box");
}

TEST(CustomCommandControlsEditorTest, MovingRenumbersAndTheHelpNamesTheNumber) {
    std::vector<CustomCommandUI::Control> controls{CCE::newControl(CCE::AddEntry::genericTextBox),
                                                   CCE::newControl(CCE::AddEntry::tag),
                                                   CCE::newControl(CCE::AddEntry::checkBox)};
    // move takes the control's index and the index it shall end at. Equal indexes are refused, and
    // so is a target equal to the size, here 3.
    EXPECT_FALSE(CCE::move(controls, 0, 0));
    EXPECT_FALSE(CCE::move(controls, 0, 3));
    // Text, Tag, Check Box becomes Tag, Check Box, Text: the controls that were passed slide up by
    // one, which changes their variable numbers too.
    ASSERT_TRUE(CCE::move(controls, 0, 2));
    EXPECT_EQ(titleOf(controls[2]), "Text");
    EXPECT_EQ(titleOf(controls[0]), "Tag");
    EXPECT_EQ(CCE::variableText(2), "$3");
    // help wants the number and not the index, so controls[2] goes with 3.
    const QString help = CCE::help(CCE::formOf(controls[2]), 3);
    EXPECT_TRUE(help.startsWith("Generic Text Box\n\nCan be used to prompt a generic string."))
        << help.toStdString();
    EXPECT_TRUE(
        help.endsWith("The entered string value can be used in the 'OK' action as `$3{text}` variable."))
        << help.toStdString();
}

TEST(CustomCommandControlsEditorTest, TheSheetEditsItsCopyAndHandsItBackOnSave) {
    const std::vector<CustomCommandUI::Control> given{Generic{"Name", QString(), QString()}};
    EditCustomCommandUIControlsWindowController sheet(given);
    ASSERT_NE(sheet.window(), nullptr);
    // Nothing is selected in a fresh sheet, so the details area shows its fallback label. Adding a
    // control selects it and brings up the details box.
    EXPECT_EQ(sheet.detailsStack->currentWidget(), sheet.detailsFallbackLabel.data());
    sheet.addControl(CCE::AddEntry::remoteBranch);
    EXPECT_EQ(sheet.detailsStack->currentWidget(), sheet.detailsBox.data());
    EXPECT_EQ(sheet.titleTextField->text(), "Remote branch");
    // isVisibleTo tells whether the container would show if the window did. The window stays
    // hidden in this test, where isVisible would be false for any widget in it.
    EXPECT_TRUE(sheet.dropdownContainer->isVisibleTo(sheet.window()));
    sheet.titleTextField->setText("Target");
    // setText does not emit textEdited, which Qt keeps for input by the user, so the signal that
    // stands for typing is sent by hand.
    emit sheet.titleTextField->textEdited("Target");
    // The new control and its title have reached the working copy, while the result still equals
    // the given list.
    EXPECT_EQ(sheet.outControls, given);
    // After this move the order is Target, Name. Row 1 is then Name, and removing it leaves Target
    // alone.
    sheet.moveSelected(-1);
    // The question before a removal is a replaceable function; a plain yes keeps the test from
    // waiting for an answer.
    sheet.confirmRemove = [] { return true; };
    sheet.selectRow(1);
    sheet.removeSelectedItem();
    sheet.submit();
    ASSERT_EQ(sheet.outControls.size(), 1u);
    EXPECT_EQ(titleOf(sheet.outControls[0]), "Target");
}

// Choosing the kind a control already has keeps its title and values; another kind starts from its defaults.
TEST(CustomCommandControlsEditorTest, ChoosingTheControlsOwnKindAgainKeepsItsValues) {
    // Title and dialog type differ from those of a new path box ("Path", saveFile), so a reset to
    // the defaults would be noticed.
    const CustomCommandUI::Control path =
        Path{"Target", Path::DialogType::openDirectory, QString("/srv"), QString("x")};
    EditCustomCommandUIControlsWindowController sheet(
        {path, CheckBox{"Force", true, QString("-f"), QString()}});
    ASSERT_NE(sheet.window(), nullptr);
    sheet.selectRow(0);
    sheet.controlTypePopUpButton->setCurrentIndex(0);
    // Qt emits activated when the user picks an entry, even the current one, but not for
    // setCurrentIndex. The emit plays that pick.
    emit sheet.controlTypePopUpButton->activated(0);
    EXPECT_EQ(sheet.controls()[0], path);
    EXPECT_EQ(sheet.titleTextField->text(), "Target");
    EXPECT_EQ(sheet.defaultDirectoryTextField->text(), "/srv");
    EXPECT_TRUE(sheet.pathTextBoxContainer->isVisibleTo(sheet.window()));
    sheet.selectRow(1);
    emit sheet.controlTypePopUpButton->activated(2);
    EXPECT_EQ(sheet.controls()[1],
              (CustomCommandUI::Control(CheckBox{"Force", true, QString("-f"), QString()})));
    // From a check box to a text box: a generic one with its defaults.
    sheet.controlTypePopUpButton->setCurrentIndex(0);
    emit sheet.controlTypePopUpButton->activated(0);
    // A text box made by switching the kind is titled "Text Box", while the one made by the add
    // entry is titled "Text".
    EXPECT_EQ(sheet.controls()[1], (CustomCommandUI::Control(Generic{"Text Box", QString(), QString()})));
}

// Dragging a row between two others moves its control there (renumbering the variables); a drop onto a
// row, onto its own place or just below itself, or of another kind of drag changes nothing.
TEST(CustomCommandControlsEditorTest, DraggingARowBetweenOthersMovesItsControl) {
    EditCustomCommandUIControlsWindowController sheet({Generic{"A", QString(), QString()},
                                                       Generic{"B", QString(), QString()},
                                                       Generic{"C", QString(), QString()}});
    QWidget* window = sheet.window();
    ASSERT_NE(window, nullptr);
    // The drops are aimed at the rectangles of rows, so the window is shown before these are
    // measured.
    window->show();
    CustomCommandControlList* list = sheet.tableView;
    // Reads the sheet's controls and not the rows' texts, so a move that changed the display alone
    // would not pass.
    const auto titles = [&] {
        QStringList result;
        for (const auto& control : sheet.controls())
            result.push_back(titleOf(control));
        return result;
    };
    // A drag as the window system delivers it: it enters the list, moves to the point and drops there.
    const auto dragTo = [&](const QMimeData* data, QPoint at) {
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // A scroll area gets its drag events through its viewport. sendEvent returns after the
        // event is handled, so the events can live on the stack.
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
        return event.isAccepted();
    };
    const auto drop = [&](int source, QPoint at) {
        // The caller owns the data from dragData. It has to outlive all three events, which hold a
        // bare pointer to it.
        std::unique_ptr<QMimeData> data(list->dragData(source));
        return dragTo(data.get(), at);
    };
    // Both rectangles are measured once. The refused drops leave the rows in place, so they still
    // fit the accepted drop further down.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QRect last = list->visualRect(list->model()->index(2, 0));
    // Onto the middle of a row, onto its own top edge, just below itself: refused.
    EXPECT_FALSE(drop(0, list->visualRect(list->model()->index(1, 0)).center()));
    EXPECT_FALSE(drop(0, QPoint(first.center().x(), first.top())));
    EXPECT_FALSE(drop(0, QPoint(first.center().x(), first.bottom())));
    // Dropped at the very point where a row is accepted below, so the refusal comes from the kind
    // of data and not from the place.
    QMimeData text;
    text.setText(QStringLiteral("0"));
    EXPECT_FALSE(dragTo(&text, QPoint(last.center().x(), last.bottom())));
    EXPECT_EQ(titles(), (QStringList{"A", "B", "C"}));
    // The first below the last: it becomes the third and stays selected.
    EXPECT_TRUE(drop(0, QPoint(last.center().x(), last.bottom())));
    EXPECT_EQ(titles(), (QStringList{"B", "C", "A"}));
    // The selection follows the control: A was at row 0 and is now at row 2, and both its row and
    // its help text show the new number 3.
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(list->item(2)->text().startsWith("$3  A"));
    EXPECT_TRUE(sheet.descriptionTextView->toPlainText().endsWith("`$3{text}` variable."));
    // The kind's name is the help's heading, in bold.
    QTextCursor heading(sheet.descriptionTextView->document());
    // charFormat describes the character before the cursor, so position 1 reads the heading's
    // first letter, and the heading's length plus 1 lies beyond the heading.
    heading.setPosition(1);
    EXPECT_EQ(heading.charFormat().font().weight(), QFont::Bold);
    heading.setPosition(
        static_cast<int>(DescriptionTextView::headingLength(sheet.descriptionTextView->toPlainText())) + 1);
    EXPECT_EQ(heading.charFormat().font().weight(), QFont::Normal);
    // The up button still moves the selected one.
    sheet.moveSelected(-1);
    EXPECT_EQ(titles(), (QStringList{"B", "A", "C"}));
    sheet.cancel();
    // Cancelling leaves the result as given, three controls with A first, although the working
    // copy is B, A, C by now.
    EXPECT_EQ(sheet.outControls.size(), 3u);
    EXPECT_EQ(titleOf(sheet.outControls[0]), "A");
}

} // namespace
