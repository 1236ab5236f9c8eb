/*
 * Turns a visual patch into styled text by cutting it into consecutive runs, each with one merged
 * character format. format() maps an attribute kind to the theme's style resolved for the palette,
 * and attributedString() resolves every kind once, then sweeps over the range boundaries to build
 * the runs.
 */
#include "Services/DiffTextAttributes.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace DiffTextAttributes {

QTextCharFormat format(VisualPatch::Attribute attribute, const Theme& theme, const QPalette& palette) {
    switch (attribute) {
    case VisualPatch::Attribute::serviceLine:
        return theme.diffServiceLine.format(palette);
    case VisualPatch::Attribute::removedLine:
        return theme.diffRemovedLine.format(palette);
    case VisualPatch::Attribute::addedLine:
        return theme.diffAddedLine.format(palette);
    case VisualPatch::Attribute::alignmentLine:
        return theme.diffAlignmentLine.format(palette);
    case VisualPatch::Attribute::removedRange:
        return theme.diffRemovedRange.format(palette);
    case VisualPatch::Attribute::addedRange:
        return theme.diffAddedRange.format(palette);
    }
    return {};
}

AttributedString attributedString(const VisualPatch& visualPatch, const QTextCharFormat& base,
                                  const QPalette& palette, const Theme& theme) {
    // The array size relies on addedRange being the last enumerator and on values that count up
    // from zero.
    constexpr size_t kinds = static_cast<size_t>(VisualPatch::Attribute::addedRange) + 1;
    std::array<QTextCharFormat, kinds> formats;
    for (size_t kind = 0; kind < kinds; ++kind)
        formats[kind] = format(static_cast<VisualPatch::Attribute>(kind), theme, palette);

    // One sweep over the starts and ends of the ranges: each piece between two of them gets the base and
    // then, in the model's order, the attributes of the ranges that cover it. Ranges overlap only where
    // changed words lie on their line, so few cover any piece.
    const int64_t length = visualPatch.string.size();
    struct Event {
        int64_t position;
        bool starts;
        size_t attribute;
    };
    std::vector<Event> events;
    events.reserve(visualPatch.attributes.size() * 2);
    for (size_t index = 0; index < visualPatch.attributes.size(); ++index) {
        const CharRange& range = visualPatch.attributes[index].range;
        // Ranges are cut to the text: with length 10, 8 to 15 becomes 8 to 10, while 12 to 15
        // becomes 10 to 10 and is skipped. Using lower as the second minimum makes a reversed
        // range empty too.
        const int64_t lower = std::clamp<int64_t>(range.lowerBound, 0, length);
        const int64_t upper = std::clamp<int64_t>(range.upperBound, lower, length);
        if (lower == upper)
            continue;
        events.push_back(Event{lower, true, index});
        events.push_back(Event{upper, false, index});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& left, const Event& right) { return left.position < right.position; });

    QList<AttributedString::Run> runs;
    runs.reserve(static_cast<qsizetype>(events.size()) + 1);
    // Ordered by attribute index, so a later attribute is merged last and wins where both set a
    // property.
    std::set<size_t> active;
    int64_t position = 0;
    const auto addPiece = [&](int64_t end) {
        // Several events at one position add no empty run, so their order among themselves does
        // not matter.
        if (end <= position)
            return;
        QTextCharFormat piece = base;
        for (const size_t index : active)
            piece.merge(formats[static_cast<size_t>(visualPatch.attributes[index].attribute)]);
        runs.append(AttributedString::Run{position, end - position, piece});
        position = end;
    };
    // With length 12, a line range 0 to 10 and a word range 4 to 6, the runs are 0 to 4, 4 to 6, 6
    // to 10 and 10 to 12.
    for (const Event& event : events) {
        addPiece(event.position);
        if (event.starts)
            active.insert(event.attribute);
        else
            active.erase(event.attribute);
    }
    // Covers the text after the last boundary, or the whole text in the base format when there are
    // no ranges.
    addPiece(length);
    return AttributedString(visualPatch.string, runs);
}

} // namespace DiffTextAttributes
