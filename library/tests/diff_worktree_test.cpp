// The comparison of one index entry with its file: content modes, end-of-line conversion, ident
// collapsing, racily clean entries, Git LFS, and the files it must never read.

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "attributes.h"
#include "lfs.h"
#include "object_db/diff_worktree/compare.h"
#include "oid_hash.h"

namespace tarn::test {
namespace {

namespace dw = object_db::diff_worktree;
using dw::ContentMode;
using object_db::FileChange;
using object_db::status::AutoCrlf;

TEST(SelectContentMode, FollowsTheAttributes) {
    struct Case {
        attributes::AttrValues attrs; // encoding, ident, eol, filter, text
        AutoCrlf autocrlf;
        ContentMode expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, AutoCrlf::False, ContentMode::raw},
        {{0, 0, 0, 0, 0}, AutoCrlf::True, ContentMode::auto_text},
        {{0, 0, 0, 0, 0}, AutoCrlf::Input, ContentMode::auto_text},
        {{0, 0, 1, 0, 0}, AutoCrlf::False, ContentMode::text},
        {{0, 0, 2, 0, 0}, AutoCrlf::False, ContentMode::text},
        {{0, 0, 0, 0, 1}, AutoCrlf::False, ContentMode::text},
        {{0, 0, 0, 0, 2}, AutoCrlf::True, ContentMode::raw},
        {{0, 0, 0, 0, 3}, AutoCrlf::False, ContentMode::auto_text},
        {{0, 1, 0, 0, 0}, AutoCrlf::False, ContentMode::raw},
        {{0, 0, 0, 1, 2}, AutoCrlf::False, ContentMode::lfs},
        {{1, 0, 0, 1, 0}, AutoCrlf::False, ContentMode::unsupported},
        {{0, 0, 0, 2, 0}, AutoCrlf::False, ContentMode::unsupported},
        {{1, 0, 0, 0, 1}, AutoCrlf::False, ContentMode::unsupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dw::select_content_mode(c.attrs, c.autocrlf), c.expected)
            << int(c.attrs.encoding_state) << int(c.attrs.eol_state) << int(c.attrs.filter_state)
            << int(c.attrs.text_state);
}

// A table of a few hundred records, filled on the calling thread, and one of 20,000, filled on several pool
// threads: every record is found by its own path, of equal paths the first, whatever the order of filling;
// with ignore_case the records whose names differ only in case are all visited by a folded lookup, and none
// stands for another's path.
TEST(WalkTable, FindsEveryRecordByItsPathAndVisitsThoseOfOneFoldedPath) {
    using object_db::worktree_walk::WalkEntry;
    for (const int folders : {100, 5000}) {
        SCOPED_TRACE(folders);
        std::deque<std::string> paths; // the records' bytes; a deque never moves what it holds
        std::vector<WalkEntry> records;
        for (int folder = 0; folder < folders; ++folder) {
            const std::string name = "dir" + std::to_string(folder);
            for (const char* file : {"/Name.txt", "/name.txt", "/NAME.txt", "/only.txt"}) {
                WalkEntry record;
                record.set_entry_name(paths.emplace_back(name + file));
                records.push_back(record);
            }
        }
        // The same path twice, as two names that compose to one can give.
        WalkEntry twice;
        twice.set_entry_name("twice");
        records.push_back(twice);
        records.push_back(twice);
        for (const bool ignore_case : {false, true}) {
            SCOPED_TRACE(ignore_case);
            // As a walk hashes them: these records lie at the top, so that each one's path is its name.
            std::vector<uint64_t> hashes;
            for (const WalkEntry& record : records)
                hashes.push_back(object_db::worktree_walk::feed_path_hash(
                    object_db::worktree_walk::kPathHashBasis, record.entry_name(), ignore_case));
            const dw::WalkTable table(records, std::move(hashes), ignore_case);
            using Hits = std::vector<uint32_t>;
            const auto folded = [&](const std::string& path) {
                Hits hits;
                table.for_each_folded(path, [&](uint32_t hit) { hits.push_back(hit); });
                std::sort(hits.begin(), hits.end());
                return hits;
            };
            for (int folder = 0; folder < folders; folder += 7) {
                const std::string name = "dir" + std::to_string(folder);
                const uint32_t first = static_cast<uint32_t>(folder * 4);
                EXPECT_EQ(table.find(name + "/only.txt"), first + 3);
                EXPECT_EQ(table.find(name + "/ONLY.TXT"), std::nullopt);
                EXPECT_EQ(table.find(name + "/Name.txt"), first);
                EXPECT_EQ(table.find(name + "/name.txt"), first + 1);
                EXPECT_EQ(table.find(name + "/NAME.txt"), first + 2);
                EXPECT_EQ(table.find(name + "/nAmE.TXT"), std::nullopt);
                const Hits names{first, first + 1, first + 2};
                EXPECT_EQ(folded(name + "/nAmE.TXT"), ignore_case ? names : Hits());
                EXPECT_EQ(folded(name + "/name.txt"), ignore_case ? names : Hits{first + 1});
                EXPECT_EQ(folded(name + "/ONLY.TXT"), ignore_case ? Hits{first + 3} : Hits());
            }
            EXPECT_EQ(table.find("twice"), static_cast<uint32_t>(folders * 4))
                << "the first of two equal paths";
            EXPECT_EQ(folded("TWICE"), ignore_case ? Hits{static_cast<uint32_t>(folders * 4)} : Hits());
            EXPECT_EQ(table.find("dir/only.txt"), std::nullopt);
        }
    }
}

TEST(CollapseIdent, KeepsOnlyClosedOnOneLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"x $Id: abc $ y", "x $Id$ y"},
        {"$Id$", "$Id$"},
        {"$Id: a\nb $", "$Id: a\nb $"},
        {"$Id:", "$Id:"},
        {"a $Id: 1 $ b $Id: 2 $", "a $Id$ b $Id$"},
        {"$Id: never closed", "$Id: never closed"},
        {"ab", "ab"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(dw::collapse_ident(input), expected) << input;
}

class CompareTest : public GitFixture {
protected:
    std::string repo;
    ObjectDb db;
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
    }
    ObjectId stored(const std::string& content) {
        const ProcessOutput out =
            run_process({"git", "hash-object", "-w", "--stdin"}, repo, git_environment(), content);
        EXPECT_EQ(out.exit_code, 0);
        db = *object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
        return *ObjectId::from_hex(out.out);
    }
    std::string full(const std::string& name) { return repo + "/" + name; }

