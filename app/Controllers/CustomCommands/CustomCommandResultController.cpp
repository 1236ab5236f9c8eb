/*
 * Turns the outcome of a run into the text, icon and output of a sheet. content works these out
 * without widgets; the public constructor passes them to the private one, which gives text and
 * icon to the alert sheet and keeps the output. loadWindow later puts that stored output into a
 * text view.
 */
#include "Controllers/CustomCommands/CustomCommandResultController.h"

#include <QBoxLayout>
#include <QFontDatabase>

#include "Extensions/Cocoa/ThemeTextColor.h"
#include "Models/ResultError.h"
#include "Services/Theme.h"

// A response that holds a value counts as completed even if something was written to the error
// stream. Otherwise the error's kind chooses the text.
CustomCommandResultController::Content
CustomCommandResultController::content(const QString& customCommandName, const QString& actionPath,
                                       const ShellStringResponse& response) {
    if (response)
        return {customCommandName + QStringLiteral(" completed"), QStringLiteral("icon_128x128"),
                combinedOutput(response->stdOut, response->stdErr)};
    const ProcessError& error = response.error();
    QString output;
    switch (error.kind()) {
    case ProcessError::Kind::btError:
    case ProcessError::Kind::generic:
        output = error.message();
        break;
    case ProcessError::Kind::launchPathIsNotExecutable:
        output =
            QStringLiteral("'") + actionPath + QStringLiteral("' doesn't exist or file is not executable");
        break;
    case ProcessError::Kind::workingDirectoryNotExists:
        output = QStringLiteral("Working directory doesn't exist");
        break;
    // Shows the process's own two streams, as a completed run does.
    case ProcessError::Kind::unknownError:
        output = combinedOutput(error.stdOut(), error.stdErr());
        break;
    case ProcessError::Kind::decodeError:
        output = QStringLiteral("Cannot encode output");
        break;
    // A canceled run is still titled as failed, with an empty output.
    case ProcessError::Kind::canceled:
        output = QString();
        break;
    }
    return {customCommandName + QStringLiteral(" failed"), QStringLiteral("NSCaution"), output};
}

// The content is worked out before delegating because the base class needs its text and icon
// first. The arguments are copied, not moved: content reads the same parameters, and the order in
// which arguments are evaluated is not fixed.
CustomCommandResultController::CustomCommandResultController(QString customCommandName, QString actionPath,
                                                             ShellStringResponse response)
    : CustomCommandResultController(customCommandName, actionPath, response,
                                    content(customCommandName, actionPath, response)) {}

// The base is initialised before the members, so it reads the name and shown before anything is
// moved out of them.
CustomCommandResultController::CustomCommandResultController(QString customCommandName, QString actionPath,
                                                             ShellStringResponse response, Content shown)
    : AlertSheetController(customCommandName, shown.informativeText, {QStringLiteral("OK")}, shown.iconName)
    , customCommandName_(std::move(customCommandName))
    , actionPath_(std::move(actionPath))
    , response_(std::move(response))
    , output_(std::move(shown.output)) {}

QWidget* CustomCommandResultController::loadWindow() {
    QWidget* window = AlertSheetController::loadWindow();
    auto* view = new QPlainTextEdit(window);
    view->setObjectName(QStringLiteral("outputTextView"));
    view->setAccessibleName(QStringLiteral("Output"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    view->setFont(font);
    followThemeColor(view, Theme::shared().codeTextColor);
    view->setPlainText(output_);
    view->setMinimumSize(480, 240);
    // Goes in just before the column's last item; the stretch of 1 lets the view take up spare
    // height.
    if (auto* column = qobject_cast<QBoxLayout*>(window->layout()))
        column->insertWidget(column->count() - 1, view, 1);
    outputTextView = view;
    return window;
}
