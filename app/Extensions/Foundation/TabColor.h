#pragma once

// The colour of a window tab and of a repository in the repository browser. It is kept on the
// repository's folder as its colour label (see Extensions/Foundation/FinderColorLabel.h).

#include <optional>

enum class TabColor {
    none = 0,
    red = 1,
    orange = 2,
    yellow = 3,
    green = 4,
    blue = 5,
    purple = 6,
    graphite = 7
};

// None for a raw value outside 0 to 7.
inline std::optional<TabColor> tabColorFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 7)
        return std::nullopt;
    return static_cast<TabColor>(rawValue);
}
