#include <filesystem>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "AppTestSupport.h"
#include "Git/Commands/Merge/CheckoutUnmergedFileGitCommand.h"
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using Status = ChangedFile::Status;
using Codes = std::map<std::string, std::string>;
using Version = UnmergedFileVersionType;

class ConflictCommandsTest : public tarn::test::IndexOperationTest {
protected:
    // A merge that stops on both sides changing, each side deleting what the other changed, and both
    // adding the same path.
    void SetUp() override {
        IndexOperationTest::SetUp();
        for (const char* name : {"mod1.txt", "mod2.txt", "mod3.txt", "delthem.txt", "delus.txt"})
            write_file(inRepository(name), "base\n");
        git(repository(), {"add", "-A"});
        git(repository(), {"commit", "-q", "-m", "base"});
        git(repository(), {"checkout", "-q", "-b", "theirs"});
        for (const char* name : {"mod1.txt", "mod2.txt", "mod3.txt", "delus.txt", "both.txt"})
            write_file(inRepository(name), "theirs\n");
        git(repository(), {"rm", "-q", "delthem.txt"});
        git(repository(), {"add", "-A"});
        git(repository(), {"commit", "-q", "-m", "theirs"});
        git(repository(), {"checkout", "-q", "main"});
        for (const char* name : {"mod1.txt", "mod2.txt", "mod3.txt", "delthem.txt", "both.txt"})
            write_file(inRepository(name), "ours\n");
        git(repository(), {"rm", "-q", "delus.txt"});
        git(repository(), {"add", "-A"});
        git(repository(), {"commit", "-q", "-m", "ours"});
        EXPECT_NE(git_result(repository(), {"merge", "-q", "theirs"}).exit_code, 0);
    }

    std::shared_ptr<const ChangedFile> conflicted(const std::string& path) {
        const auto collection = changes();
        for (const auto* list : {&collection->unstaged, &collection->staged}) {
            for (const auto& file : *list) {
                if (file->path() == tarn::test::qs(path) &&
                    file->changeType() == ChangedFile::ChangeType::unmerged)
                    return file;
            }
        }
        ADD_FAILURE() << "no conflict for " << path;
        return file(path, Status::unmerged, Status::unmerged);
    }
};

// The merged text is a file of the working tree: an executable stays executable, and a link someone put in
// the conflicted file's place is replaced by the file, never followed out of the repository.
TEST_F(ConflictCommandsTest, AMergedResultKeepsTheFilesModeAndReplacesALinkInItsPlace) {
    namespace fs = std::filesystem;
    const mode_t previousUmask = ::umask(022);
    const auto restoreUmask = qScopeGuard([&] { ::umask(previousUmask); });
    fs::permissions(path(inRepository("mod3.txt")), fs::perms(0755));
    write_file("outside.txt", "mine\n");
    fs::remove(path(inRepository("mod1.txt")));
    fs::create_symlink(path("outside.txt"), path(inRepository("mod1.txt")));
    const auto gitModule = module();
    ASSERT_TRUE(ResolveMergeConflictGitCommand::execute(*gitModule, *conflicted("mod3.txt"), "merged\n"));
    ASSERT_TRUE(ResolveMergeConflictGitCommand::execute(*gitModule, *conflicted("mod1.txt"), "merged\n"));
    EXPECT_EQ(fs::status(path(inRepository("mod3.txt"))).permissions(), fs::perms(0755));
    EXPECT_FALSE(fs::is_symlink(path(inRepository("mod1.txt"))));
    EXPECT_EQ(read_file(inRepository("mod1.txt")), "merged\n");
    EXPECT_EQ(fs::status(path(inRepository("mod1.txt"))).permissions(), fs::perms(0644));
    EXPECT_EQ(read_file("outside.txt"), "mine\n");
}

