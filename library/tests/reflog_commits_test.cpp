/*
 * Checks which commit ids the reflogs of a repository yield when it is opened from its main
 * directory or from a linked worktree. One test drives the git command and takes git's own reflog
 * output as the expected answer; the reftable test writes its tables by hand, with ids of one
 * repeated digit, so that a result shrinks to a short string. Both pin the same rule: HEAD logs of
 * all worktrees count, other logs count while their reference exists, and bisect logs count for
 * their own worktree only. The rest covers an unreadable log and the listing of worktree
 * directories.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "ReftableWriter.h"
#include "object_db/discover.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/reflog/reflog.h"
#include "object_db/worktree_dirs.h"

namespace {

namespace fs = std::filesystem;
namespace rt = tarn::test::reftable;
using object_db::refs_db::reflog::collect_reflog_commits;

// Forty equal digits make a full id that can be recognised by its first digit; '0' gives the zero
// id.
std::string hex(char digit) {
    return std::string(40, digit);
}

// Order and duplicates are lost here, so a comparison through this helper says only which ids were
// found.
std::set<std::string> as_set(const std::vector<ObjectId>& ids) {
    std::set<std::string> result;
    for (const auto& id : ids)
        result.insert(id.to_hex());
    return result;
}

std::set<std::string> lines(const std::string& text) {
    std::set<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty())
            result.insert(line);
    return result;
}

class ReflogCommits : public tarn::test::GitFixture {
protected:
    // The object database has to open first, and its error is passed on unchanged, so a failed
    // result can come from either step.
    Result<std::vector<ObjectId>> collect(const RepoPath& paths) {
        auto db = object_db::open_object_db(paths);
        if (!db)
            return std::unexpected(std::move(db).error());
        Inflater inflater;
        return collect_reflog_commits(paths, *db, inflater);
    }
    RepoPath paths_of(const std::string& directory) {
        const auto found = object_db::discover_repository(directory);
        EXPECT_TRUE(found) << found.error().to_string();
        return RepoPath{found->work_dir, found->git_dir, found->worktree_git_dir};
    }
    // %H prints the id that each entry moved the reference to, so the old ids of the entries are
    // not part of the expected set.
    std::set<std::string> reflog(const std::string& directory, const std::string& ref) {
        return lines(git(directory, {"reflog", "show", "--format=%H", ref}));
    }
};

TEST_F(ReflogCommits, FilesBackendAgreesWithGitsReflogs) {
    const std::string repo = init_repository();
    commit_file("repo", "a", "1", "first");
    git(repo, {"checkout", "--quiet", "-b", "doomed"});
    // The branch and its own log are deleted below, which leaves HEAD's log as the record of this
    // commit.
    const std::string only_on_doomed = commit_file("repo", "a", "2", "on a branch deleted later");
    git(repo, {"checkout", "--quiet", "main"});
    commit_file("repo", "a", "3", "second");
    git(repo, {"branch", "-D", "doomed"});
    // Amending replaces the branch tip, so the replaced commit is named by the logs but no longer
    // by the branch.
    git(repo, {"commit", "--quiet", "--amend", "-m", "second, amended"});
    // Stash needs a changed tracked file; without one it would create neither refs/stash nor its
    // log.
    write_file(repo + "/a", "dirty");
    git(repo, {"stash", "--quiet"});
    // Commits made without moving any HEAD, so that only the bisect logs name them.
    const auto loose_commit = [&](const std::string& directory, const std::string& message) {
        std::string id = git(directory, {"commit-tree", "HEAD^{tree}", "-m", message});
        // git ends its output with a newline, which must go before the id is passed to update-ref
        // or compared with to_hex().
        id.pop_back();
        return id;
    };
    const std::string main_bisect = loose_commit(repo, "main bisect");
    // By default git writes no log for a reference under refs/bisect, so the log has to be asked
    // for.
    git(repo, {"update-ref", "-m", "bisect", "--create-reflog", "refs/bisect/main-side", main_bisect});
    git(repo, {"worktree", "add", "--quiet", "-b", "side", root() + "/wt"});
    commit_file("wt", "b", "1", "in the worktree");
    const std::string worktree_bisect = loose_commit(path("wt"), "worktree bisect");
    git(path("wt"), {"update-ref", "-m", "bisect", "--create-reflog", "refs/bisect/bad", worktree_bisect});
    // With a detached HEAD no branch log records the next commit; it can be found only through the
    // HEAD log of wt2.
    git(repo, {"worktree", "add", "--quiet", "--detach", root() + "/wt2", "HEAD~1"});
    commit_file("wt2", "c", "1", "detached work");

    // A log left behind for a reference that no longer exists, and a lock file, count for nothing.
    const std::string ghost = hex('6');
    write_file(repo + "/.git/logs/refs/heads/ghost",
               hex('0') + " " + ghost + " A <a@b> 1700000000 +0000\tbranch: Created\n");
    write_file(repo + "/.git/logs/refs/heads/main.lock",
               hex('0') + " " + hex('7') + " A <a@b> 1700000000 +0000\tlocked\n");

    // The HEAD logs of the main directory and of both worktrees are expected whichever directory
    // is opened.
    const auto heads = [&] {
        std::set<std::string> all = reflog(repo, "HEAD");
        for (const char* worktree : {"wt", "wt2"})
            all.merge(reflog(path(worktree), "HEAD"));
        return all;
    };
    for (const std::string& opened : {repo, path("wt")}) {
        std::set<std::string> expected = heads();
        const std::string refs = git(opened, {"for-each-ref", "--format=%(refname)"});
        // A reference may have no log; git answers that with a non-zero exit code, which is a
        // normal answer here and not a failure.
        for (const std::string& ref : lines(refs))
            if (git_result(opened, {"reflog", "exists", ref}).exit_code == 0)
                expected.merge(reflog(opened, ref));
        // The zero id stands for "no object", so it must not be reported even where a log holds it
        // as a new value.
        expected.erase(hex('0'));

        const auto collected = collect(paths_of(opened));
        ASSERT_TRUE(collected) << collected.error().to_string();
        EXPECT_EQ(as_set(*collected), expected) << opened;
        EXPECT_FALSE(as_set(*collected).contains(ghost));
        EXPECT_FALSE(as_set(*collected).contains(hex('7')));
        EXPECT_TRUE(as_set(*collected).contains(only_on_doomed)) << "it is still in HEAD's log";
    }

    // Per-worktree logs count for their own worktree only.
    const auto from_main = as_set(collect(paths_of(repo)).value());
    const auto from_wt = as_set(collect(paths_of(path("wt"))).value());
    EXPECT_TRUE(from_main.contains(main_bisect));
    EXPECT_FALSE(from_main.contains(worktree_bisect));
    EXPECT_TRUE(from_wt.contains(worktree_bisect));
    EXPECT_FALSE(from_wt.contains(main_bisect));
}

TEST_F(ReflogCommits, UnreadableLogIsAnError) {
    const std::string repo = init_repository();
    commit_file("repo", "a", "1", "first");
    fs::remove(repo + "/.git/logs/HEAD");
    // A symlink to itself fails to open with a loop error. That is not the same as a missing file,
    // which would count as an empty log, and it fails for root too, unlike a file without read
    // permission.
    fs::create_symlink(repo + "/.git/logs/HEAD", repo + "/.git/logs/HEAD");
    const auto collected = collect(paths_of(repo));
    ASSERT_FALSE(collected);
    EXPECT_EQ(collected.error().messages().front(), "read reflog '" + repo + "/.git/logs/HEAD'");
}

// The default old digit gives the zero id, which marks the entry as the creation of the reference.
rt::Log update(const std::string& name, uint64_t index, char new_digit, char old_digit = '0') {
    rt::Log log;
    log.name = name;
    log.update_index = index;
    log.old_id = hex(old_digit);
    log.new_id = hex(new_digit);
    return log;
}

// A deletion entry hides the entry with the same name and update index in an older table; it needs
// no ids of its own.
rt::Log deletion(const std::string& name, uint64_t index) {
    rt::Log log;
    log.name = name;
    log.update_index = index;
    log.deletion = true;
    return log;
}

// For the main directory the stacks give 1 and 2 from the common HEAD, 1 from main, 9 from the
// common bisect log, and a and c from the worktree HEADs, which sorts to 129ac. Opened from wt1, b
// takes the place of 9. The f in the bisect log of wt2 appears in neither result.
TEST_F(ReflogCommits, ReftableBackend) {
    const std::string git_dir = path("repo.git");
    const std::string wt1 = git_dir + "/worktrees/wt1";
    const std::string wt2 = git_dir + "/worktrees/wt2";
    // Common stack: HEAD and main logs, a log of a reference that is gone, a common bisect log; the newer
    // table deletes one main entry and repeats another.
    rt::write_stack(
        git_dir + "/reftable",
        {{"t1.ref",
          rt::write_table({rt::ref_symbolic("HEAD", "refs/heads/main"),
                           rt::ref_id("refs/heads/main", hex('2')), rt::ref_id("refs/bisect/x", hex('9'))},
                          {update("HEAD", 1, '1'), update("HEAD", 2, '2', '1'),
                           update("refs/heads/main", 1, '1'), update("refs/heads/main", 2, 'd'),
                           update("refs/heads/gone", 1, 'e'), update("refs/bisect/x", 1, '9'),
                           update("refs/heads/main", 3, '0', '2')})},
         {"t2.ref", rt::write_table({}, {deletion("refs/heads/main", 2), update("refs/heads/main", 1, '1')},
                                    {.min_update_index = 2, .max_update_index = 2})}});
    rt::write_stack(
        wt1 + "/reftable",
        {{"t.ref", rt::write_table({rt::ref_id("HEAD", hex('a')), rt::ref_id("refs/bisect/bad", hex('b'))},
                                   {update("HEAD", 1, 'a'), update("refs/bisect/bad", 1, 'b')})}});
    rt::write_stack(
        wt2 + "/reftable",
        {{"t.ref", rt::write_table({rt::ref_id("HEAD", hex('c')), rt::ref_id("refs/bisect/bad", hex('f'))},
                                   {update("HEAD", 1, 'c'), update("refs/bisect/bad", 1, 'f')})}});
    // A plain file among the worktree directories must be passed over and must not make the
    // collection fail.
    write_file(git_dir + "/worktrees/not-a-directory", "x");

    // The made-up ids name no objects in this database, yet they are expected back, so an id is
    // reported without its object having to exist.
    const ObjectDb db;
    Inflater inflater;
    const auto collect_from = [&](const RepoPath& paths) {
        const auto ids = collect_reflog_commits(paths, db, inflater);
        EXPECT_TRUE(ids) << ids.error().to_string();
        // Keeps one character per returned id, so duplicates would show: 1 stands in several logs
        // but may appear only once in the string.
        std::string digits;
        for (const auto& id : ids ? *ids : std::vector<ObjectId>{})
            digits.push_back(id.to_hex()[0]);
        std::sort(digits.begin(), digits.end());
        return digits;
    };
    // HEAD logs of all three stacks, main's remaining entries, the common bisect log; not the gone
    // reference, not the deleted entry d, not the zero id.
    EXPECT_EQ(collect_from(RepoPath{path("main"), git_dir, std::nullopt}), "129ac");
    // From wt1: its own bisect log instead of the common one.
    EXPECT_EQ(collect_from(RepoPath{path("wt1"), git_dir, wt1}), "12abc");
    EXPECT_EQ(collect_from(RepoPath{path("wt1"), git_dir, wt1 + "/"}), "12abc")
        << "paths compared by components";

    // The broken stack belongs to another worktree than the opened one. Its HEAD log counts all
    // the same, so the whole call has to fail and not return a partial result.
    fs::remove(wt2 + "/reftable/tables.list");
    EXPECT_FALSE(collect_reflog_commits(RepoPath{path("main"), git_dir, std::nullopt}, db, inflater));
}

TEST_F(ReflogCommits, WorktreeDirectories) {
    const auto none = object_db::list_worktree_dirs(path("no-repo"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    fs::create_directories(path("g/worktrees/a"));
    fs::create_directories(path("elsewhere"));
    // A link to a directory counts as a worktree directory and is listed under the path of the
    // link, not of its target.
    fs::create_directory_symlink(path("elsewhere"), path("g/worktrees/linked"));
    write_file("g/worktrees/file", "x");
    auto dirs = object_db::list_worktree_dirs(path("g"));
    ASSERT_TRUE(dirs) << dirs.error().to_string();
    // Directory iteration has no fixed order, so the list is sorted before it is compared.
    std::sort(dirs->begin(), dirs->end());
    EXPECT_EQ(*dirs, (std::vector<std::string>{path("g/worktrees/a"), path("g/worktrees/linked")}));
    // A worktrees path that exists but is a file is an error, while a missing one means that there
    // are no worktrees.
    write_file("h/worktrees", "a file");
    const auto failed = object_db::list_worktree_dirs(path("h"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().messages().front(), "read dir '" + path("h/worktrees") + "'");
}

} // namespace
