#pragma once

// The popover in which the user edits one instruction row's commit message, in the commit message editors
// of the local changes view: the subject with its counter and spell checking, the description in its font
// with its page guide (shown also without the focus), both following the user's settings as they change.
// Cancel and Submit. It writes nothing itself: the opener gives it the row and the message and reads the
// fields in its submit closure. Escape cancels, Ctrl+Return and the keypad's Enter submit, Return in the
// subject and Tab move to the description, Shift+Tab and deleting backwards in an empty description move
// back to the subject; a copied message pasted into both empty fields fills them both. These keys belong to
// the popover wherever the focus is in its window, from its making until it is hidden or goes: the sheet
// under it never sees them (its Escape would cancel the whole sheet, its Return submit
// it). Main thread only.

#include <functional>
#include <memory>
#include <utility>

#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "Controls/CommitMessageTextViews.h"
#include "Models/TodoListItem.h"
#include "Platform/NotificationCenter.h"

class UserDefaults;

class RewordPopoverController : public QFrame,
                                private CommitHeaderTextViewDelegate,
                                private CommitDescriptionTextViewDelegate {
    Q_OBJECT
public:
    // defaults: where the editors' settings are read and observed; the application's when null.
    explicit RewordPopoverController(QWidget* parent = nullptr, UserDefaults* defaults = nullptr);
    ~RewordPopoverController() override;

    std::function<void()> cancel;
    std::function<void()> submit;
    std::shared_ptr<TodoListItem> todoListItem;

    QPointer<CommitHeaderTextView> messageTextView;
    QPointer<CommitDescriptionTextView> messageDescriptionTextView;
    QPointer<QPushButton> cancelButton;
    QPointer<QPushButton> submitButton;

    // Fills both fields: the text before the first line feed and the rest, each without line ends at
    // either end.
    void setMessage(const QString& message);
    // Subject alone when the description is empty, else subject, a blank line and description.
    QString message() const;

    // The subject and description parts of a text, as setMessage splits it.
    static std::pair<QString, QString> splitMessage(const QString& message);

    void onCancel();
    void onSubmit();

    // Whether the popover's keys are taken (from its making until it is hidden or goes).
    bool takesKeys() const { return takesKeys_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void insertNewline() override;
    bool handlePaste(const QString& text) override;
    void moveUpOrDown() override {}
    void deleteBackward() override;
    void stopTakingKeys();
    // What a key does in the popover; false for a key that passes on.
    bool handlesKey(const QKeyEvent& key) const;

    UserDefaults* defaults_;
    ObserverToken pageGuideObserver_;
    ObserverToken spellCheckingObserver_;
    bool takesKeys_ = false;
};
