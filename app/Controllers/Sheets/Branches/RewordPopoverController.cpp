#include "Controllers/Sheets/Branches/RewordPopoverController.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Platform/UserDefaults.h"
#include "UI/NotificationNames.h"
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

RewordPopoverController::RewordPopoverController(QWidget* parent, UserDefaults* defaults,
                                                 NotificationCenter* center)
    : QFrame(parent)
    , defaults_(defaults ? defaults : &UserDefaults::standard()) {
    setObjectName(QStringLiteral("RewordPopoverController"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    messageTextView = new CommitHeaderTextView(this, defaults_);
    messageTextView->setPlaceholder(QStringLiteral("Summary"));
    messageTextView->setAccessibleName(QStringLiteral("Summary"));
    messageTextView->setFixedHeight(messageTextView->sizeHint().height());
    messageTextView->customDelegate = this;
    messageDescriptionTextView = new CommitDescriptionTextView(this);
    messageDescriptionTextView->setPlaceholder(QStringLiteral("Description"));
    messageDescriptionTextView->setAccessibleName(QStringLiteral("Description"));
    messageDescriptionTextView->customDelegate = this;
    // The guide marks where the message wraps, which matters while the focus is on the subject too.
    messageDescriptionTextView->showWhenFirstResponderOnly = false;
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

    messageDescriptionTextView->applyPageGuideLinePosition(*defaults_);
    messageTextView->applySpellCheckingSetting();
    NotificationCenter& notifications = center ? *center : NotificationCenter::defaultCenter();
    const QPointer<RewordPopoverController> self(this);
    pageGuideObserver_ =
        notifications.addObserver(NotificationName::pageGuideLinePositionChanged(), [self](const Notification&) {
            if (self && self->messageDescriptionTextView)
                self->messageDescriptionTextView->applyPageGuideLinePosition(*self->defaults_);
        });
    spellCheckingObserver_ = notifications.addObserver(
        NotificationName::enableCommitSpellCheckingChanged(), [self](const Notification&) {
            if (self && self->messageTextView)
                self->messageTextView->applySpellCheckingSetting();
        });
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
    messageTextView->setString(subject);
    messageDescriptionTextView->setString(description);
}

QString RewordPopoverController::message() const {
    return StringHelper::appendParagraph(messageDescriptionTextView->string(), messageTextView->string());
}

void RewordPopoverController::insertNewline() {
    messageDescriptionTextView->setFocus(Qt::OtherFocusReason);
}

bool RewordPopoverController::handlePaste() {
    // A copied message fills both empty fields at once.
    const auto [subject, description] = splitMessage(QApplication::clipboard()->text());
    if (!messageTextView->string().isEmpty() || !messageDescriptionTextView->string().isEmpty() ||
        subject.isEmpty() || description.isEmpty())
        return false;
    messageTextView->setString(subject);
    messageDescriptionTextView->setString(description);
    return true;
}

void RewordPopoverController::deleteBackward() {
    if (messageDescriptionTextView->string().isEmpty())
        messageTextView->setFocus(Qt::OtherFocusReason);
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
    default:
        return false;
    }
}
