// The working-tree walk: records, kinds and order, the cut-offs at ignored directories, submodules and
// nested repositories, cancellation, Unicode composition and the descriptor limit.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "config/config.h"
#include "object_db/diff_worktree/compare.h"
#include "object_db/index/index.h"
#include "object_db/status.h"
#include "object_db/worktree_walk.h"
#include "unique_fd.h"

namespace tarn::test {
namespace {

using object_db::worktree_walk::WalkEntry;
using object_db::worktree_walk::WalkEntryKind;

struct Walked {
    std::string path;
    WalkEntryKind kind;
    auto operator<=>(const Walked&) const = default;
};

void PrintTo(const Walked& walked, std::ostream* os) {
    *os << walked.path << ":" << int(walked.kind);
}

// The path of every record, each record's hash checked to be its path's, folded when the walk folded.
std::vector<std::string> hashed_paths(const object_db::worktree_walk::WalkList& list) {
    using object_db::worktree_walk::feed_path_hash;
    using object_db::worktree_walk::kPathHashBasis;
    EXPECT_EQ(list.path_hashes.size(), list.records.size());
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < list.records.size(); ++i) {
        paths.push_back(object_db::worktree_walk::walk_path(list.records, i));
        if (i < list.path_hashes.size()) {
            EXPECT_EQ(list.path_hashes[i], feed_path_hash(kPathHashBasis, paths.back(), list.folded))
                << paths.back().substr(0, 200);
        }
    }
    return paths;
}

class WorktreeWalkTest : public GitFixture {
protected:
    std::string repo;
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
    }

    // being_read, when given, stands for the index: the walk is to get it from the thread reading it.
    Result<object_db::worktree_walk::WalkList>
    walk(bool include_ignored = false, bool precompose = false, const uint8_t* cancel = nullptr,
         const std::shared_future<const object_db::index::Index*>* being_read = nullptr) {
        const RepoPath paths{repo, repo + "/.git", std::nullopt};
        index_ = *object_db::index::open_index(paths);
        const auto sections = *config::load_git_config(paths.git_dir);
        const auto options = object_db::status::read_status_options(paths, sections, index_);
        object_db::worktree_walk::WalkContext context;
        if (being_read)
            context.index.being_read = *being_read;
        else
            context.index.at_hand = &index_;
        context.work_dir = repo;
        context.cancel_flag = utils::CancelFlag(cancel);
        context.precompose_unicode = precompose;
        context.include_ignored = include_ignored;
        context.fold_case = fold_case_;
        root_fd_ = ::open(repo.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return object_db::worktree_walk::walk_dir(context, UniqueFd(root_fd_), repo, "", std::nullopt,
                                                  options.ignore_stack);
    }

    // What a walk of the top folder listed ahead needs: the cache of trees the end of the index file
    // names, the ignore rules, and a context with the index at hand. Nothing when the index names no
    // cache of trees.
    struct AheadWalk {
        object_db::index::CacheTree tree;
        object_db::status::StatusOptions options;
        object_db::worktree_walk::WalkContext context;
    };
    std::optional<AheadWalk> ahead_walk() {
        const RepoPath paths{repo, repo + "/.git", std::nullopt};
        std::optional<object_db::index::CacheTree> tree = object_db::index::peek_cache_tree(paths);
        if (!tree)
            return std::nullopt;
        index_ = *object_db::index::open_index(paths);
        const auto sections = *config::load_git_config(paths.git_dir);
        AheadWalk setup{
            std::move(*tree), object_db::status::read_status_options(paths, sections, index_), {}};
        setup.context.index.at_hand = &index_;
        setup.context.work_dir = repo;
        return setup;
    }

    std::vector<Walked> walked(bool include_ignored = false, bool precompose = false) {
        return walked_list(walk(include_ignored, precompose));
    }

    static std::vector<Walked> walked_list(const Result<object_db::worktree_walk::WalkList>& entries) {
        EXPECT_TRUE(entries) << entries.error().to_string();
        std::vector<Walked> result;
        if (entries) {
            std::vector<std::string> paths = hashed_paths(*entries);
            for (uint32_t i = 0; i < entries->records.size(); ++i)
                result.push_back({std::move(paths[i]), entries->records[i].entry_kind});
        }
        return result;
    }

    object_db::index::Index index_;
    bool fold_case_ = false;
    int root_fd_ = -1;
};

TEST_F(WorktreeWalkTest, ListsFilesThenEachDirectoryAndSkipsIgnoredOnes) {
    write_file("repo/a.txt", "a");
    write_file("repo/.gitignore", "build/\n");
    write_file("repo/sub/b.txt", "b");
    write_file("repo/build/out.o", "o");
    std::vector<Walked> result = walked();
    ASSERT_EQ(result.size(), 4u);
    std::sort(result.begin(), result.begin() + 2, [](auto& l, auto& r) { return l.path < r.path; });
    EXPECT_EQ(result, (std::vector<Walked>{{".gitignore", WalkEntryKind::File},
                                           {"a.txt", WalkEntryKind::File},
                                           {"sub/b.txt", WalkEntryKind::File},
                                           {"sub", WalkEntryKind::Directory}}));

    const std::vector<Walked> with_ignored = walked(true);
    EXPECT_NE(std::find(with_ignored.begin(), with_ignored.end(), Walked{"build/out.o", WalkEntryKind::File}),
              with_ignored.end());
    EXPECT_NE(std::find(with_ignored.begin(), with_ignored.end(), Walked{"build", WalkEntryKind::Directory}),
              with_ignored.end());
}

TEST_F(WorktreeWalkTest, StatFieldsAreTheLow32Bits) {
    write_file("repo/x", "");
    ASSERT_EQ(::truncate(path("repo/x").c_str(), (1ll << 32) + 5), 0);
    ASSERT_EQ(::chmod(path("repo/x").c_str(), 0755), 0);
    auto entries = walk();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->records.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::lstat(path("repo/x").c_str(), &info), 0);
    EXPECT_EQ(entries->records[0].file_size, 5u);
    EXPECT_EQ(entries->records[0].executable, 1);
    EXPECT_EQ(entries->records[0].ino, static_cast<uint32_t>(info.st_ino));
    EXPECT_EQ(entries->records[0].mtime_sec, static_cast<uint32_t>(info.st_mtim.tv_sec));
}

