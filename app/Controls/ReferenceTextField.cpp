#include "Controls/ReferenceTextField.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include "Services/Theme.h"

namespace {

const QFont& sharedFont() {
    static const QFont font = [] {
        QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        result.setPointSizeF(11.5);
        result.setWeight(QFont::Normal);
        return result;
    }();
    return font;
}

} // namespace

ReferenceTextField::ReferenceTextField(QWidget* parent)
    : QLabel(parent) {
    setFont(sharedFont());
    setMouseTracking(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void ReferenceTextField::setStringValue(const QString& text) {
    stringValue_ = text;
    setText(text);
    updateGeometry();
    // The mouse may now be off (or on) the shorter (or longer) text.
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    setHovered(underMouse() && textRect().contains(mouse));
    update();
}

QRect ReferenceTextField::textRect() const {
    const QFontMetrics metrics(font());
    const int width = std::min(metrics.horizontalAdvance(stringValue_), contentsRect().width());
    return QRect(contentsRect().topLeft(), QSize(width, contentsRect().height()));
}

QSize ReferenceTextField::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(stringValue_) + 2, metrics.height() + 2);
}

QSize ReferenceTextField::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(QStringLiteral("\u2026")) * 3, metrics.height() + 2);
}

void ReferenceTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont drawn = font();
    drawn.setUnderline(hovered_);
    painter.setFont(drawn);
    const Theme& theme = Theme::shared();
    painter.setPen(hovered_ ? theme.hyperlinkTextColor.resolve(this)
                            : theme.tableViewTextColor.resolve(this));
    const QFontMetrics metrics(drawn);
    const QString shown = metrics.elidedText(stringValue_, Qt::ElideMiddle, contentsRect().width());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void ReferenceTextField::setHovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    if (hovered)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
    update();
}

void ReferenceTextField::mouseMoveEvent(QMouseEvent* event) {
    setHovered(textRect().contains(event->position().toPoint()));
}

void ReferenceTextField::mousePressEvent(QMouseEvent* event) {
    // Never passed on: the field neither selects nor edits.
    event->accept();
    if (!textRect().contains(event->position().toPoint()))
        return;
    if (ReferenceTextFieldDelegate* delegate = referenceDelegate.get())
        delegate->referenceTextFieldClicked(*this);
    setHovered(false);
}

void ReferenceTextField::leaveEvent(QEvent* event) {
    setHovered(false);
    QLabel::leaveEvent(event);
}
