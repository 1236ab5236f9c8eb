/*
 * Checks the treemap layout through its C interface, first with small cases worked out by hand,
 * then with random weights. Each call goes through a helper that copies the rectangles out of the
 * returned buffer and frees it. The random test does not know the right rectangles; it checks the
 * properties that together make a tiling: each weight once, largest first, area in proportion,
 * nothing outside and no overlap.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "bt.h"

namespace {

std::vector<BtTreemapRect> layout(const std::vector<uint64_t>& weights, double x, double y, double width,
                                  double height) {
    BtBuffer buffer{};
    // The empty case passes a length of zero with a pointer that may be null, and it must succeed
    // too.
    EXPECT_EQ(bt_treemap_layout(weights.data(), weights.size(), &buffer, x, y, width, height),
              BT_RESULT_SUCCESS);
    const auto* records = static_cast<const BtTreemapRect*>(buffer.ptr);
    // buffer.len counts records, not bytes. They are copied before the buffer is freed, since
    // records points into it.
    std::vector<BtTreemapRect> rects(records, records + buffer.len);
    bt_buffer_free(&buffer);
    return rects;
}

// The index tells which input weight a rectangle belongs to, as the output is in a different
// order; it must match exactly, the coordinates only nearly.
void expect_rect(const BtTreemapRect& rect, uint64_t index, double x, double y, double width, double height) {
    EXPECT_EQ(rect.index, index);
    EXPECT_NEAR(rect.x, x, 1e-9);
    EXPECT_NEAR(rect.y, y, 1e-9);
    EXPECT_NEAR(rect.width, width, 1e-9);
    EXPECT_NEAR(rect.height, height, 1e-9);
}

TEST(TreemapLayout, SmallCases) {
    EXPECT_TRUE(layout({}, 0, 0, 10, 10).empty());

    // A single weight takes the whole area, offset included.
    auto rects = layout({7}, 1, 2, 30, 40);
    ASSERT_EQ(rects.size(), 1u);
    expect_rect(rects[0], 0, 1, 2, 30, 40);

    rects = layout({1, 3}, 0, 0, 4, 2);
    ASSERT_EQ(rects.size(), 2u);
    expect_rect(rects[0], 1, 0, 0, 3, 2); // largest first, three quarters of the width
    expect_rect(rects[1], 0, 3, 0, 1, 2);

    // 2, 1, 1 in a square: a left column takes the first two (stacked, being taller than wide), since adding
    // the second brings the first one's aspect ratio from 2 to 9/8 and adding the third back to 2.
    rects = layout({2, 1, 1}, 0, 0, 4, 4);
    ASSERT_EQ(rects.size(), 3u);
    // The left column holds 3 of the 4 units of weight, so it is 3 wide, and its height of 4 is
    // split 2 to 1 into 8/3 and 4/3.
    expect_rect(rects[0], 0, 0, 0, 3, 8.0 / 3);
    expect_rect(rects[1], 1, 0, 8.0 / 3, 3, 4.0 / 3);
    expect_rect(rects[2], 2, 3, 0, 1, 4);

    rects = layout({5, 9, 5, 5, 5}, 0, 0, 10, 10);
    std::vector<uint64_t> order;
    for (const auto& rect : rects)
        order.push_back(rect.index);
    EXPECT_EQ(order, (std::vector<uint64_t>{1, 0, 2, 3, 4})) << "equal weights keep their input order";
}

TEST(TreemapLayout, ZeroWeightsGetNoArea) {
    auto rects = layout({4, 0, 4}, 0, 0, 8, 2);
    ASSERT_EQ(rects.size(), 3u);
    // A weight of zero still gets its record, after all the others.
    EXPECT_EQ(rects[2].index, 1u);
    EXPECT_EQ(rects[2].width * rects[2].height, 0);

    // With only zeros the total is zero, and a share computed by dividing by it would not be
    // finite.
    rects = layout({0, 0, 0, 0}, 0, 0, 8, 2);
    ASSERT_EQ(rects.size(), 4u);
    for (const auto& rect : rects) {
        EXPECT_TRUE(std::isfinite(rect.x) && std::isfinite(rect.y));
        EXPECT_EQ(rect.width * rect.height, 0);
    }
}

// The shared area of two rectangles. Both extents must be positive: for rectangles apart in both
// directions both are negative, and their product would look like an overlap. A common edge gives
// 0.
double overlap(const BtTreemapRect& a, const BtTreemapRect& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

TEST(TreemapLayout, TilesTheAreaInProportionToTheWeights) {
    // A fixed seed, so that a failing round comes up again on the next run.
    std::mt19937_64 random(20240611);
    for (int round = 0; round < 200; ++round) {
        const size_t count = std::uniform_int_distribution<size_t>(1, 80)(random);
        std::vector<uint64_t> weights(count);
        for (auto& weight : weights) {
            // About one weight in ten is zero and one in ten is 100, which makes ties likely.
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            // Mostly spread-out sizes, with some zeros and repeated values.
            weight = kind == 0   ? 0
                     : kind == 1 ? 100
                                 : std::uniform_int_distribution<uint64_t>(1, 1'000'000)(random);
        }
        const double x = std::uniform_real_distribution<double>(-500, 500)(random);
        const double y = std::uniform_real_distribution<double>(-500, 500)(random);
        const double width = std::uniform_real_distribution<double>(1, 2000)(random);
        const double height = std::uniform_real_distribution<double>(1, 2000)(random);
        const auto rects = layout(weights, x, y, width, height);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", " << count << " weights in " << width << "x" << height);
        ASSERT_EQ(rects.size(), count);

        const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
        const double area = width * height;
        // Rounding errors grow with the size of the area, so the allowance does too.
        const double tolerance = area * 1e-9;
        std::vector<bool> seen(count, false);
        double covered = 0;
        for (size_t i = 0; i < count; ++i) {
            const BtTreemapRect& rect = rects[i];
            // This must stop the test, as the index is used to access seen and weights below.
            ASSERT_LT(rect.index, count);
            EXPECT_FALSE(seen[rect.index]) << "index " << rect.index << " twice";
            seen[rect.index] = true;
            // Equal weights must keep their input order, so every neighbouring pair has exactly
            // one valid order.
            if (i > 0) {
                const uint64_t before = weights[rects[i - 1].index], here = weights[rect.index];
                EXPECT_TRUE(before > here || (before == here && rects[i - 1].index < rect.index))
                    << "largest first, stable";
            }
            EXPECT_GE(rect.width, 0);
            EXPECT_GE(rect.height, 0);
            EXPECT_GE(rect.x, x - 1e-9 * width);
            EXPECT_GE(rect.y, y - 1e-9 * height);
            EXPECT_LE(rect.x + rect.width, x + width + 1e-9 * width);
            EXPECT_LE(rect.y + rect.height, y + height + 1e-9 * height);
            // The total is zero only if every weight is, and then there is no proportion to check.
            if (total > 0) {
                EXPECT_NEAR(rect.width * rect.height, area * double(weights[rect.index]) / total, tolerance);
            }
            covered += rect.width * rect.height;
        }
        // Full coverage, together with the bounds above and the overlap check below, rules out
        // gaps.
        if (total > 0) {
            EXPECT_NEAR(covered, area, tolerance);
        }
        for (size_t i = 0; i < count; ++i)
            for (size_t j = i + 1; j < count; ++j)
                EXPECT_LE(overlap(rects[i], rects[j]), tolerance) << i << " and " << j;
    }
}

} // namespace
