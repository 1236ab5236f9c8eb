// Packed objects read in one go: each id gets what find_object reads from the packs, in the caller's order.

#include <algorithm>
#include <filesystem>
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
        const std::vector<std::optional<RawObject>> read =
            object_db::packed_batch::read_packed_objects(db, ids, utils::CancelFlag());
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

TEST_F(PackedBatchTest, ACanceledBatchReadsNothingMore) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "one");
    git(repo, {"repack", "-q", "-a", "-d"});
    const ObjectDb db = *object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    const std::vector<ObjectId> ids{*ObjectId::from_hex(git(repo, {"rev-parse", "HEAD"}).substr(0, 40))};
    const uint8_t canceled = 1;
    const std::vector<std::optional<RawObject>> read =
        object_db::packed_batch::read_packed_objects(db, ids, utils::CancelFlag(&canceled));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0]);
}

} // namespace
} // namespace tarn::test
