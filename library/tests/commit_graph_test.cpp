#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "history_test_support.h"
#include "object_db/commit_graph/commit_graph.h"

namespace {

namespace fs = std::filesystem;
using object_db::commit_graph::CommitGraph;
using object_db::commit_graph::GraphCommit;

constexpr uint32_t kNone = 0x70000000;
constexpr uint32_t kHigh = 0x80000000;

std::string be32(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}
std::string be64(uint64_t value) {
    return be32(uint32_t(value >> 32)) + be32(uint32_t(value));
}

struct Chunk {
    std::string id;
    std::string bytes;
};

// A commit-graph file from its chunks, with the chunk table git writes.
std::string graph_bytes(const std::vector<Chunk>& chunks, uint8_t version = 1, uint8_t hash_version = 1,
                        const std::string& trailer = std::string(20, '\x5a')) {
    std::string out = "CGPH";
    out += char(version);
    out += char(hash_version);
    out += char(chunks.size());
    out += char(0);
    uint64_t offset = 8 + (chunks.size() + 1) * 12;
    for (const Chunk& chunk : chunks) {
        out += chunk.id + be64(offset);
        offset += chunk.bytes.size();
    }
    out += std::string(4, '\0') + be64(offset);
    for (const Chunk& chunk : chunks)
        out += chunk.bytes;
    return out + trailer;
}

ObjectId id_of(uint8_t first, uint8_t last = 0) {
    ObjectId id;
    id.bytes[0] = first;
    id.bytes[19] = last;
    return id;
}

struct Entry {
    ObjectId id;
    uint32_t parent1 = kNone;
    uint32_t parent2 = kNone;
    uint32_t level = 1;
    uint64_t time = 1000;
};

// OIDF, OIDL and CDAT for commits given in id order.
std::vector<Chunk> base_chunks(const std::vector<Entry>& entries) {
    std::string fanout, lookup, data;
    for (int byte = 0; byte < 256; ++byte)
        fanout += be32(uint32_t(std::count_if(entries.begin(), entries.end(),
                                              [&](const Entry& e) { return e.id.bytes[0] <= byte; })));
    for (const Entry& entry : entries) {
        lookup.append(reinterpret_cast<const char*>(entry.id.bytes.data()), 20);
        data += std::string(20, '\0') + be32(entry.parent1) + be32(entry.parent2) +
                be32(entry.level << 2 | uint32_t(entry.time >> 32)) + be32(uint32_t(entry.time));
    }
    return {{"OIDF", fanout}, {"OIDL", lookup}, {"CDAT", data}};
}

class CommitGraphFiles : public tarn::test::HistoryFixture {
protected:
    std::string write_graph(const std::string& name, const std::string& bytes) {
        const std::string file = path(name);
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // The error of opening a file with these bytes.
    std::string open_error(const std::string& bytes) {
        const std::string file = write_graph("bad.graph", bytes);
        auto opened = object_db::commit_graph::open_commit_graph_file(file);
        return opened ? "opened" : opened.error().to_string();
    }

    CommitGraph synthetic(const std::vector<Chunk>& chunks) {
        CommitGraph graph;
        auto file =
            object_db::commit_graph::open_commit_graph_file(write_graph("g.graph", graph_bytes(chunks)));
        EXPECT_TRUE(file) << file.error().to_string();
        if (file) {
            graph.use_generation_data = file->generation_data_range.has_value();
            graph.files.push_back(std::move(*file));
        }
        return graph;
    }
};

TEST_F(CommitGraphFiles, RejectsMalformedFiles) {
    const std::vector<Chunk> good = base_chunks({{id_of(1)}});
    std::vector<Chunk> short_fanout = good;
    short_fanout[0].bytes.resize(1020);
    std::vector<Chunk> long_lookup = good;
    long_lookup[1].bytes += std::string(20, '\0');
    std::vector<Chunk> bad_generation = good;
    bad_generation.push_back({"GDA2", be32(1) + be32(2)});
    const std::string file = path("bad.graph");
    struct Case {
        std::string bytes;
        std::string error;
    } cases[] = {
        {std::string("CGPH\x01\x01\x01\x00", 8) + std::string(19, '\0'),
         "Invalid commit-graph file '" + file + "'. File is too small (27)"},
        {"CGPX" + graph_bytes(good).substr(4), "Incorrect commit-graph signature in '" + file + "'"},
        {graph_bytes(good, 2), "Unsupported commit graph version '2'"},
        {graph_bytes(good, 1, 2), "Unsupported hash version '2'"},
        {graph_bytes({}), "No chunks in commit graph"},
        {graph_bytes(short_fanout), "oid fanout chunk has wrong length"},
        {graph_bytes({good[1], good[2]}), "missing oid fanout chunk"},
        {graph_bytes({good[0], good[2]}), "missing oid lookup chunk"},
        {graph_bytes({good[0], good[1]}), "missing commit data chunk"},
        {graph_bytes(long_lookup), "oid fanout chunk has wrong length"},
        {graph_bytes(bad_generation), "generation chunk is wrong size"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(open_error(c.bytes), c.error);

    // A table that claims more chunks than the file holds, and offsets past the trailer or backwards.
    std::string huge_table = graph_bytes(good);
    huge_table[6] = char(200);
    EXPECT_THAT(open_error(huge_table), testing::HasSubstr("chunk table"));
    std::string past_trailer = graph_bytes(good);
    past_trailer.replace(8 + 12 + 4, 8, be64(past_trailer.size()));
    EXPECT_EQ(open_error(past_trailer), "chunks extend beyond the trailer");
    std::string backwards = graph_bytes(good);
    backwards.replace(8 + 4, 8, be64(backwards.size() - 20));
    EXPECT_THAT(open_error(backwards), testing::HasSubstr("lies outside the file"));
}

TEST_F(CommitGraphFiles, ReadsParentsGenerationsAndExtraEdges) {
    // Commit 3 has three parents: the first in CDAT, the others in a two-entry EDGE list.
    std::vector<Entry> entries = {{id_of(1), kNone, kNone, 1, 1000},
                                  {id_of(2), 0, kNone, 2, 1000},
                                  {id_of(3), 1, kNone, 3, 1001},
                                  {id_of(4), 0, kHigh | 0, 4, 0x3'0000'0005}};
    std::vector<Chunk> chunks = base_chunks(entries);
    chunks.push_back({"EDGE", be32(1) + be32(kHigh | 2)});
    const CommitGraph levels = synthetic(chunks);
    auto octopus = object_db::commit_graph::find_commit(levels, id_of(4));
    ASSERT_TRUE(octopus && *octopus) << (octopus ? "" : octopus.error().to_string());
    EXPECT_EQ((*octopus)->parents, (std::vector<ObjectId>{id_of(1), id_of(2), id_of(3)}));
    EXPECT_EQ((*octopus)->committer_time, 0x3'0000'0005);
    EXPECT_EQ((*octopus)->generation, 4u); // no GDA2: the topological level

    chunks.push_back({"GDA2", be32(5) + be32(0) + be32(kHigh | 1) + be32(kHigh | 0)});
    chunks.push_back({"GDO2", be64(7) + be64(9)});
    const CommitGraph dates = synthetic(chunks);
    const auto generation = [&](const ObjectId& id) {
        auto found = object_db::commit_graph::find_commit(dates, id);
        return found && *found ? (*found)->generation : 0;
    };
    EXPECT_EQ(generation(id_of(1)), 1005u);
    EXPECT_EQ(generation(id_of(3)), 1001u + 9);
    EXPECT_EQ(generation(id_of(4)), 0x3'0000'0005u + 7);

    // A position hint that is right saves the search; one that is wrong or out of range is ignored.
    for (const uint64_t hint :
         {uint64_t(3), uint64_t(0), uint64_t(99), object_db::commit_graph::kNoPosition}) {
        GraphCommit commit;
        auto found = object_db::commit_graph::find_commit_into(dates, id_of(4), commit, hint);
        ASSERT_TRUE(found && *found) << hint;
        EXPECT_EQ(commit.parents, (std::vector<ObjectId>{id_of(1), id_of(2), id_of(3)}));
        EXPECT_EQ(commit.parent_positions, (std::vector<uint64_t>{0, 1, 2}));
    }

    auto absent = object_db::commit_graph::find_commit(dates, id_of(2, 1));
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);
    auto at = object_db::commit_graph::oid_at(dates, 2);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, id_of(3));
    EXPECT_EQ(object_db::commit_graph::oid_at(dates, 4).error().to_string(), "find oid at 4");
}

TEST_F(CommitGraphFiles, FindsEveryIdOfALargeFile) {
    // Buckets of about a hundred ids each, some of them crowded at the bucket's ends.
    std::mt19937 random(5);
    std::vector<Entry> entries(30000);
    for (size_t i = 0; i < entries.size(); ++i) {
        for (uint8_t& byte : entries[i].id.bytes)
            byte = uint8_t(random());
        if (i % 50 == 0)
            std::fill(entries[i].id.bytes.begin() + 1, entries[i].id.bytes.begin() + 6,
                      uint8_t(i % 100 ? 0xFF : 0));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.id == b.id; }),
                  entries.end());
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].time = i;
    const CommitGraph graph = synthetic(base_chunks(entries));
    for (size_t i = 0; i < entries.size(); ++i) {
        auto found = object_db::commit_graph::find_commit(graph, entries[i].id);
        ASSERT_TRUE(found && *found) << i;
        ASSERT_EQ((*found)->committer_time, int64_t(i));
        ObjectId near = entries[i].id;
        near.bytes[19] ^= 0x80;
        if (!std::binary_search(entries.begin(), entries.end(), Entry{near},
                                [](const Entry& a, const Entry& b) { return a.id < b.id; })) {
            auto absent = object_db::commit_graph::find_commit(graph, near);
            ASSERT_TRUE(absent && !*absent) << i;
        }
    }
}

