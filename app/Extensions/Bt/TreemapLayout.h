#pragma once

// The repository library's squarified treemap layout: one rectangle per weight, largest weight first
// (equal weights in input order), each with the position of its weight in the input. The library measures
// y downwards from the top of the given rectangle, as Qt's widgets do.

#include <cstdint>
#include <vector>

#include <QRectF>

struct TreemapRect {
    std::size_t index = 0;
    QRectF rect;
};

std::vector<TreemapRect> treemapLayout(const std::vector<uint64_t>& weights, const QRectF& bounds);