    // An entry whose stat data are those of the file on disk.
    object_db::index::IndexEntry entry_for(const std::string& name, const ObjectId& id,
                                           uint32_t mode = 0100644) {
        struct stat info {};
        EXPECT_EQ(::lstat(full(name).c_str(), &info), 0);
        object_db::index::IndexEntry entry;
        entry.mtime.seconds = static_cast<uint32_t>(info.st_mtim.tv_sec);
        entry.ctime.seconds = static_cast<uint32_t>(info.st_ctim.tv_sec);
        entry.ino = static_cast<uint32_t>(info.st_ino);
        entry.uid = info.st_uid;
        entry.gid = info.st_gid;
        entry.size = static_cast<uint32_t>(info.st_size);
        entry.mode = mode;
        entry.oid = id;
        return entry;
    }
    dw::WorktreeStat stat_of(const std::string& name) {
        dw::PathBuffer buffer(repo + "/");
        buffer.set(name);
        auto stat = dw::stat_worktree_path(nullptr, false, 0, buffer);
        EXPECT_TRUE(stat);
        return stat.value_or(dw::WorktreeStat{});
    }
    Result<dw::EntryOutcome> compare(const object_db::index::IndexEntry& entry, const std::string& name,
                                     uint32_t index_mtime, AutoCrlf autocrlf = AutoCrlf::False) {
        attributes::AttributeCache cache = attributes::new_attribute_cache(repo, repo + "/.git", false);
        dw::CompareContext context;
        context.attributes = &cache;
        context.db = &db;
        context.autocrlf = autocrlf;
        context.index_mtime_seconds = index_mtime;
        return dw::compare_entry_with_file(entry, name, full(name), stat_of(name), context);
    }
};

const FileChange* change_of(const Result<dw::EntryOutcome>& outcome) {
    if (!outcome)
        return nullptr;
    const auto* changed = std::get_if<dw::Changed>(&outcome->value);
    return changed ? &changed->change : nullptr;
}

bool unchanged(const Result<dw::EntryOutcome>& outcome) {
    return outcome && std::holds_alternative<dw::Unchanged>(outcome->value);
}

TEST_F(CompareTest, RacilyCleanEntriesAreHashed) {
    const ObjectId id = stored("same size A\n");
    write_file("repo/f.txt", "same size B\n");
    const auto entry = entry_for("f.txt", id);
    // Stat data match; only an index written after the file's second may trust them.
    EXPECT_TRUE(unchanged(compare(entry, "f.txt", entry.mtime.seconds + 1)));
    EXPECT_TRUE(unchanged(compare(entry, "f.txt", 0)));
    const auto racy = compare(entry, "f.txt", entry.mtime.seconds);
    ASSERT_TRUE(change_of(racy));
    const auto* modified = change_of(racy)->get_if<FileChange::Modified>();
    ASSERT_TRUE(modified);
    EXPECT_EQ(modified->new_id, oid::hash_blob("same size B\n"));
}

TEST_F(CompareTest, SizeChangeDecidesWithoutHashing) {
    const ObjectId id = stored("short\n");
    write_file("repo/f.txt", "longer now\n");
    auto entry = entry_for("f.txt", id);
    entry.size = 6;
    const auto outcome = compare(entry, "f.txt", 0);
    ASSERT_TRUE(change_of(outcome));
    EXPECT_EQ(change_of(outcome)->get_if<FileChange::Modified>()->new_id, ObjectId{});
    // A recorded size of 0 always looks at the content.
    entry.size = 0;
    entry.mtime.seconds += 1;
    const auto hashed = compare(entry, "f.txt", 0);
    ASSERT_TRUE(change_of(hashed));
    EXPECT_EQ(change_of(hashed)->get_if<FileChange::Modified>()->new_id, oid::hash_blob("longer now\n"));
}

TEST_F(CompareTest, EndOfLineConversion) {
    struct Case {
        std::string index_blob;
        std::string file;
        AutoCrlf autocrlf;
        bool equal;
    };
    const Case cases[] = {
        {"a\nb\n", "a\r\nb\r\n", AutoCrlf::True, true},
        {"a\r\nb\r\n", "a\r\nb\r\n", AutoCrlf::True, true}, // the index keeps its CRs: no conversion
        {"a\nb\n", "a\r\nb\r\n", AutoCrlf::False, false},
        {"a\nb\rc\n", "a\r\nb\rc\r\n", AutoCrlf::True, false}, // a lone CR makes it binary
        {"a\0b\n", std::string("a\0b\r\n", 5), AutoCrlf::True, false},
    };
    for (const Case& c : cases) {
        const ObjectId id = stored(c.index_blob);
        write_file("repo/f.txt", c.file);
        auto entry = entry_for("f.txt", id);
        entry.mtime.seconds += 1;
        const auto outcome = compare(entry, "f.txt", 0, c.autocrlf);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(unchanged(outcome), c.equal) << c.file;
    }
    // With the text attribute a lone CR does not stop the conversion.
    write_file("repo/.gitattributes", "*.txt text\n");
    const ObjectId id = stored("a\nb\rc\n");
    write_file("repo/f.txt", "a\r\nb\rc\r\n");
    auto entry = entry_for("f.txt", id);
    entry.mtime.seconds += 1;
    EXPECT_TRUE(unchanged(compare(entry, "f.txt", 0)));
}

TEST_F(CompareTest, LfsFiles) {
    write_file("repo/.gitattributes", "*.bin filter=lfs\n");
    const std::string content(2'000'000, 'q');
    const std::string pointer = lfs::format_lfs_pointer(lfs::sha256(content), content.size());
    const ObjectId pointer_id = stored(pointer);

    // The real content behind an unchanged pointer.
    write_file("repo/big.bin", content);
    auto entry = entry_for("big.bin", pointer_id);
    entry.mtime.seconds += 1;
    EXPECT_TRUE(unchanged(compare(entry, "big.bin", 0)));
    // The pointer itself, smudge never run.
    write_file("repo/big.bin", pointer);
    entry = entry_for("big.bin", pointer_id);
    entry.mtime.seconds += 1;
    EXPECT_TRUE(unchanged(compare(entry, "big.bin", 0)));
    // Same size, other content.
    write_file("repo/big.bin", std::string(2'000'000, 'r'));
    entry = entry_for("big.bin", pointer_id);
    entry.mtime.seconds += 1;
    EXPECT_TRUE(change_of(compare(entry, "big.bin", 0)));
    // A pointer with extensions cannot be reproduced.
    const std::string extended =
        "version https://git-lfs.github.com/spec/v1\next-0-foo sha256:" + std::string(64, 'a') +
        "\noid sha256:" + std::string(64, 'b') + "\nsize 2000000\n";
    entry.oid = stored(extended);
    const auto outcome = compare(entry, "big.bin", 0);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(std::holds_alternative<dw::Unsupported>(outcome->value));
}

// A FIFO, socket or device where a tracked file was is never opened for reading: that would wait for a
// writer forever.
TEST_F(CompareTest, NeverReadsAFifo) {
    ASSERT_EQ(::mkfifo(full("pipe").c_str(), 0644), 0);
    auto opened = dw::open_regular_file(full("pipe"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(std::holds_alternative<dw::Vanished>(*opened));
    object_db::index::IndexEntry entry;
    entry.mode = 0100644;
    entry.oid = stored("");
    const auto outcome = compare(entry, "pipe", 0);
    ASSERT_TRUE(change_of(outcome));
    EXPECT_EQ(change_of(outcome)->get_if<FileChange::Modified>()->new_id, ObjectId{});
}

// A file below a directory that was replaced by a symbolic link is gone, as git sees it; its namesake
// behind the link is never read.
TEST_F(CompareTest, PathsBelowASymlinkedDirectoryAreMissing) {
    write_file("elsewhere/f.txt", "f\n");
    write_file("repo/real/f.txt", "f\n");
    ASSERT_EQ(::symlink("../elsewhere", full("dir").c_str()), 0);
    dw::PathBuffer buffer(repo + "/");
    for (const std::string name : {"real/f.txt", "dir/f.txt", "real/f.txt", "dir/f.txt"}) {
        buffer.set(name);
        auto stat = dw::stat_worktree_path(nullptr, false, 0, buffer);
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->kind,
                  name.starts_with("dir") ? dw::WorktreeStat::Kind::Missing : dw::WorktreeStat::Kind::File)
            << name;
    }
}

// One buffer over paths in the index's order, down into subfolders and back up to folders it has left,
// past a folder that is a symbolic link and one that does not exist: each answer is the one a buffer of
// its own gives, and the one the file system holds.
TEST_F(CompareTest, OneBufferAnswersForEveryFolderItGoesBackTo) {
    for (const char* name : {"a/1", "a/b/2", "a/b/c/3", "a/b/4", "a/6", "a/8", "top", "z/9"})
        write_file(std::string("repo/") + name, "x\n");
    write_file("elsewhere/5", "x\n");
    write_file("elsewhere/c/3", "x\n");
    ASSERT_EQ(::symlink("../../elsewhere", full("a/link").c_str()), 0);
    using Kind = dw::WorktreeStat::Kind;
    const std::pair<const char*, Kind> cases[] = {
        {"a/1", Kind::File},           {"a/b/2", Kind::File},      {"a/b/c/3", Kind::File},
        {"a/b/4", Kind::File},         {"a/b/c", Kind::Directory}, {"a/link/5", Kind::Missing},
        {"a/link/c/3", Kind::Missing}, {"a/6", Kind::File},        {"a/missing/7", Kind::Missing},
        {"a/8", Kind::File},           {"a/b/c/3", Kind::File},    {"top", Kind::File},
        {"z/9", Kind::File},           {"a/b/2", Kind::File},      {"z/gone", Kind::Missing},
    };
    dw::PathBuffer buffer(repo + "/");
    for (const auto& [name, kind] : cases) {
        buffer.set(name);
        auto stat = dw::stat_worktree_path(nullptr, false, 0, buffer);
        ASSERT_TRUE(stat) << name;
        EXPECT_EQ(stat->kind, kind) << name;
        const dw::WorktreeStat alone = stat_of(name);
        EXPECT_EQ(stat->kind, alone.kind) << name;
        EXPECT_EQ(stat->ino, alone.ino) << name;
    }
}

} // namespace
} // namespace tarn::test
