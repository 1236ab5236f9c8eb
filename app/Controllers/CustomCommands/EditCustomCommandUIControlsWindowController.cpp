/*
 * Edits a working copy of a dialog's controls and gives it to outControls on submit. A selected
 * control becomes a Form, which showForm spreads over the widgets; a user's edit goes the other
 * way, through currentForm and CCE::controlOf into controls_ at selectedRow_, after which
 * reloadTable rebuilds the rows. Adding, removing and moving change controls_ and selectedRow_
 * first and then refresh the list and details from them. While the code itself fills widgets,
 * filling_ keeps their signals from being taken for user input.
 */
#include "Controllers/CustomCommands/EditCustomCommandUIControlsWindowController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Controls/DestructiveQuestion.h"

namespace CCE = CustomCommandControlsEditor;

// Members are initialised in the order of their declaration, outControls before controls_, so the
// copy is made before the argument is moved from.
EditCustomCommandUIControlsWindowController::EditCustomCommandUIControlsWindowController(
    std::vector<CustomCommandUI::Control> controls)
    : outControls(controls)
    , controls_(std::move(controls)) {
    confirmRemove = [this] {
        return askDestructiveQuestion(window(), QStringLiteral("Do you want to remove the selected control?"),
                                      QStringLiteral("You can't undo this action"), QStringLiteral("Remove"));
    };
}

QWidget* EditCustomCommandUIControlsWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("EditCustomCommandUIControlsWindowController"));
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 1);
    auto* listColumn = new QVBoxLayout;
    tableView = new CustomCommandControlList(window);
    tableView->onMove = [this](int source, int row) { return moveControl(source, row); };
    tableView->setMinimumWidth(200);
    listColumn->addWidget(tableView, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), window);
    auto* menu = new QMenu(add);
    const std::pair<const char*, CCE::AddEntry> entries[] = {
        {"Text Box", CCE::AddEntry::genericTextBox},
        {"File Path", CCE::AddEntry::pathTextBox},
        {"Local Branch", CCE::AddEntry::localBranch},
        {"Remote Branch", CCE::AddEntry::remoteBranch},
        {"Tag", CCE::AddEntry::tag},
        {"Reference", CCE::AddEntry::reference},
        {"Check Box", CCE::AddEntry::checkBox},
    };
    for (const auto& [title, entry] : entries)
        menu->addAction(QString::fromLatin1(title), this, [this, entry] { addControl(entry); });
    add->setMenu(menu);
    auto* remove = new QPushButton(QStringLiteral("−"), window);
    auto* up = new QPushButton(QStringLiteral("↑"), window);
    auto* down = new QPushButton(QStringLiteral("↓"), window);
    for (QPushButton* button : {add, remove, up, down})
        buttons->addWidget(button);
    buttons->addStretch();
    listColumn->addLayout(buttons);
    row->addLayout(listColumn);
    connect(remove, &QPushButton::clicked, this, [this] { removeSelectedItem(); });
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });

    detailsStack = new QStackedWidget(window);
    detailsFallbackLabel = new QLabel(QStringLiteral("No Control Selected"), detailsStack);
    detailsFallbackLabel->setAlignment(Qt::AlignCenter);
    detailsStack->addWidget(detailsFallbackLabel);
    detailsBox = new QWidget(detailsStack);
    detailsStack->addWidget(detailsBox);
    row->addWidget(detailsStack, 2);
    auto* details = new QVBoxLayout(detailsBox);
    auto* form = new QFormLayout;
    details->addLayout(form);
    controlTypePopUpButton = new QComboBox(detailsBox);
    // The order of the items matters: the index is stored as Form::kind, which showGroups tests as
    // 0 text box, 1 branch selector and 2 check box.
    controlTypePopUpButton->addItems(
        {QStringLiteral("Text Box"), QStringLiteral("Branch Selector"), QStringLiteral("Check Box")});
    form->addRow(QStringLiteral("Control:"), controlTypePopUpButton);
    titleTextField = new QLineEdit(detailsBox);
    form->addRow(QStringLiteral("Title:"), titleTextField);
    // Each group of rows gets a container of its own, so that showGroups can hide it with one
    // call.
    const auto group = [&](QPointer<QWidget>& container) {
        container = new QWidget(detailsBox);
        auto* layout = new QFormLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        details->addWidget(container);
        return layout;
    };
    QFormLayout* textBox = group(textBoxTypeContainer);
    textBoxTypePopUpButton = new QComboBox(textBoxTypeContainer);
    textBoxTypePopUpButton->addItems({QStringLiteral("Generic"), QStringLiteral("File Path")});
    textBox->addRow(QStringLiteral("Text box:"), textBoxTypePopUpButton);
    QFormLayout* generic = group(genericTextBoxContainer);
    genericTextField = new QLineEdit(genericTextBoxContainer);
    genericPlaceholderTextField = new QLineEdit(genericTextBoxContainer);
    generic->addRow(QStringLiteral("Default text:"), genericTextField);
    generic->addRow(QStringLiteral("Placeholder:"), genericPlaceholderTextField);
    QFormLayout* path = group(pathTextBoxContainer);
    dialogTypePopUpButton = new QComboBox(pathTextBoxContainer);
    dialogTypePopUpButton->addItems(
        {QStringLiteral("Save File"), QStringLiteral("Open File"), QStringLiteral("Open Directory")});
    defaultDirectoryTextField = new QLineEdit(pathTextBoxContainer);
    path->addRow(QStringLiteral("Chooser:"), dialogTypePopUpButton);
    path->addRow(QStringLiteral("Default folder:"), defaultDirectoryTextField);
    // The file name is kept out of the path group, since it must disappear for a directory while
    // the default folder stays.
    QFormLayout* filename = group(filenameContainer);
    filenameTextField = new QLineEdit(filenameContainer);
    filename->addRow(QStringLiteral("File name:"), filenameTextField);
    QFormLayout* dropdown = group(dropdownContainer);
    filterTextField = new QLineEdit(dropdownContainer);
    dropdown->addRow(QStringLiteral("Filter:"), filterTextField);
    QFormLayout* check = group(checkBoxContainer);
    checkedValueTextField = new QLineEdit(checkBoxContainer);
    uncheckedValueTextField = new QLineEdit(checkBoxContainer);
    checkedByDefaultCheckBox = new QCheckBox(QStringLiteral("Checked by default"), checkBoxContainer);
    check->addRow(QStringLiteral("Checked value:"), checkedValueTextField);
    check->addRow(QStringLiteral("Unchecked value:"), uncheckedValueTextField);
    check->addRow(QString(), checkedByDefaultCheckBox);
    descriptionTextView = new DescriptionTextView(detailsBox);
    details->addWidget(descriptionTextView, 1);
    window->resize(700, 460);
    return window;
}

void EditCustomCommandUIControlsWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Save"));
    // The current row also changes in code; without the filling_ check, clearing the list in
    // reloadTable would run selectRow(-1) and lose the selection.
    connect(tableView, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            selectRow(row);
    });
    const auto apply = [this] {
        if (!filling_)
            applyDetails();
    };
    // textEdited comes from typing and not from setText, so filling the form does not write back
    // to controls_.
    for (QLineEdit* field :
         {titleTextField.data(), genericTextField.data(), genericPlaceholderTextField.data(),
          defaultDirectoryTextField.data(), filenameTextField.data(), filterTextField.data(),
          checkedValueTextField.data(), uncheckedValueTextField.data()})
        connect(field, &QLineEdit::textEdited, this, apply);
    connect(checkedByDefaultCheckBox, &QCheckBox::clicked, this, apply);
    // The chooser decides whether the file name shows, so the groups are updated too.
    connect(dialogTypePopUpButton, &QComboBox::activated, this, [this, apply] {
        showGroups();
        apply();
    });
    connect(controlTypePopUpButton, &QComboBox::activated, this, [this, apply](int kind) {
        // Another kind starts from its defaults; the control's own kind (the text box kind as the pop-up
        // shows it) keeps its values.
        std::optional<CCE::Control> control;
        if (selectedRow_)
            control = controls_[static_cast<size_t>(*selectedRow_)];
        // showForm must run before apply, which reads the control back from the widgets; the other
        // way round, the old fields would be stored under the new kind.
        showForm(CCE::formForKind(kind, kind == 0 ? textBoxTypePopUpButton->currentIndex() : 0, control));
        apply();
    });
    connect(textBoxTypePopUpButton, &QComboBox::activated, this, [this, apply] {
        // Only the groups change: the title and the fields stay as they stand.
        showGroups();
        apply();
    });
    reloadTable();
    selectRow(-1);
}

