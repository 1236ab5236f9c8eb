#include "Platform/NamedImages.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

QIcon drawnCheckMark() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(52, 168, 83), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(12, 34);
    path.lineTo(27, 49);
    path.lineTo(53, 16);
    painter.drawPath(path);
    return QIcon(pixmap);
}

QIcon drawnApplicationIcon() {
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(34, 92, 140));
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    painter.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(36, 40), QPointF(92, 40));
    painter.drawLine(QPointF(64, 40), QPointF(64, 96));
    return QIcon(pixmap);
}

} // namespace

QIcon namedImage(const QString& name) {
    if (name == QLatin1String("NSCaution"))
        return QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    if (name == QLatin1String("CheckMarkStroked")) {
        static const QIcon drawn = drawnCheckMark();
        return drawn;
    }
    if (name == QLatin1String("icon_128x128")) {
        if (!QApplication::windowIcon().isNull())
            return QApplication::windowIcon();
        static const QIcon drawn = drawnApplicationIcon();
        return drawn;
    }
    return QIcon::fromTheme(name);
}
