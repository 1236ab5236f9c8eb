#pragma once

// The compact search box above lists: a magnifier, a borderless text field and a clear button inside a
// rounded border. It reports edits, Return, Escape (which clears it) and the down arrow to its delegate.
// Owners set the delegate and the placeholder and read the text from textField().

#include <optional>

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include "Controls/TextFieldFirstResponderDelegate.h"
#include "Controls/TextFieldWithFirstResponderEvent.h"
#include "Utils/WeakDelegate.h"

class FilterTextField;

class FilterTextFieldDelegate {
public:
    virtual ~FilterTextFieldDelegate() = default;
    // The text changed; read it from the field's textField().
    virtual void filterTextDidChange(FilterTextField* field) = 0;
    // Escape or the clear button; the text is still the old one.
    virtual void filterDidCancel() = 0;
    // Return, or the filter was cleared.
    virtual void filterDidSubmit() = 0;
};

class FilterTextField : public QWidget, public TextFieldFirstResponderDelegate {
public:
    // The leading inset of the text field that plain filter fields use.
    static constexpr int kTextFieldLeadingInset = 20;

    explicit FilterTextField(QWidget* parent = nullptr);
    ~FilterTextField() override;

    QLabel* iconImageView() const { return iconImageView_; }
    TextFieldWithFirstResponderEvent* textField() const { return textField_; }
    QToolButton* cancelButton() const { return cancelButton_; }

    const std::optional<QString>& placeholderString() const { return placeholderString_; }
    void setPlaceholderString(const std::optional<QString>& placeholder);

    FilterTextFieldDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(FilterTextFieldDelegate* delegate) { delegate_ = delegate; }

    // The image the icon shows ("SidebarSearchIcon" or "SidebarSearchOnIcon") and its tint (none: plain).
    const QString& iconImageName() const { return iconImageName_; }
    const std::optional<QColor>& iconTint() const { return iconTint_; }

    // Cancel, then empty the text, report the change and submit (the clear button does the same).
    virtual void clear();
    // The down arrow in the field; plain filter fields ignore it.
    virtual void moveDownPressed();

    // The border colour and background the field draws now (no border colour without the colour asset).
    std::optional<QColor> borderColor() const;
    std::optional<QColor> backgroundColor() const;

    QSize sizeHint() const override;

    void textFieldDidBecomeFirstResponder(QWidget* sender) override;
    void textFieldDidResignFirstResponder(QWidget* sender) override;

protected:
    struct DeferredSetup {};
    // For subclasses that build their own subviews: nothing is built; the subclass's constructor calls
    // its setupSubviews.
    FilterTextField(QWidget* parent, DeferredSetup);

    // Builds the icon, the text field (leadingInset pixels from the left) and the clear button.
    virtual void setupSubviews(int leadingInset);
    virtual void updatePlaceholder();

    // The text was edited: the clear button and the magnifier follow it, then the delegate is told.
    virtual void controlTextDidChange();
    // A key command of the text field; whether it was handled.
    bool doCommandBySelector(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void showIcon(const QString& name, const std::optional<QColor>& tint);
    void layoutSubviews();

    QPointer<QLabel> iconImageView_;
    QPointer<TextFieldWithFirstResponderEvent> textField_;
    QPointer<QToolButton> cancelButton_;
    int leadingInset_ = kTextFieldLeadingInset;

private:
    std::optional<QString> placeholderString_;
    WeakDelegate<FilterTextFieldDelegate> delegate_;
    QString iconImageName_;
    std::optional<QColor> iconTint_;
};
