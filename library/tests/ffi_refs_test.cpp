// The reference and HEAD entries against git: in every worktree of a fixture the references equal
// `git for-each-ref` (annotated tags by the object they lead to) and HEAD equals what git says it is.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "GitFixture.h"
#include "bt.h"
#include "ffi_test_support.h"

namespace tarn::test {
namespace {

struct ReferenceLists {
    std::vector<std::pair<std::string, std::string>> direct;   // name, target id
    std::vector<std::pair<std::string, std::string>> symbolic; // name, target name
    std::vector<std::pair<std::string, std::string>> skipped;  // name, reason
    uint64_t fingerprint = 0;
};

class ReferenceEntryTest : public GitFixture {
protected:
    std::string repo;
    BtCommitStore store{};

    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        store = bt_commit_store_new(path("repo/.git").c_str());
    }
    void TearDown() override {
        bt_commit_store_free(&store);
        GitFixture::TearDown();
    }

    void run_script(const std::string& script) {
        const ProcessOutput result =
            run_process({"bash", "-c", "set -e\n" + script}, repo, git_environment());
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    // Branches, both kinds of tag, a remote with its symbolic HEAD, packed and loose references, and two
    // linked worktrees: one on a branch with a reference of its own, one detached.
    void make_repository() {
        run_script(R"(
            printf 'one\n' > a.txt && git add a.txt && git commit -q -m one
            git tag -a -m 'release notes' release
            git tag light
            git branch feature
            git update-ref refs/remotes/origin/main HEAD
            git symbolic-ref refs/remotes/origin/HEAD refs/remotes/origin/main
            git pack-refs --all
            printf 'two\n' > a.txt && git commit -q -a -m two
            git tag -a -m 'loose tag' loose-tag
            git worktree add -q ../wt -b wt-branch
            git -C ../wt update-ref refs/bisect/bad HEAD~1
            git worktree add -q --detach ../wt2 HEAD~1
        )");
    }

    ReferenceLists read_references(const std::string& directory, uint8_t hide_tags) {
        OpenedRepository opened(directory);
        BtReferences refs{};
        ReferenceLists lists;
        const BtResult code = bt_references_read(opened.get(), hide_tags, &store, &refs);
        EXPECT_EQ(code, BT_RESULT_SUCCESS) << last_error();
        if (code != BT_RESULT_SUCCESS)
            return lists;
        EXPECT_EQ(refs.targets_len, refs.name_ends_len);
        EXPECT_EQ(refs.symref_ends_len % 2, 0u);
        const auto* names = reinterpret_cast<const char*>(refs.names);
        uint64_t start = 0;
        for (uint64_t i = 0; i < refs.name_ends_len; ++i) {
            const std::string name(names + start, refs.name_ends[i] - start);
            lists.direct.emplace_back(name, oid_hex(bt_commit_store_get_oid(&store, refs.targets[i])));
            start = refs.name_ends[i];
        }
        EXPECT_EQ(start, refs.names_len);
        const auto* text = reinterpret_cast<const char*>(refs.symref_text);
        start = 0;
        for (uint64_t i = 0; i + 1 < refs.symref_ends_len; i += 2) {
            const std::string name(text + start, refs.symref_ends[i] - start);
            const std::string target(text + refs.symref_ends[i],
                                     refs.symref_ends[i + 1] - refs.symref_ends[i]);
            lists.symbolic.emplace_back(name, target);
            start = refs.symref_ends[i + 1];
        }
        EXPECT_EQ(start, refs.symref_text_len);
        EXPECT_EQ(refs.skipped_ends_len % 2, 0u);
        text = reinterpret_cast<const char*>(refs.skipped_text);
        start = 0;
        for (uint64_t i = 0; i + 1 < refs.skipped_ends_len; i += 2) {
            lists.skipped.emplace_back(
                std::string(text + start, refs.skipped_ends[i] - start),
                std::string(text + refs.skipped_ends[i], refs.skipped_ends[i + 1] - refs.skipped_ends[i]));
            start = refs.skipped_ends[i + 1];
        }
        EXPECT_EQ(start, refs.skipped_text_len);
        lists.fingerprint = refs.fingerprint;
        bt_references_free(&refs);
        return lists;
    }

    // What git lists under refs/, plus HEAD as git resolves one level of it.
    ReferenceLists git_references(const std::string& directory) {
        ReferenceLists lists;
        const ProcessOutput head = git_result(directory, {"symbolic-ref", "-q", "HEAD"});
        if (head.exit_code == 0)
            lists.symbolic.emplace_back("HEAD", trimmed(head.out));
        else
            lists.direct.emplace_back("HEAD", trimmed(git(directory, {"rev-parse", "HEAD"})));
        const std::string listing =
            git(directory, {"for-each-ref", "--format=%(refname) %(symref) %(objectname) %(*objectname)"});
        for (const std::string& line : split(listing, '\n')) {
            const std::vector<std::string> fields = split(line, ' ');
            if (!fields[1].empty())
                lists.symbolic.emplace_back(fields[0], fields[1]);
            else
                lists.direct.emplace_back(fields[0], fields.size() > 3 ? fields[3] : fields[2]);
        }
        return lists;
    }

    // The library's lists without the root references other than HEAD, which for-each-ref does not show.
    static ReferenceLists without_other_root_refs(ReferenceLists lists) {
        const auto other_root = [](const auto& entry) {
            return entry.first != "HEAD" && !entry.first.starts_with("refs/");
        };
        std::erase_if(lists.direct, other_root);
        std::erase_if(lists.symbolic, other_root);
        return lists;
    }

    std::pair<std::string, std::string> read_head(const std::string& git_dir, BtResult expected = 0) {
        BtHead head{};
        const BtResult code = bt_head_read(git_dir.c_str(), &head);
        EXPECT_EQ(code, expected);
        if (code != BT_RESULT_SUCCESS)
            return {};
        std::pair<std::string, std::string> result{oid_hex(head.oid),
                                                   head.symref_target ? head.symref_target : "(null)"};
        bt_head_free(&head);
        return result;
    }
};

TEST_F(ReferenceEntryTest, EveryWorktreeAgreesWithForEachRefAndHead) {
    make_repository();
    for (const std::string& directory : {repo, path("wt"), path("wt2")}) {
        SCOPED_TRACE(directory);
        const ReferenceLists library = without_other_root_refs(read_references(directory, 0));
        const ReferenceLists expected = git_references(directory);
        EXPECT_EQ(library.direct, expected.direct);
        EXPECT_EQ(library.symbolic, expected.symbolic);
    }
    const ReferenceLists main_lists = read_references(repo, 0);
    const ReferenceLists worktree_lists = read_references(path("wt"), 0);
    const auto has = [](const ReferenceLists& lists, const std::string& name) {
        for (const auto& entry : lists.direct)
            if (entry.first == name)
                return true;
        return false;
    };
    EXPECT_TRUE(has(worktree_lists, "refs/bisect/bad"));
    EXPECT_FALSE(has(main_lists, "refs/bisect/bad"));

    // Handles of the store: the same id interned again gives the same handle.
    OpenedRepository opened(repo);
    BtReferences refs{};
    ASSERT_EQ(bt_references_read(opened.get(), 0, &store, &refs), BT_RESULT_SUCCESS);
    for (uint64_t i = 0; i < refs.targets_len; ++i) {
        const BtOid oid = bt_commit_store_get_oid(&store, refs.targets[i]);
        EXPECT_EQ(bt_commit_store_get_handle(&store, &oid), refs.targets[i]);
    }
    bt_references_free(&refs);
}

TEST_F(ReferenceEntryTest, HideTagsLeavesOutEveryNameUnderRefsTags) {
    make_repository();
    git(repo, {"update-ref", "refs/tagsX", "HEAD"});
    const ReferenceLists all = read_references(repo, 0);
    const ReferenceLists hidden = read_references(repo, 1);
    std::vector<std::string> remaining;
    for (const auto& [name, target] : all.direct)
        if (!name.starts_with("refs/tags"))
            remaining.push_back(name);
    std::vector<std::string> names;
    for (const auto& [name, target] : hidden.direct)
        names.push_back(name);
    EXPECT_EQ(names, remaining);
    EXPECT_EQ(hidden.symbolic, all.symbolic);
    EXPECT_EQ(names.size() + 4, all.direct.size()); // release, light, loose-tag and refs/tagsX
    EXPECT_EQ(read_references(repo, 0x81).direct, hidden.direct);
}

TEST_F(ReferenceEntryTest, FingerprintFollowsTheReferencesAndTheFlag) {
    make_repository();
    const uint64_t first = read_references(repo, 0).fingerprint;
    EXPECT_EQ(read_references(repo, 0).fingerprint, first);
    EXPECT_NE(read_references(repo, 1).fingerprint, first);
    git(repo, {"update-ref", "refs/heads/feature", "HEAD"});
    EXPECT_NE(read_references(repo, 0).fingerprint, first);
}

TEST_F(ReferenceEntryTest, UnreadableReferencesNameTheGitDirectory) {
    make_repository();
    write_file("repo/.git/packed-refs", "not a packed-refs line\n");
    OpenedRepository opened(repo);
    BtReferences refs{};
    EXPECT_EQ(bt_references_read(opened.get(), 0, &store, &refs), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with(fmt::format("read references from '{}'", opened.get()->git_dir)))
        << last_error();
    EXPECT_EQ(refs.names, nullptr);
}

// A stray file and an empty one under refs/ are left out and named, with the reason, for the application
// to show; the other references are all there, and the fingerprint notices what is left out.
TEST_F(ReferenceEntryTest, BrokenReferenceFilesAreReportedNotFatal) {
    make_repository();
    const ReferenceLists before = read_references(repo, 0);
    EXPECT_TRUE(before.skipped.empty());
    write_file("repo/.git/refs/heads/notes.txt", "not an id\n");
    write_file("repo/.git/refs/heads/empty", "");
    const ReferenceLists after = read_references(repo, 0);
    EXPECT_EQ(after.direct, before.direct);
    EXPECT_EQ(after.symbolic, before.symbolic);
    EXPECT_EQ(after.skipped,
              (std::vector<std::pair<std::string, std::string>>{
                  {"refs/heads/empty", "is empty"}, {"refs/heads/notes.txt", "holds no object id"}}));
    EXPECT_NE(after.fingerprint, before.fingerprint);
}

// A side branch at a commit object that does not parse (a parent that is no object id, a header cut short
// without its final line feed) or whose file does not decode is left out and named, as a broken reference
// file is: git refuses such a
// commit too ("bad parents", "bad object"), while `git log main` reads on. The other references, their
// committer times and the walk from them are all there.
TEST_F(ReferenceEntryTest, BranchesAtDamagedCommitsAreLeftOutAndNamed) {
    make_repository();
    const ReferenceLists before = read_references(repo, 0);
    const std::string tree = trimmed(git(repo, {"rev-parse", "HEAD^{tree}"}));
    const std::string head = trimmed(git(repo, {"rev-parse", "HEAD"}));
    const std::string signatures = "author A <a@b> 1 +0000\ncommitter A <a@b> 1 +0000";
    const std::pair<std::string, std::string> damaged[] = {
        {"side-bad-parent", "tree " + tree + "\nparent zzzz\n" + signatures + "\n\nm\n"},
        {"side-cut-short", "tree " + tree + "\nparent " + head + "\n" + signatures},
    };
    for (const auto& [branch, content] : damaged) {
        const ProcessOutput written = run_process(
            {"git", "hash-object", "-t", "commit", "--literally", "-w", "--stdin"}, repo, {}, content);
        ASSERT_EQ(written.exit_code, 0) << written.err;
        // git refuses to point a branch at it, so the file is written directly.
        write_file("repo/.git/refs/heads/" + branch, written.out);
    }
    // A commit whose object file no longer decodes (git: "unable to unpack … header").
    const std::string unreadable = trimmed(git(repo, {"commit-tree", "-m", "u", tree}));
    ASSERT_EQ(unreadable.size(), 40u);
    const std::string object_file =
        "repo/.git/objects/" + unreadable.substr(0, 2) + "/" + unreadable.substr(2);
    ASSERT_EQ(::chmod(path(object_file).c_str(), 0644), 0);
    write_file(object_file, "not a deflate stream");
    write_file("repo/.git/refs/heads/side-unreadable", unreadable + "\n");
    EXPECT_NE(git_result(repo, {"rev-parse", "--verify", "-q", "side-bad-parent^{commit}"}).exit_code, 0);
    EXPECT_EQ(git(repo, {"rev-list", "--count", "main"}), "2\n");

    const ReferenceLists after = read_references(repo, 0);
    EXPECT_EQ(after.direct, before.direct);
    EXPECT_EQ(after.skipped, (std::vector<std::pair<std::string, std::string>>{
                                 {"refs/heads/side-bad-parent", "names a commit that does not parse"},
                                 {"refs/heads/side-cut-short", "names a commit that does not parse"},
                                 {"refs/heads/side-unreadable", "names a commit whose object is damaged"}}));
    EXPECT_NE(after.fingerprint, before.fingerprint);

    OpenedRepository opened(repo);
    BtReferences refs{};
    ASSERT_EQ(bt_references_read(opened.get(), 0, &store, &refs), BT_RESULT_SUCCESS);
    BtBuffer times{};
    EXPECT_EQ(bt_committer_times_get(opened.get(), refs.targets, refs.targets_len, &store, &times),
              BT_RESULT_SUCCESS)
        << last_error();
    bt_buffer_free(&times);
    std::vector<BtOid> tips;
    for (uint64_t i = 0; i < refs.targets_len; ++i)
        tips.push_back(bt_commit_store_get_oid(&store, refs.targets[i]));
    bt_references_free(&refs);
    BtCommitIterator start{};
    ASSERT_EQ(bt_commit_iterator_new(opened.get(), tips.data(), tips.size(), 0, 1, &store, nullptr, &start),
              BT_RESULT_SUCCESS)
        << last_error();
    BtCommitBatch batch{};
    BtCommitIterator next{};
    ASSERT_EQ(bt_commit_iterator_fetch(&start, 0, 1, nullptr, 0, &store, nullptr, &batch, &next),
              BT_RESULT_SUCCESS)
        << last_error();
    EXPECT_EQ(batch.starts_len, 2u) << "both commits of main";
    bt_commit_batch_free(&batch);
    bt_commit_iterator_free(&next);
    bt_commit_iterator_free(&start);
}

// Without a commit-graph the commits of the references are read from the pack in one batch: with every
// object in a pack, the damaged commits are still left out and named, and the store then holds each
// reference's commit with git's committer time and parents, so that the walk from the references lists
// what git rev-list --topo-order lists.
TEST_F(ReferenceEntryTest, CommitsOfReferencesInAPackAreReadAsGitReadsThem) {
    make_repository();
    const std::string tree = trimmed(git(repo, {"rev-parse", "HEAD^{tree}"}));
    const std::string head = trimmed(git(repo, {"rev-parse", "HEAD"}));
    const std::string signatures = "author A <a@b> 1 +0000\ncommitter A <a@b> 1 +0000";
    for (const auto& [branch, content] : std::vector<std::pair<std::string, std::string>>{
             {"side-bad-parent", "tree " + tree + "\nparent zzzz\n" + signatures + "\n\nm\n"},
             {"side-cut-short", "tree " + tree + "\nparent " + head + "\n" + signatures}}) {
        const ProcessOutput written = run_process(
            {"git", "hash-object", "-t", "commit", "--literally", "-w", "--stdin"}, repo, {}, content);
        ASSERT_EQ(written.exit_code, 0) << written.err;
        write_file("repo/.git/refs/heads/" + branch, written.out);
    }
    // Every object into one pack as it stands (git's repack refuses the damaged commits).
    run_script(R"(
        find .git/objects -type f -path '*/objects/??/*' | sed 's|.*/objects/||; s|/||' |
            git pack-objects -q .git/objects/pack/pack > /dev/null
        git prune-packed
    )");
    ASSERT_NE(git(repo, {"count-objects", "-v"}).find("count: 0\n"), std::string::npos);
    ASSERT_FALSE(std::filesystem::exists(path("repo/.git/objects/info/commit-graph")));

    const ReferenceLists lists = read_references(repo, 0);
    EXPECT_EQ(lists.skipped, (std::vector<std::pair<std::string, std::string>>{
                                 {"refs/heads/side-bad-parent", "names a commit that does not parse"},
                                 {"refs/heads/side-cut-short", "names a commit that does not parse"}}));

    OpenedRepository opened(repo);
    BtReferences refs{};
    ASSERT_EQ(bt_references_read(opened.get(), 0, &store, &refs), BT_RESULT_SUCCESS) << last_error();
    std::vector<OidHandle> targets(refs.targets, refs.targets + refs.targets_len);
    bt_references_free(&refs);
    BtBuffer times{};
    ASSERT_EQ(bt_committer_times_get(opened.get(), targets.data(), targets.size(), &store, &times),
              BT_RESULT_SUCCESS)
        << last_error();
    ASSERT_EQ(times.len, targets.size());
    std::vector<BtOid> tips;
    std::vector<std::string> tip_names;
    for (size_t i = 0; i < targets.size(); ++i) {
        const BtOid oid = bt_commit_store_get_oid(&store, targets[i]);
        const std::string commit = oid_hex(oid);
        EXPECT_EQ(std::to_string(static_cast<const int64_t*>(times.ptr)[i]) + "\n",
                  git(repo, {"log", "-1", "--format=%ct", commit}))
            << commit;
        tips.push_back(oid);
        tip_names.push_back(commit);
    }
    bt_buffer_free(&times);

    BtCommitIterator start{};
    ASSERT_EQ(bt_commit_iterator_new(opened.get(), tips.data(), tips.size(), 0, 0, &store, nullptr, &start),
              BT_RESULT_SUCCESS)
        << last_error();
    BtCommitBatch batch{};
    BtCommitIterator next{};
    ASSERT_EQ(bt_commit_iterator_fetch(&start, 0, 1, nullptr, 0, &store, nullptr, &batch, &next),
              BT_RESULT_SUCCESS)
        << last_error();
    std::string walked;
    for (uint64_t i = 0; i < batch.starts_len; ++i)
        walked += oid_hex(bt_commit_store_get_oid(&store, batch.entries[batch.starts[i]])) + "\n";
    bt_commit_batch_free(&batch);
    bt_commit_iterator_free(&next);
    bt_commit_iterator_free(&start);
    std::vector<std::string> rev_list = {"rev-list", "--topo-order"};
    rev_list.insert(rev_list.end(), tip_names.begin(), tip_names.end());
    EXPECT_EQ(walked, git(repo, rev_list));
}

TEST_F(ReferenceEntryTest, HeadOfEachGitDirectory) {
    make_repository();
    const std::string zero(40, '0');
    EXPECT_EQ(read_head(path("repo/.git")), std::make_pair(zero, std::string("refs/heads/main")));
    // Linked worktrees: their own HEAD, with the common directory found through "commondir".
    EXPECT_EQ(read_head(path("repo/.git/worktrees/wt")),
              std::make_pair(zero, std::string("refs/heads/wt-branch")));
    EXPECT_EQ(read_head(path("repo/.git/worktrees/wt2")),
              std::make_pair(trimmed(git(path("wt2"), {"rev-parse", "HEAD"})), std::string("(null)")));

    const std::string unborn = init_repository("unborn");
    EXPECT_EQ(read_head(unborn + "/.git"), std::make_pair(zero, std::string("refs/heads/main")));
}

TEST_F(ReferenceEntryTest, HeadFailuresNameTheDirectory) {
    read_head("/nonexistent/\xff", BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with("create str from git_dir_path ptr")) << last_error();

    read_head(path("missing"), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with(fmt::format("read head in '{}': ", path("missing"))))
        << last_error();

    write_file("repo/.git/HEAD", "0123\n");
    read_head(path("repo/.git"), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with(fmt::format("read head in '{}': parse ref", path("repo/.git"))))
        << last_error();
}

} // namespace
} // namespace tarn::test
