#include "Controls/TruncatingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TruncatingLabel::TruncatingLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

// A label given word wrap (the status text of a sheet) cuts nothing: it shows every line its text needs at
// its width, and its layout gives it the height for them; it is cut only while it is lower than that.
bool TruncatingLabel::isTruncated() const {
    if (wordWrap())
        return heightForWidth(contentsRect().width()) > contentsRect().height();
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString TruncatingLabel::shownText() const {
    if (wordWrap())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TruncatingLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

bool TruncatingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (isTruncated())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void TruncatingLabel::paintEvent(QPaintEvent* event) {
    if (wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
