/*
 * Draws the hidden symbols of a line and the backgrounds behind its text. Symbols are prepared
 * once as static texts and then placed glyph by glyph from the line's own layout, so they follow
 * its wrapping and tab stops. Backgrounds are plain fills, except that the theme's alignment
 * colour switches to a hatch. The painter's font, pen, clip and transform are restored after each
 * drawing that changes them.
 */
#include "UI/Diff/CodeTextViewLayoutManager.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QStringView>
#include <QTextLayout>

#include "Controls/ControlFonts.h"
#include "Services/Theme.h"

// drawInvisibles() does not call this mapping; it has its own switch and prepared symbols, so a
// change to a symbol has to be made in both places.
std::optional<QChar> CodeTextViewLayoutManager::invisibleSymbol(QChar character) {
    switch (character.unicode()) {
    case 9:
        return QChar(0x00BB);
    case 10:
        return QChar(0x00B6);
    case 13:
        return QChar(0x2190);
    case 32:
    case 160:
        return QChar(0x00B7);
    default:
        return std::nullopt;
    }
}

const CodeTextViewLayoutManager::InvisibleLines& CodeTextViewLayoutManager::invisibleLines() {
    if (!invisibleLines_) {
        const QFont font = systemFontOfSize(invisiblesFontSize);
        const auto prepared = [&font](QChar symbol) {
            QStaticText text{QString(symbol)};
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), font);
            return text;
        };
        // The values are matched by position to space, tab, carriage return, line feed and ascent;
        // reordering the struct's fields would silently swap symbols.
        invisibleLines_ =
            InvisibleLines{prepared(QChar(0x00B7)), prepared(QChar(0x00BB)), prepared(QChar(0x2190)),
                           prepared(QChar(0x00B6)), QFontMetricsF(font).ascent()};
    }
    return *invisibleLines_;
}

void CodeTextViewLayoutManager::drawInvisibles(QPainter& painter, const QTextLayout& layout,
                                               const QPointF& origin, QStringView text, bool endsWithLineFeed,
                                               const QPalette& palette) {
    if (!showsInvisibles || layout.lineCount() == 0)
        return;
    const InvisibleLines& lines = invisibleLines();
    painter.save();
    painter.setFont(systemFontOfSize(invisiblesFontSize));
    painter.setPen(palette.color(QPalette::Disabled, QPalette::Text));
    const auto draw = [&](const QStaticText& symbol, int position, double shift) {
        const QTextLine line = layout.lineForTextPosition(position);
        // A position that the layout has no line for draws nothing.
        if (!line.isValid())
            return;
        const double x = origin.x() + line.cursorToX(position) + shift;
        const double baseline = origin.y() + line.y() + line.ascent();
        // Static text is placed by its top-left corner, so the symbol font's ascent is taken off
        // to set the smaller symbol on the text's baseline: baseline 112 and ascent 10 give a top
        // of 102.
        painter.drawStaticText(QPointF(x, baseline - lines.ascent), symbol);
    };
    for (qsizetype index = 0; index < text.size(); ++index) {
        switch (text[index].unicode()) {
        case 9:
            draw(lines.tab, static_cast<int>(index), 0);
            break;
        case 13:
            draw(lines.carriageReturn, static_cast<int>(index), 0);
            break;
        case 32:
        case 160:
            draw(lines.space, static_cast<int>(index), 0);
            break;
        default:
            break;
        }
    }
    if (endsWithLineFeed) {
        const bool afterCarriageReturn = !text.isEmpty() && text.back() == QLatin1Char('\r');
        // For "ab\r" plus a line feed, the carriage return is drawn at position 2 and the line
        // feed at 3, which has the same x, hence the shift by the first symbol's width.
        draw(lines.newLine, static_cast<int>(text.size()),
             afterCarriageReturn ? lines.carriageReturn.size().width() : 0);
    }
    painter.restore();
}

void CodeTextViewLayoutManager::fillBackground(QPainter& painter, const QRectF& rect, const QColor& color,
                                               const QPalette& palette, const QPointF& phase) const {
    // The colour itself is the marker for a filler line, so palette must be the one the block's
    // colour was resolved with.
    if (color == Theme::shared().diffAlignmentColor.resolve(palette)) {
        drawAlignmentHatch(painter, rect, palette, phase);
        return;
    }
    painter.fillRect(rect, color);
}

void CodeTextViewLayoutManager::drawAlignmentHatch(QPainter& painter, const QRectF& rect,
                                                   const QPalette& palette, const QPointF& phase) {
    const Theme& theme = Theme::shared();
    painter.save();
    painter.fillRect(rect, theme.diffAlignmentColor.resolve(palette));
    painter.setClipRect(rect, Qt::IntersectClip);
    // The diagonals are laid out from the phase point, so that they run on across neighbouring rectangles.
    const QRectF local = rect.translated(-phase);
    QPainterPath path;
    const double sum = local.left() + local.top();
    // Each diagonal is a line x + y = s, with s a multiple of the spacing. For a corner sum of 20,
    // the first s is floor(20 / 6) * 6 = 18, at or before the corner; floor also keeps that true
    // for negative sums. Ends that stick out sideways are cut by the clip.
    for (double s = std::floor(sum / hatchSpacing) * hatchSpacing; s < local.right() + local.bottom();
         s += hatchSpacing) {
        path.moveTo(s - local.top(), local.top());
        path.lineTo(s - local.bottom(), local.bottom());
    }
    painter.translate(phase);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(theme.diffAlignmentHatchColor.resolve(palette), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

QColor CodeTextViewLayoutManager::selectionColor(const QPalette& palette) {
    return Theme::shared().codeSelectionBackgroundColor.resolve(palette);
}
