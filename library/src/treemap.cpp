#include "treemap.h"

#include <algorithm>
#include <numeric>

namespace treemap {

namespace {

struct Item {
    uint64_t index;
    double weight;
};

// Places items [first, last) across rect in proportion to their weights: side by side from the left when
// the rectangle is wider than high, otherwise one below the other from the top.
void slice(const std::vector<Item>& items, size_t first, size_t last, Rect rect,
           std::vector<BtTreemapRect>& out) {
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += items[i].weight;
    const bool side_by_side = rect.width > rect.height;
    double offset = 0;
    for (size_t i = first; i < last; ++i) {
        // Zero weights throughout would make every share 0/0: they get no room at all.
        const double share = sum > 0 ? items[i].weight / sum : 0;
        if (side_by_side)
            out.push_back(
                {items[i].index, rect.x + rect.width * offset, rect.y, rect.width * share, rect.height});
        else
            out.push_back(
                {items[i].index, rect.x, rect.y + rect.height * offset, rect.width, rect.height * share});
        offset += share;
    }
}

// The aspect ratio (at least 1) of the first item of a row that takes the fraction row_share of the space:
// the row is thickness across, the first item first_share / row_share of its length along.
double first_item_ratio(double row_share, double first_share, double across, double along) {
    const double thickness = row_share * across;
    const double length = along * first_share / row_share;
    const double ratio = thickness / length;
    return ratio < 1 ? 1 / ratio : ratio;
}

} // namespace

std::vector<BtTreemapRect> layout(std::span<const uint64_t> weights, Rect bounds) {
    std::vector<Item> items;
    items.reserve(weights.size());
    for (size_t i = 0; i < weights.size(); ++i)
        items.push_back({i, static_cast<double>(weights[i])});
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.weight > b.weight; });

    // remaining[k]: the sum of the weights of items k and after, summed from the smallest up.
    std::vector<double> remaining(items.size() + 1, 0);
    for (size_t k = items.size(); k-- > 0;)
        remaining[k] = remaining[k + 1] + items[k].weight;

    std::vector<BtTreemapRect> out;
    out.reserve(items.size());
    Rect rect = bounds;
    size_t next = 0;
    while (next < items.size()) {
        const size_t left = items.size() - next;
        const double total = remaining[next];
        if (left <= 2 || total <= 0) {
            slice(items, next, items.size(), rect, out);
            break;
        }
        const bool top_strip = rect.width < rect.height;
        const double across = top_strip ? rect.height : rect.width;
        const double along = top_strip ? rect.width : rect.height;
        const double first_share = items[next].weight / total;
        double row_share = first_share;
        size_t row_end = next + 1;
        while (row_end < items.size()) {
            const double grown = row_share + items[row_end].weight / total;
            if (first_item_ratio(grown, first_share, across, along) >
                first_item_ratio(row_share, first_share, across, along))
                break;
            row_share = grown;
            ++row_end;
        }
        if (top_strip) {
            slice(items, next, row_end, Rect{rect.x, rect.y, rect.width, row_share * rect.height}, out);
            rect = Rect{rect.x, rect.y + row_share * rect.height, rect.width, rect.height * (1 - row_share)};
        } else {
            slice(items, next, row_end, Rect{rect.x, rect.y, row_share * rect.width, rect.height}, out);
            rect = Rect{rect.x + row_share * rect.width, rect.y, rect.width * (1 - row_share), rect.height};
        }
        next = row_end;
    }
    return out;
}

} // namespace treemap
