#pragma once

// The sheet that edits the controls of a custom command's dialog: the list (each control with its variable
// number and kind), add entries for text boxes, path boxes, branch selectors and check boxes, removal, moving
// a control to another place (which renumbers its variables), and the details of the selected control with
// the help of its kind. A control is moved by dragging its row or with the up and down buttons. Save hands
// the list back in outControls; Cancel leaves the list that was given.

#include <functional>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

#include "Controllers/CustomCommands/CustomCommandControlList.h"
#include "Controllers/CustomCommands/CustomCommandControlsEditor.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/DescriptionTextView.h"

class EditCustomCommandUIControlsWindowController : public TarnSheetController {
public:
    explicit EditCustomCommandUIControlsWindowController(std::vector<CustomCommandUI::Control> controls);

    std::vector<CustomCommandUI::Control> outControls;
    const std::vector<CustomCommandUI::Control>& controls() const { return controls_; }

    // Asks before a control is removed; tests replace it.
    std::function<bool()> confirmRemove;

    void addControl(CustomCommandControlsEditor::AddEntry entry);
    void removeSelectedItem();
    void moveSelected(int offset);
    // Moves the control at source to the place above row (the row count for the end); false when that is
    // where it is.
    bool moveControl(int source, int row);
    void selectRow(int row);

    QPointer<CustomCommandControlList> tableView;
    QPointer<QStackedWidget> detailsStack;
    QPointer<QLabel> detailsFallbackLabel;
    QPointer<QWidget> detailsBox;
    QPointer<QComboBox> controlTypePopUpButton;
    QPointer<QLineEdit> titleTextField;
    QPointer<QWidget> textBoxTypeContainer;
    QPointer<QComboBox> textBoxTypePopUpButton;
    QPointer<QWidget> genericTextBoxContainer;
    QPointer<QLineEdit> genericTextField;
    QPointer<QLineEdit> genericPlaceholderTextField;
    QPointer<QWidget> pathTextBoxContainer;
    QPointer<QComboBox> dialogTypePopUpButton;
    QPointer<QLineEdit> defaultDirectoryTextField;
    QPointer<QWidget> filenameContainer;
    QPointer<QLineEdit> filenameTextField;
    QPointer<QWidget> dropdownContainer;
    QPointer<QLineEdit> filterTextField;
    QPointer<QWidget> checkBoxContainer;
    QPointer<QLineEdit> checkedValueTextField;
    QPointer<QLineEdit> uncheckedValueTextField;
    QPointer<QCheckBox> checkedByDefaultCheckBox;
    QPointer<DescriptionTextView> descriptionTextView;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void reloadTable();
    void showForm(const CustomCommandControlsEditor::Form& form);
    void showGroups();
    CustomCommandControlsEditor::Form currentForm() const;
    void applyDetails();

    std::vector<CustomCommandUI::Control> controls_;
    std::optional<int> selectedRow_;
    bool filling_ = false;
};
