/*
 * Shows a request's text for editing and hands the result back through editedRequest. The
 * constructor only keeps the three strings; loadWindow() builds the widgets and windowDidLoad()
 * fills them, so the widgets must exist by then.
 */
#include "Controllers/Preferences/EditAiRequestController.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

EditAiRequestController::EditAiRequestController(QString currentRequest, QString defaultTemplate,
                                                 QString subtitle)
    : currentRequest_(std::move(currentRequest))
    , defaultTemplate_(std::move(defaultTemplate))
    , subtitle_(std::move(subtitle)) {}

QWidget* EditAiRequestController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("EditAiRequestController"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    subtitleLabel = new QLabel(window);
    subtitleLabel->setWordWrap(true);
    textView = new QPlainTextEdit(window);
    textView->setAccessibleName(QStringLiteral("Request"));
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospaced.setPointSize(12);
    monospaced.setWeight(QFont::Normal);
    textView->setFont(monospaced);
    resetButton = new QPushButton(QStringLiteral("Reset to Default"), window);
    auto* row = new QHBoxLayout;
    row->addWidget(subtitleLabel, 1);
    row->addWidget(resetButton);
    column->addWidget(textView, 1);
    column->addLayout(row);
    window->resize(560, 320);
    return window;
}

void EditAiRequestController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Save"));
    subtitleLabel->setText(subtitle_);
    textView->setPlainText(currentRequest_);
    // A reset changes only the text on screen, so cancelling afterwards still leaves editedRequest
    // unset. setPlainText() also clears the undo history, so undo does not bring the replaced text
    // back.
    connect(resetButton, &QPushButton::clicked, this, [this] { textView->setPlainText(defaultTemplate_); });
}

void EditAiRequestController::submit() {
    // Blank lines and spaces around the text never belong to a request.
    editedRequest = textView->toPlainText().trimmed();
    // The result is set before the sheet ends because the opener reads it afterwards. A text of
    // blanks alone gives an empty string, which is still a value and so differs from a cancelled
    // sheet.
    endSheet(TarnSheetResult::success());
}
