// The C entry of the syntax highlighter.

#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ffi/ffi.h"
#include "syntax_highlighting/syntax_highlighting.h"

namespace {

// The text is only validated, never copied.
Result<std::string_view> utf8_view(const char* text, std::string_view context) {
    const std::string_view bytes(text);
    if (!utils::is_valid_utf8(bytes))
        return std::unexpected(Error("invalid utf-8 sequence").context(std::string(context)));
    return bytes;
}

Result<std::vector<BtSyntaxRange>> highlight(const char* file_type_c, const char* text_c,
                                             const BtRange* ranges, uint64_t ranges_len) {
    BT_ASSIGN_OR_RETURN(const std::string_view file_type,
                        utf8_view(file_type_c, "create str from file_type"));
    BT_ASSIGN_OR_RETURN(const std::string_view text, utf8_view(text_c, "create str from diff"));

    const std::span<const BtRange> requested(ranges, ranges ? ranges_len : 0);
    std::vector<syntax_highlighting::ByteRange> byte_ranges;
    byte_ranges.reserve(requested.size());
    utils::OffsetCursor to_bytes;
    for (const BtRange& range : requested) {
        BT_ASSIGN_OR_RETURN(const auto bytes, ffi::range_utf16_to_utf8(text, to_bytes, range));
        byte_ranges.push_back({bytes.first, bytes.second});
    }

    std::vector<BtSyntaxRange> result;
    const std::optional<syntax_highlighting::Language> language =
        syntax_highlighting::language_for_file(file_type);
    if (!language || text.empty())
        return result;
    BT_ASSIGN_OR_RETURN(const std::vector<syntax_highlighting::HighlightItem> items,
                        syntax_highlighting::highlight(*language, text, byte_ranges));

    result.reserve(items.size());
    utils::OffsetCursor to_utf16;
    for (const syntax_highlighting::HighlightItem& item : items) {
        BT_ASSIGN_OR_RETURN(const BtRange range,
                            ffi::range_utf8_to_utf16(text, to_utf16, item.start, item.end));
        result.push_back(BtSyntaxRange{range.start, range.end, static_cast<uint8_t>(item.kind)});
    }
    return result;
}

} // namespace

extern "C" {

BtResult bt_syntax_highlight(const char* file_type, const char* text, const BtRange* ranges,
                             uint64_t ranges_len, BtBuffer* out) {
    return ffi::run_entry([&]() -> Result<void> {
        Result<std::vector<BtSyntaxRange>> result = highlight(file_type, text, ranges, ranges_len);
        if (!result)
            return std::unexpected(std::move(result).error().context(
                fmt::format("highlight syntax for '{}'", utils::to_utf8_lossy(file_type))));
        *out = ffi::buffer_from_vector(*result);
        return {};
    });
}

} // extern "C"
