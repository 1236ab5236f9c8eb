// A repository with one damaged part still reads as git reads it: the readers go around the damage
// instead of failing every answer.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "ReadEveryEntry.h"
#include "bt.h"
#include "bt_commit_test_support.h"

namespace tarn::test {
namespace {

class DamagedRepositoryTest : public GitFixture {
protected:
    std::string repo;
    std::string tag;
    std::string blob;

    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        commit_file(repo, "a.txt", "a\n", "one");
        commit_file(repo, "a.txt", "b\n", "two");
        git(repo, {"tag", "-a", "-m", "release", "v1"});
        commit_file(repo, "a.txt", "c\n", "three");
        git(repo, {"commit-graph", "write", "--reachable"});
        tag = git(repo, {"rev-parse", "v1"}).substr(0, 40);
        blob = git(repo, {"rev-parse", "HEAD:a.txt"}).substr(0, 40);
    }
};

// Each damage, then what git still reads: every entry answers as if the damage were not there, except
// for the damaged part itself.
TEST_F(DamagedRepositoryTest, ReadersGoAroundTheDamage) {
    const std::string graph = "repo/.git/objects/info/commit-graph";
    const std::string graph_bytes = read_file(graph);
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::function<void()> repair;
    };
    const std::vector<Case> cases = {
        {"a truncated commit-graph",
         [&] { write_file(graph, graph_bytes.substr(0, graph_bytes.size() / 2)); },
         [&] { write_file(graph, graph_bytes); }},
        {"a commit-graph cut to its header", [&] { write_file(graph, graph_bytes.substr(0, 8)); },
         [&] { write_file(graph, graph_bytes); }},
        {"a branch naming a missing object",
         [&] { write_file("repo/.git/refs/heads/lost", std::string(40, 'e') + "\n"); },
         [&] { std::filesystem::remove(path("repo/.git/refs/heads/lost")); }},
    };
    // An object written as given, without git's checks, and a reference to it.
    auto plant = [&](const std::string& type, const std::string& content, const std::string& ref) {
        const ProcessOutput written = run_process(
            {"git", "hash-object", "-t", type, "-w", "--literally", "--stdin"}, repo, {}, content);
        ASSERT_EQ(written.exit_code, 0) << written.err;
        write_file("repo/.git/" + ref,
                   written.out); // git itself refuses to point a reference at such objects
    };
    const std::string head = git(repo, {"rev-parse", "HEAD"}).substr(0, 40);
    auto drop = [&](const std::string& ref) { std::filesystem::remove(path("repo/.git/" + ref)); };
    const std::vector<Case> objects = {
        {"a tag whose target is missing",
         [&] {
             plant("tag",
                   "object " + std::string(40, 'e') +
                       "\ntype commit\ntag lost\ntagger A <a@b> 1 +0000\n\nm\n",
                   "refs/tags/lost");
         },
         [&] { drop("refs/tags/lost"); }},
        {"a tag with a bad header", [&] { plant("tag", "garbage\n", "refs/tags/garbage"); },
         [&] { drop("refs/tags/garbage"); }},
        {"a commit with a bad header",
         [&] { plant("commit", "tree nonsense\nparent " + head + "\n\nm\n", "refs/heads/bad"); },
         [&] { drop("refs/heads/bad"); }},
    };
    std::vector<Case> all = cases;
    all.insert(all.end(), objects.begin(), objects.end());
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        c.damage();
        EXPECT_EQ(git(repo, {"rev-list", "--count", "main"}), "3\n") << "git reads around it";
        EXPECT_EQ(read_every_entry(repo, tag, blob), std::vector<std::string>{});
        c.repair();
    }
}

