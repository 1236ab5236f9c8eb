#pragma once

// The popover in which the user edits one instruction row's commit message: a one-line subject and a
// description, with Cancel and Submit. It writes nothing itself: the opener gives it the row and the
// message and reads the fields in its submit closure. Escape cancels, Ctrl+Return and the keypad's Enter
// submit, Return in the subject and Tab move to the description, Shift+Tab and deleting backwards in an
// empty description move back to the subject. Main thread only.

#include <functional>
#include <memory>
#include <utility>

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "Models/TodoListItem.h"

class RewordPopoverController : public QFrame {
    Q_OBJECT
public:
    explicit RewordPopoverController(QWidget* parent = nullptr);

    std::function<void()> cancel;
    std::function<void()> submit;
    std::shared_ptr<TodoListItem> todoListItem;

    QPointer<QLineEdit> messageTextView;
    QPointer<QPlainTextEdit> messageDescriptionTextView;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
