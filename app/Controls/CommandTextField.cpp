/*
 * Walks through a command's arguments with a descriptor, the values chosen so far and a row of
 * badges. The number of values decides which argument is awaited, and with it the placeholder.
 * Setting a descriptor clears the values and starts over, completing an argument appends one, and
 * Backspace in an empty query takes one off. Rebuilding the list and running the command are left
 * to the delegate, which may be absent and is checked before each call.
 */
#include "Controls/CommandTextField.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "Controls/BadgeLabel.h"
#include "Controls/ControlFonts.h"
#include "Controls/NSColorHelper.h"

namespace {

const QString kCommandPlaceholder = QStringLiteral("Command");

} // namespace

CommandTextField::CommandTextField(QWidget* parent)
    : QWidget(parent) {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(6);
    auto* query = new QLineEdit(this);
    query->setFrame(false);
    query->setPlaceholderText(kCommandPlaceholder);
    query->installEventFilter(this);
    // textEdited fires for the user's typing only, so the setText in resetForDescriptor does not
    // report a change here.
    connect(query, &QLineEdit::textEdited, this, [this] {
        if (CommandTextFieldDelegate* delegate = delegate_.get())
            delegate->commandTextDidChange();
    });
    layout_->addWidget(query, 1);
    queryTextField_ = query;
    setFocusProxy(query);
}

std::optional<CommandDescriptor::Argument> CommandTextField::currentArgument() const {
    if (!commandDescriptor_)
        return std::nullopt;
    // The count of finished values is the index of the next argument: with one of two chosen,
    // arguments[1] is awaited; with both chosen, none is.
    const qsizetype index = completedArguments_.size();
    if (index >= commandDescriptor_->arguments.size())
        return std::nullopt;
    return commandDescriptor_->arguments[index];
}

void CommandTextField::setCommandDescriptor(const std::optional<CommandDescriptor>& descriptor) {
    commandDescriptor_ = descriptor;
    resetForDescriptor();
}

void CommandTextField::resetForDescriptor() {
    completedArguments_.clear();
    if (commandDescriptor_) {
        if (!commandDescriptor_->arguments.isEmpty()) {
            addBadge(commandDescriptor_->name);
        } else {
            // With nothing to ask for, the command runs at once with an empty list. The descriptor
            // is still set during that call and is dropped only afterwards, so the field is back
            // to choosing a command when the list is refreshed below.
            if (CommandTextFieldDelegate* delegate = delegate_.get())
                delegate->runCommand(QVariantList());
            commandDescriptor_.reset();
        }
    }
    queryTextField_->setText(QString());
    updatePlaceholder();
    if (CommandTextFieldDelegate* delegate = delegate_.get())
        delegate->refreshCommandList();
}

void CommandTextField::updatePlaceholder() {
    const std::optional<CommandDescriptor::Argument> argument = currentArgument();
    queryTextField_->setPlaceholderText(argument ? argument->name : kCommandPlaceholder);
}

void CommandTextField::completeArgument(const QVariant& value, const QString& title) {
    if (!commandDescriptor_)
        return;
    // Appended before the comparison, so the size already counts this value. For a command with
    // two arguments, the first value adds a badge and asks for the second; the second value adds
    // no badge and runs the command.
    completedArguments_.append(value);
    if (completedArguments_.size() < commandDescriptor_->arguments.size()) {
        addBadge(title);
        updatePlaceholder();
    } else if (CommandTextFieldDelegate* delegate = delegate_.get()) {
        delegate->runCommand(completedArguments_);
    }
}

void CommandTextField::addBadge(const QString& title) {
    auto* badge = new BadgeLabel(this);
    badge->setBackgroundColor(NSColorHelper::badgeGray());
    badge->setFontAttributes({Qt::white, systemFontOfSize(kBadgeFontSize, QFont::Light)});
    badge->setStringValue(title);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Just before the query field.
    layout_->insertWidget(layout_->count() - 1, badge);
    badges_.append(badge);
}

void CommandTextField::removeLastBadge() {
    // The entries are QPointers and turn null when a badge is destroyed elsewhere; such entries
    // are skipped to reach the last living one.
    while (!badges_.isEmpty() && !badges_.last())
        badges_.removeLast();
    if (badges_.isEmpty())
        return;
    QWidget* badge = badges_.takeLast();
    if (!dynamic_cast<BadgeLabel*>(badge))
        return;
    layout_->removeWidget(badge);
    delete badge;
}

// With a command and one value chosen, the first Backspace removes the value and its badge, and
// the second removes the command's badge and clears the descriptor.
void CommandTextField::removeLastArgument() {
    removeLastBadge();
    if (!completedArguments_.isEmpty()) {
        completedArguments_.removeLast();
        updatePlaceholder();
        if (CommandTextFieldDelegate* delegate = delegate_.get())
            delegate->refreshCommandList();
        return;
    }
    setCommandDescriptor(std::nullopt);
}

QStringList CommandTextField::badgeTitles() const {
    QStringList titles;
    for (const QPointer<QWidget>& badge : badges_) {
        if (auto* label = dynamic_cast<BadgeLabel*>(badge.data()))
            titles.append(label->stringValue());
    }
    return titles;
}

QList<QWidget*> CommandTextField::badges() const {
    QList<QWidget*> result;
    for (const QPointer<QWidget>& badge : badges_) {
        if (badge)
            result.append(badge);
    }
    return result;
}

bool CommandTextField::doCommandBySelector(QKeyEvent* event) {
    // Only the plain keys: with a modifier they select or delete words, as the field does by itself.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
        // False leaves the key to the line edit, which deletes a character as usual.
        if (!queryTextField_->text().isEmpty())
            return false;
        removeLastArgument();
        return true;
    case Qt::Key_Up:
        // The arrow keys are consumed even without a delegate, so they never reach the line edit.
        if (CommandTextFieldDelegate* delegate = delegate_.get())
            delegate->selectPreviousItem();
        return true;
    case Qt::Key_Down:
        if (CommandTextFieldDelegate* delegate = delegate_.get())
            delegate->selectNextItem();
        return true;
    default:
        return false;
    }
}

bool CommandTextField::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps a handled key from the query field. The filter sees its keys because
    // the constructor installed it there.
    if (watched == queryTextField_ && event->type() == QEvent::KeyPress &&
        doCommandBySelector(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