TEST_F(ConflictCommandsTest, EverySideOfEveryKindOfConflict) {
    EXPECT_EQ(status(), (Codes{{"mod1.txt", "UU"},
                               {"mod2.txt", "UU"},
                               {"mod3.txt", "UU"},
                               {"delthem.txt", "UD"},
                               {"delus.txt", "DU"},
                               {"both.txt", "AA"}}));
    const auto gitModule = module();
    ASSERT_TRUE(ResolveConflictGitCommand::execute(*gitModule, *conflicted("mod1.txt"), Version::remote));
    ASSERT_TRUE(ResolveConflictGitCommand::execute(*gitModule, *conflicted("mod2.txt"), Version::base));
    ASSERT_TRUE(ResolveMergeConflictGitCommand::execute(*gitModule, *conflicted("mod3.txt"), "merged\n"));
    // Their side deleted the file: taking it deletes; ours changed it: taking it keeps our version.
    const auto deletedByThem = conflicted("delthem.txt");
    EXPECT_EQ(deletedByThem->worktreeStatus(), Status::deleted);
    ASSERT_TRUE(ResolveConflictGitCommand::execute(*gitModule, *deletedByThem, Version::remote));
    const auto deletedByUs = conflicted("delus.txt");
    EXPECT_EQ(deletedByUs->indexStatus(), Status::deleted);
    ASSERT_TRUE(ResolveConflictGitCommand::execute(*gitModule, *deletedByUs, Version::remote));
    ASSERT_TRUE(ResolveConflictGitCommand::execute(*gitModule, *conflicted("both.txt"), Version::local));

    EXPECT_EQ(status(), (Codes{{"mod1.txt", "M."},
                               {"mod2.txt", "M."},
                               {"mod3.txt", "M."},
                               {"delthem.txt", "D."},
                               {"delus.txt", "A."}}));
    EXPECT_EQ(read_file(inRepository("mod1.txt")), "theirs\n");
    EXPECT_EQ(read_file(inRepository("mod2.txt")), "base\n");
    EXPECT_EQ(read_file(inRepository("mod3.txt")), "merged\n");
    EXPECT_EQ(read_file(inRepository("delus.txt")), "theirs\n");
    EXPECT_EQ(read_file(inRepository("both.txt")), "ours\n");
    EXPECT_FALSE(std::filesystem::exists(path(inRepository("delthem.txt"))));
    git(repository(), {"commit", "-q", "--no-edit"});
}

