/*
 * Colours regions by alternating two steps: the automaton finds the next start marker, and
 * scan_region runs from there to the region's end. The search resumes at that end, so a start
 * marker inside a region opens nothing. Positions stay relative to the range until emit adds its
 * offset.
 */
#include "syntax_highlighting/find_ranges.h"

namespace syntax_highlighting {

namespace {

void emit(std::vector<HighlightItem>& items, size_t offset, size_t start, size_t end, HighlightKind kind) {
    // An empty piece (a region whose last line is empty at the range end) colours nothing.
    if (end > start)
        items.push_back(HighlightItem{offset + start, offset + end, kind});
}

// Emits the region that starts at item_start and whose marker ends at body_start; answers where the
// region ends.
size_t scan_region(const RegionRule& rule, std::string_view range, size_t item_start, size_t body_start,
                   size_t offset, std::vector<HighlightItem>& items) {
    const std::string_view end_marker = rule.end;
    // A region that ends at a line feed must not be split there, or the branch below would consume
    // its end marker and the region would run on.
    const bool ends_at_line_feed = end_marker == "\n";
    size_t segment_start = body_start;
    for (size_t pos = body_start; pos < range.size();) {
        const char c = range[pos];
        if (c == '\n' && !ends_at_line_feed) {
            emit(items, offset, item_start, pos + 1, rule.kind);
            item_start = segment_start = ++pos;
            continue;
        }
        // The empty test must come first because front() needs a character. Without an end marker
        // the region runs to the range end.
        if (!end_marker.empty() && c == end_marker.front() && range.substr(pos).starts_with(end_marker)) {
            const std::string_view segment = range.substr(segment_start);
            // The escape test sees the text from the body start or the current line on, never the
            // start marker. An escaped marker is passed over whole and the region goes on.
            if (rule.escape && rule.escape(segment, pos - segment_start)) {
                pos += end_marker.size();
                continue;
            }
            const size_t end = pos + end_marker.size();
            emit(items, offset, item_start, end, rule.kind);
            return end;
        }
        ++pos;
    }
    // An unclosed region is coloured up to the range end.
    emit(items, offset, item_start, range.size(), rule.kind);
    return range.size();
}

} // namespace

std::vector<HighlightItem> find_ranges(std::span<const RegionRule> rules, const AhoCorasick& start_markers,
                                       std::string_view text, std::span<const ByteRange> ranges) {
    std::vector<HighlightItem> items;
    for (const ByteRange& byte_range : ranges) {
        const std::string_view range = text.substr(byte_range.start, byte_range.end - byte_range.start);
        size_t pos = 0;
        while (const std::optional<AhoCorasick::Match> marker = start_markers.find(range, pos)) {
            const RegionRule& rule = rules[marker->pattern];
            if (rule.condition && !rule.condition(range, marker->start)) {
                // A refused marker is skipped whole, and no other rule is tried at the same
                // position.
                pos = marker->end;
                continue;
            }
            pos = scan_region(rule, range, marker->start, marker->end, byte_range.start, items);
        }
    }
    return items;
}

} // namespace syntax_highlighting
