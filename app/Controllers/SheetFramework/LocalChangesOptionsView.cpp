/*
 * Builds the three radio buttons, keeps the caution sign and the stash button's title in step with
 * them and the keyboard, and maps a choice to what the job needs. The state lives in the buttons
 * themselves: selectedOption() reads it on demand, and the caller passes it with the modifiers to
 * localChangesChoice(). Key changes arrive through an event filter on the application, which
 * watches and never consumes an event.
 */
#include "Controllers/SheetFramework/LocalChangesOptionsView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>

#include "Services/Theme.h"

// altKeyAlone matters only for stashAndReapply; the other two options ignore it. Fields not named
// in an initializer keep their defaults, so doNotChange gives no stash and no force, and every
// result but plain stash and reapply remembers false.
std::optional<LocalChangesChoice> localChangesChoice(std::optional<LocalChangesOption> option,
                                                     bool altKeyAlone) {
    if (!option)
        return std::nullopt;
    switch (*option) {
    case LocalChangesOption::stashAndReapply:
        if (altKeyAlone)
            return LocalChangesChoice{.leaveAsStash = true, .mode = CheckoutStashMode::noStash};
        return LocalChangesChoice{.mode = CheckoutStashMode::whenNeeded, .rememberStashAndReapply = true};
    case LocalChangesOption::doNotChange:
        return LocalChangesChoice{};
    case LocalChangesOption::discard:
        return LocalChangesChoice{.force = true};
    }
    return std::nullopt;
}

bool isAltKeyAlone(Qt::KeyboardModifiers modifiers) {
    // Shift with Alt leaves two bits after the mask and fails the first test; a keypad flag with
    // Alt passes the first test and fails the second.
    return (modifiers & ~Qt::KeypadModifier) == Qt::AltModifier && !(modifiers & Qt::KeypadModifier);
}

LocalChangesOptionsView::LocalChangesOptionsView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("localChangesOptionsView"));
    doNotChangeRadioButton = new QRadioButton(QStringLiteral("Do not change local changes"), this);
    stashAndReapplyRadioButton = new QRadioButton(QStringLiteral("Stash and reapply"), this);
    discardRadioButton = new QRadioButton(QStringLiteral("Discard local changes"), this);
    discardWarningIcon = new ImageView(this);
    discardWarningIcon->setImageName(Theme::shared().resourceCaution);
    discardWarningIcon->setFixedSize(16, 16);
    discardWarningIcon->hide();

    auto* group = new QButtonGroup(this);
    for (QRadioButton* button :
         {doNotChangeRadioButton.data(), stashAndReapplyRadioButton.data(), discardRadioButton.data()}) {
        group->addButton(button);
        // Moving from one button to another emits toggled for both. The slot reads the button's
        // present state instead of the signal's argument, so the order of the two does not matter.
        connect(button, &QRadioButton::toggled, this, [this] { localChangesOptionChanged(); });
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(doNotChangeRadioButton, 0, 0);
    grid->addWidget(stashAndReapplyRadioButton, 1, 0);
    grid->addWidget(discardRadioButton, 2, 0);
    grid->addWidget(discardWarningIcon, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);

    // The stash button follows the keys wherever the focus is in the sheet.
    qApp->installEventFilter(this);
}

void LocalChangesOptionsView::preselect(bool stashAndReapply) {
    (stashAndReapply ? stashAndReapplyRadioButton : doNotChangeRadioButton)->setChecked(true);
    // Called directly as well, because setChecked() on a button that is already on emits no
    // toggled.
    localChangesOptionChanged();
}

std::optional<LocalChangesOption> LocalChangesOptionsView::selectedOption() const {
    if (stashAndReapplyRadioButton->isChecked())
        return LocalChangesOption::stashAndReapply;
    if (doNotChangeRadioButton->isChecked())
        return LocalChangesOption::doNotChange;
    if (discardRadioButton->isChecked())
        return LocalChangesOption::discard;
    return std::nullopt;
}

// Changes the title only. What a submit does depends on the modifiers given to
// takeLocalChangesChoice().
void LocalChangesOptionsView::modifiersChanged(Qt::KeyboardModifiers modifiers) {
    stashAndReapplyRadioButton->setText(isAltKeyAlone(modifiers) ? QStringLiteral("Leave as stash")
                                                                 : QStringLiteral("Stash and reapply"));
}

void LocalChangesOptionsView::localChangesOptionChanged() {
    discardWarningIcon->setVisible(discardRadioButton->isChecked());
}

bool LocalChangesOptionsView::eventFilter(QObject* watched, QEvent* event) {
    // Alt may have been released while another window was active: the choice follows the keyboard as it
    // is when this window becomes active again.
    if (event->type() == QEvent::WindowActivate && watched == window()) {
        modifiersChanged(QGuiApplication::queryKeyboardModifiers());
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    // The application's filter also sees keys meant for other windows and for objects that are not
    // widgets; those must not change this title.
    if (!widget || widget->window() != window())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A press of Alt reported with no modifiers gets the flag added below, giving "Leave as
    // stash"; a release still reported with Alt gets it removed, giving "Stash and reapply".
    Qt::KeyboardModifiers modifiers = key->modifiers();
    // Some platforms report a modifier key's own event with the state before the change.
    if (key->key() == Qt::Key_Alt)
        modifiers.setFlag(Qt::AltModifier, event->type() == QEvent::KeyPress);
    modifiersChanged(modifiers);
    return QWidget::eventFilter(watched, event);
}
