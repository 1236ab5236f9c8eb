// Packed objects read in one go: each id gets what find_object reads from the packs, in the caller's order.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/object_db.h"
#include "object_db/packed_batch.h"

namespace tarn::test {
namespace {

class PackedBatchTest : public GitFixture {};

size_t count_deltas(const std::string& listing) {
    std::istringstream bases(listing);
    size_t deltas = 0;
    for (std::string line; std::getline(bases, line);)
        deltas += line != std::string(40, '0');
    return deltas;
}

// A fast-import stream of commits to main, each editing a line of each of the small files (of line_count
// lines, in folders d0/s0 to d2/s1) and adding what more(commit) gives: chains of deltas once git packs it.
std::string small_edits_stream(int commits, int files, size_t line_count,
                               const std::function<std::string(int)>& more = {}) {
    std::string stream;
    std::vector<std::string> lines(line_count);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = fmt::format("line {} of a file that changes a little in every commit\n", i);
    for (int commit = 0; commit < commits; ++commit) {
        stream += fmt::format("commit refs/heads/main\ncommitter A <a@example.com> {} +0000\ndata 12\n"
                              "commit {:04d}\n",
                              1700000000 + commit * 60, commit);
        for (int file = 0; file < files; ++file) {
            lines[(commit * 7 + file * 13) % lines.size()] =
                fmt::format("edit {} of file {}\n", commit, file);
            std::string data = fmt::format("file {}\n", file);
            for (const std::string& line : lines)
                data += line;
            stream += fmt::format("M 100644 inline d{}/s{}/f{}.txt\ndata {}\n{}\n", file % 3, file % 2, file,
                                  data.size(), data);
        }
        if (more)
            stream += more(commit);
    }
    return stream;
}

// Each id of a batch that reads every object of a repository got what find_object reads.
void expect_every_object_as_found(const ObjectDb& db, const std::vector<ObjectId>& ids,
                                  const object_db::packed_batch::BatchRead& read) {
    ASSERT_EQ(read.objects.size(), ids.size());
    Inflater inflater;
    for (size_t i = 0; i < ids.size(); ++i) {
        const Result<std::optional<RawObject>> expected = object_db::find_object(db, ids[i], inflater);
        ASSERT_TRUE(expected && *expected) << ids[i].to_hex();
        ASSERT_TRUE(read.objects[i]) << ids[i].to_hex();
        EXPECT_EQ(read.objects[i]->kind, (*expected)->kind) << ids[i].to_hex();
        EXPECT_EQ(read.objects[i]->data, (*expected)->data) << ids[i].to_hex();
    }
}

TEST_F(PackedBatchTest, EachIdGetsWhatTheLookupReadsFromThePacks) {
    struct Case {
        const char* name;
        bool offset_deltas; // or deltas naming their base by id
    };
    for (const Case scenario : {Case{"offset deltas", true}, Case{"reference deltas", false}}) {
        SCOPED_TRACE(scenario.name);
        const std::string repo = init_repository(scenario.offset_deltas ? "offsets" : "references");
        const std::string folder = std::filesystem::path(repo).filename().string();
        // Two commits of the same files, packed with deltas; a third packed on its own into a second pack;
        // a fourth left loose: over a thousand objects.
        for (int version = 0; version < 4; ++version) {
            for (int i = 0; i < 600; ++i)
                write_file(fmt::format("{}/d{}/f{}.txt", folder, i % 40, i),
                           fmt::format("file {}\n{}version {}\n", i, std::string(600, 'x'),
                                       i % 3 == 0 ? version : 0));
            git(repo, {"add", "-A"});
            git(repo, {"commit", "-q", "-m", fmt::format("version {}", version)});
            if (version == 1 && scenario.offset_deltas)
                git(repo, {"repack", "-q", "-a", "-d", "-f"});
            if (version == 1 && !scenario.offset_deltas) {
                const ProcessOutput packed = run_process({"git", "pack-objects", "-q", "--all", "--reflog",
                                                          "--indexed-objects", ".git/objects/pack/pack"},
                                                         repo, git_environment(), "");
                ASSERT_EQ(packed.exit_code, 0) << packed.err;
                git(repo, {"prune-packed"});
            }
            if (version == 2)
                git(repo, {"repack", "-q", "-d"});
        }
        size_t packs = 0;
        for (const auto& file : std::filesystem::directory_iterator(repo + "/.git/objects/pack"))
            packs += file.path().extension() == ".pack";
        ASSERT_EQ(packs, 2u);
        ASSERT_GT(count_deltas(git(repo, {"cat-file", "--batch-all-objects", "--batch-check=%(deltabase)"})),
                  100u);

        std::vector<ObjectId> ids;
        std::istringstream listed(git(repo, {"rev-list", "--objects", "--all"}));
        for (std::string line; std::getline(listed, line);)
            ids.push_back(*ObjectId::from_hex(line.substr(0, 40)));
        ASSERT_GT(ids.size(), 1000u);
        // Not in the order of ids or of the packs, with repeats and an id no repository holds.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
        ids.insert(ids.begin() + 10, ids[500]);
        ids.push_back(ids[3]);
        ids.push_back(*ObjectId::from_hex("00000000000000000000000000000000000000ff"));

        const ObjectDb db = *object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
        const object_db::packed_batch::BatchRead batch =
            object_db::packed_batch::read_packed_objects(db, ids, utils::CancelFlag());
        const std::vector<std::optional<RawObject>>& read = batch.objects;
        // Either kind of delta lies after its base in a pack git wrote: the sweeps read every entry.
        EXPECT_EQ(batch.read_one_by_one, 0u);
        ASSERT_EQ(read.size(), ids.size());
        size_t loose = 0;
        Inflater inflater;
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string hex = ids[i].to_hex();
            if (std::filesystem::exists(
                    fmt::format("{}/.git/objects/{}/{}", repo, hex.substr(0, 2), hex.substr(2)))) {
                EXPECT_FALSE(read[i]) << hex << " is loose";
                ++loose;
                continue;
            }
            const Result<std::optional<RawObject>> expected = object_db::find_object(db, ids[i], inflater);
            ASSERT_TRUE(expected) << expected.error().to_string();
            ASSERT_EQ(read[i].has_value(), expected->has_value()) << hex;
            if (!read[i])
                continue;
            EXPECT_EQ(read[i]->kind, (*expected)->kind) << hex;
            EXPECT_EQ(read[i]->data, (*expected)->data) << hex;
        }
        EXPECT_GT(loose, 100u);
        EXPECT_FALSE(read.back());
    }
}

// A history of many small edits to the same files, repacked with git's deepest search for deltas: chains
// of dozens of deltas through blobs and trees alike, every base among the entries the sweeps read, whether
// the deltas name their bases by offset or by id.
TEST_F(PackedBatchTest, TheSweepsReadEveryEntryOfDeepDeltaChainsThemselves) {
    const std::string stream = small_edits_stream(300, 6, 120);
    for (const bool offset_deltas : {true, false}) {
        SCOPED_TRACE(offset_deltas ? "offset deltas" : "reference deltas");
        const std::string repo = init_repository(offset_deltas ? "offsets" : "references");
        const ProcessOutput imported =
            run_process({"git", "fast-import", "--quiet"}, repo, git_environment(), stream);
        ASSERT_EQ(imported.exit_code, 0) << imported.err;
        git(repo, {"-c", fmt::format("repack.useDeltaBaseOffset={}", offset_deltas), "gc", "-q",
                   "--aggressive", "--prune=now"});
        std::string pack;
        for (const auto& file : std::filesystem::directory_iterator(repo + "/.git/objects/pack"))
            if (file.path().extension() == ".pack")
                pack = file.path().string();
        // verify-pack's summary: "chain length = N: M objects" for each length.
        size_t deepest = 0;
        std::istringstream summary(git(repo, {"verify-pack", "-s", pack}));
        for (std::string line; std::getline(summary, line);)
            if (line.starts_with("chain length = "))
                deepest = std::max<size_t>(deepest, std::stoul(line.substr(15)));
        ASSERT_GE(deepest, 20u);
        ASSERT_EQ(count_deltas(git(repo, {"cat-file", "--batch-all-objects", "--batch-check=%(deltabase)"})) >
                      1000,
                  true);
        std::istringstream listed(git(repo, {"rev-list", "--objects", "--all"}));
        std::vector<ObjectId> ids;
        for (std::string line; std::getline(listed, line);)
            ids.push_back(*ObjectId::from_hex(line.substr(0, 40)));
        ASSERT_GT(ids.size(), 2000u);

        const ObjectDb db = *object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
        const object_db::packed_batch::BatchRead read =
            object_db::packed_batch::read_packed_objects(db, ids, utils::CancelFlag());
        EXPECT_EQ(read.read_one_by_one, 0u);
        expect_every_object_as_found(db, ids, read);
    }
}

// A pack larger than the ones that stay mapped whole, written by fast-import as it came (each small file's
// blob a delta of the one before it, each folder's tree a delta of its last version), with a megabyte of
// incompressible data between commits: a batch of most of its entries reads them from copies of its
// stretches, chains that run down through many stretches and entries whose data runs past their stretch's
// copy (the large blobs) included.
TEST_F(PackedBatchTest, ALargeBatchFromALargePackReadsItsStretchesFromCopies) {
    std::mt19937 random(11);
    std::string stream = small_edits_stream(70, 50, 40, [&](int commit) {
        std::string noise(size_t(1) << 20, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random());
        return fmt::format("M 100644 inline noise/n{}.bin\ndata {}\n{}\n", commit, noise.size(), noise);
    });
    const std::string repo = init_repository();
    const ProcessOutput imported = run_process({"git", "-c", "pack.compression=0", "fast-import", "--quiet"},
                                               repo, git_environment(), stream);
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    stream = std::string();
    uintmax_t pack_size = 0;
    for (const auto& file : std::filesystem::directory_iterator(repo + "/.git/objects/pack"))
        if (file.path().extension() == ".pack")
            pack_size += file.file_size();
    ASSERT_GT(pack_size, uintmax_t(68) << 20);

    // Every object but a few of the large blobs, whose reads would only repeat each other.
    std::vector<ObjectId> ids;
    std::istringstream listed(git(repo, {"rev-list", "--objects", "--all"}));
    for (std::string line; std::getline(listed, line);)
        if (line.find(" noise/") == std::string::npos || line.ends_with("n0.bin") ||
            line.ends_with("n35.bin"))
            ids.push_back(*ObjectId::from_hex(line.substr(0, 40)));
    ASSERT_GT(ids.size(), 2000u);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(5));

    const ObjectDb db = *object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    const object_db::packed_batch::BatchRead read =
        object_db::packed_batch::read_packed_objects(db, ids, utils::CancelFlag());
    EXPECT_GT(read.read_from_copies, ids.size() / 2);
    EXPECT_EQ(read.read_one_by_one, 0u);
    expect_every_object_as_found(db, ids, read);
}

TEST_F(PackedBatchTest, ACanceledBatchReadsNothingMore) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "one");
    git(repo, {"repack", "-q", "-a", "-d"});
    const ObjectDb db = *object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    const std::vector<ObjectId> ids{*ObjectId::from_hex(git(repo, {"rev-parse", "HEAD"}).substr(0, 40))};
    const uint8_t canceled = 1;
    const std::vector<std::optional<RawObject>> read =
        object_db::packed_batch::read_packed_objects(db, ids, utils::CancelFlag(&canceled)).objects;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0]);
}

} // namespace
} // namespace tarn::test
