/*
 * Numbers the lines in view beside a text and works out how wide the strip must be. The host
 * supplies the text and its visible lines, lineNumberTexts() turns each line into positioned runs,
 * and drawText() paints them from glyphs looked up in setupFont(). The font must be set up before
 * the width is computed, since charWidth_ feeds both the width and the placing of digits. A
 * changed width is reported back to the host.
 */
#include "UI/Diff/LineNumberRulerView.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>

#include "Controls/ControlFonts.h"
#include "Controls/ThemedTextView.h"
#include "Platform/DesktopAppearance.h"
#include "Services/Theme.h"

namespace {

// A character's place in this string is also its index in glyphs_: "8" is glyphs_[8] and "-" is
// glyphs_[10].
const QString& glyphCharacters() {
    static const QString characters = QStringLiteral("0123456789-+");
    return characters;
}

// The count starts at 1, so zero has one digit; 1234 is cut to 123, 12 and 1, which gives 4.
int decimalDigits(int64_t number) {
    int digits = 1;
    for (int64_t rest = number < 0 ? -number : number; rest >= 10; rest /= 10)
        ++digits;
    return digits;
}

} // namespace

LineNumberRulerView::LineNumberRulerView(QWidget* parent, LineNumberRulerHost* host)
    : QWidget(parent)
    , host_(host) {
    // Qt does not clear the widget before a paint, so paintEvent() has to fill all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Virtual calls made in a constructor stay in this class, so a subclass's overrides do not run
    // here. With a host, the width grows from 0 to at least 30, so rulerThicknessChanged() is
    // called before construction ends.
    setupFont();
    updateRulerThickness();
    updateAppearanceColors();
}

void LineNumberRulerView::setupFont() {
    lineNumberFont_ = systemFontOfSize(lineNumberFontSize);
    rawFont_ = QRawFont::fromFont(lineNumberFont_);
    glyphs_.clear();
    charWidth_ = QFontMetricsF(lineNumberFont_).horizontalAdvance(QLatin1Char('8'));
    if (!rawFont_.isValid())
        return;
    const QList<quint32> indexes = rawFont_.glyphIndexesForString(glyphCharacters());
    // Drawing relies on one glyph per character; otherwise glyphs_ stays empty, charWidth_ keeps
    // the QFont's measure and drawText() draws with the QFont.
    if (indexes.size() != glyphCharacters().size())
        return;
    glyphs_.assign(indexes.begin(), indexes.end());
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(QList<quint32>{glyphs_[8]});
    if (!advances.isEmpty() && advances.front().x() > 0)
        charWidth_ = advances.front().x();
}

void LineNumberRulerView::updateAppearanceColors() {
    const QPalette& colors = palette();
    const Theme& theme = Theme::shared();
    backgroundColor_ = ThemedTextView::backgroundColor(colors);
    labelColor_ = DesktopAppearance::isDark(colors) ? theme.secondaryLabelColor.resolve(colors)
                                                    : theme.tertiaryLabelColor.resolve(colors);
}

void LineNumberRulerView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        updateAppearanceColors();
        update();
    }
}

void LineNumberRulerView::setRuleThickness(double thickness) {
    if (thickness == ruleThickness_)
        return;
    // Stored before the call, so that a host reading ruleThickness() from it gets the new width.
    ruleThickness_ = thickness;
    if (host_)
        host_->rulerThicknessChanged();
}

void LineNumberRulerView::updateRulerThickness() {
    if (!needsUpdateRulerThickness || !host_)
        return;
    const QString& text = host_->codeText();
    totalNumberOfLines_ = text.count(QLatin1Char('\n'));
    // Cleared before the width is set, so that a host calling this method from
    // rulerThicknessChanged() returns at once.
    needsUpdateRulerThickness = false;
    const int digits = std::max(decimalDigits(totalNumberOfLines_), minNumberOfDigits);
    // With digits 6 wide, three need 3 * 6 + 3 * 4 = 30 and five need 42; a fraction is rounded up
    // to whole pixels.
    setRuleThickness(std::ceil(std::max(minVerticalThickness, charWidth_ * digits + 3 * lineNumberPadding)));
}

