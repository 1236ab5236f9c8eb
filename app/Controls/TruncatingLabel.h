#pragma once

// A one-line label that cuts its text at the end with an ellipsis when the text is wider than the label;
// a cut text shows whole as the label's tool tip. Given word wrap (a sheet's status text), it cuts nothing
// and shows every line its text needs, as a plain label does.

#include <QLabel>

class TruncatingLabel : public QLabel {
    Q_OBJECT
public:
    explicit TruncatingLabel(QWidget* parent = nullptr);

    // Whether the text shows cut now.
    bool isTruncated() const;
    // The text as it shows.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
