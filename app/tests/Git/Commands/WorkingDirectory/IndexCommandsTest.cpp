#include <algorithm>
#include <filesystem>
#include <thread>

#include "AppTestSupport.h"
#include "Extensions/Bt/AmendChangedFiles.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/DiscardFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageAllGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesForAmendGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesGitCommand.h"
#include "Git/ProcessOutputHandler.h"
#include "OperationTestSupport.h"

namespace {

using Status = ChangedFile::Status;
using tarn::test::Files;
using tarn::test::qs;
using Codes = std::map<std::string, std::string>;

class IndexCommandsTest : public tarn::test::IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        commit_file(repository(), "a b.txt", "one\n", "first");
        commit_file(repository(), "gone.txt", "gone\n", "second");
        commit_file(repository(), "old.txt", "old\n", "third");
    }

    // A modified file with a space, a deleted one, a new one with a non-ASCII name, an untracked one in a
    // new folder, and an untracked file whose name is a glob pattern next to a file it would match.
    void makeChanges() {
        write_file(inRepository("a b.txt"), "one\ntwo\n");
        std::filesystem::remove(path(inRepository("gone.txt")));
        write_file(inRepository("\xc3\xb1"
                                "and\xc3\xba.txt"),
                   "new\n");
        git(repository(), {"add", "--",
                           "\xc3\xb1"
                           "and\xc3\xba.txt"});
        write_file(inRepository("dir/x y.txt"), "x\n");
        write_file(inRepository("[ab].txt"), "pattern\n");
        write_file(inRepository("a.txt"), "matched by the pattern\n");
    }
};

TEST_F(IndexCommandsTest, StageUnstageAndDiscardAgreeWithGit) {
    makeChanges();
    const auto gitModule = module();
    Files toStage;
    const auto before = changes();
    for (const auto& file : before->unstaged) {
        if (file->path() != "a.txt")
            toStage.push_back(file);
    }
    JobMonitor stageMonitor;
    ASSERT_TRUE(StageFilesGitCommand::execute(*gitModule, toStage, stageMonitor));
    EXPECT_EQ(status(), (Codes{{"a b.txt", "M."},
                               {"gone.txt", "D."},
                               {"\xc3\xb1"
                                "and\xc3\xba.txt",
                                "A."},
                               {"dir/x y.txt", "A."},
                               {"[ab].txt", "A."},
                               {"a.txt", "?"}}));
    EXPECT_TRUE(stageMonitor.output().startsWith(
        "$ git update-index --add --remove --replace --verbose -z --stdin\n\n"));
    EXPECT_TRUE(stageMonitor.output().contains("add 'dir/x y.txt'\n"));
    EXPECT_EQ(stageMonitor.progress(), 100);
    EXPECT_EQ(stageMonitor.progressMessage(), "staged");
    EXPECT_EQ(stageMonitor.state(), JobMonitorState::succeeded);
    EXPECT_NE(stagedDiff().find("+two"), std::string::npos);

    JobMonitor unstageMonitor;
    ASSERT_TRUE(UnstageFilesGitCommand::execute(*gitModule, changes()->staged, unstageMonitor));
    EXPECT_EQ(status(), (Codes{{"a b.txt", ".M"},
                               {"gone.txt", ".D"},
                               {"\xc3\xb1"
                                "and\xc3\xba.txt",
                                "?"},
                               {"dir/x y.txt", "?"},
                               {"[ab].txt", "?"},
                               {"a.txt", "?"}}));
    EXPECT_TRUE(stagedDiff().empty());
    EXPECT_EQ(unstageMonitor.progressMessage(), "unstaged");
    EXPECT_TRUE(unstageMonitor.output().contains("$ git update-index --force-remove -z --stdin\n\n"));
    EXPECT_TRUE(unstageMonitor.output().contains(
        "$ git reset -q --no-refresh HEAD --pathspec-from-file=- --pathspec-file-nul --\n\n"));

    JobMonitor discardMonitor;
    ASSERT_TRUE(DiscardFilesGitCommand::execute(*gitModule, changes()->unstaged, discardMonitor));
    EXPECT_EQ(status(), Codes{});
    EXPECT_EQ(read_file(inRepository("a b.txt")), "one\n");
    EXPECT_EQ(read_file(inRepository("gone.txt")), "gone\n");
    EXPECT_FALSE(std::filesystem::exists(path(inRepository("dir/x y.txt"))));
    EXPECT_EQ(discardMonitor.progressMessage(), "discarded");
    EXPECT_EQ(discardMonitor.state(), JobMonitorState::succeeded);
}

