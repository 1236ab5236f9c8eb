#pragma once

// Shows one icon, scaled to fill the view; nothing without an icon.

#include <QIcon>
#include <QWidget>

class ImageView : public QWidget {
public:
    explicit ImageView(QWidget* parent = nullptr);

    const QIcon& image() const { return image_; }
    void setImage(const QIcon& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon image_;
};
