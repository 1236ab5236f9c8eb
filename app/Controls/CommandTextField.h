#pragma once

// The query line of the quick-launch palette. The user types to filter the palette's list. A command
// that needs arguments, once chosen, becomes a grey badge in front of the query, and the field asks for
// its first argument (the argument's name is the placeholder); each chosen argument becomes another badge,
// and choosing the last one runs the command. Backspace in an empty query removes the last badge and its
// argument, and finally the command. The palette is the delegate: it rebuilds its list, moves its
// selection and runs the command.

#include <optional>

#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "Controls/CommandDescriptor.h"
#include "Utils/WeakDelegate.h"

class QHBoxLayout;

class CommandTextFieldDelegate {
public:
    virtual ~CommandTextFieldDelegate() = default;
    // The query changed; the palette refreshes its list after its delay.
    virtual void commandTextDidChange() = 0;
    // Rebuild the list now.
    virtual void refreshCommandList() = 0;
    // Run the current command with the chosen values.
    virtual void runCommand(const QVariantList& arguments) = 0;
    virtual void selectPreviousItem() = 0;
    virtual void selectNextItem() = 0;
};

class CommandTextField : public QWidget {
public:
    static constexpr double kBadgeFontSize = 18;

    explicit CommandTextField(QWidget* parent = nullptr);

    CommandTextFieldDelegate* commandTextFieldDelegate() const { return delegate_.get(); }
    void setCommandTextFieldDelegate(CommandTextFieldDelegate* delegate) { delegate_ = delegate; }

    QLineEdit* queryTextField() const { return queryTextField_; }
    const QVariantList& completedArguments() const { return completedArguments_; }

    const std::optional<CommandDescriptor>& commandDescriptor() const { return commandDescriptor_; }
    // Starts collecting the arguments of descriptor (or runs it at once when it has none); none returns to
    // choosing a command.
    void setCommandDescriptor(const std::optional<CommandDescriptor>& descriptor);

    // The argument awaited now; none while a command is being chosen.
    std::optional<CommandDescriptor::Argument> currentArgument() const;
    // The palette's pick of a row while arguments are collected.
    virtual void completeArgument(const QVariant& value, const QString& title);

    // The titles of the badges, in order.
    QStringList badgeTitles() const;
    QList<QWidget*> badges() const;

protected:
    virtual void addBadge(const QString& title);
    virtual void removeLastBadge();
    virtual void removeLastArgument();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resetForDescriptor();
    void updatePlaceholder();
    bool doCommandBySelector(QKeyEvent* event);

    WeakDelegate<CommandTextFieldDelegate> delegate_;
    QPointer<QLineEdit> queryTextField_;
    QHBoxLayout* layout_ = nullptr;
    QList<QPointer<QWidget>> badges_;
    QVariantList completedArguments_;
    std::optional<CommandDescriptor> commandDescriptor_;
};
