#pragma once

// The lanes of the commit graph: for each row, the segments that pass through it, arrive at its commit or
// leave it towards its parents, computed from the lanes open above the row. The step runs once per visible
// row, strictly from the top row down, alternating between two contexts that are reused for the whole
// list. Columns and line ids are 8-bit; 255 means "none" everywhere, so larger values are clamped to 254.

#include <cstdint>
#include <span>
#include <vector>

#include "Models/OidHandle.h"

inline constexpr uint8_t graphNone = 255;

struct GraphLine {
    // The lane's line id; it selects the colour.
    uint8_t id = graphNone;
    // Column at the row's top edge; none when the segment starts at the commit.
    uint8_t top = graphNone;
    // Column at mid-height.
    uint8_t middle = graphNone;
    // Column at the row's bottom edge; none when the segment ends at the commit.
    uint8_t bottom = graphNone;

    friend bool operator==(const GraphLine&, const GraphLine&) = default;
};

// The graph of one row. lines views storage owned elsewhere (the commit list's arena of all rows' lines);
// it stays valid until that storage grows.
struct GraphInfo {
    std::span<const GraphLine> lines;
    // Column of the commit's dot; none when no lane reached the commit.
    uint8_t currentCommitColumn = graphNone;
    // Line id of the commit's lane; none when it has no lane.
    uint8_t lineId = graphNone;
};

// The lanes open between two rows, column 0 first.
class GetRevisionsContext {
public:
    struct Line {
        uint8_t id = 0;
        // The commit the lane runs down to.
        OidHandle nextOidHandle = 0;

        friend bool operator==(const Line&, const Line&) = default;
    };

    explicit GetRevisionsContext(size_t capacity = 128) { lines.reserve(capacity); }

    // Empties the lanes, keeping the storage.
    void clear() { lines.clear(); }

    std::vector<Line> lines;
};

// No new lane is opened while this many are open.
inline constexpr size_t graphLaneLimit = 200;

// The lane step of one row: reads the lanes above the row, overwrites below with the lanes under it, and
// appends the row's segments to lines. parents are the row's parents as drawn (a collapsed merge passes
// only its first parent). The returned info views the appended segments.
GraphInfo computeGraphInfo(const GetRevisionsContext& above, GetRevisionsContext& below, OidHandle oidHandle,
                           std::span<const OidHandle> parents, std::vector<GraphLine>& lines);