// Many small folders (7,500 records: more than one of the blocks the pool's threads cut their folders'
// records from) and one folder wider than such a block (its records apart): every file once, with its own
// size, in its place beside its folder's record. Then with 12,000 more records, so that the records are
// joined in several stretches on the pool rather than in one on the walking thread.
TEST_F(WorktreeWalkTest, ManyFoldersAndAWideOneKeepEveryRecordAndItsStat) {
    constexpr int kFolders = 2500;
    constexpr int kMoreFolders = 4000;
    constexpr int kWide = 3500;
    std::vector<Walked> expected;
    std::vector<std::pair<std::string, size_t>> sizes;
    const auto add_file = [&](const std::string& file, size_t size) {
        write_file("repo/" + file, std::string(size, 'x'));
        expected.push_back({file, WalkEntryKind::File});
        sizes.emplace_back(file, size);
    };
    const auto add_folder = [&](int folder) {
        const std::string name = fmt::format("f{:04}", folder);
        add_file(name + "/a.txt", folder % 50);
        add_file(name + "/b.txt", 50 + folder % 50);
        expected.push_back({name, WalkEntryKind::Directory});
    };
    for (int folder = 0; folder < kFolders; ++folder)
        add_folder(folder);
    for (int file = 0; file < kWide; ++file)
        add_file(fmt::format("wide/{:04}", file), file % 100);
    expected.push_back({"wide", WalkEntryKind::Directory});

    const auto check = [&] {
        auto entries = walk();
        ASSERT_TRUE(entries) << entries.error().to_string();
        const auto& records = entries->records;
        const std::vector<std::string> paths = hashed_paths(*entries);
        std::vector<Walked> result;
        std::map<std::string, size_t> found_sizes;
        for (uint32_t i = 0; i < records.size(); ++i) {
            const std::string& walked_path = paths[i];
            result.push_back({walked_path, records[i].entry_kind});
            if (records[i].entry_kind == WalkEntryKind::File)
                found_sizes[walked_path] = records[i].file_size;
            if (records[i].parent != object_db::worktree_walk::kNoParent) {
                EXPECT_EQ(records[records[i].parent].entry_kind, WalkEntryKind::Directory) << walked_path;
                // A file comes before its folder's record, a folder after the record of the folder holding
                // it.
                if (records[i].entry_kind == WalkEntryKind::File)
                    EXPECT_GT(records[i].parent, i) << walked_path;
                else
                    EXPECT_LT(records[i].parent, i) << walked_path;
            }
        }
        std::sort(result.begin(), result.end());
        std::vector<Walked> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(result, sorted);
        for (const auto& [file, size] : sizes)
            EXPECT_EQ(found_sizes[file], size) << file;
    };
    {
        SCOPED_TRACE("one stretch");
        check();
    }
    for (int folder = kFolders; folder < kFolders + kMoreFolders; ++folder)
        add_folder(folder);
    SCOPED_TRACE("several stretches");
    check();
}

