#pragma once

// Shows one icon, scaled to fill the view; nothing without an icon. An image set by its name (one of the
// application's named images, see NamedImage) keeps that name, so that code and tests can tell which image
// shows.

#include <QIcon>
#include <QString>
#include <QWidget>

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    const QIcon& image() const { return image_; }
    void setImage(const QIcon& image);

    const QString& imageName() const { return imageName_; }
    // An empty name shows no image.
    void setImageName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon image_;
    QString imageName_;
};