// Each kind of damage that stops the readers names the damaged file (or object) and what is wrong with it,
// in a "damaged file '<path>'" or "damaged object <id>" layer of the error text, which the application
// tells apart from a fault of its own.
TEST_F(DamagedRepositoryTest, FailuresNameTheDamagedFile) {
    const std::string git_dir = path("repo/.git");
    std::filesystem::remove(path("repo/.git/objects/info/commit-graph"));
    struct Case {
        const char* name;
        std::function<void()> damage;
        // The layer that names the damage and what is wrong, as the failures must show them.
        std::function<std::string()> named;
    };
    const std::vector<Case> cases = {
        {"a FIFO as config",
         [&] {
             std::filesystem::remove(git_dir + "/config");
             ASSERT_EQ(::mkfifo((git_dir + "/config").c_str(), 0644), 0);
         },
         [&] { return "damaged file '" + git_dir + "/config': not a regular file"; }},
        {"alternates that are no text",
         [&] { write_file("repo/.git/objects/info/alternates", "\xff\xfe\n"); },
         [&] { return "damaged file '" + git_dir + "/objects/info/alternates': invalid utf-8 sequence"; }},
        {"a FIFO as alternates",
         [&] { ASSERT_EQ(::mkfifo((git_dir + "/objects/info/alternates").c_str(), 0644), 0); },
         [&] { return "damaged file '" + git_dir + "/objects/info/alternates': not a regular file"; }},
        {"a packed-refs file with a bad line", [&] { write_file("repo/.git/packed-refs", "garbage\n"); },
         [&] {
             return "damaged file '" + git_dir + "/packed-refs': unexpected line in packed-refs: 'garbage'";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = "copy-" + std::to_string(&c - cases.data());
        ASSERT_EQ(run_process({"cp", "-a", repo, path(copy)}, path(""), {}).exit_code, 0);
        c.damage();
        const std::vector<std::string> failures = read_every_entry(repo, tag, blob);
        ASSERT_FALSE(failures.empty());
        for (const std::string& failure : failures)
            EXPECT_NE(failure.find(c.named()), std::string::npos) << failure;
        std::filesystem::remove_all(path("repo"));
        std::filesystem::rename(path(copy), path("repo"));
    }
}

// A commit of the history that does not parse ends the history there, as git's own log ends there: every
// reader answers for the commits above it, and the commit walk lists it only as a parent.
TEST_F(DamagedRepositoryTest, ACommitOfTheHistoryThatDoesNotParseEndsItThere) {
    std::filesystem::remove(path("repo/.git/objects/info/commit-graph"));
    const std::string tree = git(repo, {"rev-parse", "HEAD^{tree}"}).substr(0, 40);
    const ProcessOutput written = run_process(
        {"git", "hash-object", "-t", "commit", "-w", "--literally", "--stdin"}, repo, {},
        "tree " + tree + "\nparent zzzz\nauthor A <a@b> 1 +0000\ncommitter A <a@b> 1 +0000\n\nm\n");
    ASSERT_EQ(written.exit_code, 0) << written.err;
    const std::string bad_commit = written.out.substr(0, 40);
    const ProcessOutput child =
        run_process({"git", "commit-tree", "-p", bad_commit, "-m", "child", tree}, repo, git_environment());
    ASSERT_EQ(child.exit_code, 0) << child.err;
    write_file("repo/.git/refs/heads/main", child.out);
    EXPECT_NE(git_result(repo, {"rev-list", "main"}).exit_code, 0) << "git stops there too";

    EXPECT_EQ(read_every_entry(repo, tag, blob), std::vector<std::string>{});
    BtRepoPath paths{};
    ASSERT_EQ(bt_repository_open(repo.c_str(), &paths), BT_RESULT_SUCCESS);
    BtCommitStore store = bt_commit_store_new(paths.git_dir);
    const BtOid tip = oid_from_hex(child.out.substr(0, 40));
    BtCommitIterator iterator{};
    ASSERT_EQ(bt_commit_iterator_new(&paths, &tip, 1, 0, 1, &store, nullptr, &iterator), BT_RESULT_SUCCESS);
    BtCommitBatch batch{};
    BtCommitIterator next{};
    ASSERT_EQ(bt_commit_iterator_fetch(&iterator, 0, 1, nullptr, 0, &store, nullptr, &batch, &next),
              BT_RESULT_SUCCESS);
    const std::vector<BatchCommit> commits = batch_commits(batch, store);
    ASSERT_EQ(commits.size(), 1u) << "the child alone";
    EXPECT_EQ(commits.front().parents, std::vector<std::string>{bad_commit}) << "the history stops there";
    bt_commit_batch_free(&batch);
    bt_commit_iterator_free(&next);
    bt_commit_iterator_free(&iterator);
    bt_commit_store_free(&store);
    bt_repo_path_free(&paths);
}

} // namespace
} // namespace tarn::test