TEST_F(WorktreeWalkTest, NestedRepositoriesAreOneRecord) {
    init_repository("repo/ext");
    write_file("repo/ext/inner.txt", "i");
    init_repository("modules/lib");
    write_file("repo/lib/.git", "gitdir: ../../modules/lib/.git\n");
    write_file("repo/lib/file.txt", "f");
    write_file("repo/fake/.git", "not a link\n");
    write_file("repo/fake/f.txt", "f");
    std::vector<Walked> result = walked();
    std::sort(result.begin(), result.end(), [](auto& l, auto& r) { return l.path < r.path; });
    EXPECT_EQ(result, (std::vector<Walked>{{"ext", WalkEntryKind::NestedRepository},
                                           {"fake", WalkEntryKind::Directory},
                                           {"fake/f.txt", WalkEntryKind::File},
                                           {"lib", WalkEntryKind::NestedRepository}}));
}

TEST_F(WorktreeWalkTest, SubmodulesAndLinksAreNotEntered) {
    const std::string commit = commit_file(repo, "a.txt", "a", "base");
    git(repo, {"update-index", "--add", "--cacheinfo", "160000," + commit + ",sm"});
    write_file("repo/sm/inside.txt", "x");
    write_file("repo/target/t.txt", "t");
    ASSERT_EQ(::symlink("target", path("repo/tlink").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("repo/pipe").c_str(), 0644), 0);
    std::vector<Walked> result = walked();
    std::sort(result.begin(), result.end(), [](auto& l, auto& r) { return l.path < r.path; });
    EXPECT_EQ(result, (std::vector<Walked>{{"a.txt", WalkEntryKind::File},
                                           {"sm", WalkEntryKind::Directory},
                                           {"target", WalkEntryKind::Directory},
                                           {"target/t.txt", WalkEntryKind::File},
                                           {"tlink", WalkEntryKind::Symlink}}));
}

// A walk begun while the index is still being read waits for it before it decides about a subdirectory:
// the submodule, which only the index tells apart from a directory, is still not entered. Handed nothing,
// the walk stops with an error.
TEST_F(WorktreeWalkTest, AWalkBegunBeforeTheIndexIsReadWaitsForIt) {
    const std::string commit = commit_file(repo, "a.txt", "a", "base");
    git(repo, {"update-index", "--add", "--cacheinfo", "160000," + commit + ",sm"});
    write_file("repo/sm/inside.txt", "x");
    write_file("repo/dir/d.txt", "d");
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "unreadable");
        std::promise<const object_db::index::Index*> promise;
        const std::shared_future<const object_db::index::Index*> being_read = promise.get_future().share();
        // Handed on well after the walk has listed the top directory.
        std::thread reader([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            promise.set_value(read ? &index_ : nullptr);
        });
        auto result = walk(false, false, nullptr, &being_read);
        reader.join();
        if (!read) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().to_string(), "the index could not be read");
            continue;
        }
        std::vector<Walked> records = walked_list(result);
        std::sort(records.begin(), records.end(), [](auto& l, auto& r) { return l.path < r.path; });
        EXPECT_EQ(records, (std::vector<Walked>{{"a.txt", WalkEntryKind::File},
                                                {"dir", WalkEntryKind::Directory},
                                                {"dir/d.txt", WalkEntryKind::File},
                                                {"sm", WalkEntryKind::Directory}}));
    }
}

