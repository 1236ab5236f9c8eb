/*
 * Hands the weights and the rectangle to the library in one call and copies its records into Qt
 * rectangles, keeping their order.
 */
#include "Extensions/Bt/TreemapLayout.h"

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtRecord.h"

std::vector<TreemapRect> treemapLayout(const std::vector<uint64_t>& weights, const QRectF& bounds) {
    std::vector<TreemapRect> result;
    if (weights.empty())
        return result;
    OwnedBtBuffer buffer;
    // A failed call gives the same empty list as no weights do.
    if (!callBt(bt_treemap_layout, weights.data(), uint64_t(weights.size()), buffer.fill(), bounds.x(),
                bounds.y(), bounds.width(), bounds.height()))
        return result;
    const auto* rects = static_cast<const BtTreemapRect*>(buffer->ptr);
    // len counts rectangles, not bytes.
    result.reserve(buffer->len);
    for (uint64_t i = 0; i < buffer->len; ++i)
        result.push_back(
            {std::size_t(rects[i].index), QRectF(rects[i].x, rects[i].y, rects[i].width, rects[i].height)});
    return result;
}