// Rebuilds the rows from controls_, since an edit can change a title or kind and a move changes
// the numbers. The list's current row is lost in clear() and set again from selectedRow_, with -1
// for none.
void EditCustomCommandUIControlsWindowController::reloadTable() {
    filling_ = true;
    tableView->clear();
    for (size_t index = 0; index < controls_.size(); ++index) {
        const QString title = std::visit([](const auto& value) { return value.title; }, controls_[index]);
        tableView->addItem(CCE::variableText(static_cast<int>(index)) + QStringLiteral("  ") + title +
                           QStringLiteral("  — ") + CCE::kindText(controls_[index]));
    }
    tableView->setCurrentRow(selectedRow_.value_or(-1));
    filling_ = false;
}

// A row outside controls_ means no selection: with three controls, 0 to 2 select, while -1 and 3
// show the fallback label.
void EditCustomCommandUIControlsWindowController::selectRow(int row) {
    selectedRow_ =
        row >= 0 && row < static_cast<int>(controls_.size()) ? std::optional<int>(row) : std::nullopt;
    // The list is already on this row when its own signal made the call; otherwise it is brought
    // in line without entering selectRow again.
    if (tableView->currentRow() != selectedRow_.value_or(-1)) {
        filling_ = true;
        tableView->setCurrentRow(selectedRow_.value_or(-1));
        filling_ = false;
    }
    if (!selectedRow_) {
        detailsStack->setCurrentWidget(detailsFallbackLabel);
        return;
    }
    detailsStack->setCurrentWidget(detailsBox);
    showForm(CCE::formOf(controls_[static_cast<size_t>(*selectedRow_)]));
}

// Sets the fields of hidden groups too, so that currentForm picks up nothing from the previous
// control. showGroups comes last because it reads the widgets, not form.
void EditCustomCommandUIControlsWindowController::showForm(const CCE::Form& form) {
    filling_ = true;
    controlTypePopUpButton->setCurrentIndex(form.kind);
    textBoxTypePopUpButton->setCurrentIndex(form.textBoxKind);
    titleTextField->setText(form.title);
    genericTextField->setText(form.text);
    genericPlaceholderTextField->setText(form.placeholder);
    dialogTypePopUpButton->setCurrentIndex(form.dialogType);
    defaultDirectoryTextField->setText(form.defaultDirectory);
    filenameTextField->setText(form.filename);
    filterTextField->setText(form.filter);
    checkedByDefaultCheckBox->setChecked(form.defaultValue);
    checkedValueTextField->setText(form.checkedValue);
    uncheckedValueTextField->setText(form.uncheckedValue);
    filling_ = false;
    showGroups();
}

