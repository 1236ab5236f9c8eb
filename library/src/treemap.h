#pragma once

// Squarified treemap layout: one rectangle per weight, areas proportional to the weights, shapes kept close
// to squares.

#include <cstdint>
#include <span>
#include <vector>

#include "bt.h"

namespace treemap {

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// One rectangle per weight, largest weight first (a stable order: equal weights keep their input order);
// each record's index leads back to its weight. Together the rectangles tile bounds. When the weights still
// to place are all zero, they get rectangles of zero width (or height) at the start of the space left.
std::vector<BtTreemapRect> layout(std::span<const uint64_t> weights, Rect bounds);

} // namespace treemap
