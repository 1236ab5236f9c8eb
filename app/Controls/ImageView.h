#pragma once

// An image view showing one of the application's named images (see namedImage()), scaled proportionally
// down to the view's size. The name stays readable, so that code and tests can tell which image shows.

#include <QLabel>
#include <QString>

class ImageView : public QLabel {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    const QString& imageName() const { return imageName_; }
    // An empty name shows no image.
    void setImageName(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePixmap();

    QString imageName_;
};