TEST_F(IndexCommandsTest, RenamesAndCopiesUnstageBothPaths) {
    git(repository(), {"mv", "old.txt", "new.txt"});
    const Files staged = changes()->staged;
    ASSERT_EQ(staged.size(), 1u);
    ASSERT_EQ(staged[0]->changeType(), ChangedFile::ChangeType::renamed);
    JobMonitor monitor;
    ASSERT_TRUE(UnstageFilesGitCommand::execute(*module(), staged, monitor));
    EXPECT_EQ(status(), (Codes{{"old.txt", ".D"}, {"new.txt", "?"}}));

    // A copy without its old path resets only the new path.
    git(repository(), {"add", "new.txt"});
    JobMonitor copyMonitor;
    ASSERT_TRUE(UnstageFilesGitCommand::execute(*module(), {file("new.txt", Status::copied, Status::none)},
                                                copyMonitor));
    EXPECT_EQ(status(), (Codes{{"old.txt", ".D"}, {"new.txt", "?"}}));
}

TEST_F(IndexCommandsTest, UnstagingWhileAmendingRestoresTheParentsEntries) {
    // The commit to amend changes a file, deletes one and adds one.
    write_file(inRepository("a b.txt"), "changed\n");
    write_file(inRepository("added.txt"), "added\n");
    git(repository(), {"rm", "-q", "gone.txt"});
    git(repository(), {"add", "-A"});
    git(repository(), {"commit", "-q", "-m", "to amend"});
    const auto gitModule = module();
    const auto amendList = readAmendChangedFiles(*gitModule, {});
    ASSERT_TRUE(amendList) << amendList.error().description().toStdString();
    ASSERT_EQ(amendList->size(), 3u);

    JobMonitor monitor;
    ASSERT_TRUE(UnstageFilesForAmendGitCommand::execute(*gitModule, *amendList, monitor));
    EXPECT_TRUE(git(repository(), {"diff", "--cached", "HEAD~1"}).empty());
    EXPECT_EQ(monitor.progressMessage(), "unstaged");
    EXPECT_TRUE(monitor.output().startsWith("$ git update-index -z --index-info\n\n"));

    const QString id(40, 'e');
    const auto modified = std::make_shared<const ChangedFile>(
        std::nullopt, "m", Status::modified, Status::none, false, id, QStringLiteral("100755"));
    const auto deleted = std::make_shared<const ChangedFile>(std::nullopt, "d", Status::deleted, Status::none,
                                                             false, id, QStringLiteral("100755"));
    const auto added = std::make_shared<const ChangedFile>(std::nullopt, "a", Status::added, Status::none,
                                                           false, QString(40, '0'), QStringLiteral("100644"));
    const auto renamed = std::make_shared<const ChangedFile>(std::nullopt, "r", Status::renamed, Status::none,
                                                             false, id, QStringLiteral("100644"));
    const auto unstaged = std::make_shared<const ChangedFile>(
        std::nullopt, "u", Status::none, Status::modified, false, id, QStringLiteral("100644"));
    const QByteArray zeros(40, '0');
    EXPECT_EQ(UnstageFilesForAmendGitCommand::indexInfo({modified, deleted, added, renamed, unstaged}),
              "100755 " + id.toUtf8() + "\tm" + '\0' + "100755 " + id.toUtf8() + "\td" + '\0' + "0 " + zeros +
                  "\ta" + '\0' + "0 " + zeros + "\tr" + '\0');
    JobMonitor untouched;
    EXPECT_TRUE(UnstageFilesForAmendGitCommand::execute(*gitModule, {unstaged}, untouched));
    EXPECT_TRUE(untouched.output().isEmpty());
}

