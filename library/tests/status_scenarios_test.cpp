// Status and the dirty check against git itself: every scenario is a repository made with git and then
// changed; the library's status, written out in git's porcelain v2 form, must equal
// `git status --porcelain=v2 -z --untracked-files=all` (and with `--ignored`), and the dirty check must agree
// with `git diff --quiet HEAD` and `git diff --cached --quiet`.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "config/config.h"
#include "object_db/discover.h"
#include "object_db/index/index.h"
#include "object_db/status.h"

namespace tarn::test {
namespace {

using object_db::FileChange;
using object_db::status::UntrackedMode;

std::string mode_text(uint32_t mode) {
    return fmt::format("{:06o}", mode);
}

std::string zero_id() {
    return std::string(40, '0');
}

// The worktree mode git prints for an unmerged path: what lstat finds.
uint32_t disk_mode(const std::string& full_path) {
    struct stat info {};
    if (::lstat(full_path.c_str(), &info) != 0)
        return 0;
    if (S_ISLNK(info.st_mode))
        return 0120000;
    if (S_ISDIR(info.st_mode))
        return 0160000;
    return (info.st_mode & S_IXUSR) ? 0100755 : 0100644;
}

struct LibraryStatus {
    BtResult code = BT_RESULT_SUCCESS; // 4 when the library answered unsupported
    std::vector<std::string> records;
};

// The library's status in git's porcelain v2 records (a rename's two paths joined by a tab). opened is
// the folder that the repository is found from; work_tree, when given, is the working tree read instead
// of the one found (the folder that the repository's "core.worktree" names).
LibraryStatus library_status(const std::string& opened, UntrackedMode mode,
                             const std::vector<std::string>& filter_paths = {},
                             const std::string& work_tree = {}) {
    LibraryStatus out;
    auto found = object_db::discover_repository(opened);
    EXPECT_TRUE(found) << found.error().to_string();
    const RepoPath paths{work_tree.empty() ? found->work_dir : work_tree, found->git_dir,
                         found->worktree_git_dir};
    const std::string& work_dir = paths.work_dir;
    auto db = object_db::open_object_db(paths);
    EXPECT_TRUE(db);
    auto index = object_db::index::open_index(paths);
    EXPECT_TRUE(index) << index.error().to_string();
    auto sections = config::load_git_config(paths.git_dir, paths.worktree_git_dir);
    EXPECT_TRUE(sections);
    const auto options = object_db::status::read_status_options(paths, *sections, *index);
    const auto filter = object_db::pathspec::build_pathspec(filter_paths, options.ignore_stack.ignore_case);
    auto status = object_db::status::compute_status(object_db::diff_worktree::Repository{paths, *db}, *index,
                                                    options, filter_paths.empty() ? nullptr : &filter, mode,
                                                    utils::CancelFlag());
    if (!status) {
        EXPECT_TRUE(status.error().is_unsupported()) << status.error().to_string();
        out.code = status.error().is_unsupported() ? BT_RESULT_UNSUPPORTED : BT_RESULT_FAILURE;
        return out;
    }

    // Per path: the staged change, the worktree change, the submodule flags.
    struct Row {
        const FileChange* staged = nullptr;
        const FileChange* worktree = nullptr;
        const object_db::diff_worktree::SubmoduleState* submodule = nullptr;
        const object_db::status::ConflictEntry* conflict = nullptr;
    };
    std::map<std::string, Row> rows;
    for (const FileChange& change : status->staged)
        rows[change.path()].staged = &change;
    for (const FileChange& change : status->worktree.changes)
        rows[change.path()].worktree = &change;
    for (const auto& state : status->worktree.submodules)
        rows[state.path].submodule = &state;
    for (const auto& conflict : status->conflicts)
        rows[conflict.path].conflict = &conflict;

    for (const auto& [path, row] : rows) {
        if (row.conflict) {
            static const std::map<int, std::string> kinds = {{1, "DD"}, {2, "AU"}, {3, "UD"}, {4, "UA"},
                                                             {5, "DU"}, {6, "AA"}, {7, "UU"}};
            int mask = 0;
            std::string modes, ids;
            for (int stage = 0; stage < 3; ++stage) {
                const auto& slot = row.conflict->stages[stage];
                if (slot.present)
                    mask |= 1 << stage;
                modes += mode_text(slot.mode) + " ";
                ids += (slot.present ? slot.oid.to_hex() : zero_id()) + " ";
            }
            out.records.push_back(fmt::format("u {} N... {}{} {}{}", kinds.at(mask), modes,
                                              mode_text(disk_mode(work_dir + "/" + path)), ids, path));
            continue;
        }
        // The index side of a path whose staged state did not change.
        uint32_t index_mode = 0;
        std::string index_id = zero_id();
        const size_t position = object_db::index::find_path_position(index->entries, *index, path);
        if (position < index->entries.size() &&
            object_db::index::entry_path(*index, index->entries[position]) == path) {
            const auto& entry = index->entries[position];
            index_mode = entry.mode;
            index_id = entry.oid.to_hex();
        }
        char x = '.';
        char y = '.';
        uint32_t head_mode = index_mode, new_index_mode = index_mode;
        std::string head_id = index_id, new_index_id = index_id;
        std::string rename_tail;
        if (row.staged) {
            std::visit(
                [&](const auto& change) {
                    using T = std::decay_t<decltype(change)>;
                    if constexpr (std::is_same_v<T, FileChange::Added>) {
                        x = 'A';
                        head_mode = 0, head_id = zero_id();
                        new_index_mode = change.mode, new_index_id = change.id.to_hex();
                    } else if constexpr (std::is_same_v<T, FileChange::Deleted>) {
                        x = 'D';
                        head_mode = change.mode, head_id = change.id.to_hex();
                        new_index_mode = 0, new_index_id = zero_id();
                    } else if constexpr (std::is_same_v<T, FileChange::Rename>) {
                        x = 'R';
                        head_mode = change.old_mode, head_id = change.old_id.to_hex();
                        new_index_mode = change.new_mode, new_index_id = change.new_id.to_hex();
                        rename_tail = fmt::format("R{} ", change.similarity);
                    } else {
                        x = std::is_same_v<T, FileChange::Modified> ? 'M' : 'T';
                        head_mode = change.old_mode, head_id = change.old_id.to_hex();
                        new_index_mode = change.new_mode, new_index_id = change.new_id.to_hex();
                    }
                },
                row.staged->value);
        }
        uint32_t worktree_mode = new_index_mode;
        if (row.worktree) {
            std::visit(
                [&](const auto& change) {
                    using T = std::decay_t<decltype(change)>;
                    if constexpr (std::is_same_v<T, FileChange::Added>) {
                        y = 'A';
                        head_mode = new_index_mode = 0;
                        head_id = new_index_id = zero_id();
                        worktree_mode = change.mode;
                    } else if constexpr (std::is_same_v<T, FileChange::Deleted>) {
                        y = 'D';
                        worktree_mode = 0;
                    } else if constexpr (std::is_same_v<T, FileChange::TypeChanged>) {
                        y = 'T';
                        worktree_mode = change.new_mode;
                    } else if constexpr (std::is_same_v<T, FileChange::Modified>) {
                        y = 'M';
                        worktree_mode = change.new_mode;
                    }
                },
                row.worktree->value);
        }
        std::string sub = "N...";
        if (head_mode == 0160000 || new_index_mode == 0160000 || worktree_mode == 0160000) {
            const auto* moved = row.worktree ? row.worktree->get_if<FileChange::Modified>() : nullptr;
            sub = fmt::format("S{}{}{}", moved && moved->old_id != moved->new_id ? 'C' : '.',
                              row.submodule && row.submodule->modified_content ? 'M' : '.',
                              row.submodule && row.submodule->untracked_content ? 'U' : '.');
        }
        std::string record = fmt::format("{} {}{} {} {} {} {} {} {} {}{}", rename_tail.empty() ? '1' : '2', x,
                                         y, sub, mode_text(head_mode), mode_text(new_index_mode),
                                         mode_text(worktree_mode), head_id, new_index_id, rename_tail, path);
        if (const auto* rename = row.staged ? row.staged->get_if<FileChange::Rename>() : nullptr)
            record += "\t" + rename->old_path;
        out.records.push_back(record);
    }
    for (const std::string& path : status->worktree.untracked)
        out.records.push_back("? " + path);
    for (const std::string& path : status->worktree.ignored)
        out.records.push_back("! " + path);
    return out;
}

// git's records, split at NUL; a rename's original path joined to its record by a tab.
std::vector<std::string> git_records(const std::string& output) {
    std::vector<std::string> records;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\0', start);
        if (end == std::string::npos)
            end = output.size();
        std::string record = output.substr(start, end - start);
        start = end + 1;
        if (record.starts_with("2 ")) {
            const size_t orig_end = output.find('\0', start);
            record += "\t" + output.substr(start, orig_end - start);
            start = orig_end + 1;
        }
        records.push_back(record);
    }
    return records;
}

std::string join(const std::vector<std::string>& records) {
    std::string text;
    for (const auto& record : records)
        text += record + "\n";
    return text;
}

struct Scenario {
    std::string name;
    std::string script; // run by bash in the repository after the base commit
    bool unsupported = false;
    // git's own status and diff disagree: a size change decides "modified" for status without reading the
    // file, while diff compares the converted content. The dirty check takes status's view.
    bool diff_sees_no_change = false;
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

class StatusScenarioTest : public GitFixture, public ::testing::WithParamInterface<Scenario> {
protected:
    std::string repo;

    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        write_file("repo/a.txt", "alpha\nline two\n");
        write_file("repo/b.txt", "bravo\n");
        write_file("repo/empty.txt", "");
        write_file("repo/dir/c.txt", "charlie\n");
        write_file("repo/dir/sub/d.txt", "delta\n");
        write_file("repo/exec.sh", "#!/bin/sh\necho hi\n");
        ASSERT_EQ(::chmod(path("repo/exec.sh").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("a.txt", path("repo/link").c_str()), 0);
        write_file("repo/.gitignore", "*.log\nbuild/\n");
        git(repo, {"add", "-A"});
        git(repo, {"commit", "-q", "-m", "base"});
    }

