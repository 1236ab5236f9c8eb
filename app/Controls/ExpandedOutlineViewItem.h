#pragma once

// One expanded item of an outline view and the expanded items below it, as a view's expansion state is
// remembered between runs.

#include <optional>
#include <vector>

#include <QString>

#include <nlohmann/json_fwd.hpp>

struct ExpandedOutlineViewItem {
    QString title;
    std::vector<ExpandedOutlineViewItem> children;

    friend bool operator==(const ExpandedOutlineViewItem&, const ExpandedOutlineViewItem&) = default;

    // Items of an older JSON settings file: an array of objects with a string "title" and an array
    // "children" of such objects (possibly empty). An object without a string title or without a usable
    // children array is dropped; a value that is not an array gives none.
    static std::optional<std::vector<ExpandedOutlineViewItem>> fromLegacyJson(const nlohmann::json& value);
};