// The entries that unstaging while amending puts back are git's own: what "git reset HEAD^ -- <paths>"
// leaves in the index, the parent's mode included, for a renamed and a deleted plain file, executable and
// symbolic link, with the amend list read by git or by the library.
TEST_F(IndexCommandsTest, UnstagingWhileAmendingKeepsTheParentsModes) {
    struct Kind {
        const char* name;
        const char* mode;
    };
    const Kind kinds[] = {{"plain", "100644"}, {"executable", "100755"}, {"link", "120000"}};
    std::vector<std::string> paths;
    for (const Kind& kind : kinds) {
        for (const std::string change : {"renamed", "deleted"}) {
            const std::string name = std::string(kind.name) + "-" + change;
            const std::string file = path(inRepository(name));
            if (std::string(kind.name) == "link") {
                std::filesystem::create_symlink("target of " + name, file);
            } else {
                write_file(inRepository(name), "the content of " + name + "\nwith a second line\n");
                if (std::string(kind.name) == "executable")
                    std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                                 std::filesystem::perm_options::add);
            }
            paths.push_back(name);
        }
    }
    git(repository(), {"add", "-A"});
    git(repository(), {"commit", "-q", "-m", "modes"});
    const std::string parentEntries = git(repository(), {"ls-tree", "HEAD"});
    for (const Kind& kind : kinds) {
        EXPECT_NE(parentEntries.find(std::string(kind.mode) + " blob"), std::string::npos) << kind.name;
        const std::string renamed = std::string(kind.name) + "-renamed";
        git(repository(), {"mv", renamed, renamed + "-moved"});
        git(repository(), {"rm", "-q", std::string(kind.name) + "-deleted"});
        paths.push_back(renamed + "-moved");
    }
    git(repository(), {"commit", "-q", "-m", "to amend"});
    const std::string indexFile = path(inRepository(".git/index"));
    const std::string savedIndex = indexFile + ".saved";
    std::filesystem::copy_file(indexFile, savedIndex);
    std::vector<std::string> reset{"reset", "-q", "HEAD^", "--"};
    reset.insert(reset.end(), paths.begin(), paths.end());
    git(repository(), reset);
    const std::string gitsOwn = git(repository(), {"ls-files", "-s"});

    const auto gitModule = module();
    for (const bool library : {false, true}) {
        SCOPED_TRACE(library ? "library" : "git");
        std::filesystem::copy_file(savedIndex, indexFile, std::filesystem::copy_options::overwrite_existing);
        const auto amendList = library
                                   ? GetWorkingDirectoryChangedFilesGitCommand::executeBt(*gitModule, {})
                                   : GetWorkingDirectoryChangedFilesGitCommand::executeGit(*gitModule, {});
        ASSERT_TRUE(amendList) << amendList.error().description().toStdString();
        ASSERT_EQ(amendList->size(), 6u);
        for (const auto& file : *amendList)
            EXPECT_TRUE(file->changeType() == ChangedFile::ChangeType::renamed ||
                        file->changeType() == ChangedFile::ChangeType::deleted)
                << file->path().toStdString();
        JobMonitor monitor;
        ASSERT_TRUE(UnstageFilesForAmendGitCommand::execute(*gitModule, *amendList, monitor));
        EXPECT_EQ(git(repository(), {"ls-files", "-s"}), gitsOwn);
        EXPECT_EQ(git(repository(), {"diff", "--cached", "HEAD^"}), "");
    }
}

TEST_F(IndexCommandsTest, StagingProgressCountsTheAddLines) {
    JobMonitor monitor;
    ProcessOutputHandler handler(monitor, {"src/a b.txt", "x", "y", "y", "z"});
    EXPECT_EQ(handler.totalFiles(), 4);
    handler.stdoutLine("add 'src/a b.txt'\n");
    EXPECT_EQ(monitor.progress(), 25);
    EXPECT_EQ(monitor.progressMessage(), "Staging 1/4\u2026");
    handler.stdoutLine(" add 'x'\n");
    handler.stdoutLine("remove 'gone.txt'\n");
    handler.stdoutLine("add \"\\303\\261\"\n");
    EXPECT_EQ(monitor.progressMessage(), "Staging 1/4\u2026");
    handler.stdoutLine("add x\n");
    EXPECT_EQ(monitor.progressMessage(), "Staging 2/4\u2026");
    handler.stderrLine("Refreshing index: 50% (1/2)\r");
    handler.stderrLine("warning: in the working copy\n");
    EXPECT_EQ(monitor.progressMessage(), "Refreshing index: 50%");
    EXPECT_EQ(handler.stderrText(), "warning: in the working copy\n");
    EXPECT_EQ(handler.fullOutput(),
              "add 'src/a b.txt'\n add 'x'\nremove 'gone.txt'\nadd \"\\303\\261\"\nadd x\n"
              "warning: in the working copy\n");
    EXPECT_EQ(monitor.output(), handler.fullOutput());
}

