/*
 * Compares the lists of changed files that the readers produce with those of git itself, for
 * commits, ranges, the working tree and an amended commit. The helpers reduce both sides to the
 * same tuples of status, old path and path, so that whole lists can be compared at once. A last
 * argument of 0 or 1 decides whether a read also consults git. Two further tests feed the
 * comparison and the parser with prepared input to pin their messages and the handling of bad
 * records.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/GetRevisionChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryChangedFilesGitCommand.h"
#include "Git/GitConfigFile.h"
#include "GitRunSupport.h"
#include "Models/RevisionErrors.h"

namespace {

namespace Amend = GetWorkingDirectoryChangedFilesGitCommand;
namespace Revision = GetRevisionChangedFilesGitCommand;
using Status = ChangedFile::Status;
using Files = std::vector<std::shared_ptr<const ChangedFile>>;
// (index status, old path, path)
using Entry = std::tuple<Status, std::string, std::string>;

// The id git gives to a tree without entries in SHA-1 repositories. A root commit has no parent,
// so it is compared with this tree and its files appear as added.
const std::string kEmptyTree = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

// A file without an old path gets an empty one, matching what gitNameStatus() writes for entries
// that are not renames or copies.
std::vector<Entry> entries(const Files& files) {
    std::vector<Entry> result;
    for (const auto& file : files)
        result.emplace_back(file->indexStatus(), file->oldPath().value_or(QString()).toStdString(),
                            file->path().toStdString());
    return result;
}

Status statusOfLetter(char letter) {
    switch (letter) {
    case 'A':
        return Status::added;
    case 'D':
        return Status::deleted;
    case 'R':
        return Status::renamed;
    case 'C':
        return Status::copied;
    case 'T':
        return Status::typeChanged;
    // Letters not listed above, "M" among them, count as modified.
    default:
        return Status::modified;
    }
}

// Splits output in which each part ends with a NUL: "M", NUL, "a.txt", NUL gives two parts, with
// no empty one at the end. Text without a final NUL still yields its last part, since substr()
// stops at the end of the string.
std::vector<std::string> nulParts(const std::string& text) {
    std::vector<std::string> parts;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return parts;
}

Sha sha(const std::string& hex) {
    // The text must be a valid id, because the result is dereferenced without a check.
    return *Sha::fromHexString(QString::fromStdString(hex));
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class ChangedFilesReadersTest : public tarn::test::GitRunTest {
protected:
    std::shared_ptr<const GitModule> module() { return *OpenRepositoryGitCommand::execute(qpath("repo")); }

    // git's own answer: "diff --name-status -M -z" from the first parent, or from the empty tree for a root.
    std::vector<Entry> gitNameStatus(const std::string& repository, const std::string& from,
                                     const std::string& to) {
        std::vector<Entry> result;
        const auto parts = nulParts(git(repository, {"diff", "--name-status", "-M", "-z", from, to}));
        for (size_t i = 0; i < parts.size();) {
            // The length of a record depends on its first letter. "R087", "old.txt", "new.txt"
            // takes three parts, "M", "a.txt" only two; the score behind R or C is ignored. A
            // wrong step would read a path as the next status.
            const char letter = parts[i][0];
            if (letter == 'R' || letter == 'C') {
                result.emplace_back(statusOfLetter(letter), parts[i + 1], parts[i + 2]);
                i += 3;
            } else {
                result.emplace_back(statusOfLetter(letter), "", parts[i + 1]);
                i += 2;
            }
        }
        return result;
    }

    // A history with renames, deletions, a mode change, a type change, a submodule update and a merge.
    std::string makeHistory() {
        const std::string repo = init_repository();
        write_file("repo/a.txt", "a\nb\nc\nd\ne\nf\n");
        write_file("repo/b.txt", "one\ntwo\nthree\nfour\nfive\nsix\n");
        write_file("repo/dir/c.txt", "c\n");
        write_file("repo/link", "target");
        write_file("repo/.gitmodules", "[submodule \"sub\"]\n\tpath = sub\n\turl = ../sub\n");
        git(repo, {"add", "-A"});
        // Enters a submodule straight into the index with an invented commit id, so no second
        // repository is needed. Mode 160000 is what marks the entry as a submodule.
        git(repo,
            {"update-index", "--add", "--cacheinfo", "160000,1111111111111111111111111111111111111111,sub"});
        git(repo, {"commit", "--quiet", "-m", "root"});
        write_file("repo/a.txt", "a\nb\nc\nd\ne\nF\n");
        git(repo, {"mv", "b.txt", "b2.txt"});
        git(repo, {"update-index", "--cacheinfo", "160000,2222222222222222222222222222222222222222,sub"});
        git(repo, {"commit", "--quiet", "-am", "rename"});
        git(repo, {"checkout", "--quiet", "-b", "side"});
        write_file("repo/s.txt", "side\n");
        git(repo, {"rm", "--quiet", "dir/c.txt"});
        git(repo, {"add", "s.txt"});
        git(repo, {"commit", "--quiet", "-m", "side"});
        git(repo, {"checkout", "--quiet", "main"});
        // The root commit holds "link" as a regular file; replacing it with a symbolic link
        // produces a type change rather than a modification.
        std::filesystem::remove(path("repo/link"));
        std::filesystem::create_symlink("a.txt", path("repo/link"));
        std::filesystem::permissions(path("repo/a.txt"), std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        git(repo, {"commit", "--quiet", "-am", "types"});
        git(repo, {"merge", "--quiet", "--no-edit", "side"});
        // The merge brought in the deletion of dir/c.txt, the only file there, so the folder may
        // be gone, and git mv does not create it.
        std::filesystem::create_directories(path("repo/dir"));
        git(repo, {"mv", "b2.txt", "dir/b3.txt"});
        // One of six lines changes along with the move, which leaves the file similar enough to be
        // detected as a rename.
        write_file("repo/dir/b3.txt", "one\ntwo\nthree\nfour\nfive\nSIX\n");
        git(repo, {"commit", "--quiet", "-am", "move again"});
        return repo;
    }
};

TEST_F(ChangedFilesReadersTest, CommitChangesAgreeWithGit) {
    const std::string repo = makeHistory();
    const auto gitModule = module();
    const auto submodules = *readSubmodules(qpath("repo/.gitmodules"));
    std::vector<std::string> commits;
    std::istringstream list(git(repo, {"rev-list", "--all"}));
    for (std::string line; std::getline(list, line);)
        commits.push_back(line);
    // Root, "rename", "side", "types", the merge and "move again". The count guards against a step
    // of the history that silently made no commit.
    ASSERT_EQ(commits.size(), 6u);
    bool sawSubmodule = false;
    for (const std::string& commit : commits) {
        SCOPED_TRACE(commit);
        const auto parents = git(repo, {"rev-list", "--parents", "-n", "1", commit});
        // The output is the commit's id followed by those of its parents, so a line without a
        // space belongs to a root commit.
        const bool root = parents.find(' ') == std::string::npos;
        // "~1" is the first parent, so a merge commit is compared with the branch it was merged
        // into.
        const std::vector<Entry> expected = gitNameStatus(repo, root ? kEmptyTree : commit + "~1", commit);

        const auto library = Revision::executeInternal(*gitModule, std::nullopt, sha(commit), submodules, 1);
        ASSERT_TRUE(library.has_value()) << library.error().description().toStdString();
        EXPECT_EQ(entries(*library), expected);
        for (const auto& file : *library) {
            EXPECT_EQ(file->isSubmodule(), file->path() == "sub");
            sawSubmodule = sawSubmodule || file->isSubmodule();
            EXPECT_TRUE(file->staged());
            EXPECT_EQ(file->worktreeStatus(), Status::none);
        }

        // A sampled read asks git too; git finds no "~1" of a root commit, and the target read repeats from
        // the empty tree.
        const auto sampled = Revision::executeInternal(*gitModule, std::nullopt, sha(commit), submodules, 0);
        if (root) {
            ASSERT_FALSE(sampled.has_value());
            EXPECT_TRUE(isUnknownRevision(sampled.error()));
            const auto fromEmpty =
                Revision::executeInternal(*gitModule, sha(kEmptyTree), sha(commit), submodules, 0);
            ASSERT_TRUE(fromEmpty.has_value()) << fromEmpty.error().description().toStdString();
            EXPECT_EQ(entries(*fromEmpty), expected);
        } else {
            ASSERT_TRUE(sampled.has_value()) << sampled.error().description().toStdString();
            EXPECT_EQ(entries(*sampled), expected);
        }
        const auto target =
            Revision::execute(*gitModule, RevisionDiffTarget::Revision(sha(commit)), submodules);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(entries(*target), expected);
    }
    // Without this, the submodule check in the loop could pass merely because no submodule ever
    // appeared.
    EXPECT_TRUE(sawSubmodule);

    // A range, and the tracked files of the working tree against a commit.
    const std::string first = commits.back();
    const std::string head = commits.front();
    const auto range =
        Revision::execute(*gitModule, RevisionDiffTarget::Range(sha(head), sha(first)), submodules);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(entries(*range), gitNameStatus(repo, first, head));
    write_file("repo/a.txt", "changed\n");
    write_file("repo/untracked.txt", "u\n");
    const auto worktree =
        Revision::execute(*gitModule, RevisionDiffTarget::WorkingDirectory(sha(head)), submodules);
    ASSERT_TRUE(worktree.has_value());
    // The untracked file is not listed, only the tracked one that differs from HEAD.
    EXPECT_EQ(entries(*worktree), (std::vector<Entry>{{Status::modified, "", "a.txt"}}));
}

TEST_F(ChangedFilesReadersTest, DisagreementsAreBugs) {
    const auto file = [](const char* path, Status status, std::optional<QString> old = std::nullopt) {
        return std::make_shared<const ChangedFile>(old, path, status, Status::none, false);
    };
    const Files library{file("a", Status::modified), file("b", Status::added)};
    // The number of files is compared before their content, so a list of two against a list of one
    // is reported as "2 != 1".
    const auto more = Revision::compareWithGit(library, {file("a", Status::modified)});
    ASSERT_FALSE(more.has_value());
    EXPECT_EQ(more.error().message(), QString("2 != 1"));
    const auto differ =
        Revision::compareWithGit(library, {file("a", Status::modified), file("c", Status::added, "x")});
    ASSERT_FALSE(differ.has_value());
    // The first pair that differs is described, the library's entry on the left and git's on the
    // right; the equal entries for "a" are left out.
    EXPECT_EQ(differ.error().message(),
              QString("nil b added-none false != Optional(\"x\") c added-none false"));
    EXPECT_TRUE(Revision::compareWithGit(library, library).has_value());

    const auto amendMore = Amend::compareWithLibrary({file("a", Status::modified)}, library);
    ASSERT_FALSE(amendMore.has_value());
    // Here git's list is the first argument, so the numbers appear the other way round, and the
    // description adds the prefix for internal bugs.
    EXPECT_EQ(amendMore.error().description(), QString("[Internal bug] 1 != 2"));
}

TEST_F(ChangedFilesReadersTest, ParsingRawRecords) {
    const QString a(40, '1');
    const QString b(40, '2');
    // Captures the log, because rejected records show up only there and not in the returned list.
    tarn::test::LogCapture log;
    // Five records: a modification, a rename, an unmerged entry, an added submodule and one with a
    // mode too few. The separators are added as QChar(0), since a NUL inside a plain literal would
    // end the text early.
    const QString output =
        ":100644 100644 " + a + " " + b + " M" + QChar(0) + "z.txt" + QChar(0) + ":100644 100644 " + a + " " +
        b + " R087" + QChar(0) + "old.txt" + QChar(0) + "new.txt" + QChar(0) + ":100644 100644 " + a + " " +
        b + " U" + QChar(0) + "conflict.txt" + QChar(0) + ":000000 160000 " + a + " " + b + " A" + QChar(0) +
        "sub" + QChar(0) + ":100644 " + a + " " + b + " M" + QChar(0) + "never.txt" + QChar(0);
    const Files files = Amend::parseChangedFiles(output, {Submodule("sub", true)});
    ASSERT_EQ(files.size(), 3u);
    // The files come back ordered by path, although z.txt was first in the input. The unmerged and
    // the malformed record are each logged once and skipped, without stopping the records around
    // them.
    EXPECT_EQ(entries(files), (std::vector<Entry>{{Status::renamed, "old.txt", "new.txt"},
                                                  {Status::added, "", "sub"},
                                                  {Status::modified, "", "z.txt"}}));
    const ChangedFile& modified = *files[2];
    EXPECT_EQ(modified.treeIsh(), a);
    EXPECT_EQ(modified.fileMode(), QString("100644"));
    EXPECT_TRUE(modified.staged());
    EXPECT_TRUE(files[1]->isSubmodule());
    // The old side's mode: an added entry had none.
    EXPECT_EQ(files[1]->fileMode(), QString("000000"));
    EXPECT_EQ(log.linesContaining("Invalid diff-index entry. A staged file can't be unmerged").size(), 1u);
    EXPECT_EQ(log.linesContaining("Cannot parse changed file entry in '").size(), 1u);
    EXPECT_TRUE(Amend::parseChangedFiles("", {}).empty());
}

// An amended commit replaces HEAD, so its changes are those of the index against HEAD's parent,
// not against HEAD. The test covers a HEAD without a parent first, then one with a parent and a
// further staged change.
TEST_F(ChangedFilesReadersTest, AmendChangesAgreeWithGit) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "only commit");
    write_file("repo/b.txt", "b\n");
    git(repo, {"add", "b.txt"});
    const auto gitModule = module();

    // HEAD has no parent: every file of the index is added, read against the empty tree.
    for (const int draw : {0, 1}) {
        const auto files = Amend::execute(*gitModule, {}, draw);
        ASSERT_TRUE(files.has_value()) << files.error().description().toStdString();
        EXPECT_EQ(entries(*files),
                  (std::vector<Entry>{{Status::added, "", "a.txt"}, {Status::added, "", "b.txt"}}));
    }

    git(repo, {"commit", "--quiet", "-m", "second"});
    commit_file(repo, "c.txt", "c\n", "third");
    write_file("repo/a.txt", "changed\n");
    git(repo, {"add", "a.txt"});
    const auto sampled = Amend::execute(*gitModule, {}, 0);
    ASSERT_TRUE(sampled.has_value()) << sampled.error().description().toStdString();
    // The parent, "second", holds a.txt and b.txt. The staged edit makes a.txt modified, c.txt
    // comes from HEAD itself and counts as added, and b.txt is equal on both sides and does not
    // appear.
    EXPECT_EQ(entries(*sampled),
              (std::vector<Entry>{{Status::modified, "", "a.txt"}, {Status::added, "", "c.txt"}}));
    const auto library = Amend::executeBt(*gitModule, {});
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->size(), 2u);
    EXPECT_EQ((*library)[0]->treeIsh(), (*sampled)[0]->treeIsh());
    EXPECT_EQ((*library)[0]->fileMode(), QString("100644"));
    // The id stored with the file is that of its old content, the blob in HEAD's parent. The
    // output of rev-parse ends with a line break, which has to go before the comparison.
    EXPECT_EQ(trimmed(git(repo, {"rev-parse", "HEAD^:a.txt"})), (*sampled)[0]->treeIsh()->toStdString());
}

} // namespace
