#pragma once

// A themed text field that draws a small image over its left end (at 4, 5, 13 by 13 pixels); owners
// leave room for it with text margins.

#include <QIcon>
#include <QLineEdit>

class TextFieldWithIcon : public QLineEdit {
public:
    static constexpr QRect kImageRect{4, 5, 13, 13};

    explicit TextFieldWithIcon(QWidget* parent = nullptr);

    const QIcon& image() const { return image_; }
    void setImage(const QIcon& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon image_;
};