TEST_F(IndexCommandsTest, ALockedIndexIsRetriedUntilItIsFree) {
    write_file(inRepository("a b.txt"), "changed\n");
    const Files files = changes()->unstaged;
    const std::string lock = path(inRepository(".git/index.lock"));
    write_file(inRepository(".git/index.lock"), "");

    JobMonitor monitor;
    std::thread unlock([&] {
        tarn::test::eventually([&] { return monitor.output().contains("Retrying in 0.5s"); });
        std::filesystem::remove(lock);
    });
    const GitResult<> staged = StageFilesGitCommand::execute(*module(), files, monitor);
    unlock.join();
    ASSERT_TRUE(staged) << staged.error().description().toStdString();
    EXPECT_TRUE(monitor.output().contains(
        "\ntarn: repository is locked. Retrying in 0.5s\u2026\n\n$ git update-index"));
    EXPECT_EQ(status(), (Codes{{"a b.txt", "M."}}));

    write_file(inRepository(".git/index.lock"), "");
    JobMonitor lockedMonitor;
    const GitResult<> locked = UnstageFilesGitCommand::execute(*module(), changes()->staged, lockedMonitor);
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().kind(), ResultError::Kind::repositoryIsLocked);
    for (const char* delay : {"0.5", "1.0", "1.5"})
        EXPECT_TRUE(lockedMonitor.output().contains(QStringLiteral("Retrying in %1s").arg(delay)));
    EXPECT_EQ(lockedMonitor.output().count("$ git reset"), 4);
    EXPECT_EQ(lockedMonitor.progressMessage(), "unstage failed");
    EXPECT_EQ(lockedMonitor.state(), JobMonitorState::failed);

    const GitResult<> all = StageAllGitCommand::execute(*module());
    ASSERT_FALSE(all);
    EXPECT_EQ(all.error().kind(), ResultError::Kind::repositoryIsLocked);
    std::filesystem::remove(lock);
    write_file(inRepository("more.txt"), "more\n");
    ASSERT_TRUE(StageAllGitCommand::execute(*module()));
    EXPECT_EQ(status(), (Codes{{"a b.txt", "M."}, {"more.txt", "A."}}));
}

TEST_F(IndexCommandsTest, DiscardDeletesNewFilesAndKeepsGoing) {
    write_file(inRepository("a b.txt"), "changed\n");
    write_file(inRepository("added.txt"), "added\n");
    git(repository(), {"add", "added.txt"});
    write_file(inRepository("untracked dir/u.txt"), "u\n");
    const auto gitModule = module();

    JobMonitor onlyNew;
    onlyNew.cancel();
    ASSERT_TRUE(DiscardFilesGitCommand::execute(
        *gitModule, {file("untracked dir", Status::untracked, Status::untracked)}, onlyNew));
    EXPECT_FALSE(std::filesystem::exists(path(inRepository("untracked dir"))));
    EXPECT_TRUE(onlyNew.output().isEmpty());
    EXPECT_EQ(onlyNew.state(), JobMonitorState::succeeded);

    tarn::test::LogCapture log;
    JobMonitor monitor;
    ASSERT_TRUE(DiscardFilesGitCommand::execute(*gitModule,
                                                {file("missing.txt", Status::untracked, Status::untracked),
                                                 file("added.txt", Status::added, Status::none),
                                                 file("a b.txt", Status::none, Status::modified)},
                                                monitor));
    EXPECT_EQ(log.linesContaining("Cannot delete the file 'file://").size(), 1u);
    EXPECT_EQ(read_file(inRepository("a b.txt")), "one\n");
    // A file added in the index is never deleted: with nothing unstaged it stays as it was staged.
    EXPECT_EQ(read_file(inRepository("added.txt")), "added\n");
    EXPECT_EQ(status(), (Codes{{"added.txt", "A."}}));
    EXPECT_TRUE(monitor.output().startsWith("$ git checkout-index --index --force -z --stdin --\n\n"));
}

