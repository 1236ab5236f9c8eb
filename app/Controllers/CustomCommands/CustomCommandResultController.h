#pragma once

// The sheet that shows how a custom command's process or shell run ended: its name, " completed" or
// " failed" with the application icon or the caution icon, and the run's output or what went wrong, in a
// read-only, wrapping, fixed-width text view. Shown as a non-critical sheet; its one button ends it.

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Git/GitRequest.h"

class CustomCommandResultController : public AlertSheetController {
public:
    // What the sheet shows for a run (kept apart from the widgets so that it is read without a window).
    struct Content {
        QString informativeText;
        QString iconName;
        QString output;
    };
    static Content content(const QString& customCommandName, const QString& actionPath,
                           const ShellStringResponse& response);

    // customCommandName is the expanded name; actionPath the executable as the action gives it.
    CustomCommandResultController(QString customCommandName, QString actionPath,
                                  ShellStringResponse response);

    const QString& customCommandName() const { return customCommandName_; }
    const QString& actionPath() const { return actionPath_; }
    const ShellStringResponse& response() const { return response_; }

    // Valid once the window is loaded.
    QPointer<QPlainTextEdit> outputTextView;

protected:
    QWidget* loadWindow() override;

private:
    CustomCommandResultController(QString customCommandName, QString actionPath, ShellStringResponse response,
                                  Content content);

    QString customCommandName_;
    QString actionPath_;
    ShellStringResponse response_;
    QString output_;
};
