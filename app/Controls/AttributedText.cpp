#include "Controls/AttributedText.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

void AttributedText::append(const QString& text, const std::optional<QColor>& color) {
    if (color && !text.isEmpty())
        runs.append(Run{string.size(), text.size(), *color});
    string += text;
}

namespace {

qsizetype firstLineBreak(const QString& text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == QLatin1Char('\n') || text[index] == QLatin1Char('\r'))
            return index;
    }
    return -1;
}

} // namespace

bool AttributedText::isTruncated(const QFont& font, double width) const {
    return firstLineBreak(string) >= 0 || QFontMetricsF(font).horizontalAdvance(string) > width;
}

void AttributedText::draw(QPainter& painter, const QRectF& rect, const QFont& font,
                          const QColor& defaultColor) const {
    const QFontMetricsF metrics(font);
    // One line: a text with several shows its first line and an ellipsis.
    const qsizetype lineBreak = firstLineBreak(string);
    const QString firstLine = lineBreak >= 0 ? string.left(lineBreak) + QChar(0x2026) : string;
    const QString shown = metrics.elidedText(firstLine, Qt::ElideRight, rect.width());
    // The shown text keeps the start of the string, so the runs still apply up to the ellipsis.
    const qsizetype kept = shown == string ? string.size() : std::max<qsizetype>(shown.size() - 1, 0);
    QList<QTextLayout::FormatRange> formats;
    for (const Run& run : runs) {
        const qsizetype end = std::min(run.start + run.length, kept);
        if (run.start >= end)
            continue;
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(run.start);
        range.length = static_cast<int>(end - run.start);
        range.format.setForeground(run.foregroundColor);
        formats.append(range);
    }
    QTextLayout layout(shown, font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    painter.save();
    painter.setPen(defaultColor);
    painter.setClipRect(rect);
    const double top = rect.top() + (rect.height() - line.height()) / 2;
    layout.draw(&painter, QPointF(rect.left(), top));
    painter.restore();
}