// Staging the listed files gives the index that git's own "add" gives them: a changed, a
// deleted and a new file, an executable, a symbolic link, an ignored file, a file that git's filters change
// on the way in, and a repository nested in the working tree (which git lists as its folder with a slash).
TEST_F(IndexCommandsTest, StagingGivesTheIndexThatGitAddGives) {
    write_file(inRepository(".gitignore"), "*.log\n");
    write_file(inRepository(".gitattributes"), "*.crlf text eol=crlf\n");
    git(repository(), {"add", ".gitignore", ".gitattributes"});
    git(repository(), {"commit", "-q", "-m", "rules"});
    makeChanges();
    write_file(inRepository("build.log"), "ignored\n");
    write_file(inRepository("lines.crlf"), "one\r\ntwo\r\n");
    write_file(inRepository("run.sh"), "#!/bin/sh\n");
    std::filesystem::permissions(path(inRepository("run.sh")), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_symlink("a b.txt", path(inRepository("link")));
    const std::string nested = init_repository("repo/nested");
    commit_file(nested, "inner.txt", "inner\n", "inner");
    const auto listed = GetChangedFilesGitCommand().readWithGit(*module(), {}, false, true, nullptr);
    ASSERT_TRUE(listed.has_value());
    const Files files = (*listed)->unstaged;
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file->path().toStdString());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "nested/"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "build.log"), paths.end());

    JobMonitor monitor;
    ASSERT_TRUE(StageFilesGitCommand::execute(*module(), files, monitor));
    const std::string ours = git(repository(), {"ls-files", "--stage"});
    git(repository(), {"reset", "-q"});
    // Every change is listed, so git stages the same with all of them and the ignored file on its own.
    git(repository(), {"add", "-A"});
    git(repository(), {"add", "--force", "--", "build.log"});
    EXPECT_EQ(ours, git(repository(), {"ls-files", "--stage"}));
    EXPECT_NE(ours.find("build.log"), std::string::npos) << ours;
    EXPECT_NE(ours.find("160000"), std::string::npos) << ours;
}

// A folder now stands where a tracked file was: its new file staged alone replaces the file's entry, as
// git add does.
TEST_F(IndexCommandsTest, AFileInAFolderThatTookAFilesPlaceIsStagedAlone) {
    std::filesystem::remove(path(inRepository("old.txt")));
    write_file(inRepository("old.txt/inner.txt"), "inner\n");
    const auto listed = GetChangedFilesGitCommand().readWithGit(*module(), {}, false, true, nullptr);
    ASSERT_TRUE(listed.has_value());
    Files files;
    for (const auto& file : (*listed)->unstaged)
        if (file->path() == "old.txt/inner.txt")
            files.push_back(file);
    ASSERT_EQ(files.size(), 1u);
    JobMonitor monitor;
    const GitResult<> staged = StageFilesGitCommand::execute(*module(), files, monitor);
    ASSERT_TRUE(staged) << staged.error().description().toStdString();
    const std::string ours = git(repository(), {"ls-files", "--stage"});
    git(repository(), {"reset", "-q"});
    git(repository(), {"add", "--", "old.txt/inner.txt"});
    EXPECT_EQ(ours, git(repository(), {"ls-files", "--stage"}));
    EXPECT_EQ(ours.find("old.txt\n"), std::string::npos) << ours;
}

TEST_F(IndexCommandsTest, ThousandsOfPathsGoThroughStandardInput) {
    constexpr int kCount = 5000;
    std::vector<std::string> names;
    for (int i = 0; i < kCount; ++i) {
        const std::string folder = "f\xc3\xb6lder " + std::to_string(i % 10);
        names.push_back(folder + "/n\xc3\xa4me " + std::to_string(i) + ".txt");
        write_file(inRepository(names.back()), "a\n");
    }
    git(repository(), {"add", "-A"});
    git(repository(), {"commit", "-q", "-m", "many"});
    for (const std::string& name : names)
        write_file(inRepository(name), "b\n");
    const auto gitModule = module();

    const Files unstaged = changes()->unstaged;
    ASSERT_EQ(unstaged.size(), static_cast<size_t>(kCount));
    JobMonitor stageMonitor;
    ASSERT_TRUE(StageFilesGitCommand::execute(*gitModule, unstaged, stageMonitor));
    Codes staged;
    for (const std::string& name : names)
        staged[name] = "M.";
    EXPECT_EQ(status(), staged);
    EXPECT_EQ(stageMonitor.progressMessage(), "staged");

    JobMonitor unstageMonitor;
    ASSERT_TRUE(UnstageFilesGitCommand::execute(*gitModule, changes()->staged, unstageMonitor));
    Codes modified;
    for (const std::string& name : names)
        modified[name] = ".M";
    EXPECT_EQ(status(), modified);

    JobMonitor discardMonitor;
    ASSERT_TRUE(DiscardFilesGitCommand::execute(*gitModule, changes()->unstaged, discardMonitor));
    EXPECT_EQ(status(), Codes{});
}

} // namespace
