/*
 * Puts the rules of CustomMergeToolEditor on screen and turns the two fields into a MergeTool.
 * loadWindow() creates the widgets without their texts, and windowDidLoad() fills them and ties
 * the Submit button to the path field. isValid() and submit() read the fields, not path_ and
 * arguments_, which only give the starting texts.
 */
#include "Controllers/Preferences/EditCustomMergeToolController.h"

#include <QFontDatabase>
#include <QVBoxLayout>

EditCustomMergeToolController::EditCustomMergeToolController(QString path, QStringList arguments,
                                                             bool mergeTool)
    : editor_(mergeTool)
    , path_(std::move(path))
    , arguments_(std::move(arguments)) {}

QWidget* EditCustomMergeToolController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("EditCustomMergeToolController"));
    auto* message = new QLabel(window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    // messageLabel and informativeLabel are inherited, and windowDidLoad() writes the texts
    // through them, so both have to be set here.
    messageLabel = message;
    auto* informative = new QLabel(window);
    informative->setWordWrap(true);
    informativeLabel = informative;

    pathTextBox = new PathTextBox(window);
    pathTextBox->setDialogType(PathTextBox::DialogType::openFile);
    pathTextField = pathTextBox->textField();
    pathTextField->setAccessibleName(QStringLiteral("Merge tool"));
    argumentsTextField = new QLineEdit(window);
    argumentsTextField->setAccessibleName(QStringLiteral("Arguments"));
    variablesLabel = new QLabel(window);
    variablesLabel->setWordWrap(true);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addSpacing(6);
    column->addWidget(pathTextBox);
    column->addWidget(argumentsTextField);
    column->addWidget(variablesLabel);
    // As tall as its rows: no band of empty space above the buttons.
    window->setMinimumWidth(520);
    return window;
}

void EditCustomMergeToolController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    messageLabel->setText(editor_.messageText());
    informativeLabel->setText(editor_.informativeText());
    pathTextField->setPlaceholderText(editor_.pathPlaceholder());
    argumentsTextField->setPlaceholderText(editor_.argumentsPlaceholder());
    variablesLabel->setText(editor_.variablesText());
    submitButton().setText(QStringLiteral("Edit"));
    pathTextField->setText(path_);
    argumentsTextField->setText(editor_.argumentsText(arguments_));
    // Only the path decides: the arguments are taken as typed.
    updateSubmitButtonOn(pathTextField, &QLineEdit::textChanged);
    // The path was filled in before its signal was tied to the button, so this call is needed to
    // give the button its state for the starting path.
    updateSubmitButton();
}

bool EditCustomMergeToolController::isValid() {
    // Clears the message of the previous check; otherwise "File path not found" would stay once
    // the path is corrected or emptied.
    hideStatus();
    // Without a path field the path counts as empty, so the answer is false and no warning is
    // shown.
    const CustomMergeToolEditor::Validation validation =
        CustomMergeToolEditor::validate(pathTextField ? pathTextField->text() : QString());
    if (validation.warning)
        setStatus(SheetStatus::warning, validation.warning);
    return validation.canSubmit;
}

void EditCustomMergeToolController::submit() {
    // The path is checked again because a file can disappear without the field's text changing,
    // and then nothing has updated the button.
    if (!isValid())
        return;
    outMergeTool = CustomMergeToolEditor::tool(pathTextField->text(), argumentsTextField->text());
    endSheet(TarnSheetResult::success());
}