TEST_F(ConflictCommandsTest, SidesAreCopiedForAMergeTool) {
    tarn::test::LogCapture log;
    const auto gitModule = module();
    for (const auto& [version, content] :
         {std::pair{Version::base, "base\n"}, std::pair{Version::local, "ours\n"},
          std::pair{Version::remote, "theirs\n"}}) {
        const GitResult<QString> copy =
            CheckoutUnmergedFileGitCommand::execute(*gitModule, "mod1.txt", version);
        ASSERT_TRUE(copy) << copy.error().description().toStdString();
        QFile file(*copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
    }
    const GitResult<QString> again =
        CheckoutUnmergedFileGitCommand::execute(*gitModule, "mod1.txt", Version::remote);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->endsWith("/mod1.~REMOTE.txt"));
    EXPECT_EQ(log.linesContaining("mod1.~REMOTE.txt already exists. Overwritting...").size(), 1u);
    EXPECT_EQ(status()["mod1.txt"], "UU");
    EXPECT_TRUE(QDir(tarn::test::qs(repository()))
                    .entryList({".merge_file_*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());

    const GitResult<QString> noBase =
        CheckoutUnmergedFileGitCommand::execute(*gitModule, "both.txt", Version::base);
    ASSERT_FALSE(noBase);
    EXPECT_EQ(noBase.error().kind(), ResultError::Kind::gitUnknownError);

    EXPECT_EQ(CheckoutUnmergedFileGitCommand::targetName("src/view.c", Version::local), "view.~LOCAL.c");
    EXPECT_EQ(CheckoutUnmergedFileGitCommand::targetName("Makefile", Version::base), "Makefile.~BASE");
    EXPECT_EQ(CheckoutUnmergedFileGitCommand::targetName("docs/readme.md", Version::remote),
              "readme.~REMOTE.md");
}

class SubmoduleConflictTest : public tarn::test::IndexOperationTest {
protected:
    // A merge that stops on a submodule at folder whose commit both sides moved; their commit.
    std::string conflictedSubmodule(const std::string& folder) {
        const std::string library = init_repository("library");
        const std::string base = commit_file(library, "lib.txt", "base\n", "base");
        git(repository(), {"-c", "protocol.file.allow=always", "submodule", "add", "-q", library, folder});
        git(repository(), {"commit", "-q", "-m", "add submodule"});
        const std::string sub = inRepository(folder);
        git(sub, {"config", "user.name", "Ada Author"});
        git(sub, {"config", "user.email", "ada@example.com"});

        git(repository(), {"checkout", "-q", "-b", "theirs"});
        const std::string theirs = commit_file(sub, "lib.txt", "theirs\n", "theirs");
        git(repository(), {"commit", "-q", "-am", "theirs"});
        git(repository(), {"checkout", "-q", "main"});
        git(sub, {"checkout", "-q", base});
        commit_file(sub, "lib.txt", "ours\n", "ours");
        git(repository(), {"commit", "-q", "-am", "ours"});
        EXPECT_NE(git_result(repository(), {"merge", "-q", "theirs"}).exit_code, 0);
        EXPECT_EQ(status()[folder], "UU");
        return theirs;
    }

    GitResult<> resolve(const std::string& folder, const std::string& commit) {
        const ChangedFile conflict(std::nullopt, tarn::test::qs(folder), Status::unmerged, Status::unmerged,
                                   true);
        return ResolveConflictGitCommand::execute(*module(), conflict, Sha::parsing(commit));
    }
};

TEST_F(SubmoduleConflictTest, ASubmoduleConflictTakesTheChosenCommit) {
    const std::string theirs = conflictedSubmodule("sub");
    ASSERT_TRUE(resolve("sub", theirs));
    EXPECT_EQ(git(inRepository("sub"), {"rev-parse", "HEAD"}), theirs + "\n");
    EXPECT_EQ(git(repository(), {"rev-parse", ":sub"}), theirs + "\n");
    EXPECT_EQ(status()["sub"], "M.");
}

// A submodule whose folder holds no checkout: the resolution is refused, not tried on the repository around
// the folder.
TEST_F(SubmoduleConflictTest, ASubmoduleWithoutACheckoutIsNotResolvedInTheContainingRepository) {
    const std::string theirs = conflictedSubmodule("sub");
    ASSERT_TRUE(std::filesystem::remove(path(inRepository("sub/.git"))));
    const std::string head = git(repository(), {"rev-parse", "HEAD"});
    const GitResult<> resolved = resolve("sub", theirs);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error().kind(), ResultError::Kind::notFound);
    EXPECT_EQ(git(repository(), {"rev-parse", "HEAD"}), head);
    EXPECT_EQ(status()["sub"], "UU");
}

// A submodule whose path reads as a pattern: staging it stages that path alone, not the files the pattern
// would match.
TEST_F(SubmoduleConflictTest, ASubmoduleNamedLikeAPatternIsStagedAlone) {
    const std::string theirs = conflictedSubmodule("lib*");
    write_file(inRepository("library-notes.txt"), "notes\n");
    ASSERT_TRUE(resolve("lib*", theirs));
    EXPECT_EQ(git(repository(), {"rev-parse", ":lib*"}), theirs + "\n");
    EXPECT_EQ(git(repository(), {"ls-files", "--others", "--exclude-standard"}), "library-notes.txt\n");
}

// Conflicted files whose names look like options: the sides still come from git as those files.
class HostileNameConflictTest : public tarn::test::IndexOperationTest {};

TEST_F(HostileNameConflictTest, SidesOfFilesNamedLikeOptionsAreCopied) {
    const std::vector<std::string> names{"-n.txt", "--ours"};
    auto writeAll = [&](const char* content) {
        for (const std::string& name : names)
            write_file(inRepository(name), content);
        git(repository(), {"add", "-A"});
    };
    writeAll("base\n");
    git(repository(), {"commit", "-q", "-m", "base"});
    git(repository(), {"checkout", "-q", "-b", "theirs"});
    writeAll("theirs\n");
    git(repository(), {"commit", "-q", "-m", "theirs"});
    git(repository(), {"checkout", "-q", "main"});
    writeAll("ours\n");
    git(repository(), {"commit", "-q", "-m", "ours"});
    ASSERT_NE(git_result(repository(), {"merge", "-q", "theirs"}).exit_code, 0);

    const auto gitModule = module();
    for (const std::string& name : names) {
        for (const auto& [version, content] :
             {std::pair{Version::base, "base\n"}, std::pair{Version::local, "ours\n"},
              std::pair{Version::remote, "theirs\n"}}) {
            const GitResult<QString> copy =
                CheckoutUnmergedFileGitCommand::execute(*gitModule, QString::fromStdString(name), version);
            ASSERT_TRUE(copy) << name << ": " << copy.error().description().toStdString();
            QFile file(*copy);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(file.readAll(), content) << name;
        }
    }
}

} // namespace