LineNumberRulerView::DrawnText LineNumberRulerView::numberText(int64_t number, double right, double y) const {
    const QString digits = QString::number(number);
    // For 42 with right at 26 and digits 6 wide, the run starts at 26 - 12 = 14.
    return DrawnText{digits, QPointF(right - charWidth_ * digits.size(), y), lineNumberFontSize};
}

std::vector<LineNumberRulerView::DrawnText> LineNumberRulerView::lineNumberTexts(int64_t n, double y) const {
    // Display lines count from 1; every number ends lineNumberPadding left of the ruler's edge.
    return {numberText(n + 1, ruleThickness_ - lineNumberPadding, y)};
}

std::optional<QRectF> LineNumberRulerView::glyphBounds(QChar character, double pointSize) const {
    const qsizetype glyph = glyphCharacters().indexOf(character);
    if (glyphs_.empty() || glyph < 0)
        return std::nullopt;
    QRawFont font = rawFont_;
    if (pointSize != lineNumberFontSize)
        font.setPixelSize(rawFont_.pixelSize() * pointSize / lineNumberFontSize);
    return font.boundingRect(glyphs_[static_cast<size_t>(glyph)]);
}

void LineNumberRulerView::drawText(QPainter& painter, const DrawnText& text) {
    if (glyphs_.empty()) {
        QFont font = lineNumberFont_;
        font.setPointSizeF(text.pointSize);
        painter.setFont(font);
        for (qsizetype index = 0; index < text.text.size(); ++index)
            painter.drawText(QPointF(text.position.x() + charWidth_ * index, text.position.y()),
                             QString(text.text[index]));
        return;
    }
    QRawFont font = rawFont_;
    if (text.pointSize != lineNumberFontSize)
        font.setPixelSize(rawFont_.pixelSize() * text.pointSize / lineNumberFontSize);
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.text.size());
    positions.reserve(text.text.size());
    for (qsizetype index = 0; index < text.text.size(); ++index) {
        const qsizetype glyph = glyphCharacters().indexOf(text.text[index]);
        // A skipped character still advances index, so it leaves a gap and the others keep their
        // places.
        if (glyph < 0)
            continue;
        indexes.push_back(glyphs_[static_cast<size_t>(glyph)]);
        positions.push_back(QPointF(text.position.x() + charWidth_ * index, text.position.y()));
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

void LineNumberRulerView::drawLineNumber(QPainter& painter, int64_t n, double y) {
    for (const DrawnText& text : lineNumberTexts(n, y))
        drawText(painter, text);
}

void LineNumberRulerView::drawSeparator(QPainter& painter) {
    painter.save();
    painter.setPen(QPen(Theme::shared().separatorColor.resolve(palette()), 1.0));
    // The centre of the last pixel column, 29.5 for a width of 30, so that the line fills that
    // column.
    const double x = ruleThickness_ - 0.5;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    painter.restore();
}

// Asks lineNumberTexts() directly, so anything an override of drawLineNumber() paints differently
// does not show up here.
std::vector<LineNumberRulerView::DrawnLine> LineNumberRulerView::drawnLines() const {
    std::vector<DrawnLine> lines;
    if (!host_ || host_->codeText().isEmpty())
        return lines;
    for (const LineNumberRulerHost::VisibleLine& line : host_->visibleLines()) {
        std::vector<DrawnText> texts = lineNumberTexts(line.line, line.baseline);
        if (!texts.empty())
            lines.push_back(DrawnLine{line.line, std::move(texts)});
    }
    return lines;
}

void LineNumberRulerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor_);
    drawSeparator(painter);
    if (!host_ || host_->codeText().isEmpty())
        return;
    painter.setPen(labelColor_);
    for (const LineNumberRulerHost::VisibleLine& line : host_->visibleLines())
        drawLineNumber(painter, line.line, line.baseline);
}
