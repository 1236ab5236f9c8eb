#pragma once

// The sheet that edits the text of a request sent to an AI agent: the text, the line naming the variables
// the text may use, a button that puts the default text back, and Save. The opener reads editedRequest
// after the sheet has ended (none when the user cancelled) and stores it; the sheet stores nothing.

#include <optional>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "Controllers/SheetFramework/TarnSheetController.h"

class EditAiRequestController : public TarnSheetController {
public:
    EditAiRequestController(QString currentRequest, QString defaultTemplate, QString subtitle);

    std::optional<QString> editedRequest;

    QPointer<QPlainTextEdit> textView;
    QPointer<QLabel> subtitleLabel;
    QPointer<QPushButton> resetButton;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    QString currentRequest_;
    QString defaultTemplate_;
    QString subtitle_;
};
