/*
 * Keeps a text together with a list of formatting runs, and measures, shortens and paints it as
 * one line. The runs tile the text from its first unit to its last, and each change ends in
 * coalesce(), which restores the joined form that equality relies on. Range edits clamp their
 * range, cut the runs at both ends with splitAt() and change what lies between. Painting takes one
 * of two paths: text without attributes goes through font metrics and drawText(), styled text
 * through a QTextLayout, and both shorten with elided().
 */
#include "Platform/AttributedString.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QTextLine>

namespace {

constexpr QChar kEllipsis(0x2026);

// Cuts a range down to the part inside the text, so that callers can index without further checks.
// A start before the text loses what lies in front: {-2, 5} in a text of 10 gives {0, 3}. {8, 5}
// gives {8, 2}, and a negative length counts as empty.
Strings::TextRange clamped(Strings::TextRange range, qsizetype length) {
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype end =
        std::clamp<qsizetype>(range.location + std::max<qsizetype>(range.length, 0), start, length);
    return {start, end - start};
}

// The advances of the Latin characters (U+0020 to U+024F) of one font, measured one by one as they are
// first asked for. Measuring a whole text shapes it, which costs as much as drawing it.
class LatinAdvances {
public:
    static constexpr char16_t first = 0x20;
    // Exclusive, so the table has 0x250 - 0x20 = 560 entries and a character's slot is its code
    // minus first.
    static constexpr char16_t end = 0x250;

    // The width of text plus room for the pairs that kerning moves apart, or nothing when the text has a
    // character outside the range (other scripts, combining marks, controls).
    static std::optional<double> widthBound(const QString& text, const QFont& font) {
        LatinAdvances& advances = of(font);
        double sum = 0;
        for (const QChar character : text) {
            const char16_t code = character.unicode();
            // 0x7f to 0x9f are control characters in the middle of the range. One unsupported
            // character gives up on the whole text, and the caller has to measure it.
            if (code < first || code >= end || (code >= 0x7f && code < 0xa0))
                return std::nullopt;
            // A slot below zero has not been measured yet. The reference writes the result back
            // into the table for the next text that has this character.
            double& advance = advances.advances_[code - first];
            if (advance < 0)
                advance = advances.metrics_.horizontalAdvance(character);
            sum += advance;
        }
        // Advances that add up to 100 give a bound of 106.
        return sum * 1.05 + 1;
    }

private:
    explicit LatinAdvances(const QFont& font)
        : font_(font)
        , metrics_(font) {
        advances_.fill(-1);
    }

    static LatinAdvances& of(const QFont& font) {
        // Painting uses one or two fonts at a time; each thread that paints keeps its own few.
        thread_local std::vector<std::unique_ptr<LatinAdvances>> fonts;
        for (const auto& advances : fonts) {
            if (advances->font_ == font)
                return *advances;
        }
        // The table added first goes, however recently it was used. A reference returned earlier
        // ends with its table, but growth of the vector leaves the others in place, as they are
        // held by pointer.
        if (fonts.size() >= 8)
            fonts.erase(fonts.begin());
        fonts.push_back(std::unique_ptr<LatinAdvances>(new LatinAdvances(font)));
        return *fonts.back();
    }

    QFont font_;
    QFontMetricsF metrics_;
    std::array<double, end - first> advances_;
};

} // namespace

AttributedString::AttributedString(const QString& string, const QTextCharFormat& format) {
    append(string, format);
}

// Fills the gaps between the given runs with bare ones, so that the runs tile the text. A run that
// begins before the end of the last accepted one is dropped whole, not trimmed: in a text of 10,
// {2, 3} and {4, 2} give 0 to 2 bare, 2 to 5 formatted and 5 to 10 bare.
AttributedString::AttributedString(const QString& string, const QList<Run>& runs)
    : string_(string) {
    qsizetype covered = 0;
    for (const Run& run : runs) {
        const Strings::TextRange range = clamped({run.start, run.length}, string_.size());
        if (range.length == 0 || range.location < covered)
            continue;
        if (range.location > covered)
            runs_.append(Run{covered, range.location - covered, QTextCharFormat()});
        runs_.append(Run{range.location, range.length, run.format});
        covered = range.location + range.length;
    }
    if (covered < string_.size())
        runs_.append(Run{covered, string_.size() - covered, QTextCharFormat()});
    coalesce();
}

void AttributedString::append(const QString& text, const QTextCharFormat& format) {
    if (text.isEmpty())
        return;
    // The new run starts at the old length, so this has to come before the text grows.
    runs_.append(Run{string_.size(), text.size(), format});
    string_ += text;
    coalesce();
}

void AttributedString::append(const AttributedString& other) {
    // Taken before the text grows: the other text's runs count from their own zero and move up by
    // this much.
    const qsizetype offset = string_.size();
    string_ += other.string_;
    for (const Run& run : other.runs_)
        runs_.append(Run{run.start + offset, run.length, run.format});
    coalesce();
}

