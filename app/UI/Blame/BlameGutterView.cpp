/*
 * Paints blame rows level with the text lines they belong to and turns mouse positions back into
 * row indexes. Nothing about the layout is stored: visibleRows() works out the places anew from
 * the text view's visible lines, and painting, clicks and tooltips all go through it, so they
 * agree on where a row is. Within a row, firstLine() gives the strip from which idRect() and
 * openButtonRect() derive the parts. Without a text view there are no places, and only the
 * background and the right edge are painted.
 */
#include "UI/Blame/BlameGutterView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "Platform/NamedImage.h"
#include "Services/Hosting/AvatarManager.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

constexpr int kPadding = 6;
constexpr int kIdWidth = 56;
constexpr int kDateWidth = 110;
constexpr int kIcon = 14;

} // namespace

BlameGutterView::BlameGutterView(CodeTextView* textView, QWidget* parent)
    : QWidget(parent)
    , textView_(textView) {
    setObjectName(QStringLiteral("BlameGutterView"));
    setFixedWidth(kWidth);
    setMouseTracking(true);
    // The rows paint their authors' avatars, a placeholder until each arrives.
    AvatarManager::repaintWhenAvatarsArrive(*this);
    if (!textView)
        return;
    // The places depend on the text view's scroll position and layout, so each change there needs
    // a repaint here. update() only schedules it, and several signals in a row end in one paint.
    const auto repaint = [this] { update(); };
    connect(textView->verticalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(textView, &QPlainTextEdit::updateRequest, this, repaint);
    connect(textView->document(), &QTextDocument::contentsChanged, this, repaint);
}

// The rows must be in ascending order of firstLine, because rowOfLine() searches them by halving.
void BlameGutterView::setRows(std::vector<BlameGutterRow> rows) {
    rows_ = std::move(rows);
    update();
}

std::optional<size_t> BlameGutterView::rowOfLine(int64_t line) const {
    const auto after =
        std::upper_bound(rows_.begin(), rows_.end(), line,
                         [](int64_t value, const BlameGutterRow& row) { return value < row.firstLine; });
    if (after == rows_.begin())
        return std::nullopt;
    return static_cast<size_t>(after - rows_.begin() - 1);
}

int BlameGutterView::textOffset() const {
    if (!textView_)
        return 0;
    // Both tops are mapped to the window, since neither widget need be the other's parent. A
    // viewport at 80 and a gutter at 60 give 20. The two must share a window for the difference to
    // mean anything.
    return textView_->viewport()->mapTo(window(), QPoint(0, 0)).y() - mapTo(window(), QPoint(0, 0)).y();
}

std::vector<std::pair<size_t, QRect>> BlameGutterView::visibleRows() const {
    std::vector<std::pair<size_t, QRect>> result;
    if (!textView_ || rows_.empty())
        return result;
    const std::vector<CodeTextView::VisibleLine> lines = textView_->visibleLines();
    const int offset = textOffset();
    const double lineHeight = textView_->lineHeight();
    for (const CodeTextView::VisibleLine& line : lines) {
        const std::optional<size_t> row = rowOfLine(line.line);
        if (!row)
            continue;
        // Rounding the top down and the bottom up leaves no gap between lines of fractional
        // height. With offset 0, a top of 10.5 and a height of 15.2, the line takes pixels 10 to
        // 25.
        const int top = offset + static_cast<int>(std::floor(line.top));
        const int bottom = offset + static_cast<int>(std::ceil(line.top + lineHeight));
        // A further line of the same row stretches the last rectangle instead of adding one, so a
        // row has a single place however many of its lines are in view. QRect's bottom is
        // inclusive, hence the minus one.
        if (!result.empty() && result.back().first == *row) {
            result.back().second.setBottom(bottom - 1);
            continue;
        }
        result.emplace_back(*row, QRect(0, top, width(), bottom - top));
    }
    return result;
}

std::optional<size_t> BlameGutterView::rowAt(const QPoint& point) const {
    for (const auto& [row, rect] : visibleRows())
        if (rect.contains(point))
            return row;
    return std::nullopt;
}

// For a line starting at 0 the id takes pixels 26 to 81, after the padding, the avatar and another
// padding. The height is kept at 1 or more, so the rectangle is never empty.
QRect BlameGutterView::idRect(const QRect& line) {
    return QRect(line.left() + kPadding + kIcon + kPadding, line.top(), kIdWidth, std::max(line.height(), 1));
}

QRect BlameGutterView::openButtonRect(const QRect& line) {
    // QRect's right edge is its last pixel, hence the plus one: in a line of 320 pixels the button
    // covers 300 to 313 and leaves 6 free.
    return QRect(line.right() - kPadding - kIcon + 1, line.center().y() - kIcon / 2, kIcon, kIcon);
}

AttributedString BlameGutterView::subjectText(const BlameGutterRow& row) {
    // When the highlighter has nothing to give, the plain message stands in.
    return SubjectHighlighting::highlightedSubject(row.message, std::nullopt, row.hasBody)
        .value_or(AttributedString(row.message));
}

QRect BlameGutterView::firstLine(const QRect& row) const {
    QFont font = textView_ ? textView_->font() : this->font();
    // The size is one point below the text's but at least 7. paintEvent() derives its font the
    // same way, and the two must stay alike or the strip no longer fits the painted text.
    font.setPointSizeF(std::max(font.pointSizeF() - 1, 7.0));
    // High enough for the icons even with a small font, but never higher than the row's visible
    // part.
    const int textHeight = std::min(row.height(), std::max(QFontMetrics(font).height() + 2, kIcon));
    return QRect(row.left(), row.top(), row.width(), textHeight);
}

void BlameGutterView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Base));
    QFont font = textView_ ? textView_->font() : this->font();
    font.setPointSizeF(std::max(font.pointSizeF() - 1, 7.0));
    painter.setFont(font);
    const QColor secondary = colors.color(QPalette::PlaceholderText);
    const QIcon openIcon = NamedImage::image(QStringLiteral("OpenInWindowIcon"));
    bool shade = false;
    size_t previous = SIZE_MAX;
    for (const auto& [index, rect] : visibleRows()) {
        // Neighbouring rows alternate their background, so that a row's extent shows.
        shade = index == previous ? shade : (index % 2 == 1);
        previous = index;
        if (shade)
            painter.fillRect(rect, colors.color(QPalette::AlternateBase));
        painter.setPen(colors.color(QPalette::Mid));
        painter.drawLine(rect.topLeft(), rect.topRight());
        const BlameGutterRow& row = rows_[index];
        const QRect line = firstLine(rect);
        if (row.author)
            AvatarManager::shared().paintAvatar(
                painter, QRect(line.left() + kPadding, line.center().y() - kIcon / 2, kIcon, kIcon),
                *row.author);
        painter.setPen(secondary);
        painter.drawText(idRect(line), Qt::AlignLeft | Qt::AlignVCenter, row.shortId);
        const QRect button = openButtonRect(line);
        openIcon.paint(&painter, button);
        // The date is laid out leftwards from the button and the message takes what remains. At
        // 320 pixels the date covers 184 to 293, and the message gets 90 pixels from 88 on.
        const QRect date(button.left() - kPadding - kDateWidth, line.top(), kDateWidth, line.height());
        painter.drawText(date, Qt::AlignRight | Qt::AlignVCenter, row.date);
        painter.setPen(colors.color(QPalette::Text));
        const int messageLeft = idRect(line).right() + 1 + kPadding;
        const QRect message(messageLeft, line.top(), date.left() - kPadding - messageLeft, line.height());
        subjectText(row).draw(painter, message, font, colors.color(QPalette::Text), Qt::AlignLeft,
                              Qt::ElideRight);
    }
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

