/*
 * Lays out a find field with its buttons and turns typing, clicks and keys into two callbacks,
 * queryChanged and commandRequested. Nothing here searches: the result comes back from outside
 * through setMatchCount. Keys typed in the field pass through eventFilter, which asks
 * commandForKey what they mean and keeps those that are commands. Both callbacks may be unset and
 * are tested before each call.
 */
#include "UI/Diff/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "UI/KeyShortcuts.h"

namespace {

// The match is exact, modifiers included, so a shortcut with an extra Shift held does not count. A
// command may have several key sequences, and one equal sequence is enough.
bool matchesAny(const QKeyEvent& key, KeyShortcuts::Command command) {
    const QKeySequence pressed(key.keyCombination());
    for (const QKeySequence& keys : KeyShortcuts::keys(command)) {
        if (keys == pressed)
            return true;
    }
    return false;
}

} // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(4);

    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Find"));
    field_->setClearButtonEnabled(true);
    field_->setAccessibleName(QStringLiteral("Find"));
    field_->installEventFilter(this);
    // textEdited reports the user's edits only, so text set by code does not come back as a new
    // query unless it empties the field, which the next connection reports.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (queryChanged)
            queryChanged(text);
    });
    // A cleared field (its clear button) is an empty query too.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && queryChanged)
            queryChanged(text);
    });
    layout->addWidget(field_, 1);

    count_ = new QLabel(this);
    count_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(count_);

    const auto addButton = [this, layout](Qt::ArrowType arrow, const QString& name, Command command) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRaise(true);
        button->setToolTip(name);
        button->setAccessibleName(name);
        // Without focus on click, the cursor stays in the field and the user can go on typing
        // after stepping through matches.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, command] {
            if (commandRequested)
                commandRequested(command);
        });
        layout->addWidget(button);
    };
    addButton(Qt::LeftArrow, QStringLiteral("Find Previous"), Command::previous);
    addButton(Qt::RightArrow, QStringLiteral("Find Next"), Command::next);

    auto* done = new QToolButton(this);
    done->setText(QStringLiteral("Done"));
    done->setFocusPolicy(Qt::NoFocus);
    connect(done, &QToolButton::clicked, this, [this] {
        if (commandRequested)
            commandRequested(Command::close);
    });
    layout->addWidget(done);
}

// The configured shortcuts are tried first, so they win over the fixed keys below. Callers outside
// the field pass inField as false, which leaves Return and Escape to them.
FindBar::Command FindBar::commandForKey(const QKeyEvent& key, bool inField) {
    if (matchesAny(key, KeyShortcuts::Command::find))
        return Command::show;
    if (matchesAny(key, KeyShortcuts::Command::findNext))
        return Command::next;
    if (matchesAny(key, KeyShortcuts::Command::findPrevious))
        return Command::previous;
    // Enter on the number pad carries KeypadModifier. With it masked out, Shift and keypad Enter
    // leave just Shift and give previous, as on the main keys.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Shift with Ctrl+G goes back, as Shift does with the other keys that go on; the window gives
    // Ctrl+Shift+G to New Tag, so it is a key of the text views and their find bars only.
    if (key.key() == Qt::Key_G && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return Command::previous;
    if (!inField)
        return Command::none;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier)
            return Command::next;
        if (modifiers == Qt::ShiftModifier)
            return Command::previous;
        // Return with Ctrl or Alt, for example, is no command, and the filter passes it on to the
        // field.
        return Command::none;
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier ? Command::close : Command::none;
    default:
        return Command::none;
    }
}

QString FindBar::query() const {
    return field_->text();
}

void FindBar::focusField() {
    field_->setFocus(Qt::ShortcutFocusReason);
    // Selects the old query so that the next typed character replaces it.
    field_->selectAll();
}

// The label is emptied while a search runs, so a count from the previous query is not taken for
// the new one. An empty query shows nothing instead of "Not found". The number follows the user's
// locale: 1234 reads "1,234 matches" in US English.
void FindBar::setMatchCount(qsizetype count, bool searching) {
    if (searching || query().isEmpty())
        count_->clear();
    else if (count == 0)
        count_->setText(QStringLiteral("Not found"));
    else if (count == 1)
        count_->setText(QStringLiteral("1 match"));
    else
        count_->setText(QStringLiteral("%1 matches").arg(QLocale().toString(count)));
}

QString FindBar::matchCountText() const {
    return count_->text();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // A ShortcutOverride event is a QKeyEvent too, so the cast holds for both types tested
        // above.
        const Command command = commandForKey(*static_cast<QKeyEvent*>(event), true);
        if (command != Command::none) {
            // Taken before the window's shortcuts (a sheet's Escape, a list's Find) see the key.
            event->accept();
            // One key press can arrive twice, first as ShortcutOverride and then as KeyPress.
            // Accepting the first makes Qt deliver the key here instead of firing a shortcut, and
            // acting on the second alone keeps Return from skipping a match.
            if (event->type() == QEvent::KeyPress && commandRequested)
                commandRequested(command);
            return true;
        }
    }
    // Other keys and events go on, so ordinary typing reaches the field.
    return QWidget::eventFilter(watched, event);
}
