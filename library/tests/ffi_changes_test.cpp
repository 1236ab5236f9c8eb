// The change-list entries against git: a commit against its first parent (a root commit against the empty
// tree) must equal `git diff-tree -r -M --raw`, and the amend list `git diff-index --cached -M --raw HEAD^`.

#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "ffi_test_support.h"

namespace tarn::test {
namespace {

const std::string kEmptyTree = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

std::string change_line(const std::string& status, const std::string& old_mode, const std::string& new_mode,
                        const std::string& oid, const std::string& path, const std::string& old_path = {}) {
    std::string line = fmt::format("{} {} {} {} {}", status, old_mode, new_mode, oid, path);
    if (!old_path.empty())
        line += " <- " + old_path;
    return line;
}

std::vector<std::string> library_lines(const BtChangedFiles& files) {
    std::vector<std::string> lines;
    for (uint64_t i = 0; i < files.files_len; ++i) {
        const BtChangedFile& file = files.files[i];
        EXPECT_EQ(file.old_path != nullptr, file.status == 'R') << file.path;
        lines.push_back(change_line(std::string(1, static_cast<char>(file.status)),
                                    fmt::format("{:06o}", file.old_mode),
                                    fmt::format("{:06o}", file.new_mode), oid_hex(file.oid), file.path,
                                    file.old_path ? file.old_path : ""));
    }
    return lines;
}

// git's raw -z records: ":<old mode> <new mode> <old id> <new id> <status>" NUL path NUL, with two paths
// (old, new) for a rename.
std::vector<std::string> raw_lines(const std::string& output) {
    std::vector<std::string> lines;
    const std::vector<std::string> pieces = split(output, '\0');
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<std::string> fields = split(pieces[i].substr(1), ' ');
        const std::string status = fields[4].substr(0, 1);
        if (status == "R") {
            const std::string& old_path = pieces[++i];
            lines.push_back(change_line(status, fields[0], fields[1], fields[2], pieces[++i], old_path));
        } else {
            lines.push_back(change_line(status, fields[0], fields[1], fields[2], pieces[++i]));
        }
    }
    return lines;
}

class ChangeListTest : public GitFixture {
protected:
    std::string repo;

    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
    }

    void run_script(const std::string& script, const std::string& directory = {}) {
        const ProcessOutput result = run_process({"bash", "-c", "set -e\n" + script},
                                                 directory.empty() ? repo : directory, git_environment());
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    // A root commit, an ordinary one with every kind of change, a merge and a similar-content rename.
    void make_history() {
        run_script(R"(
            printf 'alpha\n' > a.txt
            mkdir -p dir/deep && printf 'bravo\n' > dir/b.txt && printf 'deep\n' > dir/deep/d.txt
            printf '#!/bin/sh\n' > exec.sh
            ln -s a.txt link
            seq 1 40 > numbers.txt
            git add -A && git commit -q -m root
            printf 'alpha changed\n' > a.txt
            git mv dir/b.txt dir/renamed.txt
            printf 'charlie\n' > c.txt
            git rm -q exec.sh
            chmod +x dir/deep/d.txt
            rm link && printf 'file now\n' > link
            git add -A && git commit -q -m changes
            git checkout -q -b side
            printf 'side\n' > side.txt && git add side.txt && git commit -q -m side
            git checkout -q main
            printf 'main\n' > main.txt && git add main.txt && git commit -q -m main
            git merge -q --no-edit side
            seq 1 40 | sed 's/^20$/twenty/' > moved-numbers.txt && git rm -q numbers.txt
            git add -A && git commit -q -m 'move numbers'
            git tag -a -m 'annotated' first HEAD~4
        )");
    }

    std::vector<std::string> revision_changes(const BtOid* from, const std::string& to,
                                              BtResult expected = 0) {
        OpenedRepository opened(repo);
        const BtOid to_oid = oid_from_hex(to);
        BtChangedFiles files{};
        const BtResult code = bt_revision_changes_read(opened.get(), from, &to_oid, &files);
        EXPECT_EQ(code, expected) << last_error();
        if (code != BT_RESULT_SUCCESS)
            return {};
        std::vector<std::string> lines = library_lines(files);
        bt_changed_files_free(&files);
        return lines;
    }

    std::vector<std::string> amend_changes(const std::string& directory = {}) {
        OpenedRepository opened(directory.empty() ? repo : directory);
        BtChangedFiles files{};
        const BtResult code = bt_amend_changes_read(opened.get(), &files);
        EXPECT_EQ(code, BT_RESULT_SUCCESS) << last_error();
        if (code != BT_RESULT_SUCCESS)
            return {};
        std::vector<std::string> lines = library_lines(files);
        bt_changed_files_free(&files);
        return lines;
    }

    std::string rev(const std::string& name) { return trimmed(git(repo, {"rev-parse", name})); }
};

TEST_F(ChangeListTest, EveryCommitAgainstItsFirstParentAgreesWithDiffTree) {
    make_history();
    for (const std::string& line : split(git(repo, {"rev-list", "--all", "--parents"}), '\n')) {
        const std::vector<std::string> ids = split(line, ' ');
        const std::string parent = ids.size() > 1 ? ids[1] : kEmptyTree;
        SCOPED_TRACE(line);
        EXPECT_EQ(revision_changes(nullptr, ids[0]),
                  raw_lines(git(repo, {"diff-tree", "-r", "-M", "--raw", "-z", parent, ids[0]})));
    }
    const std::vector<std::string> moved = revision_changes(nullptr, rev("HEAD"));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].starts_with("R 100644 100644")) << moved[0];
}

