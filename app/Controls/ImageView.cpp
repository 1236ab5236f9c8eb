#include "Controls/ImageView.h"

#include "Platform/NamedImages.h"

ImageView::ImageView(QWidget* parent)
    : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

void ImageView::setImageName(const QString& name) {
    imageName_ = name;
    updatePixmap();
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updatePixmap();
}

void ImageView::updatePixmap() {
    if (imageName_.isEmpty()) {
        clear();
        return;
    }
    const QSize size = this->size().isEmpty() ? QSize(16, 16) : this->size();
    setPixmap(namedImage(imageName_).pixmap(size));
}
