/*
 * Walks the ranges and tries the pattern rules wherever a match could begin. A table built from
 * the rules' lead bytes filters positions first, then the rules are asked in order until one gives
 * a usable span. Within a range the items come in ascending order and do not overlap. Matchers see
 * only the range, so their offsets are shifted by its start when an item is stored.
 */
#include "syntax_highlighting/find_fuzzy_keywords.h"

#include <array>

namespace syntax_highlighting {

namespace {

// Takes the length from the first byte, so 0xE2 gives 3. ASCII and stray continuation bytes both
// give 1, which keeps the walk moving even when it lands inside a character.
size_t character_length(unsigned char lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

} // namespace

std::vector<HighlightItem> find_fuzzy_keywords(std::span<const PatternRule> patterns, std::string_view text,
                                               std::span<const ByteRange> ranges) {
    std::vector<HighlightItem> items;
    if (patterns.empty())
        return items;
    // Most positions start no match at all: a table of the bytes that any matcher can match at lets the
    // walk pass them without a call.
    std::array<bool, 256> may_match{};
    for (const PatternRule& rule : patterns) {
        if (rule.lead_bytes.empty())
            may_match.fill(true);
        for (const char c : rule.lead_bytes)
            may_match[static_cast<unsigned char>(c)] = true;
    }
    for (const ByteRange& byte_range : ranges) {
        const std::string_view range = text.substr(byte_range.start, byte_range.end - byte_range.start);
        size_t last_end = 0;
        for (size_t pos = 0; pos < range.size();) {
            const auto lead = static_cast<unsigned char>(range[pos]);
            if (!may_match[lead]) {
                pos += character_length(lead);
                continue;
            }
            std::optional<MatchSpan> found;
            HighlightKind kind{};
            for (const PatternRule& rule : patterns) {
                // The table joins the lead bytes of all rules, so each rule's own set must still
                // be checked before its matcher is called.
                if (!rule.lead_bytes.empty() &&
                    rule.lead_bytes.find(static_cast<char>(lead)) == std::string_view::npos)
                    continue;
                found = rule.matcher(range, pos);
                // A span must move the walk on and stay clear of the item before it.
                if (found && found->end > pos && found->start >= last_end && found->end <= range.size()) {
                    kind = rule.kind;
                    break;
                }
                // Drops a refused span so that the next rule gets its turn and, after the last
                // rule, the position counts as unmatched.
                found.reset();
            }
            if (!found) {
                pos += character_length(lead);
                continue;
            }
            // A span may be empty and still end beyond pos; it moves the walk on without colouring
            // anything.
            if (found->end > found->start)
                items.push_back(
                    HighlightItem{byte_range.start + found->start, byte_range.start + found->end, kind});
            // A matcher may return a start before pos. After an item ending at 7, last_end refuses
            // a span that starts at 6, which would overlap it.
            pos = last_end = found->end;
        }
    }
    return items;
}

} // namespace syntax_highlighting
