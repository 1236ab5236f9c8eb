#include "Controls/ImageView.h"

#include <QPainter>

#include "Platform/NamedImage.h"

ImageView::ImageView(QWidget* parent)
    : QWidget(parent) {}

void ImageView::setImage(const QIcon& image) {
    image_ = image;
    imageName_.clear();
    update();
}

void ImageView::setImageName(const QString& name) {
    image_ = name.isEmpty() ? QIcon() : NamedImage::image(name);
    imageName_ = name;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    image_.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
