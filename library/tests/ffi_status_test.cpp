// The status entries against git: both lists, untracked and ignored paths and conflicts, written in the
// fields git's porcelain v2 records show, must equal `git status --porcelain=v2 -z`.

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "ffi_test_support.h"

namespace tarn::test {
namespace {

// One status result in a comparable form: one line per entry.
struct StatusLines {
    // Equality compares the lists element by element, so the order of entries counts as well as
    // their content.
    std::vector<std::string> staged;
    // Holds tracked changes first, then untracked paths, then ignored ones.
    std::vector<std::string> unstaged;
    std::vector<std::string> conflicts;
    bool operator==(const StatusLines&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print both sides of a failed
// comparison.
void PrintTo(const StatusLines& lines, std::ostream* os) {
    for (const auto* list : {&lines.staged, &lines.unstaged, &lines.conflicts}) {
        *os << "[";
        for (const auto& line : *list)
            *os << "\n  " << line;
        *os << "]\n";
    }
}

// Both the library's entries and git's records go through here, so a difference between two lines
// comes from the data. A rename reads "R 100644 100644 <id> dir/moved.txt <- dir/c.txt"; without
// an old path the arrow is left out.
std::string change_line(char status, const std::string& old_mode, const std::string& new_mode,
                        const std::string& oid, const std::string& path, const std::string& old_path = {}) {
    std::string line = fmt::format("{} {} {} {} {}", status, old_mode, new_mode, oid, path);
    if (!old_path.empty())
        line += " <- " + old_path;
    return line;
}

std::string mode_text(uint32_t mode) {
    // Six octal digits as git writes them: 33188 becomes "100644", and 0, for a side that does not
    // exist, becomes "000000".
    return fmt::format("{:06o}", mode);
}

std::vector<std::string> changed_file_lines(const BtChangedFile* files, uint64_t len) {
    std::vector<std::string> lines;
    for (uint64_t i = 0; i < len; ++i) {
        const BtChangedFile& file = files[i];
        // The status is a character code such as 'R'. A null old_path means no rename and turns
        // into the empty string, which change_line leaves out.
        lines.push_back(change_line(static_cast<char>(file.status), mode_text(file.old_mode),
                                    mode_text(file.new_mode), oid_hex(file.oid), file.path,
                                    file.old_path ? file.old_path : ""));
    }
    return lines;
}

StatusLines library_lines(const BtStatus& status) {
    StatusLines lines;
    lines.staged = changed_file_lines(status.staged, status.staged_len);
    lines.unstaged = changed_file_lines(status.unstaged, status.unstaged_len);
    for (uint64_t i = 0; i < status.conflicts_len; ++i) {
        const BtConflict& conflict = status.conflicts[i];
        // Same eight fields in the same order as the "u" branch of git_lines: stage mask, three
        // modes, three ids, path. The two formats have to change together.
        lines.conflicts.push_back(fmt::format(
            "{} {} {} {} {} {} {} {}", conflict.stages, mode_text(conflict.stage1_mode),
            mode_text(conflict.stage2_mode), mode_text(conflict.stage3_mode), oid_hex(conflict.stage1_oid),
            oid_hex(conflict.stage2_oid), oid_hex(conflict.stage3_oid), conflict.path));
    }
    return lines;
}

// What follows the first count blanks of a record.
std::string after_fields(const std::string& record, size_t count) {
    size_t start = 0;
    // Paths may contain blanks, so they are cut out by position and not taken from the split
    // fields: after_fields("? a b", 1) is "a b". The record must have at least count blanks, since
    // a failed find gives npos and adding 1 wraps to 0.
    for (size_t f = 0; f < count; ++f)
        start = record.find(' ', start) + 1;
    return record.substr(start);
}

// git's records as the library reports them: the index side of a "1" or "2" record is a staged entry
// (HEAD against index), the worktree side an unstaged one (index against worktree); "u" records are
// conflicts whose stage mask follows from which stages have a mode.
StatusLines git_lines(const std::string& output) {
    StatusLines lines;
    // Held back until all records are read, because the library's unstaged list has them behind
    // the tracked changes.
    std::vector<std::string> untracked;
    std::vector<std::string> ignored;
    // With -z the records end in NUL and paths are not quoted, so they can be compared byte for
    // byte.
    const std::vector<std::string> records = split(output, '\0');
    for (size_t r = 0; r < records.size(); ++r) {
        const std::string& record = records[r];
        const std::vector<std::string> fields = split(record, ' ');
        if (record.starts_with("? ")) {
            // Untracked and ignored paths have no old side, so both modes and the id are written
            // as zeros, which is what the library's entries must show too.
            untracked.push_back(change_line('?', "000000", "000000", std::string(40, '0'), record.substr(2)));
        } else if (record.starts_with("! ")) {
            ignored.push_back(change_line('!', "000000", "000000", std::string(40, '0'), record.substr(2)));
        } else if (record.starts_with("u ")) {
            // u XY sub m1 m2 m3 mW h1 h2 h3 path
            int mask = 0;
            // Fields 3 to 5 are the modes of stages 1 to 3, and a missing stage has mode 000000.
            // Modes 100644, 000000, 100644 give 1 | 4 = 5: base and theirs without ours.
            for (int stage = 0; stage < 3; ++stage)
                if (fields[3 + stage] != "000000")
                    mask |= 1 << stage;
            lines.conflicts.push_back(fmt::format("{} {} {} {} {} {} {} {}", mask, fields[3], fields[4],
                                                  fields[5], fields[7], fields[8], fields[9],
                                                  after_fields(record, 10)));
        } else {
            // 1 XY sub mH mI mW hH hI path, or 2 XY sub mH mI mW hH hI Xscore path NUL origPath
            const bool rename = record.starts_with("2 ");
            // Eight fields stand before the path in a "1" record; a "2" record has the similarity
            // score as a ninth.
            const std::string path = after_fields(record, rename ? 9 : 8);
            // With -z the old path follows as a NUL-terminated piece of its own. Moving r past it
            // keeps the loop from reading it as the next record.
            const std::string old_path = rename ? records[++r] : std::string();
            // X is the index side and Y the worktree side, a dot meaning no change. "MM" therefore
            // yields one line in each list and ".M" an unstaged one alone.
            const char x = fields[1][0];
            const char y = fields[1][1];
            if (x != '.')
                lines.staged.push_back(change_line(x, fields[3], fields[4], fields[6], path, old_path));
            // The id is that of the old side in both lists: HEAD's blob (field 6) for a staged
            // entry, the index's blob (field 7) for an unstaged one.
            if (y != '.')
                lines.unstaged.push_back(change_line(y, fields[4], fields[5], fields[7], path));
        }
    }
    lines.unstaged.insert(lines.unstaged.end(), untracked.begin(), untracked.end());
    lines.unstaged.insert(lines.unstaged.end(), ignored.begin(), ignored.end());
    return lines;
}

// Runs the library and git on the same worktree and compares the two results as StatusLines. Tests
// change the tree with run_script and then call expect_all_modes_agree, or library_status and
// git_status directly when they limit the paths.
class StatusEntryTest : public GitFixture {
protected:
    std::string repo;

    // The base commit has something for each case below: nested folders, the names src and src2
    // where one is a prefix of the other, a symbolic link, and ignore rules for a file pattern and
    // for a folder.
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        write_file("repo/a.txt", "alpha\nline two\n");
        write_file("repo/b.txt", "bravo\n");
        write_file("repo/dir/c.txt", "charlie\nwith\nseveral\nlines\n");
        write_file("repo/dir/sub/d.txt", "delta\n");
        write_file("repo/src/a/b.txt", "src b\n");
        write_file("repo/src2/c.txt", "src2 c\n");
        write_file("repo/exec.sh", "#!/bin/sh\necho hi\n");
        ASSERT_EQ(::symlink("a.txt", path("repo/link").c_str()), 0);
        write_file("repo/.gitignore", "*.log\nbuild/\n");
        git(repo, {"add", "-A"});
        git(repo, {"commit", "-q", "-m", "base"});
    }

    void run_script(const std::string& script) {
        // A failing step stops the script through set -e, and its error output goes into the
        // assertion message. Steps that are expected to fail need "|| true".
        const ProcessOutput result =
            run_process({"bash", "-c", "set -e\n" + script}, repo, git_environment());
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    StatusLines git_status(const std::vector<std::string>& options,
                           const std::vector<std::string>& paths = {}) {
        std::vector<std::string> args = {"status", "--porcelain=v2", "-z"};
        args.insert(args.end(), options.begin(), options.end());
        if (!paths.empty()) {
            // The separator makes git take what follows as paths, even where a name looks like an
            // option.
            args.push_back("--");
            args.insert(args.end(), paths.begin(), paths.end());
        }
        return git_lines(git(repo, args));
    }

    StatusLines library_status(uint8_t mode, const std::vector<std::string>& paths = {}) {
        OpenedRepository opened(repo);
        BtStatus status{};
        BtResult code;
        // An empty list means the whole repository here, while bt_status_for_paths refuses one
        // with an error; hence the two calls.
        if (paths.empty()) {
            code = bt_status(opened.get(), mode, nullptr, &status);
        } else {
            // The pointers borrow from the strings in paths, which outlive the call.
            std::vector<const char*> pointers;
            for (const auto& path : paths)
                pointers.push_back(path.c_str());
            code =
                bt_status_for_paths(opened.get(), pointers.data(), pointers.size(), mode, nullptr, &status);
        }
        EXPECT_EQ(code, BT_RESULT_SUCCESS) << last_error();
        if (code != BT_RESULT_SUCCESS)
            return {};
        // The lines are copied out before the status and the strings it points to are released.
        StatusLines lines = library_lines(status);
        bt_status_free(&status);
        return lines;
    }

    // Ties the library's mode numbers to git's options: 0 leaves untracked files out, 1 lists them
    // one by one, 2 adds the ignored ones. With "all", git names the files inside a new folder and
    // not the folder.
    void expect_all_modes_agree() {
        EXPECT_EQ(library_status(0), git_status({"--untracked-files=no"}));
        EXPECT_EQ(library_status(1), git_status({"--untracked-files=all"}));
        EXPECT_EQ(library_status(2), git_status({"--untracked-files=all", "--ignored"}));
    }
};

TEST_F(StatusEntryTest, CleanRepositoryHasThreeEmptyLists) {
    // Compared with a fixed empty value first, so that agreement with git is not the sole
    // evidence.
    EXPECT_EQ(library_status(0), StatusLines{});
    expect_all_modes_agree();
}

TEST_F(StatusEntryTest, StagedUnstagedUntrackedAndIgnoredAgreeWithGit) {
    // a.txt gets a staged change and a further one in the worktree, so it must be in both lists.
    // link changes its type from symbolic link to file, d.txt changes in its mode alone, and
    // exec.sh leaves the index but stays on disk, which makes it a staged deletion and an
    // untracked file at once.
    run_script(R"(
        printf 'alpha\nline two\nthree\n' > a.txt && git add a.txt
        printf 'alpha changed\n' > a.txt
        printf 'new\n' > added.txt && git add added.txt
        git mv dir/c.txt dir/moved.txt
        rm b.txt
        chmod +x dir/sub/d.txt
        rm link && printf 'now a file\n' > link && git add link
        git rm -q --cached exec.sh
        printf 'loose\n' > new.txt
        mkdir -p fresh/deep && printf 'x\n' > fresh/deep/y.txt
        printf 'log\n' > debug.log
        mkdir -p build && printf 'o\n' > build/out.o
    )");
    const StatusLines lines = library_status(2);
    // Names the rename outright: the content is unchanged, so the modes are equal, and the id is
    // the one HEAD has under the old path.
    EXPECT_NE(
        std::find(lines.staged.begin(), lines.staged.end(),
                  change_line('R', "100644", "100644", trimmed(git(repo, {"rev-parse", "HEAD:dir/c.txt"})),
                              "dir/moved.txt", "dir/c.txt")),
        lines.staged.end());
    // Ignored paths close the list in path order, so debug.log comes after build/out.o.
    EXPECT_EQ(lines.unstaged.back(), change_line('!', "000000", "000000", std::string(40, '0'), "debug.log"));
    expect_all_modes_agree();
}

// A folder large enough for its listing to be made ahead, and in it folders whose files are looked at as
// they are listed ahead, each with changed, deleted, untracked and ignored files and an untracked folder;
// one of those folders replaced by a symbolic link.
TEST_F(StatusEntryTest, FoldersListedAheadAgreeWithGit) {
    // The sleep puts the edits into a later second than the timestamps the index has recorded.
    // After the last step the 80 tracked files of big/gone must be reported as deleted and the
    // link as untracked; following the link would lead into big/wide instead.
    run_script(R"(
        mkdir -p big/wide big/small big/gone
        for i in $(seq 600); do echo $i > big/f$i.txt; done
        for i in $(seq 400); do echo $i > big/wide/a-longer-name-for-file-$i.txt; done
        for i in $(seq 80); do echo $i > big/gone/g$i.txt; done
        echo s > big/small/s.txt
        git add -A && git commit -q -m big
        sleep 1
        echo more >> big/f7.txt && rm big/f8.txt && echo new > big/new.txt
        echo more >> big/wide/a-longer-name-for-file-7.txt && rm big/wide/a-longer-name-for-file-399.txt
        echo new > big/wide/new.txt && echo log > big/wide/x.log
        mkdir big/wide/fresh && echo u > big/wide/fresh/u.txt
        mkdir big/wide/build && echo o > big/wide/build/o
        rm -r big/gone && ln -s wide big/gone
    )");
    expect_all_modes_agree();
}

TEST_F(StatusEntryTest, ConflictsCarryTheirStagesModesAndIds) {
    // The merge stops with conflicts and a non-zero exit code, which "|| true" hides from set -e.
    run_script(R"(
        git checkout -q -b other
        printf 'theirs\n' > a.txt
        printf 'added by them\n' > both.txt
        git rm -q b.txt
        printf 'changed by them\n' > dir/c.txt
        git add -A && git commit -q -m other
        git checkout -q main
        printf 'ours\n' > a.txt
        printf 'added by us\n' > both.txt
        printf 'changed by us\n' > b.txt
        git rm -q dir/c.txt
        git add -A && git commit -q -m main
        git merge -q other || true
    )");
    const StatusLines lines = library_status(1);
    std::vector<int> masks;
    // std::stoi stops at the first blank, so it reads the mask that starts the line.
    for (const auto& line : lines.conflicts)
        masks.push_back(std::stoi(line));
    // Changed on both sides: 1 + 2 + 4 = 7. Changed by us and deleted by them: 1 + 2 = 3. Added on
    // both sides without a base: 2 + 4 = 6. Deleted by us and changed by them: 1 + 4 = 5.
    EXPECT_EQ(masks, (std::vector<int>{7, 3, 6, 5})); // a.txt, b.txt, both.txt, dir/c.txt
    expect_all_modes_agree();
}

TEST_F(StatusEntryTest, PathsLimitTheResultToFilesAndDirectories) {
    run_script(R"(
        printf 'changed\n' > src/a/b.txt
        printf 'changed\n' > src2/c.txt
        printf 'a file named src\n' > src.txt
        printf 'changed\n' > a.txt
    )");
    // Three spellings of one folder must count as one and report its entries once. src2/c.txt and
    // src.txt have changed too and begin with the same letters, so a plain prefix match would
    // wrongly include them.
    EXPECT_EQ(library_status(1, {"src/", "src", "src//"}), git_status({"--untracked-files=all"}, {"src"}));
    // The one entry is src/a/b.txt.
    EXPECT_EQ(library_status(1, {"src"}).unstaged.size(), 1u);
    EXPECT_EQ(library_status(1, {"a.txt", "src2"}), git_status({"--untracked-files=all"}, {"a.txt", "src2"}));

    // A file that has the requested name is reported as well.
    run_script("git rm -q -r --cached src && rm -rf src && printf 'file\n' > src && git add src");
    // The path src now covers both the deleted src/a/b.txt in HEAD and the added file src.
    EXPECT_EQ(library_status(1, {"src"}), git_status({"--untracked-files=all"}, {"src"}));
}

TEST_F(StatusEntryTest, ArgumentErrorsComeFirst) {
    OpenedRepository opened(repo);
    BtStatus status{};
    const char* paths[] = {"a.txt"};
    // The pointer is valid and the length is 0, so it is the length that is refused.
    EXPECT_EQ(bt_status_for_paths(opened.get(), paths, 0, 1, nullptr, &status), BT_RESULT_FAILURE);
    EXPECT_EQ(last_error(), "empty path list");

    // The byte 0xFF cannot occur in UTF-8, so this repository is refused as soon as its paths are
    // checked. That the first call names mode 3 shows that the mode is checked earlier; with the
    // valid mode 1 the same repository fails on work_dir.
    const BtRepoPath invalid{"\xff", "\xff", nullptr};
    EXPECT_EQ(bt_status(&invalid, 3, nullptr, &status), BT_RESULT_FAILURE);
    EXPECT_EQ(last_error(), "invalid untracked mode 3");
    EXPECT_EQ(bt_status_for_paths(opened.get(), paths, 1, 200, nullptr, &status), BT_RESULT_FAILURE);
    EXPECT_EQ(last_error(), "invalid untracked mode 200");
    EXPECT_EQ(bt_status(&invalid, 1, nullptr, &status), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with("work_dir: ")) << last_error();
    EXPECT_EQ(status.staged, nullptr);
}

TEST_F(StatusEntryTest, CanceledTokenGivesCodeTwoAndWritesNothing) {
    write_file("repo/a.txt", "changed\n");
    OpenedRepository opened(repo);
    BtCancellationToken token = bt_cancellation_token_new();
    // Canceled before the calls, so the outcome does not depend on timing.
    bt_cancellation_token_cancel(&token);
    BtStatus status{};
    EXPECT_EQ(bt_status(opened.get(), 1, &token, &status), BT_RESULT_CANCELED);
    EXPECT_TRUE(last_error().ends_with("canceled"));
    const char* paths[] = {"a.txt"};
    EXPECT_EQ(bt_status_for_paths(opened.get(), paths, 1, 1, &token, &status), BT_RESULT_CANCELED);
    EXPECT_TRUE(last_error().starts_with("status for paths: "));
    // The output is still zeroed after both calls, which is why no bt_status_free follows.
    EXPECT_EQ(status.staged, nullptr);
    EXPECT_EQ(status.unstaged, nullptr);
    EXPECT_EQ(status.conflicts, nullptr);
    bt_cancellation_token_free(&token);
}

TEST_F(StatusEntryTest, MissingObjectsDirectoryNamesTheGitDirectory) {
    OpenedRepository opened(repo);
    // Moved away after the repository was opened, so that the status call itself meets the missing
    // directory.
    ASSERT_EQ(::rename(path("repo/.git/objects").c_str(), path("repo/.git/objects-gone").c_str()), 0);
    BtStatus status{};
    EXPECT_EQ(bt_status(opened.get(), 1, nullptr, &status), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with(fmt::format("open object db at '{}'", opened.get()->git_dir)))
        << last_error();
}

// The object database, the index and the configuration are read side by side; with several of them broken
// the error is still the one of the first in that order, for status and the dirty check alike.
TEST_F(StatusEntryTest, TheFirstBrokenInputIsTheOneNamed) {
    // Which inputs to damage, and how the error must begin. The configuration is damaged in all
    // four cases, so an error from it must give way whenever an earlier input is broken too.
    struct Case {
        bool objects_gone;
        bool index_garbage;
        bool config_damaged;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {true, true, true, "open object db at"},
        {true, false, true, "open object db at"},
        {false, true, true, "open index: "},
        {false, false, true, "open config"},
    };
    // Kept so that each round can put back what it damaged.
    const std::string saved_config = read_file("repo/.git/config");
    const std::string saved_index = read_file("repo/.git/index");
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.expected);
        // Opened anew in each round while the repository is still intact; the damage comes after
        // it.
        OpenedRepository opened(repo);
        if (broken.objects_gone) {
            ASSERT_EQ(::rename(path("repo/.git/objects").c_str(), path("repo/.git/objects-gone").c_str()), 0);
        }
        if (broken.index_garbage)
            write_file("repo/.git/index", "garbage");
        // The section header lacks its closing bracket, so the file cannot be parsed.
        if (broken.config_damaged)
            write_file("repo/.git/config", "[core\n");
        BtStatus status{};
        EXPECT_EQ(bt_status(opened.get(), 1, nullptr, &status), BT_RESULT_FAILURE);
        EXPECT_TRUE(last_error().starts_with(broken.expected)) << last_error();
        uint8_t dirty = 7;
        EXPECT_EQ(bt_repository_is_dirty(opened.get(), nullptr, &dirty), BT_RESULT_FAILURE);
        EXPECT_TRUE(last_error().starts_with(broken.expected)) << last_error();
        if (broken.objects_gone) {
            // The next round renames the directory again and needs it back in place. The index and
            // the configuration are rewritten even when they were not damaged, which changes
            // nothing in them.
            ASSERT_EQ(::rename(path("repo/.git/objects-gone").c_str(), path("repo/.git/objects").c_str()), 0);
        }
        write_file("repo/.git/index", saved_index);
        write_file("repo/.git/config", saved_config);
    }
}

} // namespace
} // namespace tarn::test