void BlameGutterView::wheelEvent(QWheelEvent* event) {
    // The text view's viewport handles the wheel, and its scroll bar's signal then repaints the
    // gutter.
    if (textView_)
        QApplication::sendEvent(textView_->viewport(), event);
}

void BlameGutterView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    for (const auto& [row, rect] : visibleRows()) {
        if (!rect.contains(event->position().toPoint()))
            continue;
        // Only the row's first strip holds the id and the button; a press elsewhere in the row
        // calls nothing.
        const QRect line = firstLine(rect);
        if (openButtonRect(line).contains(event->position().toPoint())) {
            if (onOpenInSeparateWindow)
                onOpenInSeparateWindow(row);
        } else if (idRect(line).contains(event->position().toPoint()) && onIdClicked) {
            onIdClicked(row);
        }
        return;
    }
}

void BlameGutterView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const auto row = rowAt(event->position().toPoint()); row && onDoubleClicked)
        onDoubleClicked(*row);
}

void BlameGutterView::contextMenuEvent(QContextMenuEvent* event) {
    if (const auto row = rowAt(event->pos()); row && onContextMenu)
        onContextMenu(*row, event->globalPos());
}

bool BlameGutterView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        for (const auto& [row, rect] : visibleRows())
            if (rect.contains(help->pos()))
                tip = openButtonRect(firstLine(rect)).contains(help->pos()) ? rows_[row].buttonToolTip
                                                                            : rows_[row].toolTip;
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, this);
        else
            QToolTip::hideText();
        // The event counts as handled even without a text, so QWidget's own tooltip handling does
        // not run.
        return true;
    }
    return QWidget::event(event);
}