TEST_F(CommitGraphFiles, BadEntriesFailAtLookup) {
    struct Case {
        uint32_t parent1, parent2;
        std::string error;
    } cases[] = {
        {kNone, 0, "Incorrect parents: None-Index"},
        {kNone, kHigh, "Incorrect parents: None-Extra"},
        {kHigh, kNone, "Incorrect parents: Extra-None"},
        {kHigh, 0, "Incorrect parents: Extra-Index"},
        {kHigh, kHigh, "Incorrect parents: Extra-Extra"},
        {9, kNone, "find oid at 9"},
        {0, kHigh | 1,
         "Condition failed: `extra_edge_list_range.end >= entry_data_range.end` (1208 vs 1212)"},
    };
    for (const Case& c : cases) {
        std::vector<Chunk> chunks = base_chunks({{id_of(1)}, {id_of(2), c.parent1, c.parent2}});
        chunks.push_back({"EDGE", be32(0)}); // no last-entry bit: the list runs off the chunk's end
        const CommitGraph graph = synthetic(chunks);
        auto found = object_db::commit_graph::find_commit(graph, id_of(2));
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error().to_string(), c.error);
    }

    std::vector<Chunk> without_edges = base_chunks({{id_of(1)}, {id_of(2), 0, kHigh}});
    EXPECT_EQ(object_db::commit_graph::find_commit(synthetic(without_edges), id_of(2)).error().to_string(),
              "commit-graph requires extra edge chunk but has none");

    std::vector<Chunk> truncated = base_chunks({{id_of(1)}, {id_of(2), 0}});
    truncated[2].bytes.resize(36 + 20);
    EXPECT_EQ(object_db::commit_graph::find_commit(synthetic(truncated), id_of(2)).error().to_string(),
              "Condition failed: `self.commit_data_range.end >= commit_data_entry_range.end` (1176 vs 1192)");

    // A fanout that goes down between buckets only makes lookups miss.
    std::vector<Chunk> unordered = base_chunks({{id_of(1)}, {id_of(2)}});
    for (int bucket = 2; bucket < 255; ++bucket)
        unordered[0].bytes.replace(size_t(bucket) * 4, 4, be32(1));
    const CommitGraph bad_fanout = synthetic(unordered);
    for (const ObjectId& id : {id_of(2), id_of(3), id_of(200)}) {
        auto found = object_db::commit_graph::find_commit(bad_fanout, id);
        ASSERT_TRUE(found);
        EXPECT_FALSE(*found);
    }

    std::vector<Chunk> no_overflow = base_chunks({{id_of(1)}});
    no_overflow.push_back({"GDA2", be32(kHigh)});
    EXPECT_EQ(object_db::commit_graph::find_commit(synthetic(no_overflow), id_of(1)).error().to_string(),
              "commit-graph requires overflow generation data but has none");
}

