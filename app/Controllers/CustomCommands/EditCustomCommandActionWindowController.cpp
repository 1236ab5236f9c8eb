/*
 * Runs the sheet that edits one action: a process, a bash script, a URL or closing the dialog. One
 * number from 0 to 3 stands for the kind throughout; it is the pop-up's index, and it decides
 * which fields and which help text are shown. The widgets are built first, then filled from the
 * initial action, and refilled whenever the user picks another kind. Nothing is written back while
 * editing: submit reads the visible fields into outAction and ends the sheet with success, and the
 * caller takes the result from there.
 */
#include "Controllers/CustomCommands/EditCustomCommandActionWindowController.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Controllers/CustomCommands/CustomCommandsPreferencesModel.h"

EditCustomCommandActionWindowController::EditCustomCommandActionWindowController(
    CustomCommand customCommand, CustomCommandAction initialAction, bool showCancel)
    : customCommand_(std::move(customCommand))
    , initialAction_(std::move(initialAction))
    , showCancel_(showCancel) {}

// The numbers equal the positions of the items added in loadWindow, and show, valuesHelp,
// actionTypeChanged and submit all count on them. Whatever is not a process, script or URL counts
// as 3, the cancel action.
int EditCustomCommandActionWindowController::kindOf(const CustomCommandAction& action) {
    if (action.as<CustomCommandAction::Process>())
        return 0;
    if (action.as<CustomCommandAction::Sh>())
        return 1;
    if (action.as<CustomCommandAction::Url>())
        return 2;
    return 3;
}

// Each script uses variables that fit its target, such as ${sha} for a commit. In the file and
// reference scripts, $count is an ordinary shell variable that the script sets itself. The "--" or
// "--end-of-options" before a value follows the rule valuesHelp explains: without it, a value that
// begins with "-" is refused.
QString EditCustomCommandActionWindowController::defaultScript(CustomCommand::Target target) {
    switch (target) {
    case CustomCommand::Target::repository:
        return QStringLiteral("echo ${repo:name} status:\n\ngit status --porcelain");
    case CustomCommand::Target::revision:
        return QStringLiteral(
            "echo ${sha:abbr} changed files:\n\ngit diff --name-only --end-of-options ${sha}~1 ${sha}");
    case CustomCommand::Target::file:
        return QStringLiteral(
            "count=$(git log --oneline -- ${file} | wc -l)\n\necho ${file:name} changes count: $count");
    case CustomCommand::Target::reference:
        return QStringLiteral("count=$(git log --oneline --end-of-options ${ref:full} | wc -l)\n\necho "
                              "${ref} commits count: $count");
    case CustomCommand::Target::submodule:
        return QStringLiteral("echo ${submodule} status:\n\ngit submodule update --remote -- ${submodule}");
    }
    return {};
}

// Joins three parts: the variables of the dialog's controls, if the command has a dialog, then
// those of its target, then how values are put in for this kind. Closing the dialog uses no values
// and gets no text.
QString EditCustomCommandActionWindowController::variablesHelp(const CustomCommand& command, int kind) {
    if (kind == 3)
        return {};
    QString text = QStringLiteral("Available Variables:\n\n");
    if (command.ui()) {
        // Numbers start at 1 and follow the control order, matching the parameters a dialog button
        // passes on, where the first control is $1. Reordering the controls therefore changes what
        // a script's $1 means.
        int number = 1;
        for (const auto& control : command.ui()->controls) {
            const QString n = QString::number(number++);
            const QString title = std::visit([](const auto& value) { return value.title; }, control);
            text += u'$' + n + QStringLiteral(" - '") + title + QStringLiteral("' control variables:\n");
            // Appends one line for the current control; text and n are captured by reference. For
            // the first control, line("{sha}", 2, "commit sha") gives "  $1{sha}", two tabs, a
            // space and "commit sha". Shorter suffixes get more tabs so that the descriptions line
            // up.
            const auto line = [&](const char* suffix, int tabs, const char* description) {
                text += QStringLiteral("  $") + n + QString::fromLatin1(suffix) + QString(tabs, u'\t') +
                        u' ' + QString::fromLatin1(description) + u'\n';
            };
            // The names listed depend on the control's type; the last branch takes every type not
            // named before it, so a new control type would be described as having {value} until it
            // gets a branch.
            if (std::holds_alternative<CustomCommandUI::Dropdown>(control)) {
                line("{sha}", 2, "commit sha");
                line("{sha:abbr}", 1, "abbreviated commit sha");
                line("{ref}", 2, "branch name");
                line("{ref:short}", 1, "branch w/o remote prefix");
                line("{ref:full}", 1, "branch full reference");
            } else if (std::holds_alternative<CustomCommandUI::GenericTextBox>(control)) {
                line("{text}", 2, "string value");
            } else if (std::holds_alternative<CustomCommandUI::PathTextBox>(control)) {
                line("{path}", 2, "selected path");
                line("{path:name}", 1, "last path component");
            } else {
                line("{value}", 1, "string value");
            }
            text += u'\n';
        }
        text += u'\n';
    }
    return text + CustomCommand::variablesHelp(command.target(), kind != 2) + valuesHelp(kind);
}

