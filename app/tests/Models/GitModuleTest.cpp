#include <filesystem>
#include <sys/stat.h>

#include "Extensions/Bt/BtRecord.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"
#include "GitRunSupport.h"
#include "Models/GitModule.h"

namespace {

using GitModuleTest = tarn::test::GitFixture;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class Locations : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        const std::string sub = init_repository("sub");
        commit_file(sub, "lib.txt", "lib\n", "sub");
        main_ = init_repository("main");
        write_file("main/folder/deeper/file.txt", "x\n");
        commit_file(main_, "README", "readme\n", "first");
        git(main_, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", sub, "libs/sub"});
        git(main_, {"commit", "--quiet", "-m", "add submodule"});
        git(main_, {"worktree", "add", "--quiet", path("wt"), "-b", "side"});
        git(path("wt"), {"-c", "protocol.file.allow=always", "submodule", "update", "--init", "--quiet"});
    }

    // What git says of the folder: top level, common git directory and the folder's own git directory.
    QStringList revParse(const std::string& folder) {
        const std::string out = git(folder, {"rev-parse", "--path-format=absolute", "--show-toplevel",
                                             "--git-common-dir", "--absolute-git-dir"});
        return qs(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::string main_;
};

TEST_F(Locations, AgreeWithGitForEveryKindOfWorkingTree) {
    struct Case {
        const char* folder;
        const char* parent; // the containing working tree for a submodule
    };
    const Case cases[] = {
        {"main", nullptr},         {"main/folder/deeper", nullptr}, {"wt", nullptr},
        {"main/libs/sub", "main"}, {"wt/libs/sub", "wt"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.folder);
        const auto module = OpenRepositoryGitCommand::execute(qs(path(entry.folder)));
        ASSERT_TRUE(module.has_value()) << module.error().description().toStdString();
        const QStringList git = revParse(path(entry.folder));
        ASSERT_EQ(git.size(), 3);
        EXPECT_EQ((*module)->path(), git[0]);
        EXPECT_EQ((*module)->commonGitDir(), git[1]);
        EXPECT_EQ((*module)->worktreeOrCommonGitDir(), git[2]);
        EXPECT_EQ((*module)->worktreeGitDir().has_value(), git[1] != git[2]);
        if (entry.parent)
            EXPECT_EQ((*module)->parentRepoPath(), std::optional<QString>(qs(path(entry.parent))));
        else
            EXPECT_EQ((*module)->parentRepoPath(), std::nullopt);
        ASSERT_NE((*module)->btRepoPath(), nullptr);
        EXPECT_EQ(qs((*module)->btRepoPath()->work_dir), git[0]);
    }
}

TEST_F(Locations, SettingsFilesOfMainTreeLieTogetherAndOfALinkedWorktreeApart) {
    const auto main = OpenRepositoryGitCommand::execute(qs(main_));
    const auto linked = OpenRepositoryGitCommand::execute(qs(path("wt")));
    ASSERT_TRUE(main && linked);
    const QString gitDir = qs(main_) + "/.git";
    EXPECT_EQ((*main)->repositoryConfigUrl(), gitDir + "/tarn/config.toml");
    EXPECT_EQ((*main)->worktreeConfigUrl(), gitDir + "/tarn/worktree-config.toml");
    EXPECT_EQ((*main)->legacyWorktreeSettingsUrl(), (*main)->legacyRepositorySettingsUrl());
    EXPECT_EQ((*linked)->repositoryConfigUrl(), gitDir + "/tarn/config.toml");
    EXPECT_EQ((*linked)->worktreeConfigUrl(), gitDir + "/worktrees/wt/tarn/worktree-config.toml");
    EXPECT_EQ((*linked)->legacyWorktreeSettingsUrl(), gitDir + "/worktrees/wt/tarn-settings");
    EXPECT_EQ((*linked)->legacyRepositorySettingsUrl(), gitDir + "/tarn-settings");
    EXPECT_EQ((*linked)->gitConfigUrl(), gitDir + "/config");
    EXPECT_EQ((*linked)->mergeMessageUrl(), gitDir + "/worktrees/wt/MERGE_MSG");
}

TEST_F(Locations, RepositoryTestTellsTheKinds) {
    write_file("plain/file.txt", "x\n");
    EXPECT_EQ(GitModule::isRepository(qs(main_)), RepositoryKind::repository);
    EXPECT_EQ(GitModule::isRepository(qs(path("wt"))), RepositoryKind::worktree);
    EXPECT_EQ(GitModule::isRepository(qs(path("main/libs/sub"))), RepositoryKind::submodule);
    // The submodule of a linked worktree is a repository of its own, kept under the worktree's git dir.
    EXPECT_EQ(GitModule::isRepository(qs(path("wt/libs/sub"))), RepositoryKind::submodule);
    // Parents are not searched.
    EXPECT_EQ(GitModule::isRepository(qs(path("main/folder"))), RepositoryKind::none);
    EXPECT_EQ(GitModule::isRepository(qs(path("plain"))), RepositoryKind::none);
    EXPECT_EQ(GitModule::isRepository(qs(path("plain/file.txt"))), RepositoryKind::none);
    EXPECT_EQ(GitModule::isRepository(qs(path("missing"))), RepositoryKind::none);

    // A linked worktree needs no "objects" in the common directory; a main tree without HEAD is none.
    std::filesystem::rename(path("main/.git/objects"), path("main/.git/objects-away"));
    EXPECT_EQ(GitModule::isRepository(qs(path("wt"))), RepositoryKind::worktree);
    EXPECT_EQ(GitModule::isRepository(qs(main_)), RepositoryKind::none);
    std::filesystem::rename(path("main/.git/objects-away"), path("main/.git/objects"));
    std::filesystem::remove(path("main/.git/HEAD"));
    EXPECT_EQ(GitModule::isRepository(qs(main_)), RepositoryKind::none);
}

class HooksDirectory : public tarn::test::GitRunTest {};

TEST_F(HooksDirectory, GitsAnswerRelativeToTheWorkingTreeOrAsItIs) {
    const std::string repository = init_repository();
    const GitModule module(qs(repository), qs(repository + "/.git"));
    EXPECT_EQ(module.hooksDirectory().value(), qs(repository + "/.git/hooks"));
    git(repository, {"config", "core.hooksPath", path("elsewhere")});
    EXPECT_EQ(module.hooksDirectory().value(), qs(path("elsewhere")));

    // A stand-in git for the answers git itself does not give.
    write_file("fake/git", "#!/bin/sh\ncat '" + path("answer") + "'\n");
    ::chmod(path("fake/git").c_str(), 0755);
    setGitInstance(defaults(), GitInstanceType::custom(qpath("fake/git")));
    const struct {
        const char* answer;
        std::optional<QString> directory;
    } cases[] = {
        {" relative/hooks \n", qs(repository) + "/relative/hooks"},
        {"/absolute/hooks\n", QString("/absolute/hooks")},
        {"~/hooks\n", QString("~/hooks")},
        {"\n", std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.answer);
        write_file("answer", entry.answer);
        const auto directory = module.hooksDirectory();
        if (entry.directory) {
            EXPECT_EQ(directory.value(), *entry.directory);
        } else {
            ASSERT_FALSE(directory.has_value());
            EXPECT_TRUE(directory.error().is(ResultError::Kind::notFound));
        }
    }

    write_file("fake/git", "#!/bin/sh\necho 'fatal: no' >&2\nexit 128\n");
    const auto failed = module.hooksDirectory();
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is(ResultError::Kind::gitUnknownError));
    EXPECT_EQ(failed.error().stdErr(), QString("fatal: no\n"));
}

TEST_F(GitModuleTest, PrepareCommitMsgHookMustBeExecutableAndInTheCommonHooksFolder) {
    const std::string repository = init_repository();
    const GitModule module(qs(repository), qs(repository + "/.git"));
    EXPECT_FALSE(module.hasPrepareCommitMsgHook());

    // core.hooksPath is not consulted.
    write_file("elsewhere/prepare-commit-msg", "#!/bin/sh\n");
    ::chmod(path("elsewhere/prepare-commit-msg").c_str(), 0755);
    git(repository, {"config", "core.hooksPath", path("elsewhere")});
    EXPECT_FALSE(module.hasPrepareCommitMsgHook());

    const std::string hook = repository + "/.git/hooks/prepare-commit-msg";
    write_file(hook, "#!/bin/sh\n");
    ::chmod(hook.c_str(), 0644);
    EXPECT_FALSE(module.hasPrepareCommitMsgHook());
    ::chmod(hook.c_str(), 0700);
    EXPECT_TRUE(module.hasPrepareCommitMsgHook());
}

TEST_F(GitModuleTest, EqualityComparesTheFourPathsAndNotTheLibraryRecord) {
    const std::string repository = init_repository();
    BtRepoPath record{};
    ASSERT_EQ(bt_repository_open(repository.c_str(), &record), BT_RESULT_SUCCESS);
    const QString work = qs(repository);
    const QString gitDir = work + "/.git";

    // The module owns the record and releases it once; the sanitizers see a leak or a double release.
    const GitModule opened(work, gitDir, std::nullopt, std::nullopt, OwnedBtRepoPath(record).share());
    const GitModule discovered(work, gitDir);
    ASSERT_NE(opened.btRepoPath(), nullptr);
    EXPECT_STREQ(opened.btRepoPath()->work_dir, repository.c_str());
    EXPECT_EQ(discovered.btRepoPath(), nullptr);
    EXPECT_TRUE(opened == discovered);

    EXPECT_FALSE(discovered == GitModule(work, "/other/.git"));
    EXPECT_FALSE(discovered == GitModule(work, gitDir, gitDir + "/worktrees/x"));
    EXPECT_FALSE(discovered == GitModule(work, gitDir, std::nullopt, QString("/parent")));
    EXPECT_FALSE(GitModule(work, gitDir, gitDir + "/worktrees/x") ==
                 GitModule(work, gitDir, gitDir + "/worktrees/y"));
}

} // namespace