// Generations as git defines them, from the parent lists and times git reports.
std::map<std::string, uint64_t>
expected_generations(const std::map<std::string, std::vector<std::string>>& parents,
                     const std::map<std::string, long>& times, bool dates) {
    std::map<std::string, uint64_t> result;
    std::function<uint64_t(const std::string&)> of = [&](const std::string& commit) -> uint64_t {
        if (auto found = result.find(commit); found != result.end())
            return found->second;
        uint64_t value = dates ? uint64_t(times.at(commit)) : 1;
        for (const std::string& parent : parents.at(commit))
            value = std::max(value, of(parent) + 1);
        return result[commit] = value;
    };
    for (const auto& [commit, _] : parents)
        of(commit);
    return result;
}

class CommitGraphFromGit : public tarn::test::HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        repo = init_repository();
        objects = repo + "/.git/objects";
    }

    void add_history(int count, uint32_t seed) {
        auto more = tarn::test::random_history(count, seed);
        // Continue from what is there: shift the new commits' times past the old ones.
        for (auto& commit : more)
            commit.time += 100000L * long(seed);
        import_history(repo, more);
    }

    // Every commit that git knows is found with its parents, time and generation.
    void expect_graph_matches_git(const CommitGraph& graph, bool dates) {
        const auto parents = git_parents(repo, {"--all"});
        const auto times = commit_times(repo);
        const auto generations = expected_generations(parents, times, dates);
        ASSERT_FALSE(parents.empty());
        for (const auto& [commit, commit_parents] : parents) {
            auto found = object_db::commit_graph::find_commit(graph, *ObjectId::from_hex(commit));
            ASSERT_TRUE(found) << found.error().to_string();
            ASSERT_TRUE(*found) << commit << " not in the graph";
            std::vector<std::string> hex;
            for (const ObjectId& parent : (*found)->parents)
                hex.push_back(parent.to_hex());
            EXPECT_EQ(hex, commit_parents) << commit;
            EXPECT_EQ((*found)->committer_time, times.at(commit)) << commit;
            EXPECT_EQ((*found)->generation, generations.at(commit)) << commit;
        }
    }

    CommitGraph open_graph() {
        auto graph = object_db::commit_graph::open_commit_graph(objects);
        EXPECT_TRUE(graph) << graph.error().to_string();
        if (!graph || !*graph)
            return {};
        return std::move(**graph);
    }

    std::vector<std::string> chain_lines() {
        return tarn::test::split_words(read_file(objects + "/info/commit-graphs/commit-graph-chain"));
    }

    std::string repo, objects;
};

