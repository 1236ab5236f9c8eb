#include "Controls/AutoCompleteTextField.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextLayout>

// Sees the application's key presses while the list is shown, before the widget they are meant for.
class AutoCompleteTextField::KeyDownMonitor : public QObject {
public:
    explicit KeyDownMonitor(AutoCompleteTextField* field)
        : field_(field) {
        qApp->installEventFilter(this);
    }
    ~KeyDownMonitor() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        if (!field_)
            return false;
        return field_->handleKeyDown(watched, static_cast<QKeyEvent*>(event));
    }

private:
    QPointer<AutoCompleteTextField> field_;
};

AutoCompleteTextField::AutoCompleteTextField(QWidget* parent)
    : TextFieldWithIcon(parent) {
    QPointer<AutoCompleteTextField> weakSelf(this);
    refreshSuggestions_ = DelayedAction<>::create(kRefreshDelaySeconds, [weakSelf](const std::monostate&) {
        if (weakSelf)
            weakSelf->updateSuggestions();
    });
    connect(this, &QLineEdit::textEdited, this, [this] { refreshSuggestions_->schedule(); });
    connect(this, &QLineEdit::returnPressed, this, &AutoCompleteTextField::actionSent);
}

AutoCompleteTextField::~AutoCompleteTextField() {
    refreshSuggestions_->cancel();
    removeKeyDownMonitor();
    if (AutoCompleteWindowController* controller = autoCompleteWindowController_) {
        controller->onHide = nullptr;
        controller->onClick = nullptr;
        delete controller;
    }
}

void AutoCompleteTextField::setAutoCompleteProvider(std::unique_ptr<AutoCompleteProvider> provider) {
    autoCompleteProvider_ = std::move(provider);
}

void AutoCompleteTextField::focusInEvent(QFocusEvent* event) {
    TextFieldWithIcon::focusInEvent(event);
    state_.focusIn();
}

void AutoCompleteTextField::focusOutEvent(QFocusEvent* event) {
    TextFieldWithIcon::focusOutEvent(event);
    state_.focusOut(event->reason());
}

void AutoCompleteTextField::updateSuggestions() {
    if (!isBeingEdited())
        return;
    std::optional<AutoCompleteSuggestions> answer;
    if (autoCompleteProvider_)
        answer = autoCompleteProvider_->suggestions(text());
    if (answer && !answer->suggestions.isEmpty()) {
        if (const std::optional<QPoint> point = screenPoint(answer->dropdownPosition))
            showSuggestions(*answer, *point);
        return;
    }
    closeWindowController();
}

std::optional<QPoint> AutoCompleteTextField::screenPoint(qsizetype characterOffset) const {
    const QString shown = displayText();
    if (!isVisible() || characterOffset < 0 || characterOffset > shown.size())
        return std::nullopt;
    // The insertion point's x for the offset, found from the cursor's own rectangle, so that the field's
    // scrolling and margins are counted in.
    QTextLayout layout(shown, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return std::nullopt;
    const QRect cursor = cursorRect();
    const double cursorX = line.cursorToX(cursorPosition());
    const double x = cursor.center().x() + (line.cursorToX(static_cast<int>(characterOffset)) - cursorX);
    return mapToGlobal(QPoint(static_cast<int>(std::lround(x)) + 1, cursor.bottom() + 1));
}

void AutoCompleteTextField::showSuggestions(const AutoCompleteSuggestions& suggestions, const QPoint& point) {
    if (!window() || !isVisible())
        return;
    if (!autoCompleteWindowController_) {
        auto* controller = new AutoCompleteWindowController(this);
        QPointer<AutoCompleteTextField> field(this);
        controller->onHide = [field] {
            if (field)
                field->hideSuggestions();
        };
        QPointer<AutoCompleteTextField> weakField(this);
        controller->onClick = [weakField](int row) {
            if (!weakField || !weakField->autoCompleteWindowController_)
                return;
            const AutoCompleteSuggestions& shown = weakField->autoCompleteWindowController_->suggestions();
            if (row < 0 || row >= shown.suggestions.size())
                return;
            weakField->applySuggestion(shown.suggestions[row]);
        };
        autoCompleteWindowController_ = controller;
        installKeyDownMonitor();
    }
    AutoCompleteWindowController* controller = autoCompleteWindowController_;
    controller->setSuggestions(suggestions);
    controller->reloadData();
    controller->resizeToFit();
    controller->showWindow(point);
}

void AutoCompleteTextField::hideSuggestions() {
    removeKeyDownMonitor();
    if (AutoCompleteWindowController* controller = autoCompleteWindowController_) {
        autoCompleteWindowController_ = nullptr;
        controller->onHide = nullptr;
        controller->deleteLater();
    }
}

void AutoCompleteTextField::closeWindowController() {
    AutoCompleteWindowController* controller = autoCompleteWindowController_;
    if (!controller)
        return;
    autoCompleteWindowController_ = nullptr;
    // Closing runs onHide, which removes the monitor; the controller goes once its window is closed.
    controller->close();
    controller->onHide = nullptr;
    controller->deleteLater();
    removeKeyDownMonitor();
}

void AutoCompleteTextField::installKeyDownMonitor() {
    if (keyDownMonitor_)
        return;
    keyDownMonitor_ = new KeyDownMonitor(this);
}

void AutoCompleteTextField::removeKeyDownMonitor() {
    if (!keyDownMonitor_)
        return;
    // The monitor may be the caller (a key it handed over closed the list): stop it now, free it later.
    qApp->removeEventFilter(keyDownMonitor_);
    keyDownMonitor_->deleteLater();
    keyDownMonitor_ = nullptr;
}

bool AutoCompleteTextField::handleKeyDown(QObject* receiver, QKeyEvent* event) {
    AutoCompleteWindowController* controller = autoCompleteWindowController_;
    if (!controller)
        return false;
    QWidget* list = controller->window();
    auto* target = qobject_cast<QWidget*>(receiver);
    const bool forList = target && list && (target == list || list->isAncestorOf(target));
    if (target != this && !forList)
        return false;

    const int key = event->key();
    const bool handled = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Return ||
                         key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (event->type() == QEvent::ShortcutOverride) {
        // These keys are the list's; no shortcut of the window may take them.
        if (handled)
            event->accept();
        return handled;
    }
    if (!handled) {
        // Typing goes on into the field, also while the list holds the keyboard.
        if (forList) {
            QCoreApplication::sendEvent(this, event);
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Down:
        if (!controller->selectRow(controller->selectedRow() + 1))
            controller->selectRow(0);
        break;
    case Qt::Key_Up:
        if (controller->selectedRow() < 0 || !controller->selectRow(controller->selectedRow() - 1))
            controller->selectRow(static_cast<int>(controller->suggestions().suggestions.size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<AutoCompleteSuggestion> selected = controller->selectedSuggestion())
            applySuggestion(*selected);
        break;
    case Qt::Key_Escape:
        closeWindowController();
        break;
    default:
        break;
    }
    event->accept();
    return true;
}

void AutoCompleteTextField::applySuggestion(const AutoCompleteSuggestion& suggestion) {
    QString value = text();
    const qsizetype start = std::clamp<qsizetype>(suggestion.range.location, 0, value.size());
    const qsizetype end =
        std::clamp<qsizetype>(suggestion.range.location + suggestion.range.length, start, value.size());
    value.replace(start, end - start, suggestion.string);
    setText(value);
    closeWindowController();
    emit actionSent();
    refreshSuggestions_->schedule();
}
