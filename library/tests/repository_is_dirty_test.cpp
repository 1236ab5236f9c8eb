// The dirty check's C entry: arguments, cancellation and the answers the scenario table does not reach.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "GitFixture.h"
#include "bt.h"
#include "tree_fixture.h"
#include "unique_fd.h"

namespace tarn::test {
namespace {

class RepositoryIsDirtyTest : public GitFixture {
protected:
    std::string repo;
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        commit_file(repo, "a.txt", "a\n", "base");
    }
    BtResult is_dirty(uint8_t& dirty, BtCancellationToken* token = nullptr) {
        BtRepoPath path{};
        EXPECT_EQ(bt_repository_open(repo.c_str(), &path), BT_RESULT_SUCCESS);
        const BtResult code = bt_repository_is_dirty(&path, token, &dirty);
        bt_repo_path_free(&path);
        return code;
    }
    std::string last_error() {
        uint8_t buffer[1024];
        const int64_t length = bt_last_error_message(buffer, sizeof buffer);
        return length > 0 ? std::string(reinterpret_cast<char*>(buffer), size_t(length)) : std::string();
    }
};

TEST_F(RepositoryIsDirtyTest, CancelledTokenStopsTheCheckButNotTheConflictScan) {
    BtCancellationToken token = bt_cancellation_token_new();
    bt_cancellation_token_cancel(&token);
    uint8_t dirty = 7;
    EXPECT_EQ(is_dirty(dirty, &token), BT_RESULT_CANCELED);
    EXPECT_EQ(dirty, 7);
    EXPECT_NE(last_error().find("canceled"), std::string::npos);

    const std::string id = without_newline(git(repo, {"rev-parse", "HEAD:a.txt"}));
    git(repo, {"update-index", "--force-remove", "a.txt"});
    run_process({"git", "update-index", "--index-info"}, repo, git_environment(),
                "100644 " + id + " 1\ta.txt\n100644 " + id + " 3\ta.txt\n");
    EXPECT_EQ(is_dirty(dirty, &token), BT_RESULT_SUCCESS);
    EXPECT_EQ(dirty, 1);
    bt_cancellation_token_free(&token);
}

TEST_F(RepositoryIsDirtyTest, UnsupportedUnlessAnotherChangeDecides) {
    git(repo, {"config", "filter.custom.clean", "cat"});
    write_file("repo/.gitattributes", "*.dat filter=custom\n");
    commit_file(repo, "x.dat", "one\n", "filtered");
    write_file("repo/x.dat", "two\n");
    uint8_t dirty = 7;
    EXPECT_EQ(is_dirty(dirty), BT_RESULT_UNSUPPORTED);
    EXPECT_EQ(last_error(), "is dirty: worktree changes: unsupported");
    write_file("repo/a.txt", "edited and longer\n");
    EXPECT_EQ(is_dirty(dirty), BT_RESULT_SUCCESS);
    EXPECT_EQ(dirty, 1);
}

TEST_F(RepositoryIsDirtyTest, FailuresBeforeTheChecksHaveNoDirtyContext) {
    write_file("repo/.git/index", "garbage");
    uint8_t dirty = 7;
    EXPECT_EQ(is_dirty(dirty), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with("open index: ")) << last_error();
    EXPECT_EQ(dirty, 7);
}

// A submodule is looked at as a repository of its own, which can take far longer than the rest of the
// check: it is opened only when nothing before it decided.
TEST_F(RepositoryIsDirtyTest, ASubmoduleIsOpenedOnlyWhenNothingElseDecided) {
    const std::string sub = init_repository("repo/sub");
    commit_file(sub, "s.txt", "s\n", "sub");
    git(repo, {"add", "sub"});
    git(repo, {"commit", "-q", "-m", "with sub"});
    struct Case {
        std::string name;
        std::function<void()> change;
        uint8_t dirty;
        bool submodule_opened;
    };
    const std::vector<Case> cases = {
        {"clean", [] {}, 0, true},
        {"changed tracked file", [&] { write_file("repo/a.txt", "changed\n"); }, 1, false},
        {"staged change",
         [&] {
             git(repo, {"add", "a.txt"});
         },
         1, false},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        scenario.change();
        const UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        ASSERT_GE(watch.get(), 0);
        ASSERT_GE(inotify_add_watch(watch.get(), (sub + "/.git").c_str(), IN_OPEN), 0);
        uint8_t dirty = 7;
        ASSERT_EQ(is_dirty(dirty), BT_RESULT_SUCCESS) << last_error();
        EXPECT_EQ(dirty, scenario.dirty);
        alignas(inotify_event) char events[4096];
        EXPECT_EQ(::read(watch.get(), events, sizeof events) > 0, scenario.submodule_opened);
    }
}

TEST_F(RepositoryIsDirtyTest, IndexCutShortAfterManyEntries) {
    for (int i = 0; i < 400; ++i)
        write_file("repo/d" + std::to_string(i / 40) + "/f" + std::to_string(i) + ".txt", "x\n");
    git(repo, {"add", "-A"});
    const std::string index = read_file("repo/.git/index");
    // Entries enough for the reader to hand several batches on before it finds the file cut short.
    write_file("repo/.git/index", index.substr(0, index.size() * 3 / 4));
    uint8_t dirty = 7;
    EXPECT_EQ(is_dirty(dirty), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with("open index: ")) << last_error();
    EXPECT_EQ(dirty, 7);
}

// The search hands batches of entries to the pool as the index is read, and splits those that start near
// its end (with an index this small, all of them): whichever of many files alone is gone, the tree is
// dirty.
TEST_F(RepositoryIsDirtyTest, EachOfManyFilesAloneMakesTheTreeDirty) {
    std::vector<std::string> files;
    for (int i = 0; i < 400; ++i)
        files.push_back("d" + std::to_string(i / 40) + "/f" + std::to_string(i) + ".txt");
    for (const std::string& file : files)
        write_file("repo/" + file, file + "\n");
    git(repo, {"add", "-A"});
    git(repo, {"commit", "-q", "-m", "many"});
    uint8_t dirty = 7;
    ASSERT_EQ(is_dirty(dirty), BT_RESULT_SUCCESS) << last_error();
    ASSERT_EQ(dirty, 0);
    for (const std::string& file : files) {
        std::filesystem::remove(path("repo/" + file));
        ASSERT_EQ(is_dirty(dirty), BT_RESULT_SUCCESS) << last_error();
        EXPECT_EQ(dirty, 1) << file;
        write_file("repo/" + file, file + "\n");
    }
    ASSERT_EQ(is_dirty(dirty), BT_RESULT_SUCCESS) << last_error();
    EXPECT_EQ(dirty, 0);
}

// The dirty check looks at the files of the index's first entries while the rest of the index is still
// read, before the index's time (which makes entries racily clean) and the configuration are known, and
// compares them once those are: a change anywhere in an index of many entries, found by stat data or only
// by content, against `git status` run afterwards without writing the index.
struct ManyFilesCase {
    std::string name;
    std::string script; // run by bash in the repository after the commit of the many files
};

void PrintTo(const ManyFilesCase& scenario, std::ostream* os) {
    *os << scenario.name;
}

class RepositoryIsDirtyManyFilesTest : public RepositoryIsDirtyTest,
                                       public ::testing::WithParamInterface<ManyFilesCase> {};

TEST_P(RepositoryIsDirtyManyFilesTest, MatchesGit) {
    const ProcessOutput made =
        run_process({"bash", "-euo", "pipefail", "-c",
                     "printf '*.log\\n' > .gitignore; for d in $(seq -w 1 12); do mkdir -p many/d$d; "
                     "for f in $(seq -w 1 25); do echo $d$f > many/d$d/f$f.txt; done; done; "
                     "git add -A; git commit -q -m many\n" +
                         GetParam().script},
                    repo, git_environment());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    uint8_t dirty = 7;
    ASSERT_EQ(is_dirty(dirty), BT_RESULT_SUCCESS) << last_error();
    const bool git_dirty =
        !git(repo, {"--no-optional-locks", "status", "--porcelain=v2", "--untracked-files=no"}).empty();
    EXPECT_EQ(dirty, git_dirty ? 1 : 0);
}

// Rewrites a file in the second the index records it, with other content of the same size: its stat data
// then match the index's entry, which cannot tell it unchanged, and only its content shows the change.
std::string racy_rewrite(const std::string& file, const std::string& recorded, const std::string& now) {
    return "printf '" + recorded + "' > " + file + "; git update-index " + file + "; printf '" + now +
           "' > " + file + "\n";
}

// Every tracked file and the index get one modification time, as right after a checkout: every entry is
// racily clean and compared by content.
const std::string kAsAfterCheckout =
    "stamp=$(( $(date +%s) - 100 )); git ls-files -z | xargs -0 touch -h -d "
    "@$stamp; git update-index -q --really-refresh; touch -d @$stamp .git/index\n";

// The index lists .gitignore, a.txt, then many/d01/f01.txt to many/d12/f25.txt, the last entry.
const ManyFilesCase kManyFilesCases[] = {
    {"Clean", "true"},
    {"FirstEntryChanged", "echo '*.loX' > .gitignore; touch -d @0 .gitignore"},
    {"FirstBatchChangedSameSize", "sleep 1; echo 0x03 > many/d01/f03.txt"},
    {"LastEntryChangedSameSize", "sleep 1; echo 12x5 > many/d12/f25.txt"},
    {"LastEntryDeleted", "rm many/d12/f25.txt"},
    {"LastEntryStaged", "echo more >> many/d12/f25.txt; git add many/d12/f25.txt"},
    {"RacyInFirstBatch", racy_rewrite("a.txt", "a\\n", "b\\n")},
    {"RacyLastEntry", racy_rewrite("many/d12/f25.txt", "1225\\n", "12x5\\n")},
    {"AsAfterCheckoutClean", kAsAfterCheckout},
    {"AsAfterCheckoutFirstEntryChanged",
     kAsAfterCheckout + "echo '*.loX' > .gitignore; touch -d @$stamp .gitignore"},
    {"AsAfterCheckoutLastEntryChanged", kAsAfterCheckout + "echo 12x5 > many/d12/f25.txt; touch -d @$stamp "
                                                           "many/d12/f25.txt"},
    {"ExecutableBitWithoutFilemode", "git config core.filemode false; chmod +x many/d01/f01.txt a.txt"},
    {"ExecutableBitWithFilemode", "chmod +x many/d12/f25.txt"},
    {"IndexVersion4Clean", "git update-index --index-version 4"},
    {"IndexVersion4LastEntryChanged", "git update-index --index-version 4; sleep 1; echo 12x5 > "
                                      "many/d12/f25.txt"},
    {"SplitIndexClean", "git update-index --split-index"},
    {"SplitIndexLastEntryChanged", "git update-index --split-index; echo more >> many/d12/f25.txt"},
    {"SplitIndexReplacedEntryChanged",
     "git config splitIndex.maxPercentChange 100; git update-index "
     "--split-index; echo more >> a.txt; git add a.txt; git commit -q -m a; "
     "sleep 1; echo 1x01 > many/d01/f01.txt"},
};

INSTANTIATE_TEST_SUITE_P(Table, RepositoryIsDirtyManyFilesTest, ::testing::ValuesIn(kManyFilesCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarn::test
