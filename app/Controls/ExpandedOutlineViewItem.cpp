/*
 * Reads the nested title and children objects of a JSON value into a tree of items, calling itself
 * once per level and leaving out unusable entries without failing the rest.
 */
#include "Controls/ExpandedOutlineViewItem.h"

#include <nlohmann/json.hpp>

namespace {

// Far deeper than any outline; keeps a crafted file from exhausting the stack.
constexpr int kMaxLegacyDepth = 64;

std::optional<std::vector<ExpandedOutlineViewItem>> itemsFromJson(const nlohmann::json& value, int depth) {
    // The outermost array has depth 0. An array at depth 65 gives none, which drops the entry
    // holding it, so at most 64 levels of items come back.
    if (!value.is_array() || depth > kMaxLegacyDepth)
        return std::nullopt;
    std::vector<ExpandedOutlineViewItem> items;
    for (const nlohmann::json& entry : value) {
        if (!entry.is_object())
            continue;
        const auto title = entry.find("title");
        const auto children = entry.find("children");
        if (title == entry.end() || !title->is_string() || children == entry.end())
            continue;
        auto childItems = itemsFromJson(*children, depth + 1);
        if (!childItems)
            continue;
        items.push_back(ExpandedOutlineViewItem{QString::fromStdString(title->get_ref<const std::string&>()),
                                                std::move(*childItems)});
    }
    return items;
}

} // namespace

std::optional<std::vector<ExpandedOutlineViewItem>>
ExpandedOutlineViewItem::fromLegacyJson(const nlohmann::json& value) {
    return itemsFromJson(value, 0);
}
