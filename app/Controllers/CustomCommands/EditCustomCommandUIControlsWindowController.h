#pragma once

// The sheet that edits the controls of a custom command's dialog: the list (each control with its variable
// number and kind), add entries for text boxes, path boxes, branch selectors and check boxes, removal, moving
// a control up or down (which renumbers its variables), and the details of the selected control with the
// help of its kind. Save hands the list back in outControls; Cancel leaves the list that was given.

#include <functional>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

#include "Controllers/CustomCommands/CustomCommandControlsEditor.h"
#include "Controllers/Sheets/TarnSheetController.h"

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
    void selectRow(int row);

    QPointer<QListWidget> tableView;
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
    QPointer<QTextEdit> descriptionTextView;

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