// The top folder and its largest subfolder listed ahead of the walk, by another thread before the walk
// takes them, at the same time, or by the walk itself with the other thread's reads coming too late: the
// walk is the one of the folders listed by the walk. A subfolder listed ahead that is gone by then is
// recorded whole, as the walk records one it cannot open.
TEST_F(WorktreeWalkTest, FoldersListedAheadAreWalkedAsTheWalkListsThem) {
    write_file("repo/a.txt", "a");
    write_file("repo/.gitignore", "build/\n");
    write_file("repo/sub/b.txt", "b");
    write_file("repo/sub/deeper/c.txt", "c");
    write_file("repo/build/out.o", "o");
    for (int file = 0; file < 300; ++file)
        write_file(fmt::format("repo/wide{:03}.txt", file), "w");
    for (int file = 0; file < 520; ++file)
        write_file(fmt::format("repo/big/f{:03}.txt", file), "b");
    git(repo, {"add", "."});
    git(repo, {"commit", "-q", "-m", "c"});
    const std::vector<Walked> expected = walked();
    ASSERT_EQ(expected.size(), 827u);
    std::vector<Walked> big_gone;
    for (const Walked& entry : expected)
        if (!entry.path.starts_with("big/"))
            big_gone.push_back(entry);
    std::optional<AheadWalk> setup = ahead_walk();
    ASSERT_TRUE(setup);
    const object_db::index::CacheTree& tree = setup->tree;
    const object_db::status::StatusOptions& options = setup->options;
    object_db::worktree_walk::WalkContext& context = setup->context;
    enum class Reader { Before, Alongside, After, BeforeAndGone };
    for (const Reader reader : {Reader::Before, Reader::Alongside, Reader::After, Reader::BeforeAndGone}) {
        SCOPED_TRACE(static_cast<int>(reader));
        object_db::worktree_walk::ListingAhead ahead(repo);
        ahead.plan_subfolders(tree);
        context.subfolders_ahead = &ahead;
        auto read_ahead = [&] {
            ahead.read();
            if (reader == Reader::BeforeAndGone)
                std::filesystem::rename(path("repo/big"), path("big"));
            ahead.read_subfolders();
        };
        std::thread other;
        if (reader == Reader::Before || reader == Reader::BeforeAndGone)
            std::thread(read_ahead).join();
        else if (reader == Reader::Alongside)
            other = std::thread(read_ahead);
        object_db::worktree_walk::ListingAhead::ListedPtr listed = ahead.take();
        if (reader == Reader::After)
            other = std::thread(read_ahead);
        ASSERT_TRUE(object_db::worktree_walk::listed_fd(*listed));
        EXPECT_EQ(walked_list(object_db::worktree_walk::walk_dir(context, std::move(listed), repo,
                                                                 options.ignore_stack)),
                  reader == Reader::BeforeAndGone ? big_gone : expected);
        if (other.joinable())
            other.join();
        EXPECT_FALSE(ahead.take_subfolder("big")) << "the walk took it";
        if (reader == Reader::BeforeAndGone)
            std::filesystem::rename(path("big"), path("repo/big"));
    }
    // Planned, a subfolder is there to take once; one not planned is not.
    object_db::worktree_walk::ListingAhead ahead(repo);
    ahead.plan_subfolders(tree);
    ASSERT_FALSE(ahead.take_subfolder("sub"));
    const object_db::worktree_walk::ListingAhead::ListedPtr big = ahead.take_subfolder("big");
    ASSERT_TRUE(big);
    EXPECT_TRUE(object_db::worktree_walk::listed_fd(*big));
    EXPECT_FALSE(ahead.take_subfolder("big"));
    // A folder that is not there: nothing to walk, and why.
    object_db::worktree_walk::ListingAhead missing(path("gone"));
    missing.read();
    const object_db::worktree_walk::ListingAhead::ListedPtr listed = missing.take();
    EXPECT_FALSE(object_db::worktree_walk::listed_fd(*listed));
    EXPECT_EQ(object_db::worktree_walk::listed_open_error(*listed), ENOENT);
}