TEST_F(ChangeListTest, GivenSidesArePeeledThroughTagsAndCommitsToTrees) {
    make_history();
    const BtOid tag = oid_from_hex(rev("first"));
    EXPECT_EQ(revision_changes(&tag, rev("HEAD^{tree}")),
              raw_lines(git(repo, {"diff-tree", "-r", "-M", "--raw", "-z", "first^{tree}", "HEAD^{tree}"})));
    const BtOid tree = oid_from_hex(rev("HEAD~2^{tree}"));
    EXPECT_EQ(revision_changes(&tree, rev("first")),
              raw_lines(git(repo, {"diff-tree", "-r", "-M", "--raw", "-z", "HEAD~2", "first"})));

    const BtOid blob = oid_from_hex(rev("HEAD:a.txt"));
    OpenedRepository opened(repo);
    const BtOid to = oid_from_hex(rev("HEAD"));
    BtChangedFiles files{};
    EXPECT_EQ(bt_revision_changes_read(opened.get(), &blob, &to, &files), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with(fmt::format("tree diff {} {}", rev("HEAD:a.txt"), rev("HEAD"))));
}

TEST_F(ChangeListTest, MissingCommitIsNotFoundAndKeepsTheLastError) {
    make_history();
    const BtRepoPath invalid{"\xff", "", nullptr};
    BtStatus status{};
    ASSERT_EQ(bt_status(&invalid, 3, nullptr, &status), BT_RESULT_FAILURE);
    revision_changes(nullptr, std::string(40, 'e'), BT_RESULT_NOT_FOUND);
    EXPECT_EQ(last_error(), "invalid untracked mode 3");

    // An object that is not a commit cannot stand for its first parent.
    revision_changes(nullptr, rev("HEAD^{tree}"), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with("get commit " + rev("HEAD^{tree}"))) << last_error();
}

TEST_F(ChangeListTest, ShallowBoundaryIsComparedWithTheEmptyTree) {
    make_history();
    git(root(), {"clone", "-q", "--depth", "1", "file://" + repo, "shallow"});
    const std::string head = trimmed(git(path("shallow"), {"rev-parse", "HEAD"}));
    repo = path("shallow");
    const std::vector<std::string> lines = revision_changes(nullptr, head);
    EXPECT_EQ(lines, raw_lines(git(repo, {"diff-tree", "-r", "--raw", "-z", kEmptyTree, head})));
    EXPECT_FALSE(lines.empty());
}

TEST_F(ChangeListTest, AmendListAgreesWithDiffIndexAgainstTheParent) {
    make_history();
    run_script(R"(
        printf 'staged edit\n' > a.txt
        git mv c.txt c-moved.txt
        printf 'new\n' > new.txt
        git rm -q main.txt
        printf 'unstaged only\n' > side.txt
        git add a.txt new.txt
    )");
    EXPECT_EQ(amend_changes(),
              raw_lines(git(repo, {"diff-index", "--cached", "-M", "--raw", "-z", "HEAD^"})));
}

TEST_F(ChangeListTest, AmendListOnRootOrUnbornHeadAddsEveryIndexEntry) {
    run_script("printf 'one\n' > one.txt && mkdir d && printf 'two\n' > d/two.txt && git add -A");
    const std::vector<std::string> unborn = amend_changes();
    EXPECT_EQ(unborn, raw_lines(git(repo, {"diff-index", "--cached", "-M", "--raw", "-z", kEmptyTree})));
    EXPECT_EQ(unborn.size(), 2u);
    run_script("git commit -q -m root && printf 'three\n' > three.txt && git add three.txt");
    EXPECT_EQ(amend_changes(),
              raw_lines(git(repo, {"diff-index", "--cached", "-M", "--raw", "-z", kEmptyTree})));
}

TEST_F(ChangeListTest, LoopingSymbolicReferencesEndInAnError) {
    make_history();
    write_file("repo/.git/refs/heads/loop-a", "ref: refs/heads/loop-b\n");
    write_file("repo/.git/refs/heads/loop-b", "ref: refs/heads/loop-a\n");
    write_file("repo/.git/HEAD", "ref: refs/heads/loop-a\n");
    OpenedRepository opened(repo);
    BtChangedFiles files{};
    EXPECT_EQ(bt_amend_changes_read(opened.get(), &files), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with("resolve HEAD: symbolic references nest deeper than"));
    EXPECT_EQ(files.files, nullptr);
}

} // namespace
} // namespace tarn::test
