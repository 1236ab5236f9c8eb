#include "Controllers/Sheets/Branches/RewordPopoverController.h"
#include "Controls/CommitDescriptionFont.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Utils/StringHelper.h"

namespace {

QString trimmingLineFeeds(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u'\n' || text[start] == u'\r'))
        ++start;
    while (end > start && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

RewordPopoverController::RewordPopoverController(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("RewordPopoverController"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    messageTextView = new QLineEdit(this);
    messageTextView->setPlaceholderText(QStringLiteral("Summary"));
    messageDescriptionTextView = new QPlainTextEdit(this);
    messageDescriptionTextView->setPlaceholderText(QStringLiteral("Description"));
    messageDescriptionTextView->setTabChangesFocus(false);
    messageDescriptionTextView->setFont(commitDescriptionFont());
    column->addWidget(messageTextView);
    column->addWidget(messageDescriptionTextView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    submitButton = new QPushButton(QStringLiteral("Submit"), this);
    buttons->addWidget(cancelButton);
    buttons->addWidget(submitButton);
    column->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, &RewordPopoverController::onCancel);
    connect(submitButton, &QPushButton::clicked, this, &RewordPopoverController::onSubmit);
    messageTextView->installEventFilter(this);
    messageDescriptionTextView->installEventFilter(this);
    resize(420, 220);
}

std::pair<QString, QString> RewordPopoverController::splitMessage(const QString& message) {
    const qsizetype lineFeed = message.indexOf(QLatin1Char('\n'));
    if (lineFeed < 0)
        return {trimmingLineFeeds(message), QString()};
    return {trimmingLineFeeds(message.left(lineFeed)), trimmingLineFeeds(message.mid(lineFeed + 1))};
}

void RewordPopoverController::setMessage(const QString& message) {
    const auto [subject, description] = splitMessage(message);
    messageTextView->setText(subject);
    messageDescriptionTextView->setPlainText(description);
}

QString RewordPopoverController::message() const {
    return StringHelper::appendParagraph(messageDescriptionTextView->toPlainText(), messageTextView->text());
}

void RewordPopoverController::onCancel() {
    if (cancel)
        cancel();
}

void RewordPopoverController::onSubmit() {
    if (submit)
        submit();
}

bool RewordPopoverController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool inSubject = watched == messageTextView;
    switch (key->key()) {
    case Qt::Key_Escape:
        onCancel();
        return true;
    case Qt::Key_Enter:
        onSubmit();
        return true;
    case Qt::Key_Return:
        if (key->modifiers() & Qt::ControlModifier) {
            onSubmit();
            return true;
        }
        if (inSubject) {
            messageDescriptionTextView->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)) {
            if (inSubject)
                messageDescriptionTextView->setFocus(Qt::BacktabFocusReason);
            else
                messageTextView->setFocus(Qt::BacktabFocusReason);
        } else if (inSubject) {
            messageDescriptionTextView->setFocus(Qt::TabFocusReason);
        } else {
            messageTextView->setFocus(Qt::TabFocusReason);
        }
        return true;
    case Qt::Key_Backspace:
        if (!inSubject && messageDescriptionTextView->toPlainText().isEmpty()) {
            messageTextView->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    case Qt::Key_V:
        if (inSubject && (key->modifiers() & Qt::ControlModifier)) {
            // A copied message fills both empty fields at once.
            const auto [subject, description] = splitMessage(QApplication::clipboard()->text());
            if (messageTextView->text().isEmpty() && messageDescriptionTextView->toPlainText().isEmpty() &&
                !subject.isEmpty() && !description.isEmpty()) {
                messageTextView->setText(subject);
                messageDescriptionTextView->setPlainText(description);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}