// A border that already exists is used as it is. The end of the text gives runs_.size(), which
// callers use as an exclusive end index. A split leaves neighbours with equal formats, so callers
// finish with coalesce().
qsizetype AttributedString::splitAt(qsizetype position) {
    for (qsizetype index = 0; index < runs_.size(); ++index) {
        Run& run = runs_[index];
        if (run.start == position)
            return index;
        if (run.start < position && position < run.start + run.length) {
            // Computed from the old length, before the run is shortened. After insert() the
            // reference run must not be used, since the list may have moved its elements.
            Run tail{position, run.start + run.length - position, run.format};
            run.length = position - run.start;
            runs_.insert(index + 1, tail);
            return index + 1;
        }
    }
    return runs_.size();
}

// Looks only at neighbours in the list and adds up lengths without comparing starts, which is
// right only while the runs follow each other without gaps.
void AttributedString::coalesce() {
    QList<Run> joined;
    for (const Run& run : std::as_const(runs_)) {
        if (run.length <= 0)
            continue;
        if (!joined.isEmpty() && joined.last().format == run.format)
            joined.last().length += run.length;
        else
            joined.append(run);
    }
    runs_ = std::move(joined);
}

void AttributedString::addAttributes(const QTextCharFormat& format, Strings::TextRange range) {
    range = clamped(range, string_.size());
    if (range.length == 0)
        return;
    // The start is split first: the second split lies behind it and inserts only after it, so
    // first stays valid. One run {0, 10} with the range {3, 4} becomes {0, 3}, {3, 4} and {7, 3},
    // with first 1 and last 2, and only the middle run changes.
    const qsizetype first = splitAt(range.location);
    const qsizetype last = splitAt(range.location + range.length);
    for (qsizetype index = first; index < last; ++index)
        runs_[index].format.merge(format);
    coalesce();
}

// Assigns where addAttributes() merges, so properties missing from format disappear; an empty
// format makes the range bare again.
void AttributedString::setAttributes(const QTextCharFormat& format, Strings::TextRange range) {
    range = clamped(range, string_.size());
    if (range.length == 0)
        return;
    const qsizetype first = splitAt(range.location);
    const qsizetype last = splitAt(range.location + range.length);
    for (qsizetype index = first; index < last; ++index)
        runs_[index].format = format;
    coalesce();
}

QTextCharFormat AttributedString::attributes(qsizetype index) const {
    for (const Run& run : runs_) {
        if (run.start <= index && index < run.start + run.length)
            return run.format;
    }
    return QTextCharFormat();
}

QList<AttributedString::Run> AttributedString::runs() const {
    return runs_;
}

QList<QTextLayout::FormatRange> AttributedString::formatRanges() const {
    QList<QTextLayout::FormatRange> ranges;
    for (const Run& run : runs_) {
        if (run.format.properties().isEmpty())
            continue;
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(run.start);
        range.length = static_cast<int>(run.length);
        range.format = run.format;
        ranges.append(range);
    }
    return ranges;
}

AttributedString AttributedString::substring(Strings::TextRange range) const {
    range = clamped(range, string_.size());
    AttributedString result;
    result.string_ = string_.mid(range.location, range.length);
    const qsizetype end = range.location + range.length;
    for (const Run& run : runs_) {
        // The overlap of run and range, counted from the start of the range: run {2, 5} and range
        // {4, 10} meet from 4 to 7 and give {0, 3}. A run outside the range has start >= stop and
        // adds nothing.
        const qsizetype start = std::max(run.start, range.location);
        const qsizetype stop = std::min(run.start + run.length, end);
        if (start < stop)
            result.runs_.append(Run{start - range.location, stop - start, run.format});
    }
    result.coalesce();
    return result;
}

// Also true for an empty text, which has no runs.
bool AttributedString::isPlain() const {
    return std::ranges::all_of(runs_, [](const Run& run) { return run.format.properties().isEmpty(); });
}

double AttributedString::width(const QFont& font) const {
    if (string_.isEmpty())
        return 0;
    // Text without attributes of its own is measured without a layout: lists measure and draw many cells
    // a frame.
    if (isPlain())
        return QFontMetricsF(font).horizontalAdvance(string_);
    QTextLayout layout(string_, font);
    layout.setFormats(formatRanges());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough not to limit the text, so the natural width is what the text itself takes up.
    line.setLineWidth(1e9);
    layout.endLayout();
    return line.naturalTextWidth();
}