TEST_F(CommitGraphFromGit, SingleFileWithDatesAndWithLevels) {
    add_history(80, 1);
    git(repo, {"commit-graph", "write", "--reachable"});
    const CommitGraph dates = open_graph();
    ASSERT_EQ(dates.files.size(), 1u);
    EXPECT_TRUE(dates.use_generation_data);
    expect_graph_matches_git(dates, true);

    git(repo, {"-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable"});
    const CommitGraph levels = open_graph();
    ASSERT_EQ(levels.files.size(), 1u);
    EXPECT_FALSE(levels.use_generation_data);
    expect_graph_matches_git(levels, false);
}

TEST_F(CommitGraphFromGit, SplitChains) {
    add_history(40, 1);
    git(repo, {"commit-graph", "write", "--reachable", "--split"});
    add_history(40, 2);
    git(repo, {"commit-graph", "write", "--reachable", "--split=no-merge"});
    ASSERT_EQ(chain_lines().size(), 2u);
    const CommitGraph chain = open_graph();
    ASSERT_EQ(chain.files.size(), 2u);
    expect_graph_matches_git(chain, true);
}

TEST_F(CommitGraphFromGit, MixedChainGivesLevelsThroughout) {
    // A base layer with corrected dates under a layer without them.
    add_history(30, 1);
    git(repo, {"commit-graph", "write", "--reachable", "--split"});
    add_history(30, 2);
    git(repo, {"-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable",
               "--split=no-merge"});
    const CommitGraph mixed = open_graph();
    ASSERT_EQ(mixed.files.size(), 2u);
    ASSERT_TRUE(mixed.files[0].generation_data_range);
    ASSERT_FALSE(mixed.files[1].generation_data_range);
    EXPECT_FALSE(mixed.use_generation_data);
    expect_graph_matches_git(mixed, false);
}

