#pragma once

// A read-only text view that makes a container exactly as high as its text: after every new text and
// every layout, the container's fixed height becomes the height the text needs.

#include <QPointer>
#include <QTextEdit>

#include "Platform/AttributedString.h"

class ExpandingTextView : public QTextEdit {
public:
    explicit ExpandingTextView(QWidget* parent = nullptr);

    // The widget whose height follows the text; none leaves every height alone.
    QWidget* parentHeightConstraint() const { return parentHeightConstraint_; }
    void setParentHeightConstraint(QWidget* container);

    void setText(const AttributedString& text);
    void setString(const QString& text);
    QString string() const;

    // The height the laid-out text needs in this view, frame included.
    int usedHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHeight();

    QPointer<QWidget> parentHeightConstraint_;
};
