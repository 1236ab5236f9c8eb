#pragma once

// A plain-text editor (the commit summary and description editors derive from it) that draws a
// placeholder while it is empty, reports focus changes to a delegate, and moves the focus on with Tab
// instead of inserting a tab character.

#include <optional>

#include <QColor>
#include <QFont>

#include "Controls/FirstResponderReporter.h"
#include "Controls/TextFieldFirstResponderDelegate.h"
#include "Controls/ThemedTextView.h"

class PlaceHolderTextView : public ThemedTextView {
public:
    struct PlaceholderAttributes {
        QFont font;
        QColor foregroundColor;
    };

    // The placeholder's distance from the view's left edge.
    static constexpr int kPlaceholderLeading = 5;

    explicit PlaceHolderTextView(QWidget* parent = nullptr);

    TextFieldFirstResponderDelegate* firstResponderDelegate() const { return firstResponder_.delegate(); }
    void setFirstResponderDelegate(TextFieldFirstResponderDelegate* delegate) {
        firstResponder_.setDelegate(delegate);
    }
    bool isFirstResponder() const { return firstResponder_.isFirstResponder(); }

    const QString& placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& placeholder);
    double placeholderVerticalOffset() const { return placeholderVerticalOffset_; }
    void setPlaceholderVerticalOffset(double offset);
    const std::optional<double>& placeholderFontSize() const { return placeholderFontSize_; }
    void setPlaceholderFontSize(const std::optional<double>& size);

    PlaceholderAttributes placeholderAttributes() const;
    // Whether the placeholder is drawn now.
    bool showsPlaceholder() const;

protected:
    virtual void setupTextView();

    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FirstResponderReporter firstResponder_;
    QString placeholder_;
    double placeholderVerticalOffset_ = 1.0;
    std::optional<double> placeholderFontSize_;
};