TEST_F(CommitGraphFromGit, ChainLayersMissingOrWrong) {
    add_history(30, 1);
    git(repo, {"commit-graph", "write", "--reachable", "--split"});
    const std::string base_commit = tarn::test::split_words(git(repo, {"rev-parse", "b0"}))[0];
    add_history(30, 2);
    git(repo, {"commit-graph", "write", "--reachable", "--split=no-merge"});
    const std::vector<std::string> lines = chain_lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string layers = objects + "/info/commit-graphs/";
    const std::string chain_file = layers + "commit-graph-chain";

    // The top layer missing: the base still answers, the newer commits are not in the graph.
    fs::rename(layers + "graph-" + lines[1] + ".graph", path("top.graph"));
    CommitGraph base = open_graph();
    ASSERT_EQ(base.files.size(), 1u);
    auto old = object_db::commit_graph::find_commit(base, *ObjectId::from_hex(base_commit));
    ASSERT_TRUE(old && *old);
    const std::string newest = tarn::test::split_words(git(repo, {"rev-parse", "b0"}))[0];
    auto fresh = object_db::commit_graph::find_commit(base, *ObjectId::from_hex(newest));
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(*fresh);

    // The base missing: the top layer's positions would name the wrong commits, so there is no graph.
    fs::rename(path("top.graph"), layers + "graph-" + lines[1] + ".graph");
    fs::rename(layers + "graph-" + lines[0] + ".graph", path("base.graph"));
    auto without_base = object_db::commit_graph::open_commit_graph(objects);
    ASSERT_TRUE(without_base) << without_base.error().to_string();
    EXPECT_FALSE(*without_base);
    fs::rename(path("base.graph"), layers + "graph-" + lines[0] + ".graph");

    // A layer found only through an alternate.
    const std::string other = path("other/objects");
    fs::create_directories(other + "/info/commit-graphs");
    fs::rename(layers + "graph-" + lines[0] + ".graph",
               other + "/info/commit-graphs/graph-" + lines[0] + ".graph");
    write_file(objects + "/info/alternates", "# shared objects\n../../../other/objects\n");
    EXPECT_EQ(open_graph().files.size(), 2u);
    expect_graph_matches_git(open_graph(), true);

    // A layer whose trailer is not its name.
    const std::string renamed = std::string(40, 'a');
    write_file(chain_file, lines[0] + "\n" + renamed + "\n");
    fs::rename(layers + "graph-" + lines[1] + ".graph", layers + "graph-" + renamed + ".graph");
    auto wrong = object_db::commit_graph::open_commit_graph(objects);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().to_string(),
              "Condition failed: `file.checksum == hash` (" + lines[1] + " vs " + renamed + ")");

    write_file(chain_file, lines[0] + "\n" + lines[1].substr(1) + "\n");
    auto short_line = object_db::commit_graph::open_commit_graph(objects);
    ASSERT_FALSE(short_line);
    EXPECT_EQ(short_line.error().to_string(),
              "invalid commit-graph chain: line not a hash: OID length must be 40");
    write_file(chain_file, lines[0] + "\n" + std::string(39, 'a') + "g\n");
    EXPECT_EQ(object_db::commit_graph::open_commit_graph(objects).error().to_string(),
              "invalid commit-graph chain: line not a hash: invalid hex value");

    // A layer that exists but cannot be read fails, naming it.
    write_file(chain_file, lines[0] + "\n" + renamed + "\n");
    write_file(layers + "graph-" + renamed + ".graph", "short");
    EXPECT_THAT(object_db::commit_graph::open_commit_graph(objects).error().to_string(),
                testing::StartsWith("open chain commit graph '" + layers + "graph-" + renamed + ".graph': "));
}

TEST_F(CommitGraphFromGit, SingleFileWinsOverChainAndAlternatesAreFollowed) {
    add_history(20, 1);
    git(repo, {"commit-graph", "write", "--reachable"});
    fs::copy_file(objects + "/info/commit-graph", path("single.graph"));
    add_history(20, 2);
    git(repo, {"commit-graph", "write", "--reachable", "--split"});
    ASSERT_FALSE(fs::exists(objects + "/info/commit-graph"));
    fs::copy_file(path("single.graph"), objects + "/info/commit-graph");
    const CommitGraph single = open_graph();
    ASSERT_EQ(single.files.size(), 1u);
    EXPECT_EQ(single.files[0].path, objects + "/info/commit-graph");

    // A repository without a graph of its own uses that of its alternate; alternates that name each
    // other without any graph end with none.
    const std::string borrower = init_repository("borrower");
    write_file(borrower + "/.git/objects/info/alternates", objects + "\n");
    auto borrowed = object_db::commit_graph::open_commit_graph(borrower + "/.git/objects");
    ASSERT_TRUE(borrowed && *borrowed);
    EXPECT_EQ((*borrowed)->files.size(), 1u);

    const std::string a = path("a/objects"), b = path("b/objects");
    write_file(a + "/info/alternates", b + "\n");
    write_file(b + "/info/alternates", a + "\n");
    auto cycle = object_db::commit_graph::open_commit_graph(a);
    ASSERT_TRUE(cycle);
    EXPECT_FALSE(*cycle);

    auto none = object_db::commit_graph::open_commit_graph(path("nothing/objects"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

} // namespace
