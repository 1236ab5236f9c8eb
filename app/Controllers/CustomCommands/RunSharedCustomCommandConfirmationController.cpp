/*
 * Adds to the base alert a check box for trusting the repository's command and, when there is text
 * to show, a read-only view of the command. The static describe functions produce such text from a
 * command or a single action, so it can be made before the sheet exists. The check box is mirrored
 * in trustThisRepository_, so the answer can be read without the widget.
 */
#include "Controllers/CustomCommands/RunSharedCustomCommandConfirmationController.h"

#include <QBoxLayout>
#include <QFontDatabase>

// The base is built before the members, so repositoryName still holds its text for the title and
// is moved from afterwards.
RunSharedCustomCommandConfirmationController::RunSharedCustomCommandConfirmationController(
    QString repositoryName, QString commandText)
    : AlertSheetController(
          QStringLiteral("The custom command has come from the '") + repositoryName +
              QStringLiteral("' repository"),
          QStringLiteral("You should only run custom commands from trustworthy repositories. Do you really "
                         "want to run it?"),
          {QStringLiteral("Run"), QStringLiteral("Cancel")})
    , repositoryName_(std::move(repositoryName))
    , commandText_(std::move(commandText)) {}

// The kinds are tried in turn, and an action that is none of the three closes the dialog. The path
// /usr/bin/make with the parameters "all" gives "/usr/bin/make all".
QString RunSharedCustomCommandConfirmationController::describe(const CustomCommandAction& action) {
    if (const auto* sh = action.as<CustomCommandAction::Sh>())
        return sh->bashPath + QStringLiteral(" -c:\n") + sh->script;
    if (const auto* process = action.as<CustomCommandAction::Process>())
        return process->parameters.isEmpty() ? process->path
                                             : process->path + QLatin1Char(' ') + process->parameters;
    if (const auto* url = action.as<CustomCommandAction::Url>())
        return QStringLiteral("Opens ") + url->url;
    return QStringLiteral("Closes the dialog");
}

// A dialog takes precedence over the command's own action; with neither, the text is empty, and
// loadWindow shows no view for an empty text.
QString RunSharedCustomCommandConfirmationController::describe(const CustomCommand& command) {
    if (command.ui()) {
        QString text = QStringLiteral("A dialog, '") + command.ui()->title + QStringLiteral("'");
        for (const CustomCommandUI::Button& button : command.ui()->buttons)
            text +=
                QStringLiteral("\n\n'") + button.title + QStringLiteral("' runs ") + describe(button.action);
        return text;
    }
    return command.action() ? describe(*command.action()) : QString();
}

QWidget* RunSharedCustomCommandConfirmationController::loadWindow() {
    QWidget* window = AlertSheetController::loadWindow();
    auto* box = new QCheckBox(
        QStringLiteral("Trust this command in '") + repositoryName_ + QStringLiteral("'"), window);
    box->setObjectName(QStringLiteral("trustThisRepositorCheckbox"));
    box->setChecked(false);
    connect(box, &QCheckBox::toggled, this, [this](bool checked) { trustThisRepositoryChanged(checked); });
    if (auto* column = qobject_cast<QBoxLayout*>(window->layout()))
        column->insertWidget(column->count() - 1, box);
    trustThisRepositorCheckbox = box;
    if (!commandText_.isEmpty()) {
        auto* view = new QPlainTextEdit(window);
        view->setObjectName(QStringLiteral("commandTextView"));
        view->setAccessibleName(QStringLiteral("Command"));
        view->setReadOnly(true);
        // Set as plain text, so markup in the command is shown literally and not rendered.
        view->setPlainText(commandText_);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->setMinimumHeight(120);
        if (auto* column = qobject_cast<QBoxLayout*>(window->layout())) {
            // The check box has already raised the count by one: in a column of three items it
            // went to index 2, and the view now goes to 4 - 2 = 2, directly above it.
            column->insertWidget(column->count() - 2, view, 1);
            // The command takes the free height; the texts above keep only what they need.
            column->setStretch(0, 0);
        }
        commandTextView = view;
    }
    return window;
}