// Below the top folder's largest subfolder, its own largest subfolders are listed ahead too, their files
// looked at as they are listed: the walk takes those listings up as the walk's own, stat data and all.
TEST_F(WorktreeWalkTest, DeeperFoldersListedAheadAreWalkedAsTheWalkListsThem) {
    write_file("repo/a.txt", "a");
    for (int file = 0; file < 520; ++file)
        write_file(fmt::format("repo/big/f{:03}.txt", file), "b");
    // Wider than one piece of a listing, each file of a size of its own.
    for (int file = 0; file < 400; ++file)
        write_file(fmt::format("repo/big/deep/a-rather-long-name-for-file-{:03}.txt", file),
                   std::string(static_cast<size_t>(file), 'd'));
    write_file("repo/big/deep/inner/i.txt", "i");
    write_file("repo/big/small/s.txt", "s");
    git(repo, {"add", "."});
    git(repo, {"commit", "-q", "-m", "c"});
    using Record = std::tuple<std::string, WalkEntryKind, uint32_t, uint32_t, uint32_t>;
    auto records = [](const Result<object_db::worktree_walk::WalkList>& walked) {
        EXPECT_TRUE(walked) << walked.error().to_string();
        std::vector<Record> out;
        if (walked)
            for (uint32_t i = 0; i < walked->records.size(); ++i) {
                const WalkEntry& record = walked->records[i];
                out.emplace_back(object_db::worktree_walk::walk_path(walked->records, i), record.entry_kind,
                                 record.file_size, record.ino, record.mtime_sec);
            }
        return out;
    };
    const std::vector<Record> expected = records(walk());
    ASSERT_EQ(expected.size(), 1u + 520 + 400 + 1 + 1 + 1 + 3);
    std::optional<AheadWalk> setup = ahead_walk();
    ASSERT_TRUE(setup);
    const object_db::index::CacheTree& tree = setup->tree;
    const object_db::status::StatusOptions& options = setup->options;
    object_db::worktree_walk::WalkContext& context = setup->context;
    auto walk_ahead = [&](const std::function<void()>& after_reading) {
        object_db::worktree_walk::ListingAhead ahead(repo);
        ahead.plan_subfolders(tree);
        context.subfolders_ahead = &ahead;
        ahead.read();
        ahead.read_subfolders();
        after_reading();
        object_db::worktree_walk::ListingAhead::ListedPtr listed = ahead.take();
        return records(
            object_db::worktree_walk::walk_dir(context, std::move(listed), repo, options.ignore_stack));
    };
    EXPECT_EQ(walk_ahead([] {}), expected);
    // A file removed once its folder was listed ahead is still there for the walk: it took that listing
    // and what was looked at with it, not a listing of its own.
    const std::string removed = "big/deep/a-rather-long-name-for-file-007.txt";
    EXPECT_EQ(walk_ahead([&] { std::filesystem::remove(path("repo/" + removed)); }), expected);
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [&](const Record& record) { return std::get<0>(record) == removed; }),
              1);
    EXPECT_EQ(records(walk()).size(), expected.size() - 1);
    // The plan: the largest subfolder, and below it the one with enough entries, not the small one.
    object_db::worktree_walk::ListingAhead ahead(repo);
    ahead.plan_subfolders(tree);
    object_db::worktree_walk::ListingAhead* below = nullptr;
    ASSERT_TRUE(ahead.take_subfolder("big", &below));
    ASSERT_TRUE(below);
    EXPECT_FALSE(below->take_subfolder("small"));
    EXPECT_TRUE(below->take_subfolder("deep"));
    EXPECT_FALSE(below->take_subfolder("deep"));
}