// Fits the groups and the help to the widgets as they stand and stores nothing. A file path box
// with Open File (dialogType 1) shows the file name; with Open Directory (dialogType 2) the name
// is hidden.
void EditCustomCommandUIControlsWindowController::showGroups() {
    const CCE::Form form = currentForm();
    const bool textBox = form.kind == 0;
    textBoxTypeContainer->setVisible(textBox);
    genericTextBoxContainer->setVisible(textBox && form.textBoxKind == 0);
    pathTextBoxContainer->setVisible(textBox && form.textBoxKind == 1);
    filenameContainer->setVisible(textBox && form.textBoxKind == 1 && form.dialogType != 2);
    dropdownContainer->setVisible(form.kind == 1);
    checkBoxContainer->setVisible(form.kind == 2);
    // help takes a number counted from 1: row 0 gives 1, and so does no selection.
    descriptionTextView->setDescription(CCE::help(form, selectedRow_.value_or(0) + 1));
}

// The inverse of showForm. Hidden fields are read as well, so text typed for one text box kind is
// still there after switching to the other and back.
CCE::Form EditCustomCommandUIControlsWindowController::currentForm() const {
    CCE::Form form;
    form.kind = controlTypePopUpButton->currentIndex();
    form.textBoxKind = textBoxTypePopUpButton->currentIndex();
    form.title = titleTextField->text();
    form.text = genericTextField->text();
    form.placeholder = genericPlaceholderTextField->text();
    form.dialogType = dialogTypePopUpButton->currentIndex();
    form.defaultDirectory = defaultDirectoryTextField->text();
    form.filename = filenameTextField->text();
    form.filter = filterTextField->text();
    form.defaultValue = checkedByDefaultCheckBox->isChecked();
    form.checkedValue = checkedValueTextField->text();
    form.uncheckedValue = uncheckedValueTextField->text();
    return form;
}

// Stores the form over the selected control. The table alone is rebuilt, and filling_ keeps that
// from reaching selectRow, so the fields are not refilled and the cursor stays put during typing.
void EditCustomCommandUIControlsWindowController::applyDetails() {
    if (!selectedRow_)
        return;
    controls_[static_cast<size_t>(*selectedRow_)] = CCE::controlOf(currentForm());
    reloadTable();
}

void EditCustomCommandUIControlsWindowController::addControl(CCE::AddEntry entry) {
    controls_.push_back(CCE::newControl(entry));
    // Set before reloadTable so that the new last row becomes current: with two controls present,
    // the new one gets index 2.
    selectedRow_ = static_cast<int>(controls_.size()) - 1;
    reloadTable();
    selectRow(*selectedRow_);
    // Must follow selectRow, which puts the new control into the form; before it, the previous
    // control's fields would overwrite the new one.
    applyDetails();
}

void EditCustomCommandUIControlsWindowController::removeSelectedItem() {
    if (!selectedRow_ || !confirmRemove())
        return;
    controls_.erase(controls_.begin() + *selectedRow_);
    // The index now means the next control, or lies past the end, so it is dropped before the
    // table is rebuilt.
    selectedRow_.reset();
    reloadTable();
    selectRow(-1);
}

// Turns a step into the gap that moveControl expects, for a move down the one below the neighbour.
// From row 1, down gives gap 3 and up gives gap 0.
void EditCustomCommandUIControlsWindowController::moveSelected(int offset) {
    if (!selectedRow_)
        return;
    const int to = *selectedRow_ + offset;
    moveControl(*selectedRow_, offset > 0 ? to + 1 : to);
}

// row counts gaps as they are before the move; taking the control out shifts the gaps below it by
// one. Source 0 with row 3 ends at index 2, source 2 with row 0 at index 0. When CCE::move answers
// false, selection and table stay as they are.
bool EditCustomCommandUIControlsWindowController::moveControl(int source, int row) {
    const int destination = source < row ? row - 1 : row;
    if (!CCE::move(controls_, source, destination))
        return false;
    selectedRow_ = destination;
    reloadTable();
    selectRow(destination);
    return true;
}

void EditCustomCommandUIControlsWindowController::submit() {
    outControls = controls_;
    endSheet(TarnSheetResult::success());
}
