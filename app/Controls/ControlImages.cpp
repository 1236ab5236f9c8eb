/*
 * Turns an image name and a colour into a QIcon that paints its shape on demand instead of holding
 * pixels. The name is looked up in a fixed table, and the shape found goes with the colour into an
 * icon engine, which Qt calls when the picture is needed. A toggle image wraps two such icons in a
 * second engine that picks one of them by the icon state. Both engines inherit their pixmap
 * rendering from a common base, so they supply just the painting and the cloning.
 */
#include "Controls/ControlImages.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A new shape needs a case in ShapeIconEngine::paint() and a row in the table of shapeNamed();
// without the row no name leads to it.
enum class Shape { magnifier, stop, folder, funnel, filledFunnel, pin, filledPin, eye, crossedEye, activity };

// An engine whose pictures of any size are what it paints on a transparent one.
class PaintedIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        // A new pixmap has undefined content, so it is cleared before the shape is painted over
        // it.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }
};

// Paints one of the shapes into any rectangle, so the icon is sharp at every size and scale.
class ShapeIconEngine : public PaintedIconEngine {
public:
    ShapeIconEngine(Shape shape, QColor color)
        : shape_(shape)
        , color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = color_;
        // Dims the colour relative to its own alpha: an opaque colour drops to 0.4, one at 0.5 to
        // 0.2.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        // The painter belongs to the caller, so the transform, pen, brush and composition mode set
        // below must be undone by the restore() at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The shapes are drawn on a grid of 12 by 12 units, fitted to the shorter side and centred
        // on the longer one. For a rectangle of 24 by 16 the unit is 16 / 12 = 1.33, the grid
        // covers 16 by 16 pixels, and it moves right by (24 - 16) / 2 = 4. Pen widths are in units
        // too and grow with the icon.
        const double unit = std::min(rect.width(), rect.height()) / 12.0;
        painter->translate(rect.x() + (rect.width() - 12 * unit) / 2,
                           rect.y() + (rect.height() - 12 * unit) / 2);
        painter->scale(unit, unit);
        switch (shape_) {
        case Shape::magnifier: {
            painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(QRectF(1.2, 1.2, 7, 7));
            painter->drawLine(QPointF(7.4, 7.4), QPointF(10.8, 10.8));
            break;
        }
        case Shape::stop: {
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawEllipse(QRectF(0, 0, 12, 12));
            // Clear mode erases the cross out of the disc just painted, so the black of the pen
            // never shows.
            painter->setCompositionMode(QPainter::CompositionMode_Clear);
            painter->setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(4, 4), QPointF(8, 8));
            painter->drawLine(QPointF(8, 4), QPointF(4, 8));
            break;
        }
        case Shape::folder: {
            QPainterPath path;
            path.moveTo(0.8, 2.2);
            path.lineTo(4.6, 2.2);
            path.lineTo(5.8, 3.4);
            path.lineTo(11.2, 3.4);
            path.lineTo(11.2, 10.2);
            path.lineTo(0.8, 10.2);
            path.closeSubpath();
            painter->setPen(QPen(color, 1.0));
            QColor fill = color;
            // The fill has a quarter of the stroke's alpha, after any dimming: an opaque colour
            // fills at 0.25, and at 0.4 * 0.25 = 0.1 when disabled.
            fill.setAlphaF(fill.alphaF() * 0.25);
            painter->setBrush(fill);
            painter->drawPath(path);
            break;
        }
        case Shape::pin:
        case Shape::filledPin: {
            // A push pin leaning right: its head, its collar and its needle.
            painter->setPen(QPen(color, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(shape_ == Shape::filledPin ? QBrush(color) : QBrush(Qt::NoBrush));
            // Turns the grid by 35 degrees about its centre (6, 6) rather than its corner, which
            // would swing the pin out of the rectangle. Positive angles are clockwise on screen,
            // so the head goes to the right.
            painter->translate(6, 6);
            painter->rotate(35);
            painter->translate(-6, -6);
            QPainterPath head;
            head.moveTo(4.0, 0.8);
            head.lineTo(8.0, 0.8);
            head.lineTo(7.4, 4.6);
            head.lineTo(9.0, 6.8);
            head.lineTo(3.0, 6.8);
            head.lineTo(4.6, 4.6);
            head.closeSubpath();
            painter->drawPath(head);
            painter->drawLine(QPointF(6.0, 6.8), QPointF(6.0, 11.4));
            break;
        }
        case Shape::eye:
        case Shape::crossedEye: {
            painter->setPen(QPen(color, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            QPainterPath lids;
            lids.moveTo(0.8, 6.0);
            // The control points lie outside the grid, but a quadratic curve goes only halfway
            // towards them: the upper lid peaks at y = 0.5 * 6.0 + 0.5 * -0.4 = 2.8 and the lower
            // one reaches 9.2.
            lids.quadTo(6.0, -0.4, 11.2, 6.0);
            lids.quadTo(6.0, 12.4, 0.8, 6.0);
            painter->drawPath(lids);
            painter->setBrush(color);
            painter->drawEllipse(QPointF(6.0, 6.0), 1.8, 1.8);
            // Drawn last and with a thicker pen, so that the stroke lies over the lids and the
            // pupil.
            if (shape_ == Shape::crossedEye) {
                painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
                painter->drawLine(QPointF(1.6, 10.8), QPointF(10.4, 1.2));
            }
            break;
        }
        case Shape::funnel:
        case Shape::filledFunnel: {
            QPainterPath path;
            path.moveTo(0.8, 1.2);
            path.lineTo(11.2, 1.2);
            path.lineTo(7.2, 6.2);
            path.lineTo(7.2, 10.8);
            path.lineTo(4.8, 9.6);
            path.lineTo(4.8, 6.2);
            path.closeSubpath();
            painter->setPen(QPen(color, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The outline is the same for both funnels; the brush alone tells the filled one
            // apart.
            painter->setBrush(shape_ == Shape::filledFunnel ? QBrush(color) : QBrush(Qt::NoBrush));
            painter->drawPath(path);
            break;
        }
        case Shape::activity: {
            // Three rows of a job list, each a state dot and a line of text.
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            for (const double y : {2.0, 6.0, 10.0})
                painter->drawEllipse(QPointF(1.8, y), 1.2, 1.2);
            painter->setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(4.6, 2.0), QPointF(11.2, 2.0));
            painter->drawLine(QPointF(4.6, 6.0), QPointF(9.4, 6.0));
            painter->drawLine(QPointF(4.6, 10.0), QPointF(10.4, 10.0));
            break;
        }
        }
        painter->restore();
    }

    // QIcon asks for a copy when a shared icon is about to be modified, and the copy belongs to
    // the caller. Shape and colour are the engine's whole state.
    QIconEngine* clone() const override { return new ShapeIconEngine(shape_, color_); }

private:
    Shape shape_;
    QColor color_;
};

// Two images in one: the off image in the off state, the on image in the on state.
class ToggleIconEngine : public PaintedIconEngine {
public:
    ToggleIconEngine(QIcon off, QIcon on)
        : off_(std::move(off))
        , on_(std::move(on)) {}

    // The state is used up in choosing the icon, which is then painted in its off state. The mode
    // is passed on, so a disabled toggle is dimmed by the chosen icon's engine.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        (state == QIcon::On ? on_ : off_).paint(painter, rect, Qt::AlignCenter, mode, QIcon::Off);
    }
    QIconEngine* clone() const override { return new ToggleIconEngine(off_, on_); }

private:
    QIcon off_;
    QIcon on_;
};

// Finds the shape by an exact, case-sensitive comparison. Several names may share a shape: both
// magnifier names give the same drawing, and only the colour passed by the caller can tell them
// apart.
std::optional<Shape> shapeNamed(const QString& name) {
    static const std::pair<const char*, Shape> shapes[] = {
        {"SidebarSearchIcon", Shape::magnifier},
        {"SidebarSearchOnIcon", Shape::magnifier},
        {"NSStopProgressFreestandingTemplate", Shape::stop},
        {"BranchFilterOffIcon", Shape::funnel},
        {"BranchFilterOnIcon", Shape::filledFunnel},
        {"Folder", Shape::folder},
        {"PinOffIcon", Shape::pin},
        {"PinOnIcon", Shape::filledPin},
        {"BranchHideOffIcon", Shape::eye},
        {"BranchHideOnIcon", Shape::crossedEye},
        {"JobManagerIcon", Shape::activity},
    };
    for (const auto& [shapeName, shape] : shapes) {
        if (name == QLatin1String(shapeName))
            return shape;
    }
    return std::nullopt;
}

} // namespace

namespace ControlImages {

QIcon image(const QString& name, const QColor& color) {
    const std::optional<Shape> shape = shapeNamed(name);
    // The QIcon takes ownership of the engine.
    return shape ? QIcon(new ShapeIconEngine(*shape, color)) : QIcon();
}

QIcon toggleImage(const QString& offName, const QColor& offColor, const QString& onName,
                  const QColor& onColor) {
    QIcon off = image(offName, offColor);
    QIcon on = image(onName, onColor);
    // Tested before the icons are moved into the engine. One missing image makes the whole toggle
    // null, since otherwise the button would go blank in one of its states.
    if (off.isNull() || on.isNull())
        return QIcon();
    return QIcon(new ToggleIconEngine(std::move(off), std::move(on)));
}

} // namespace ControlImages
