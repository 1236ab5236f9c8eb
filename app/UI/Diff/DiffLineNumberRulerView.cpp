/*
 * Lays out the numbers and change marks of one display line as positioned texts and derives the
 * ruler's width from the digits they need. Width, number positions and separator all depend on the
 * mark column, so a change of the setting updates that column first, then the width, then redraws.
 */
#include "UI/Diff/DiffLineNumberRulerView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

namespace {

bool changeMarksDefault() {
    return UserDefaults::standard().value(Settings::diffShowChangeMarks);
}

} // namespace

DiffLineNumberRulerView::DiffLineNumberRulerView(QWidget* parent, LineNumberRulerHost* host)
    : LineNumberRulerView(parent, host) {
    showChangeMarks_ = changeMarksDefault();
    diffColumnWidth_ = showChangeMarks_ ? changeMarksColumnWidth : 0.0;
    changeMarksObserver_ = UserDefaults::standard().observe(
        Settings::diffShowChangeMarks, [this](const Notification&) { updateShowChangeMarks(); });
    // A virtual call in the base constructor cannot reach this class's override, so the first
    // width is computed here. mode is still split now; another layout affects the width only at a
    // later call that finds this flag set.
    needsUpdateRulerThickness = true;
    updateRulerThickness();
}

void DiffLineNumberRulerView::updateShowChangeMarks() {
    showChangeMarks_ = changeMarksDefault();
    diffColumnWidth_ = showChangeMarks_ ? changeMarksColumnWidth : 0.0;
    needsUpdateRulerThickness = true;
    updateRulerThickness();
    update();
}

void DiffLineNumberRulerView::updateRulerThickness() {
    const LineNumbersMap* numbersMap = host() ? host()->lineNumbersMap() : nullptr;
    if (!needsUpdateRulerThickness || !numbersMap)
        return;
    int digits = std::max(minNumberOfDigits, numbersMap->numberOfDigits());
    if (mode == DiffViewMode::split)
        digits *= 2;
    totalNumberOfDigits_ = digits;
    // With charWidth() 7, padding 4, marks on and three digits per number, the split layout needs
    // 7 * 6 + 3 * 4 + 10 = 64, unless minVerticalThickness is larger.
    setRuleThickness(std::ceil(
        std::max(minVerticalThickness, charWidth() * digits + 3 * lineNumberPadding + diffColumnWidth_)));
}

LineNumberRulerView::DrawnText DiffLineNumberRulerView::markText(bool deleted, double y) const {
    const QChar mark = deleted ? QLatin1Char('-') : QLatin1Char('+');
    const double size = deleted ? deletedMarkPointSize : addedMarkPointSize;
    // The mark's ink is centred in its column: at these sizes the glyphs of this platform's fonts are wider
    // than a fixed place at the edge leaves room for.
    const double center = ruleThickness() - diffColumnWidth_ * 0.5;
    const std::optional<QRectF> ink = glyphBounds(mark, size);
    // Moves the text origin so that the ink, not the advance width, is centred: at thickness 64
    // the centre is 59, and ink centred 4 right of its origin gives left = 55. Without glyph
    // bounds a fixed place near the edge is used.
    const double left =
        ink ? center - ink->center().x() : ruleThickness() - diffColumnPadding - lineNumberPadding;
    return DrawnText{QString(mark), QPointF(left, y), size};
}

std::vector<LineNumberRulerView::DrawnText> DiffLineNumberRulerView::lineNumberTexts(int64_t n,
                                                                                     double y) const {
    std::vector<DrawnText> texts;
    const LineNumbersMap* numbersMap = host() ? host()->lineNumbersMap() : nullptr;
    if (!numbersMap || n < 0)
        return texts;
    const auto& lines = numbersMap->visualLines();
    // The empty line after the text has no map entry and ends here.
    if (n >= static_cast<int64_t>(lines.size()))
        return texts;
    const LineNumbersMap::SourceLineNumbers& numbers = lines[static_cast<size_t>(n)];
    const double thickness = ruleThickness();
    // Every number ends lineNumberPadding left of the place its last digit is laid out for.
    const double columnRight = thickness - diffColumnWidth_ - lineNumberPadding;
    const auto addNumber = [&](int64_t number, double right) {
        // A number of 0 prints nothing, but the mark beside it is still decided by which sides are
        // present.
        if (number != 0)
            texts.push_back(numberText(number, right, y));
    };
    switch (mode) {
    case DiffViewMode::sideBySideOld:
        if (!numbers.src)
            break;
        addNumber(*numbers.src, columnRight);
        if (showChangeMarks_ && !numbers.dst)
            texts.push_back(markText(true, y));
        break;
    case DiffViewMode::sideBySideNew:
        if (!numbers.dst)
            break;
        addNumber(*numbers.dst, columnRight);
        if (showChangeMarks_ && !numbers.src)
            texts.push_back(markText(false, y));
        break;
    case DiffViewMode::split:
        if (numbers.src) {
            // Puts the old number in the left half of the space before the mark column. At
            // thickness 64, column 10 and padding 4, middle is 36, so the old number ends at 24
            // and the new one at 50.
            const double middle = thickness * 0.5 + diffColumnWidth_ * 0.5 - 1.0;
            addNumber(*numbers.src, thickness - middle - lineNumberPadding);
            if (!numbers.dst) {
                if (showChangeMarks_)
                    texts.push_back(markText(true, y));
                break;
            }
        }
        // Unchanged lines have both numbers and get here after the old one was added; added lines
        // come here directly.
        if (numbers.dst) {
            addNumber(*numbers.dst, columnRight);
            if (showChangeMarks_ && !numbers.src)
                texts.push_back(markText(false, y));
        }
        break;
    }
    return texts;
}

void DiffLineNumberRulerView::drawSeparator(QPainter& painter) {
    // The half pixel centres the 1-wide pen on a pixel column: at thickness 64 with marks, x is
    // 53.5, just left of the mark column starting at 54.
    const double x = ruleThickness() - 0.5 - (showChangeMarks_ ? changeMarksColumnWidth : 0.0);
    painter.save();
    painter.setPen(QPen(Theme::shared().separatorColor.resolve(palette()), 1.0));
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    painter.restore();
}
