/*
 * Compares the lanes drawn beside a commit list with literal tables, in which a segment is a lane
 * id and its columns at the top, middle and bottom edge of the row. One helper packs commits and
 * parents into a storage, another runs that through a real data source and copies out each row's
 * graph, and whole rows are compared. The last two tests call computeGraphInfo directly: it reads
 * the lanes arriving from the row above and fills in those left for the row below, so one call's
 * output can be the next call's input.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Models/RepositoryStashes.h"
#include "UI/RevisionList/GraphLanes.h"
#include "UI/RevisionList/RevisionsDataSource.h"

namespace {

// At an edge this means no segment on that side: {0, N, 0, 0} starts at its row, {0, 0, 0, N} ends
// there. As a row's column or line id it means that the commit has no lane.
constexpr uint8_t N = graphNone;

struct Row {
    std::vector<GraphLine> lines;
    uint8_t column;
    uint8_t lineId;

    // The order of the lines counts too, so the expected tables also fix the order in which
    // segments are listed.
    friend bool operator==(const Row&, const Row&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace. The
// casts matter: a uint8_t would be streamed as a character.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "{";
    for (const GraphLine& line : row.lines)
        *out << "(" << int(line.id) << "," << int(line.top) << "," << int(line.middle) << ","
             << int(line.bottom) << ")";
    *out << " column " << int(row.column) << " id " << int(row.lineId) << "}";
}

// Each row is a commit followed by its parents, and must not be empty. {M, A, F}, {F, A}, {A, R},
// {R} becomes handles M F A R, parents A F A R and starts 0 2 3 4.
std::shared_ptr<const RevisionStorage> page(std::initializer_list<std::vector<OidHandle>> rows) {
    std::vector<OidHandle> handles, parents;
    std::vector<uint32_t> starts;
    for (const auto& row : rows) {
        handles.push_back(row.front());
        // Taken before the row's parents are appended, so it is the index of the first of them; a
        // root gets the index where the next row's parents would begin.
        starts.push_back(static_cast<uint32_t>(parents.size()));
        parents.insert(parents.end(), row.begin() + 1, row.end());
    }
    return std::make_shared<const RevisionStorage>(std::move(handles), std::move(parents), std::move(starts),
                                                   false, 0);
}

// Every row's graph as the data source decorates the list top down.
std::vector<Row> graphOf(std::shared_ptr<const RevisionStorage> storage,
                         std::shared_ptr<const RepositoryStashes> stashes = RepositoryStashes::empty()) {
    const auto source = RevisionsDataSource::create();
    RevisionsDataSource::Contents contents;
    contents.revisionStorage = std::move(storage);
    contents.stashes = std::move(stashes);
    source->reload(contents);
    source->decorateRows(0, source->rowCount());
    std::vector<Row> rows;
    for (int64_t row = 0; row < source->decoratedCount(); ++row) {
        const GraphInfo info = source->decoratedRevision(row).graphInfo();
        rows.push_back(Row{std::vector<GraphLine>(info.lines.begin(), info.lines.end()),
                           info.currentCommitColumn, info.lineId});
    }
    return rows;
}

enum : OidHandle { A = 1, B, C, D, M, F, O, R, X, Y, S };

TEST(GraphLanes, GoldenTables) {
    struct Case {
        const char* name;
        std::shared_ptr<const RevisionStorage> storage;
        std::vector<Row> expected;
    };
    // In "merge", M keeps lane 0 for its first parent A and opens lane 1 for F; both lanes then
    // wait for A, which takes the left one while lane 1 ends in its dot. In "criss-cross", D opens
    // lane 2 for its first parent Y although lane 1 already leads there, but its second parent X
    // joins the existing lane 0, hence {0, N, 2, 0}.
    const Case cases[] = {
        {"linear",
         page({{A, B}, {B, C}, {C}}),
         {{{{0, N, 0, 0}}, 0, 0}, {{{0, 0, 0, 0}}, 0, 0}, {{{0, 0, 0, N}}, 0, 0}}},
        {"merge",
         page({{M, A, F}, {F, A}, {A, R}, {R}}),
         {{{{0, N, 0, 0}, {1, N, 0, 1}}, 0, 0},
          {{{0, 0, 0, 0}, {1, 1, 1, 1}}, 1, 1},
          {{{0, 0, 0, 0}, {1, 1, 0, N}}, 0, 0},
          {{{0, 0, 0, N}}, 0, 0}}},
        {"octopus",
         page({{O, A, B, C}, {B, A}, {C, A}, {A}}),
         {{{{0, N, 0, 0}, {1, N, 0, 1}, {2, N, 0, 2}}, 0, 0},
          {{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}}, 1, 1},
          {{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}}, 2, 2},
          {{{0, 0, 0, N}, {1, 1, 0, N}, {2, 2, 0, N}}, 0, 0}}},
        {"criss-cross",
         page({{M, X, Y}, {D, Y, X}, {X, R}, {Y, R}, {R}}),
         {{{{0, N, 0, 0}, {1, N, 0, 1}}, 0, 0},
          {{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, N, 2, 2}, {0, N, 2, 0}}, 2, 2},
          {{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}}, 0, 0},
          {{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 1, N}}, 1, 1},
          {{{0, 0, 0, N}, {1, 1, 0, N}}, 0, 0}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(graphOf(test.storage), test.expected);
    }
}

TEST(GraphLanes, AStashOnTheTopCommitOpensTheLaneTheCommitContinues) {
    const auto stash = std::make_shared<const StashRevision>(Sha{}, S, RevisionHeader{}, A, Sha{},
                                                             StashRevision::reflogNameOf(0));
    const auto stashes =
        std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>{stash});
    // Four rows for three commits: the stash takes the row above A, so the segment without a top
    // is the stash's and A's own row is entered from above.
    const std::vector<Row> expected = {
        {{{0, N, 0, 0}}, 0, 0}, {{{0, 0, 0, 0}}, 0, 0}, {{{0, 0, 0, 0}}, 0, 0}, {{{0, 0, 0, N}}, 0, 0}};
    EXPECT_EQ(graphOf(page({{A, B}, {B, C}, {C}}), stashes), expected);

    // On a commit below a branch head, the stash's lane ends there beside the branch's own.
    const auto lower = std::make_shared<const StashRevision>(Sha{}, S, RevisionHeader{}, B, Sha{},
                                                             StashRevision::reflogNameOf(0));
    const std::vector<Row> below = {{{{0, N, 0, 0}}, 0, 0},
                                    {{{0, 0, 0, 0}, {1, N, 1, 1}}, 1, 1},
                                    {{{0, 0, 0, 0}, {1, 1, 0, N}}, 0, 0},
                                    {{{0, 0, 0, N}}, 0, 0}};
    EXPECT_EQ(
        graphOf(page({{A, B}, {B, C}, {C}}), std::make_shared<const RepositoryStashes>(
                                                 std::vector<std::shared_ptr<const StashRevision>>{lower})),
        below);
}

TEST(GraphLanes, ACommitNoLaneReachesAndTheLaneLimit) {
    std::vector<GraphLine> lines;
    // The lanes arriving at the row and those it leaves for the next one.
    GetRevisionsContext above, below;
    // A lone root at the top of a list: no segments, no dot.
    GraphInfo info = computeGraphInfo(above, below, A, {}, lines);
    EXPECT_TRUE(info.lines.empty());
    EXPECT_EQ(info.currentCommitColumn, N);
    EXPECT_EQ(info.lineId, N);

    // With 200 lanes passing, a new branch head gets no lane and its parents none either.
    for (OidHandle handle = 100; handle < 300; ++handle)
        above.lines.push_back({static_cast<uint8_t>(handle % 250), handle});
    // None of the handles 100 to 299 is A, B or C, so no lane arrives for the commit and the 200
    // lines counted below are the passing ones alone.
    const OidHandle parents[] = {B, C};
    info = computeGraphInfo(above, below, A, parents, lines);
    EXPECT_EQ(info.currentCommitColumn, N);
    EXPECT_EQ(info.lineId, N);
    EXPECT_EQ(info.lines.size(), 200u);
    EXPECT_EQ(below.lines.size(), 200u);
}

TEST(GraphLanes, ColumnsPastTheEightBitRangeStayApartFromNone) {
    // An octopus arriving beside 198 open lanes opens lanes past column 254; they are clamped, never 255.
    std::vector<GraphLine> lines;
    GetRevisionsContext above, below;
    for (OidHandle handle = 1000; handle < 1198; ++handle)
        above.lines.push_back({7, handle});
    above.lines.push_back({3, A});
    std::vector<OidHandle> parents;
    for (OidHandle parent = 2000; parent < 2100; ++parent)
        parents.push_back(parent);
    // A sits at index 198 of the arriving lanes. Its lane gives way to one for each of the 100
    // parents, which makes 198 + 100 = 298 lanes, the last at column 297.
    const GraphInfo info = computeGraphInfo(above, below, A, parents, lines);
    EXPECT_EQ(info.currentCommitColumn, 198);
    ASSERT_EQ(below.lines.size(), 298u);
    // The top is left out because a lane that opens at this row has none there.
    for (const GraphLine& line : info.lines) {
        EXPECT_NE(line.id, N);
        EXPECT_NE(line.middle, N);
        EXPECT_NE(line.bottom, N);
    }
    EXPECT_EQ(info.lines.back().bottom, 254);
    EXPECT_EQ(below.lines.back().id, 254);

    // The next row reads columns past 254 as 254 at its top edge.
    std::vector<GraphLine> next;
    GetRevisionsContext under;
    // The lanes left by the octopus arrive here. B is not among the handles they lead to, so every
    // lane passes and the commit has no column.
    const GraphInfo passing = computeGraphInfo(below, under, B, {}, next);
    EXPECT_EQ(passing.lines.back().top, 254);
    EXPECT_EQ(passing.currentCommitColumn, N);
}

} // namespace