// Tells the user how a value reaches the action, which differs by kind: as one argument, as a
// shell variable or percent-encoded. The text has to change together with the code that fills in
// the values.
QString EditCustomCommandActionWindowController::valuesHelp(int kind) {
    switch (kind) {
    case 0:
        return QStringLiteral(
            "\n\nEach value is one argument, exactly as it is. A value that begins with \"-\" is refused "
            "unless an argument \"--end-of-options\" (or \"--\") comes before it.");
    case 1:
        return QStringLiteral(
            "\n\nValues never become script text: each variable stands for a shell variable that holds its "
            "value as one word, inside quotes or not. A value that begins with \"-\" where a word begins "
            "is refused unless a word \"--end-of-options\" (or \"--\") comes before it in its command."
            "\n\nIn a nested shell (bash -c '...'), write the script in single quotes: there a value "
            "becomes one quoted word, which the nested shell reads as the value and never runs (a value "
            "of letters, digits and @%+=:,./_- only stays as it is, others come with their quotes). Inside "
            "double quotes a value is text to this shell only: a nested shell given that text would run "
            "what the value holds.");
    case 2:
        return QStringLiteral("\n\nValues are percent-encoded in the URL.");
    default:
        return {};
    }
}

QWidget* EditCustomCommandActionWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("EditCustomCommandActionWindowController"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    auto* form = new QFormLayout;
    column->addLayout(form);
    // The items must be added in the order of kindOf's numbers, since the index is used as the
    // kind without any lookup.
    actionTypePopUpButton = new QComboBox(window);
    actionTypePopUpButton->addItem(QStringLiteral("Process"));
    actionTypePopUpButton->addItem(QStringLiteral("Bash Script"));
    actionTypePopUpButton->addItem(QStringLiteral("Open URL"));
    actionTypePopUpButton->addItem(QStringLiteral("Close Dialog"));
    form->addRow(QStringLiteral("Action:"), actionTypePopUpButton);
    // Puts title and field into one container, so that show can hide a whole row by hiding a
    // single widget. The minimum label width of 80 makes the fields of different rows start at the
    // same place.
    const auto group = [&](const QString& title, QWidget* field) {
        auto* container = new QWidget(window);
        auto* row = new QHBoxLayout(container);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(title, container);
        label->setMinimumWidth(80);
        // The title names the field for a screen reader.
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field, 1);
        column->addWidget(container);
        return container;
    };
    auto* pathRow = new QWidget(window);
    auto* pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathTextField = new QLineEdit(pathRow);
    // Inside its row with the button, the field is no sibling of the title and is named on its own.
    pathTextField->setAccessibleName(QStringLiteral("Path"));
    choosePathButton = new QPushButton(QStringLiteral("Choose…"), pathRow);
    pathLayout->addWidget(pathTextField, 1);
    pathLayout->addWidget(choosePathButton);
    pathContainer = group(QStringLiteral("Path:"), pathRow);
    parametersTextField = new QLineEdit(window);
    parametersContainer = group(QStringLiteral("Arguments:"), parametersTextField);
    shScriptTextView = new QPlainTextEdit(window);
    shScriptTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    shScriptTextView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    shContainer = group(QStringLiteral("Script:"), shScriptTextView);
    urlTextField = new QLineEdit(window);
    urlContainer = group(QStringLiteral("URL:"), urlTextField);
    showOutputCheckbox = new QCheckBox(QStringLiteral("Show output"), window);
    // The empty title still takes its 80 pixels, which puts the check box in line with the fields
    // above it.
    showOutputContainer = group(QString(), showOutputCheckbox);
    descriptionTextView = new DescriptionTextView(window);
    descriptionTextView->setMinimumHeight(120);
    // The stretch gives spare height to the help text, which can be long when a dialog has several
    // controls.
    column->addWidget(descriptionTextView, 1);
    window->resize(620, 480);
    return window;
}

void EditCustomCommandActionWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Save"));
    // Item 3 is the last one, so removing it leaves the indexes 0 to 2 equal to their kinds.
    if (!showCancel_) {
        // The command's own action never only closes a dialog.
        actionTypePopUpButton->removeItem(3);
    }
    actionTypePopUpButton->setCurrentIndex(kindOf(initialAction_));
    // The fields are filled before checkPath runs, because it judges the text in the path field
    // and the pop-up's current index.
    show(initialAction_);
    checkPath();
    // QComboBox emits activated only for a choice by the user, so the setCurrentIndex calls here
    // and in actionTypeChanged don't start another round.
    connect(actionTypePopUpButton, &QComboBox::activated, this,
            [this](int index) { actionTypeChanged(index); });
    // textEdited reports typing but not setText, which is why the file chooser below calls
    // checkPath itself.
    connect(pathTextField, &QLineEdit::textEdited, this, [this] { checkPath(); });
    connect(choosePathButton, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(window(), QString(), QDir::homePath());
        // A cancelled file dialog returns an empty string, and the path then stays as it was.
        if (!chosen.isEmpty()) {
            pathTextField->setText(chosen);
            checkPath();
        }
    });
}

// Shows the rows of the action's kind and fills only those; the fields of other kinds are hidden
// but keep their text. The output check box serves both process and script, so it takes the state
// of whichever action is shown.
void EditCustomCommandActionWindowController::show(const CustomCommandAction& action) {
    const int kind = kindOf(action);
    descriptionTextView->setDescription(variablesHelp(customCommand_, kind));
    pathContainer->setVisible(kind == 0);
    parametersContainer->setVisible(kind == 0);
    showOutputContainer->setVisible(kind == 0 || kind == 1);
    shContainer->setVisible(kind == 1);
    urlContainer->setVisible(kind == 2);
    if (const auto* process = action.as<CustomCommandAction::Process>()) {
        pathTextField->setText(process->path);
        parametersTextField->setText(process->parameters);
        showOutputCheckbox->setChecked(process->showOutput);
    } else if (const auto* sh = action.as<CustomCommandAction::Sh>()) {
        shScriptTextView->setPlainText(sh->script);
        showOutputCheckbox->setChecked(sh->showOutput);
    } else if (const auto* url = action.as<CustomCommandAction::Url>()) {
        urlTextField->setText(url->url);
    }
}

// Going back to the kind the sheet was opened with brings back the initial action; any other kind
// starts from its default. In both cases the fields are refilled, so text typed before the switch
// is replaced.
void EditCustomCommandActionWindowController::actionTypeChanged(int kind) {
    // Sets the index even though a user's choice has already done so, so that a direct call leaves
    // the pop-up, checkPath and submit agreeing on the kind.
    actionTypePopUpButton->setCurrentIndex(kind);
    switch (kind) {
    case 0:
        show(initialAction_.as<CustomCommandAction::Process>()
                 ? initialAction_
                 : CustomCommandsPreferences::defaultProcessAction());
        break;
    case 1:
        show(initialAction_.as<CustomCommandAction::Sh>()
                 ? initialAction_
                 : CustomCommandAction(CustomCommandAction::Sh{
                       QStringLiteral("/bin/bash"), defaultScript(customCommand_.target()), true, true}));
        break;
    case 2:
        show(
            initialAction_.as<CustomCommandAction::Url>()
                ? initialAction_
                : CustomCommandAction(CustomCommandAction::Url{CustomCommandsPreferences::productWebSite()}));
        break;
    default:
        show(CustomCommandAction::Cancel{});
        break;
    }
    checkPath();
}

// Clears the old status first, so a warning about a process path doesn't stay after the path is
// corrected or another kind is chosen. The warning is only advice: submit doesn't look at it.
void EditCustomCommandActionWindowController::checkPath() {
    hideStatus();
    if (actionTypePopUpButton->currentIndex() != 0)
        return;
    const QString path = pathTextField->text();
    // The two spellings of the git variable are accepted as they are, since no file has that name.
    // Anything else must exist on disk; a relative path is looked up from the application's
    // current directory, and an empty field gets the warning.
    if (path == QStringLiteral("${git}") || path == QStringLiteral("$git") ||
        (!path.isEmpty() && QFileInfo::exists(path)))
        return;
    setStatus(SheetStatus::warning, QStringLiteral("Script path not found"));
}

// The pop-up's index, not the initial action, decides which action is built, and only the fields
// of that kind are read. Scripts are given /bin/bash as their shell, as in the default script
// action.
void EditCustomCommandActionWindowController::submit() {
    switch (actionTypePopUpButton->currentIndex()) {
    case 0:
        outAction = CustomCommandAction::Process{pathTextField->text(), parametersTextField->text(),
                                                 showOutputCheckbox->isChecked(), true};
        break;
    case 1:
        outAction = CustomCommandAction::Sh{QStringLiteral("/bin/bash"), shScriptTextView->toPlainText(),
                                            showOutputCheckbox->isChecked(), true};
        break;
    case 2:
        outAction = CustomCommandAction::Url{urlTextField->text()};
        break;
    default:
        outAction = CustomCommandAction::Cancel{};
        break;
    }
    // outAction has to be set before this, so that it is ready for whoever handles the end of the
    // sheet.
    endSheet(TarnSheetResult::success());
}