TEST_F(WorktreeWalkTest, CancelledBeforeItStartsAndClosesTheRoot) {
    const uint8_t cancelled = 1;
    auto result = walk(false, false, &cancelled);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is_canceled());
    EXPECT_EQ(::fcntl(root_fd_, F_GETFD), -1);
}

// Names that differ only in case, and names that compose to one (two records of one path, in one folder
// and as two folders of one name): hashed by the walk as it lists them, folded when asked, their table finds
// each path's first record by that exact path, and with folding visits every path's first record under the
// folded path.
TEST_F(WorktreeWalkTest, TheTableOfTheRecordsFindsThemByTheirPaths) {
    for (const char* file : {"Name.txt", "name.txt", "Dir/File", "dir/file", "dir/sub/x", "e\xCC\x81.txt",
                             "\xC3\xA9.txt", "e\xCC\x81/x", "\xC3\xA9/x"})
        write_file("repo/" + std::string(file), "x");
    for (const auto& [fold, precompose] :
         std::vector<std::pair<bool, bool>>{{false, false}, {false, true}, {true, false}, {true, true}}) {
        SCOPED_TRACE(fmt::format("fold {} precompose {}", fold, precompose));
        fold_case_ = fold;
        const auto entries = walk(false, precompose);
        ASSERT_TRUE(entries) << entries.error().to_string();
        EXPECT_EQ(entries->folded, fold);
        const std::vector<std::string> paths = hashed_paths(*entries);
        const object_db::diff_worktree::WalkTable table(entries->records, entries->path_hashes, fold);
        std::map<std::string, uint32_t> first; // of each path
        for (uint32_t i = 0; i < paths.size(); ++i)
            first.try_emplace(paths[i], i);
        EXPECT_EQ(paths.size() - first.size(), precompose ? 3u : 0u) << "records of one path";
        std::map<std::string, std::vector<uint32_t>> by_folded;
        for (const auto& [path, position] : first) {
            EXPECT_EQ(table.find(path), position) << path;
            by_folded[utils::ascii_lowered(path)].push_back(position);
        }
        for (auto& [folded, positions] : by_folded) {
            std::vector<uint32_t> visited;
            table.for_each_folded(folded, [&](uint32_t hit) { visited.push_back(hit); });
            std::sort(visited.begin(), visited.end());
            std::sort(positions.begin(), positions.end());
            const auto exact = first.find(folded);
            EXPECT_EQ(visited, fold                   ? positions
                               : exact != first.end() ? std::vector<uint32_t>{exact->second}
                                                      : std::vector<uint32_t>())
                << folded;
        }
        EXPECT_EQ(table.find("DIR/FILE"), std::nullopt);
    }
}

TEST_F(WorktreeWalkTest, ComposesDecomposedNamesOnlyWhenAsked) {
    write_file("repo/e\xCC\x81.txt", "x"); // "e" and a combining acute accent
    EXPECT_EQ(walked(false, false), (std::vector<Walked>{{"e\xCC\x81.txt", WalkEntryKind::File}}));
    EXPECT_EQ(walked(false, true), (std::vector<Walked>{{"\xC3\xA9.txt", WalkEntryKind::File}}));
}

// The walk holds a descriptor for every directory from the root down; with a low soft limit a deep tree
// would run out of them unless the walk raises it.
TEST_F(WorktreeWalkTest, DeepTreeUnderALowDescriptorLimit) {
    std::string deep = "repo";
    for (int level = 0; level < 300; ++level)
        deep += "/d";
    write_file(deep + "/leaf.txt", "leaf");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max < 1024)
        GTEST_SKIP() << "hard descriptor limit too low to show the raise";
    struct rlimit low = saved;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    auto entries = walk();
    struct rlimit after {};
    ::getrlimit(RLIMIT_NOFILE, &after);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(entries) << entries.error().to_string();
    EXPECT_EQ(entries->records.size(), 301u);
    bool found = false;
    for (uint32_t i = 0; i < entries->records.size(); ++i)
        found =
            found || object_db::worktree_walk::walk_path(entries->records, i) == deep.substr(5) + "/leaf.txt";
    EXPECT_TRUE(found);
    EXPECT_EQ(after.rlim_cur, saved.rlim_max);
}

