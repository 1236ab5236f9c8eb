/*
 * Keeps one icon and paints it centred over the widget's whole rectangle, in the icon's disabled
 * look while the widget is disabled.
 */
#include "Controls/ImageView.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent)
    : QWidget(parent) {}

void ImageView::setImage(const QIcon& image) {
    image_ = image;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    image_.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
