#pragma once

// A menu model (items with a title, an enabled state, a separator flag and a submenu) as lines, so that a
// test compares a whole menu at once: "title" for an enabled item, "(title)" for a disabled one, "-" for a
// separator; a submenu's items follow it indented.

#include <string>
#include <vector>

namespace tarn::test {

template <typename Item>
std::vector<std::string> menuLines(const std::vector<Item>& items, const std::string& indent = {}) {
    std::vector<std::string> out;
    for (const Item& item : items) {
        if (item.separator) {
            out.push_back(indent + "-");
            continue;
        }
        const std::string title = item.title.toStdString();
        out.push_back(indent + (item.enabled ? title : "(" + title + ")"));
        for (const std::string& line : menuLines(item.submenu, indent + "  "))
            out.push_back(line);
    }
    return out;
}

} // namespace tarn::test