AttributedString AttributedString::elided(const QFont& font, double width, Qt::TextElideMode mode) const {
    if (mode == Qt::ElideNone || string_.isEmpty() || this->width(font) <= width)
        return *this;
    const QList<qsizetype> boundaries = Strings::characterBoundaries(string_);
    // n characters have n + 1 boundaries, from 0 to the end of the text; the index arithmetic
    // below rests on that.
    const qsizetype count = boundaries.size() - 1;

    // Keeps `kept` characters: all at the start, all at the end, or the larger half at the start.
    auto candidate = [&](qsizetype kept) {
        qsizetype head = 0;
        switch (mode) {
        case Qt::ElideRight:
            head = kept;
            break;
        case Qt::ElideLeft:
            head = 0;
            break;
        default:
            head = (kept + 1) / 2;
            break;
        }
        // In the middle mode, 5 kept of 12 characters give a head of 3 and a tail of 2, so the
        // text between boundaries[3] and boundaries[10] is removed.
        const qsizetype tail = kept - head;
        const qsizetype headEnd = boundaries[head];
        const qsizetype tailStart = boundaries[count - tail];
        AttributedString result = substring({0, headEnd});
        result.append(QString(kEllipsis), attributes(headEnd));
        result.append(substring({tailStart, string_.size() - tailStart}));
        return result;
    };

    // The widest candidate that fits; fewer characters never get wider.
    qsizetype low = 0;
    // The whole text is known not to fit, so at least one character has to go.
    qsizetype high = count - 1;
    while (low < high) {
        // Rounding up lets the loop end: with low 3 and high 4 it tries 4, while rounding down
        // would try 3 again without moving low.
        const qsizetype middle = (low + high + 1) / 2;
        if (candidate(middle).width(font) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // When not even one character fits beside it, the ellipsis is returned alone, even if it is
    // wider than width.
    return candidate(std::max<qsizetype>(low, 0));
}

void AttributedString::draw(QPainter& painter, const QRectF& rect, const QFont& font,
                            const QColor& defaultColor, Qt::Alignment alignment,
                            Qt::TextElideMode mode) const {
    if (isPlain()) {
        drawPlain(painter, rect, font, defaultColor, alignment, mode);
        return;
    }
    const AttributedString shown = elided(font, rect.width(), mode);
    if (shown.isEmpty())
        return;
    QTextLayout layout(shown.string_, font);
    layout.setFormats(shown.formatRanges());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();

    // Left is the default, right wins when both horizontal flags are set, and vertical flags have
    // no effect.
    double x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - line.naturalTextWidth();
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - line.naturalTextWidth()) / 2;
    const double y = rect.top() + (rect.height() - line.height()) / 2;

    // restore() brings back the caller's pen and clip. The clip cuts off text that is still too
    // wide, as can happen with Qt::ElideNone.
    painter.save();
    painter.setPen(defaultColor);
    painter.setClipRect(rect);
    layout.draw(&painter, QPointF(x, y));
    painter.restore();
}

// Text without attributes of its own: measured once, and only when it may have to be shortened or must be
// placed.
void AttributedString::drawPlain(QPainter& painter, const QRectF& rect, const QFont& font,
                                 const QColor& defaultColor, Qt::Alignment alignment,
                                 Qt::TextElideMode mode) const {
    if (string_.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    QString shown = string_;
    std::optional<double> width;
    // Left-aligned text that surely fits is drawn without being measured first.
    const auto surelyFits = [&] {
        if (alignment & (Qt::AlignRight | Qt::AlignHCenter))
            return false;
        const std::optional<double> bound = LatinAdvances::widthBound(shown, font);
        return bound && *bound <= rect.width();
    };
    // A missing or too large bound only leads to an exact measurement: in a rect 105 wide, a text
    // of 100 with the bound 106 is measured and then drawn whole.
    if (mode != Qt::ElideNone && !surelyFits()) {
        width = metrics.horizontalAdvance(shown);
        if (*width > rect.width()) {
            // The string is enough here, since the ellipsis takes its attributes from a text that
            // has none.
            shown = elided(font, rect.width(), mode).string_;
            width = metrics.horizontalAdvance(shown);
        }
    }
    double x = rect.left();
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
        // Reached only with Qt::ElideNone: in the other modes aligned text never passes
        // surelyFits() and has been measured above.
        if (!width)
            width = metrics.horizontalAdvance(shown);
        x = alignment & Qt::AlignRight ? rect.right() - *width : rect.left() + (rect.width() - *width) / 2;
    }
    const double y = rect.top() + (rect.height() - metrics.height()) / 2;
    painter.save();
    painter.setPen(defaultColor);
    painter.setFont(font);
    painter.setClipRect(rect);
    // drawText() takes the baseline, hence the ascent; QTextLayout::draw() takes the top left
    // corner.
    painter.drawText(QPointF(x, y + metrics.ascent()), shown);
    painter.restore();
}

// Comparing run by run is enough because both sides are coalesced: equal text with equal
// formatting has the same run borders, however it was put together.
bool operator==(const AttributedString& left, const AttributedString& right) {
    if (left.string_ != right.string_ || left.runs_.size() != right.runs_.size())
        return false;
    for (qsizetype index = 0; index < left.runs_.size(); ++index) {
        const AttributedString::Run& a = left.runs_[index];
        const AttributedString::Run& b = right.runs_[index];
        if (a.start != b.start || a.length != b.length || !(a.format == b.format))
            return false;
    }
    return true;
}