    int git_exit(const std::vector<std::string>& args) { return git_result(repo, args).exit_code; }
};

TEST_P(StatusScenarioTest, MatchesGit) {
    const Scenario& scenario = GetParam();
    if (scenario.script.find("git lfs") != std::string::npos &&
        run_process({"git", "lfs", "version"}, repo, git_environment()).exit_code != 0)
        GTEST_SKIP() << "git-lfs is not installed";
    auto env = git_environment();
    env["GIT_ALLOW_PROTOCOL"] = "file";
    const ProcessOutput changed = run_process({"bash", "-euo", "pipefail", "-c", scenario.script}, repo, env);
    ASSERT_EQ(changed.exit_code, 0) << changed.err;

    const std::pair<UntrackedMode, std::vector<std::string>> modes[] = {
        {UntrackedMode::untracked, {"--untracked-files=all"}},
        {UntrackedMode::untracked_and_ignored, {"--untracked-files=all", "--ignored"}},
        {UntrackedMode::none, {"--untracked-files=no"}},
    };
    for (const auto& [mode, options] : modes) {
        const LibraryStatus ours = library_status(repo, mode);
        if (scenario.unsupported) {
            EXPECT_EQ(ours.code, BT_RESULT_UNSUPPORTED);
            continue;
        }
        ASSERT_EQ(ours.code, BT_RESULT_SUCCESS);
        std::vector<std::string> args = {"status", "--porcelain=v2", "-z"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(join(ours.records), join(git_records(git(repo, args))))
            << fmt::format("{}", fmt::join(options, " "));
    }

    BtRepoPath path{};
    ASSERT_EQ(bt_repository_open(repo.c_str(), &path), BT_RESULT_SUCCESS);
    uint8_t dirty = 7;
    const BtResult code = bt_repository_is_dirty(&path, nullptr, &dirty);
    bt_repo_path_free(&path);
    if (scenario.unsupported) {
        EXPECT_EQ(code, BT_RESULT_UNSUPPORTED);
        EXPECT_EQ(dirty, 7);
        return;
    }
    ASSERT_EQ(code, BT_RESULT_SUCCESS);
    // Untracked files inside a submodule do not make its parent dirty (per-submodule settings still apply).
    const bool diff_dirty =
        git_exit({"-c", "diff.ignoreSubmodules=untracked", "diff", "--quiet", "HEAD"}) != 0 ||
        git_exit({"diff", "--cached", "--quiet"}) != 0;
    const bool status_dirty = !git(repo, {"-c", "diff.ignoreSubmodules=untracked", "status", "--porcelain=v2",
                                          "--untracked-files=no"})
                                   .empty();
    EXPECT_EQ(dirty, status_dirty ? 1 : 0) << "against git status";
    if (scenario.diff_sees_no_change)
        EXPECT_FALSE(diff_dirty);
    else
        EXPECT_EQ(dirty, diff_dirty ? 1 : 0) << "against git diff";
}

// Stages written straight into the index: "stage:content" pairs for one path.
std::string stages(const std::string& file, const std::vector<std::string>& sides) {
    std::string script = "git update-index --force-remove " + file + "\n{\n";
    for (const std::string& side : sides) {
        const std::string stage = side.substr(0, 1);
        script += "printf '100644 %s " + stage + "\\t" + file + "\\n' \"$(printf '" + side.substr(2) +
                  "' | git hash-object -w --stdin)\"\n";
    }
    return script + "} | git update-index --index-info\n";
}

const std::string kSubmodule = "git init -q -b main ../subsrc\n"
                               "echo one > ../subsrc/s.txt\n"
                               "git -C ../subsrc add s.txt\n"
                               "git -C ../subsrc commit -q -m sub\n"
                               "git -c protocol.file.allow=always submodule add -q ../subsrc sm\n"
                               "git commit -q -m submodule\n";

const std::string kLfs = "git lfs install --local >/dev/null\n"
                         "echo '*.bin filter=lfs diff=lfs merge=lfs -text' > .gitattributes\n"
                         "head -c 3000 /dev/zero | tr '\\0' x > big.bin\n"
                         "printf small > small.bin\n"
                         "git add .gitattributes big.bin small.bin\n"
                         "git commit -q -m lfs\n"
                         "sleep 1\n";

const Scenario kScenarios[] = {
    {"Clean", "true"},
    {"ModifiedSameSize", "sleep 1; echo bravX > b.txt"},
    {"ModifiedOtherSize", "echo 'alpha and more' >> a.txt"},
    {"TouchedOnly", "sleep 1; touch a.txt dir/c.txt"},
    {"AddedToIndex", "echo new > new.txt; git add new.txt"},
    {"AddedThenEdited", "echo new > new.txt; git add new.txt; echo newer >> new.txt"},
    {"AddedThenDeleted", "echo new > new.txt; git add new.txt; rm new.txt"},
    {"DeletedFromIndex", "git rm -q --cached b.txt"},
    {"DeletedInTree", "rm b.txt dir/sub/d.txt"},
    {"StagedEditReverted", "cp a.txt /tmp/keep.$$; echo x >> a.txt; git add a.txt; cp /tmp/keep.$$ a.txt; "
                           "rm /tmp/keep.$$"},
    {"RenamedInIndex", "git mv dir/c.txt dir/renamed.txt; git mv a.txt moved.txt; echo more >> moved.txt; "
                       "git add moved.txt"},
    {"RenamedInTree", "mv b.txt b2.txt"},
    {"FileToSymlinkInTree", "rm b.txt; ln -s a.txt b.txt"},
    {"FileToSymlinkInIndex", "rm b.txt; ln -s a.txt b.txt; git add b.txt"},
    {"SymlinkToFile", "rm link; echo text > link"},
    {"SymlinkRetargeted", "rm link; ln -s b.txt link"},
    {"ExecutableBitAdded", "chmod +x a.txt"},
    {"ExecutableBitRemoved", "chmod -x exec.sh"},
    {"ExecutableBitStaged", "chmod +x a.txt; git add a.txt"},
    {"ExecutableBitWithoutFilemode", "git config core.filemode false; chmod +x a.txt; chmod -x exec.sh"},
    // "filemode =" is false to git, "filemode" without "=" is true.
    {"ExecutableBitWithEmptyFilemode", "printf '[core]\\n\\tfilemode =\\n' >> .git/config; chmod +x a.txt"},
    {"ExecutableBitWithValuelessFilemode",
     "git config core.filemode false; printf '[core]\\n\\tfilemode\\n' >> .git/config; chmod +x a.txt"},
    {"ConflictBothDeleted", stages("a.txt", {"1:base"})},
    {"ConflictAddedByUs", stages("n1.txt", {"2:ours"})},
    {"ConflictDeletedByThem", stages("a.txt", {"1:base", "2:ours"})},
    {"ConflictAddedByThem", stages("n2.txt", {"3:theirs"})},
    {"ConflictDeletedByUs", stages("a.txt", {"1:base", "3:theirs"})},
    {"ConflictBothAdded", stages("n3.txt", {"2:ours", "3:theirs"}) + "echo merged > n3.txt"},
    {"ConflictBothModified", stages("b.txt", {"1:base", "2:ours", "3:theirs"})},
    {"ConflictFromMerge", "git checkout -q -b side; echo side > b.txt; git commit -q -am side; "
                          "git checkout -q main; echo main > b.txt; git commit -q -am main; "
                          "git merge -q side >/dev/null 2>&1 || true"},
    {"IntentToAdd", "echo planned > planned.txt; git add -N planned.txt"},
    {"SkipWorktree", "git update-index --skip-worktree a.txt; echo hidden >> a.txt"},
    {"AssumeUnchanged", "git update-index --assume-unchanged b.txt; echo hidden >> b.txt"},
    {"AutocrlfTrueCrlfInTree",
     "git config core.autocrlf true; sleep 1; printf 'alpha\\r\\nline two\\r\\n' > a.txt", false, true},
    {"AutocrlfInputCrlfInTree", "git config core.autocrlf input; sleep 1; printf 'bravo\\r\\n' > b.txt",
     false, true},
    {"TextAttributeCrlf",
     "echo '*.txt text' > .gitattributes; git add .gitattributes; git commit -q -m attrs; "
     "sleep 1; printf 'bravo\\r\\n' > b.txt",
     false, true},
    {"TextAutoWithCrlfInIndex",
     "printf 'one\\r\\ntwo\\r\\n' > crlf.txt; git add crlf.txt; git commit -q -m crlf; "
     "echo '* text=auto' > .gitattributes; git add .gitattributes; "
     "git commit -q -m attrs; sleep 1; printf 'one\\r\\ntwo\\r\\n' > crlf.txt"},
    {"TextAutoBinaryLoneCr",
     "echo '* text=auto' > .gitattributes; git add .gitattributes; git commit -q -m a; "
     "sleep 1; printf 'alpha\\r\\nline\\rtwo\\n' > a.txt"},
    {"EolAttribute",
     "echo '*.txt eol=crlf' > .gitattributes; git add .gitattributes; git commit -q -m a; "
     "sleep 1; printf 'bravo\\r\\n' > b.txt",
     false, true},
    {"Ident", "echo '*.c ident' > .gitattributes; printf 'int x; /* $Id$ */\\n' > id.c; "
              "git add .gitattributes id.c; git commit -q -m ident; rm id.c; git checkout -- id.c; sleep 1; "
              "touch id.c"},
    {"IdentEdited", "echo '*.c ident' > .gitattributes; printf 'int x; /* $Id$ */\\n' > id.c; "
                    "git add .gitattributes id.c; git commit -q -m ident; sleep 1; "
                    "printf 'int y; /* $Id: 0123 $ */\\n' > id.c"},
    {"LfsUntouched", kLfs + "touch big.bin small.bin"},
    {"LfsPointerInTree",
     kLfs + "git cat-file blob HEAD:big.bin > big.bin; git cat-file blob HEAD:small.bin > "
            "small.bin",
     false, true},
    {"LfsContentChangedSameSize", kLfs + "head -c 3000 /dev/zero | tr '\\0' y > big.bin"},
    {"LfsContentChangedOtherSize", kLfs + "printf smaller > small.bin; echo more >> big.bin"},
    {"UntrackedFolders", "mkdir -p tmp/deep; echo 1 > tmp/a; echo 2 > tmp/b; echo 3 > tmp/deep/c; echo 4 > "
                         "new.txt; mkdir emptydir"},
    {"IgnoredInsideTrackedFolders",
     "echo x > dir/x.log; echo y > dir/sub/y.log; mkdir -p dir/build; "
     "echo z > dir/build/z; echo w > top.log; echo '!keep.log' > dir/.gitignore; "
     "echo k > dir/keep.log"},
    {"IgnoredTrackedFileEdited", "echo t > tracked.log; git add -f tracked.log; git commit -q -m t; "
                                 "echo more >> tracked.log; mkdir -p build; echo o > build/out"},
    {"NestedRepository",
     "git init -q ext; echo inner > ext/inner.txt; mkdir -p deep/er; git init -q deep/er/nest"},
    {"NestedRepositoryIgnored", "echo 'ext/' >> .git/info/exclude; git init -q ext; echo i > ext/i.txt"},
    {"SubmoduleClean", kSubmodule},
    {"SubmoduleModifiedContent", kSubmodule + "echo changed > sm/s.txt"},
    {"SubmoduleStagedContent", kSubmodule + "echo staged > sm/t.txt; git -C sm add t.txt"},
    {"SubmoduleNewCommits", kSubmodule + "echo two > sm/s.txt; git -C sm commit -q -am two"},
    {"SubmoduleUntrackedContent", kSubmodule + "echo u > sm/untracked.txt"},
    {"SubmoduleEverything", kSubmodule + "git -C sm commit -q --allow-empty -m e; echo c >> sm/s.txt; "
                                         "echo u > sm/u.txt"},
    {"SubmoduleIgnoreAll", kSubmodule + "git config submodule.sm.ignore all; echo c >> sm/s.txt"},
    {"SubmoduleIgnoreDirty", kSubmodule + "git config -f .gitmodules submodule.sm.ignore dirty; "
                                          "git commit -q -am ignore; echo c >> sm/s.txt"},
    {"SubmoduleRemoved", kSubmodule + "rm -rf sm"},
    {"SubmoduleNotCheckedOut", kSubmodule + "rm -rf sm; mkdir sm"},
    {"FileReplacedByFolder", "rm b.txt; mkdir b.txt; echo inner > b.txt/inner"},
    {"FolderReplacedByFile", "rm -r dir/sub; echo file > dir/sub"},
    {"FolderReplacedBySymlink", "mkdir -p ../elsewhere/sub; cp dir/c.txt ../elsewhere/; "
                                "cp dir/sub/d.txt ../elsewhere/sub/; rm -r dir; ln -s ../elsewhere dir"},
    {"EmptyFileReplacedByFifo", "rm empty.txt; mkfifo empty.txt; mkfifo untracked.fifo", false, true},
    {"UnbornHead", "git checkout -q --orphan fresh; echo n > n.txt; git add n.txt"},
    // A split index: the entries of the shared index with the index's replacements, deletions and
    // additions applied.
    {"SplitIndexFresh", "git update-index --split-index"},
    {"SplitIndexChanged", "git config splitIndex.maxPercentChange 100; git update-index --split-index; "
                          "echo more >> a.txt; git add a.txt; git rm -q --cached b.txt; echo new > new.txt; "
                          "git add new.txt; echo edit >> dir/c.txt; git add -N exec.sh"},
    {"SplitIndexConflict", "git config splitIndex.maxPercentChange 100; git update-index --split-index; " +
                               stages("b.txt", {"1:base", "2:ours", "3:theirs"}) +
                               stages("n9.txt", {"2:ours"})},
    // HEAD resolved through a packed-refs file written by an older git.
    {"PackedRefsOldHeader", "git pack-refs --all; sed -i 's/^# pack-refs with: .*/# pack-refs with: peeled "
                            "sorted /' .git/packed-refs; "
                            "echo more >> a.txt"},
    {"PackedRefsWithoutHeader", "git pack-refs --all; sed -i '/^#/d' .git/packed-refs; git add a.txt"},
    // Only a filter that configuration defines runs: one with a clean command, or one marked required.
    {"OtherFilter",
     "git config filter.custom.clean cat; echo '*.txt filter=custom' > .gitattributes; git add "
     ".gitattributes; "
     "git commit -q -m f; sleep 1; echo bravX > b.txt",
     true},
    {"RequiredFilter",
     "git config filter.strict.required true; echo 'b.txt filter=strict' > .gitattributes; sleep 1; "
     "echo bravX > b.txt",
     true},
    // A filter no configuration defines (as git's own po/.gitattributes names one), one with only a smudge
    // command and "filter" without a value convert nothing: the files are compared as they are.
    {"UndefinedFilter",
     "git config filter.smudge-only.smudge cat; "
     "printf '*.txt filter=gettext-no-location\\na.txt filter=smudge-only\\ndir/** filter\\n' > "
     ".gitattributes; "
     "git add .gitattributes; git commit -q -m f; sleep 1; echo bravX > b.txt; touch a.txt dir/c.txt; "
     "echo more >> dir/sub/d.txt"},
    // A folder 1,900 levels deep (as deep as git's own paths reach), made by one process: a tracked file
    // half-way down modified, an untracked one at the bottom.
    {"DeepFolder",
     "perl -e 'for my $level (1 .. 1900) { mkdir \"d\" or die; chdir \"d\" or die; "
     "if ($level == 950) { open(my $f, \">\", \"mid.txt\") or die; print $f \"m\\n\"; close $f; "
     "system(\"git\", \"add\", \"mid.txt\") == 0 or die; } } "
     "open(my $f, \">\", \"leaf.txt\") or die; print $f \"l\\n\";'; "
     "git commit -q -m deep; perl -e 'chdir \"d\" or die for 1 .. 950; open(my $f, \">>\", \"mid.txt\") "
     "or die; print $f \"more\\n\";'"},
    // A ".gitignore" of the working tree that is a symbolic link is not read (git warns and leaves it out),
    // neither for skipping folders nor for the untracked files.
    {"SymlinkedIgnoreFile",
     "mkdir build dir/build; echo x > build/x; echo y > dir/build/y; echo l > a.log; echo m > dir/m.log; "
     "mv .gitignore rules; ln -s rules .gitignore; printf '*.log\\n' > dir/kept; ln -s kept dir/.gitignore"},
    // Folders of hundreds of names, whose files are looked at on several workers while their subfolders are
    // walked: every kind of entry among them, changed in every way, at the top and in a folder below it.
    {"WideFolders",
     "mkdir -p wide/sub wide/gone; for i in $(seq 1 300); do echo $i > wide/f$i.txt; echo $i > r$i.txt; "
     "done; for i in $(seq 1 40); do mkdir wide/d$i; echo $i > wide/d$i/x.txt; done; "
     "echo s > wide/sub/s.txt; echo g > wide/gone/g.txt; ln -s f1.txt wide/link1; ln -s sub wide/dirlink; "
     "echo '*.tmp' > wide/.gitignore; git add -A; git commit -q -m wide; sleep 1; echo more >> wide/f7.txt; "
     "echo more >> r250.txt; echo bravX > b.txt; rm wide/f9.txt r13.txt; for i in $(seq 1 150); "
     "do echo u > wide/u$i.txt; echo t > wide/t$i.tmp; echo l > l$i.log; done; rm -r wide/gone; "
     "echo file > wide/gone; rm wide/f11.txt; mkdir wide/f11.txt; echo n > wide/f11.txt/n; rm wide/link1; "
     "ln -s f2.txt wide/link1; ln -s d3 wide/newlink; rm -r wide/d5; ln -s d6 wide/d5; "
     "git init -q wide/nested; echo n > wide/nested/n.txt; mkdir wide/new; echo u > wide/new/u; "
     "mkfifo wide/fifo"},
    // An index file of more than 2 MiB (24,000 entries), whose paths status moves out of the file's mapping
    // before the walk may look at them and whose pages it gives back while the walk runs: changed in the
    // index and in the working tree, with untracked files beside.
    {"LargeIndex",
     "perl -e 'for my $i (0 .. 23999) { my $d = sprintf(\"many/m%02d\", $i % 60); mkdir \"many\"; "
     "mkdir $d; open(my $f, \">\", \"$d/a-file-with-a-longer-name-$i.txt\") or die; print $f \"$i\\n\"; }'; "
     "git add -A; git commit -q -m many; sleep 1; echo more >> many/m07/a-file-with-a-longer-name-7.txt; "
     "rm many/m11/a-file-with-a-longer-name-11.txt; echo u > many/m13/untracked.txt; echo s >> a.txt; "
     "git add a.txt; git rm -q --cached many/m17/a-file-with-a-longer-name-17.txt"},
    // Under core.ignorecase a file or folder whose name differs from the index only in case is the tracked
    // one, not an untracked one beside it (on this file system the tracked name itself is then missing).
    {"IgnoreCaseNamesRenamedOnDisk",
     "git config core.ignorecase true; mv a.txt A.TXT; mv dir Dir; echo n > Dir/new.txt; "
     "echo s >> Dir/sub/d.txt"},
    {"IgnoreCaseUntrackedBesideTracked",
     "git config core.ignorecase true; echo n > B.txt; mkdir -p DIR/sub; echo x > DIR/sub/D.TXT; "
     "echo y > DIR/e.txt"},
    // Attributes from outside the repository: files committed with CRLF, then marked text by the user's
    // attributes file (the default one, then one that core.attributesFile names with "~"), which a
    // repository's ".gitattributes" overrides; touched, they are read again and converted.
    {"UserAttributesFile",
     "printf 'x\\r\\ny\\r\\n' > crlf.txt; git add crlf.txt; git commit -q -m crlf; "
     "mkdir -p \"$XDG_CONFIG_HOME/git\"; echo '*.txt text' > \"$XDG_CONFIG_HOME/git/attributes\"; sleep 1; "
     "touch crlf.txt"},
    {"ConfiguredAttributesFileUnderTheRepositorysOwn",
     "printf 'x\\r\\ny\\r\\n' > crlf.txt; cp crlf.txt kept.txt; git add crlf.txt kept.txt; "
     "git commit -q -m crlf; echo '*.txt text' > ~/attrs; git config core.attributesFile '~/attrs'; "
     "echo 'kept.txt -text' > .gitattributes; git add .gitattributes; git commit -q -m keep; sleep 1; "
     "touch crlf.txt kept.txt"},
    // A ".gitattributes" gone from the working tree but still in the index is read from the index.
    {"AttributesOnlyInTheIndex",
     "printf 'x\\r\\ny\\r\\n' > crlf.txt; git add crlf.txt; git commit -q -m crlf; "
     "echo '*.txt text' > .gitattributes; git add .gitattributes; git commit -q -m attributes; "
     "rm .gitattributes; sleep 1; touch crlf.txt"},
    {"WorkingTreeEncoding",
     "echo 'b.txt working-tree-encoding=UTF-16' > .gitattributes; git add .gitattributes; "
     "git commit -q -m e; sleep 1; echo bravX > b.txt",
     true},
};

TEST_F(StatusScenarioTest, PathFilterMatchesGit) {
    const ProcessOutput changed = run_process(
        {"bash", "-euo", "pipefail", "-c",
         "echo x >> dir/c.txt; git add dir/c.txt; echo y >> b.txt; git add b.txt; echo n > dir/new.txt; "
         "echo m > new.txt; echo s >> dir/sub/d.txt; echo l > dir/sub/x.log; mkdir -p dirx; "
         "echo z > dirx/z"},
        repo, git_environment());
    ASSERT_EQ(changed.exit_code, 0) << changed.err;
    for (const std::vector<std::string>& filter :
         {std::vector<std::string>{"dir"}, {"dir/sub/"}, {"b.txt", "dirx"}, {"missing"}}) {
        const LibraryStatus ours = library_status(repo, UntrackedMode::untracked_and_ignored, filter);
        std::vector<std::string> args = {"status", "--porcelain=v2", "-z", "-uall", "--ignored", "--"};
        args.insert(args.end(), filter.begin(), filter.end());
        EXPECT_EQ(join(ours.records), join(git_records(git(repo, args))))
            << fmt::format("{}", fmt::join(filter, " "));
    }
}

TEST_F(StatusScenarioTest, CancelledStatusReturnsNothing) {
    const RepoPath paths{repo, repo + "/.git", std::nullopt};
    const auto db = *object_db::open_object_db(paths);
    const auto index = *object_db::index::open_index(paths);
    const auto options =
        object_db::status::read_status_options(paths, *config::load_git_config(paths.git_dir), index);
    const uint8_t cancelled = 1;
    auto status =
        object_db::status::compute_status(object_db::diff_worktree::Repository{paths, db}, index, options,
                                          nullptr, UntrackedMode::untracked, utils::CancelFlag(&cancelled));
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().is_canceled());
}

TEST_F(StatusScenarioTest, UnopenableWorkingTree) {
    RepoPath paths{repo, repo + "/.git", std::nullopt};
    const auto db = *object_db::open_object_db(paths);
    const auto index = *object_db::index::open_index(paths);
    const auto options =
        object_db::status::read_status_options(paths, *config::load_git_config(paths.git_dir), index);
    paths.work_dir = repo + "/nowhere";
    auto status =
        object_db::status::compute_status(object_db::diff_worktree::Repository{paths, db}, index, options,
                                          nullptr, UntrackedMode::untracked, utils::CancelFlag());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().messages().at(0), "worktree status");
    EXPECT_EQ(status.error().messages().at(1), "open '" + repo + "/nowhere'");
}

// A repository whose own configuration puts its working tree elsewhere ("core.worktree", relative to the
// git directory): read in that working tree, the library's status and dirty check are git's, with the
// ignore rules of both the working tree and the git directory and the attributes of the working tree. The
// working tree may hold the opened folder itself, whose ".git" is then the repository's own and no nested
// repository.
TEST_F(StatusScenarioTest, AnotherWorkingTreeMatchesGit) {
    struct Case {
        std::string name;
        std::string opened;    // where the repository is found (its ".git" folder)
        std::string top;       // the working tree that "core.worktree" names
        std::string work_tree; // the setting, relative to the git directory
        std::string script;    // run by bash in the working tree
    };
    const std::vector<Case> cases = {
        {"a folder apart", "repo", "apart", "../../apart",
         "cp -a ../repo/. . && rm -rf .git && echo changed >> a.txt && rm dir/c.txt && echo n > new.txt && "
         "echo l > x.log && echo t > notes.tmp && echo '*.txt text eol=crlf' > .gitattributes && "
         "echo 'b.txt' >> .gitignore && git add new.txt"},
        {"the folder around the opened one", "outer/inner", "outer", "../..",
         "echo o > o.txt && git add o.txt && git commit -q -m outer && echo p >> o.txt && echo i > "
         "inner/i.txt && echo q > q.txt && mkdir -p nested && git init -q nested/sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string opened = c.opened == "repo" ? repo : init_repository(c.opened);
        std::filesystem::create_directories(path(c.top));
        git(opened, {"config", "core.worktree", c.work_tree});
        write_file(c.opened + "/.git/info/exclude", "*.tmp\n");
        auto env = git_environment();
        env["GIT_DIR"] = opened + "/.git";
        const ProcessOutput changed =
            run_process({"bash", "-euo", "pipefail", "-c", c.script}, path(c.top), env);
        ASSERT_EQ(changed.exit_code, 0) << changed.err;

        const std::pair<UntrackedMode, std::vector<std::string>> modes[] = {
            {UntrackedMode::untracked, {"--untracked-files=all"}},
            {UntrackedMode::untracked_and_ignored, {"--untracked-files=all", "--ignored"}},
            {UntrackedMode::none, {"--untracked-files=no"}},
        };
        for (const auto& [mode, options] : modes) {
            const LibraryStatus ours = library_status(opened, mode, {}, path(c.top));
            ASSERT_EQ(ours.code, BT_RESULT_SUCCESS);
            // git finds the working tree through the setting alone.
            std::vector<std::string> args = {"--git-dir=" + opened + "/.git", "status", "--porcelain=v2",
                                             "-z"};
            args.insert(args.end(), options.begin(), options.end());
            const std::string theirs = git(path(c.top), args);
            ASSERT_NE(theirs, "");
            EXPECT_EQ(join(ours.records), join(git_records(theirs)))
                << fmt::format("{}", fmt::join(options, " "));
        }

        BtRepoPath found{};
        ASSERT_EQ(bt_repository_open(opened.c_str(), &found), BT_RESULT_SUCCESS);
        const std::string top = path(c.top);
        BtRepoPath elsewhere = found;
        elsewhere.work_dir = top.c_str();
        uint8_t dirty = 7;
        EXPECT_EQ(bt_repository_is_dirty(&elsewhere, nullptr, &dirty), BT_RESULT_SUCCESS);
        bt_repo_path_free(&found);
        EXPECT_EQ(dirty, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StatusScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

} // namespace
} // namespace tarn::test
