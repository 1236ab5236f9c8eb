/*
 * Works out one row of the commit graph in two passes: the first carries over the lanes that pass
 * by and joins those that end at this commit, the second opens the lanes the commit still needs
 * for its parents. The two contexts must be different objects, because below is emptied before
 * above is read.
 */
#include "UI/RevisionList/GraphLanes.h"

namespace {

// A column or id that would not fit beside "none" in 8 bits.
uint8_t clamped(size_t value) {
    return value >= graphNone ? static_cast<uint8_t>(graphNone - 1) : static_cast<uint8_t>(value);
}

} // namespace

GraphInfo computeGraphInfo(const GetRevisionsContext& above, GetRevisionsContext& below, OidHandle oidHandle,
                           std::span<const OidHandle> parents, std::vector<GraphLine>& lines) {
    below.clear();
    const size_t first = lines.size();
    uint8_t column = graphNone;
    uint8_t lineId = graphNone;
    bool arrived = false;

    for (size_t index = 0; index < above.lines.size(); ++index) {
        const GetRevisionsContext::Line& lane = above.lines[index];
        const uint8_t top = clamped(index);
        // A passing lane shifts left once an earlier one has ended: lanes to A, X, X, B at commit
        // X with the single parent P become A, P, B, so B's segment goes from column 3 to 2.
        if (lane.nextOidHandle != oidHandle) {
            const uint8_t moved = clamped(below.lines.size());
            lines.push_back(GraphLine{lane.id, top, moved, moved});
            below.lines.push_back(lane);
        } else if (!arrived) {
            arrived = true;
            column = clamped(below.lines.size());
            lineId = lane.id;
            if (!parents.empty()) {
                below.lines.push_back(GetRevisionsContext::Line{lane.id, parents[0]});
                lines.push_back(GraphLine{lane.id, top, column, column});
            } else {
                lines.push_back(GraphLine{lane.id, top, column, graphNone});
            }
        } else {
            lines.push_back(GraphLine{lane.id, top, column, graphNone});
        }
    }

    // At the limit, a commit that no lane reached keeps graphNone as its column, and second and
    // later parents get no segment even when their lane is open.
    if (below.lines.size() < graphLaneLimit) {
        if (!parents.empty() && !arrived) {
            const uint8_t opened = clamped(below.lines.size());
            below.lines.push_back(GetRevisionsContext::Line{opened, parents[0]});
            lines.push_back(GraphLine{opened, graphNone, opened, opened});
            column = opened;
            lineId = opened;
        }
        for (size_t parent = 1; parent < parents.size(); ++parent) {
            size_t found = 0;
            while (found < below.lines.size() && below.lines[found].nextOidHandle != parents[parent])
                ++found;
            if (found < below.lines.size()) {
                lines.push_back(GraphLine{below.lines[found].id, graphNone, column, clamped(found)});
            } else {
                const uint8_t opened = clamped(found);
                lines.push_back(GraphLine{opened, graphNone, column, opened});
                below.lines.push_back(GetRevisionsContext::Line{opened, parents[parent]});
            }
        }
    }
    // The span is taken after the last push_back, since growth may move the storage.
    return GraphInfo{std::span<const GraphLine>(lines).subspan(first), column, lineId};
}
