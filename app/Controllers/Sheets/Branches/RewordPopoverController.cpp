/*
 * Builds a two-field editor for one commit message and steers its window's keys while it is open.
 * A message comes in through setMessage, which splits it at the first line feed, and goes out
 * through message, which joins the fields again. The constructor puts an event filter on the whole
 * application; eventFilter first claims a key from the shortcuts and then acts on the press that
 * follows. stopTakingKeys takes the filter out, on hiding or on destruction. Cancel and Submit run
 * closures that the opener sets, and without them do nothing.
 */
#include "Controllers/Sheets/Branches/RewordPopoverController.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Utils/StringHelper.h"

namespace {

// Strips line feeds and carriage returns at both ends and keeps spaces and inner line ends:
// "\r\nBody\n" becomes "Body". A text of line ends alone moves start up to end, so the result is
// empty.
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

RewordPopoverController::RewordPopoverController(QWidget* parent, UserDefaults* defaults)
    : QFrame(parent)
    , defaults_(defaults ? defaults : &UserDefaults::standard()) {
    setObjectName(QStringLiteral("RewordPopoverController"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    messageTextView = new CommitHeaderTextView(this, defaults_);
    messageTextView->setPlaceholder(QStringLiteral("Summary"));
    messageTextView->setAccessibleName(QStringLiteral("Summary"));
    // The subject keeps the height it asks for; the description, added with a stretch of 1, takes
    // the space that is left.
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
    // Every key of the application passes here first, before the window's shortcuts (the sheet's Escape).
    QCoreApplication::instance()->installEventFilter(this);
    // Set together with the filter, so that stopTakingKeys knows there is one to remove.
    takesKeys_ = true;

    messageDescriptionTextView->applyPageGuideLinePosition(*defaults_);
    messageTextView->applySpellCheckingSetting();
    // The observers hold a guarded pointer, so a settings notice that comes when the popover or
    // its field is gone does nothing.
    const QPointer<RewordPopoverController> self(this);
    pageGuideObserver_ = defaults_->observe(Settings::pageGuideLinePosition, [self](const Notification&) {
        if (self && self->messageDescriptionTextView)
            self->messageDescriptionTextView->applyPageGuideLinePosition(*self->defaults_);
    });
    spellCheckingObserver_ =
        defaults_->observe(Settings::enableCommitSpellChecking, [self](const Notification&) {
            if (self && self->messageTextView)
                self->messageTextView->applySpellCheckingSetting();
        });
    resize(420, 220);
}

// Covers a popover that goes without having been hidden; after a hide the call finds the flag
// cleared and returns.
RewordPopoverController::~RewordPopoverController() {
    stopTakingKeys();
}

std::pair<QString, QString> RewordPopoverController::splitMessage(const QString& message) {
    // "Fix\n\nWhy\n" splits at index 3 into "Fix" and "\nWhy\n", which is trimmed to "Why". A
    // message that begins with a line feed has an empty subject, and one without a line feed an
    // empty description.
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

bool RewordPopoverController::handlePaste(const QString& text) {
    // A copied message fills both empty fields at once.
    const auto [subject, description] = splitMessage(text);
    // One typed character in either field is enough to refuse, so nothing the user wrote is
    // replaced. A single line such as "Fix" has no description part and is refused too, with both
    // fields untouched.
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

void RewordPopoverController::stopTakingKeys() {
    if (!takesKeys_)
        return;
    takesKeys_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

void RewordPopoverController::onCancel() {
    if (cancel)
        cancel();
}

void RewordPopoverController::onSubmit() {
    if (submit)
        submit();
}

// Only the constructor installs the filter, so a popover that is shown again after this takes no
// keys.
void RewordPopoverController::hideEvent(QHideEvent* event) {
    stopTakingKeys();
    QFrame::hideEvent(event);
}

bool RewordPopoverController::handlesKey(const QKeyEvent& key) const {
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    // Return counts only with Ctrl, while the keypad's Enter counts with any modifier. A plain
    // Return is therefore false here and gets its own treatment in eventFilter.
    case Qt::Key_Return:
        return key.modifiers() & Qt::ControlModifier;
    default:
        return false;
    }
}

bool RewordPopoverController::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends a ShortcutOverride before the key press; accepting it makes Qt deliver the key as a
    // press instead of running a matching shortcut. Each key the popover uses thus passes here
    // twice, and only the second pass acts.
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if (!takesKeys_ || (event->type() != QEvent::KeyPress && !shortcutOverride))
        return QFrame::eventFilter(watched, event);
    // The application's filter also sees the event on its way to the native window object, which
    // is no widget. Turning that away lets the key act once, when it reaches the widget.
    auto* widget = qobject_cast<QWidget*>(watched);
    // The keys of another window (another tab's, a dialog above this one) are its own.
    if (!widget || widget->window() != window())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (shortcutOverride) {
        // Taken from the window's shortcuts, so that the key press comes here. A plain Return typed in the
        // popover goes to its focused control, never to the default button of the sheet below.
        const bool returnInPopover =
            (key->key() == Qt::Key_Return && (widget == this || isAncestorOf(widget)));
        if (!handlesKey(*key) && !returnInPopover)
            return false;
        event->accept();
        return true;
    }
    // A plain Return claimed above ends here: false lets the press go on to the focused control.
    if (!handlesKey(*key))
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        onCancel();
        return true;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        onSubmit();
        return true;
    default:
        break;
    }
    // Tab and Shift+Tab both swap the two fields and differ when the focus is elsewhere: from a
    // button, Tab goes to the subject and Shift+Tab to the description.
    if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)) {
        if (messageDescriptionTextView->hasFocus())
            messageTextView->setFocus(Qt::BacktabFocusReason);
        else
            messageDescriptionTextView->setFocus(Qt::BacktabFocusReason);
    } else if (messageTextView->hasFocus()) {
        messageDescriptionTextView->setFocus(Qt::TabFocusReason);
    } else {
        messageTextView->setFocus(Qt::TabFocusReason);
    }
    return true;
}