// Makes levels nested directories named "d" under folder and writes files ("name=content", or
// "folder/name=content" in a new folder) into the levels given; through descriptors, since the paths grow
// past what one system call takes.
void make_deep_chain(const std::string& folder, int levels,
                     const std::vector<std::pair<int, std::string>>& files) {
    UniqueFd current(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(current);
    for (int level = 1; level <= levels; ++level) {
        ASSERT_EQ(::mkdirat(current.get(), "d", 0755), 0);
        current = UniqueFd(::openat(current.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(current);
        for (const auto& [at, content] : files) {
            if (at != level)
                continue;
            const size_t equals = content.find('=');
            std::string name = content.substr(0, equals);
            UniqueFd folder(::dup(current.get()));
            // "dir/file" makes the folder first.
            if (const size_t slash = name.find('/'); slash != std::string::npos) {
                ASSERT_EQ(::mkdirat(current.get(), name.substr(0, slash).c_str(), 0755), 0);
                folder =
                    UniqueFd(::openat(current.get(), name.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY));
                name = name.substr(slash + 1);
            }
            const UniqueFd file(
                ::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            ASSERT_TRUE(file);
            const std::string text = content.substr(equals + 1);
            ASSERT_EQ(::write(file.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
        }
    }
}

// A chain far deeper than a worker thread's stack would carry one recursion per level: every level is
// listed, in the order of a shallow walk (a directory's files, then the directory, then what is below it),
// and a .gitignore deep down still applies below itself.
TEST_F(WorktreeWalkTest, DeepNestingIsWalkedInOrderOnAnyDepth) {
    constexpr int kLevels = 5000;
    make_deep_chain(repo, kLevels,
                    {{40, ".gitignore=skipped/\n"},
                     {45, "keep.txt=k"},
                     {45, "skipped/s.txt=s"},
                     {kLevels, "leaf.txt=l"}});
    std::vector<Walked> expected;
    std::string dir;
    for (int level = 1; level <= kLevels; ++level) {
        dir += dir.empty() ? "d" : "/d";
        if (level == 40)
            expected.push_back({dir + "/.gitignore", WalkEntryKind::File});
        if (level == 45)
            expected.push_back({dir + "/keep.txt", WalkEntryKind::File});
        if (level == kLevels)
            expected.push_back({dir + "/leaf.txt", WalkEntryKind::File});
        expected.push_back({dir, WalkEntryKind::Directory});
    }
    const std::vector<Walked> result = walked();
    ASSERT_EQ(result.size(), expected.size());
    const auto [left, right] = std::mismatch(result.begin(), result.end(), expected.begin());
    EXPECT_TRUE(left == result.end())
        << "record " << (left - result.begin()) << " is " << left->path.size() << " bytes " << int(left->kind)
        << " instead of " << right->path.size() << " bytes " << int(right->kind) << ": ..."
        << left->path.substr(left->path.size() - std::min<size_t>(40, left->path.size()));
}

// A record holds its own name and its directory's position, never its whole path: the bytes a walk keeps
// grow with the number of entries, not with the depth times the entries (a 50,000-level folder would
// otherwise hold gigabytes of paths). Every path is still there to be built.
TEST_F(WorktreeWalkTest, DeepFolderKeepsNamesNotPaths) {
    constexpr int kLevels = 3000;
    make_deep_chain(repo, kLevels, {{kLevels / 2, "mid.txt=m"}, {kLevels, "leaf.txt=l"}});
    auto entries = walk();
    ASSERT_TRUE(entries) << entries.error().to_string();
    const auto& records = entries->records;
    ASSERT_EQ(records.size(), kLevels + 2u);
    size_t name_bytes = 0;
    for (const WalkEntry& record : records)
        name_bytes += record.entry_name().size();
    EXPECT_EQ(name_bytes, kLevels + std::string("mid.txt").size() + std::string("leaf.txt").size());
    std::string dir;
    std::vector<std::string> files;
    for (uint32_t i = 0; i < records.size(); ++i) {
        if (records[i].entry_kind == WalkEntryKind::File)
            files.push_back(object_db::worktree_walk::walk_path(records, i));
        // A record's directory comes after the directory's files and before its subdirectories.
        if (records[i].parent != object_db::worktree_walk::kNoParent)
            EXPECT_EQ(records[records[i].parent].entry_kind, WalkEntryKind::Directory);
    }
    for (int level = 1; level <= kLevels; ++level)
        dir += level == 1 ? "d" : "/d";
    EXPECT_EQ(files, (std::vector<std::string>{dir.substr(0, kLevels - 1) + "/mid.txt", dir + "/leaf.txt"}));
}

// Deep down, the walk goes back up to each parent and on to its next subdirectory.
TEST_F(WorktreeWalkTest, DeepSiblingsAreEachWalkedOnce) {
    constexpr int kLevels = 100;
    make_deep_chain(repo, kLevels, {});
    std::string bottom = "d";
    for (int level = 2; level <= kLevels; ++level)
        bottom += "/d";
    make_deep_chain(repo + "/" + bottom, 3, {{3, "x.txt=x"}});
    write_file("repo/" + bottom + "/y/y.txt", "y");
    write_file("repo/" + bottom + "/z/z.txt", "z");
    std::vector<Walked> result = walked();
    ASSERT_EQ(result.size(), kLevels + 3 + 1 + 2 + 2u);
    // Each sibling's subtree is one run of records, its directory last; the runs' order is the listing's.
    std::vector<Walked> tail(result.begin() + kLevels, result.end());
    std::vector<Walked> d_run = {{bottom + "/d", WalkEntryKind::Directory},
                                 {bottom + "/d/d", WalkEntryKind::Directory},
                                 {bottom + "/d/d/d/x.txt", WalkEntryKind::File},
                                 {bottom + "/d/d/d", WalkEntryKind::Directory}};
    std::vector<Walked> y_run = {{bottom + "/y/y.txt", WalkEntryKind::File},
                                 {bottom + "/y", WalkEntryKind::Directory}};
    std::vector<Walked> z_run = {{bottom + "/z/z.txt", WalkEntryKind::File},
                                 {bottom + "/z", WalkEntryKind::Directory}};
    std::vector<std::vector<Walked>> runs = {d_run, y_run, z_run};
    std::sort(runs.begin(), runs.end());
    bool found = false;
    do {
        std::vector<Walked> candidate;
        for (const auto& run : runs)
            candidate.insert(candidate.end(), run.begin(), run.end());
        found = found || candidate == tail;
    } while (std::next_permutation(runs.begin(), runs.end()));
    EXPECT_TRUE(found) << ::testing::PrintToString(tail);
}

TEST_F(WorktreeWalkTest, GitdirFiles) {
    using namespace object_db::worktree_walk;
    init_repository("target");
    write_file("link/.git", "gitdir: ../target/.git\r\n");
    write_file("absolute/.git", "gitdir: " + path("target/.git") + "\n");
    write_file("broken/.git", "gitdir: ../nowhere\n");
    write_file("other/.git", "gitdir:../target/.git\n");
    EXPECT_TRUE(std::holds_alternative<LinkFound>(read_gitdir_file(path("link/.git"))));
    EXPECT_TRUE(std::holds_alternative<LinkFound>(read_gitdir_file(path("absolute/.git"))));
    EXPECT_TRUE(std::holds_alternative<NotALink>(read_gitdir_file(path("broken/.git"))));
    EXPECT_TRUE(std::holds_alternative<NotALink>(read_gitdir_file(path("other/.git"))));
    EXPECT_TRUE(std::holds_alternative<NotALink>(read_gitdir_file(path("target/.git"))));
    EXPECT_EQ(join_rel_path("", "a"), "a");
    EXPECT_EQ(join_rel_path("d/e", "a"), "d/e/a");
}

} // namespace
} // namespace tarn::test
