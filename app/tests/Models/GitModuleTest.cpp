/*
 * Checks where a module places its working tree, git directories and settings files, using real
 * repositories and git's own answers as the reference. One fixture builds a main tree, a submodule
 * and a linked worktree, and the tests on it open modules through the command that discovers the
 * paths. The remaining tests construct modules directly from paths, to try the hook lookup and
 * equality without discovery.
 */
#include <sys/stat.h>

#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"
#include "Models/GitModule.h"

namespace {

using GitModuleTest = tarn::test::GitFixture;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Sets up a main repository with a submodule at libs/sub and a linked worktree wt that has its own
// checkout of that submodule.
class Locations : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        const std::string sub = init_repository("sub");
        // The source repository needs a commit, since a submodule entry records one.
        commit_file(sub, "lib.txt", "lib\n", "sub");
        main_ = init_repository("main");
        write_file("main/folder/deeper/file.txt", "x\n");
        commit_file(main_, "README", "readme\n", "first");
        // Git by default refuses to clone a submodule over the file protocol, so the permission is
        // given for this one command.
        git(main_, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", sub, "libs/sub"});
        // The submodule has to be committed before the worktree is made; otherwise the branch side
        // would start without it.
        git(main_, {"commit", "--quiet", "-m", "add submodule"});
        git(main_, {"worktree", "add", "--quiet", path("wt"), "-b", "side"});
        // Adding a worktree leaves its submodules unpopulated, so wt/libs/sub becomes a repository
        // only through this step.
        git(path("wt"), {"-c", "protocol.file.allow=always", "submodule", "update", "--init", "--quiet"});
    }

    // What git says of the folder: top level, common git directory and the folder's own git directory.
    QStringList revParse(const std::string& folder) {
        // Without the absolute format git may print the common directory relative to the folder,
        // such as .git, which would not match the module's path. The lines come back in the order
        // of the options.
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
    // The nested folder checks that discovery climbs to the top of the tree.
    const Case cases[] = {
        {"main", nullptr},         {"main/folder/deeper", nullptr}, {"wt", nullptr},
        {"main/libs/sub", "main"}, {"wt/libs/sub", "wt"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.folder);
        const auto module = OpenRepositoryGitCommand::execute(qs(path(entry.folder)));
        ASSERT_TRUE(module.has_value()) << module.error().description().toStdString();
        // From here to the end of the loop body this name hides the fixture's git method.
        const QStringList git = revParse(path(entry.folder));
        // The three entries are indexed below, so a short answer must stop the test first.
        ASSERT_EQ(git.size(), 3);
        EXPECT_EQ((*module)->path(), git[0]);
        EXPECT_EQ((*module)->commonGitDir(), git[1]);
        EXPECT_EQ((*module)->worktreeOrCommonGitDir(), git[2]);
        // A separate worktree directory is expected only where git's own directory differs from
        // the common one. That holds for wt, whose directory is main/.git/worktrees/wt; each
        // submodule checkout has a full git directory of its own, so there the two are equal.
        EXPECT_EQ((*module)->worktreeGitDir().has_value(), git[1] != git[2]);
        if (entry.parent)
            EXPECT_EQ((*module)->parentRepoPath(), std::optional<QString>(qs(path(entry.parent))));
        else
            EXPECT_EQ((*module)->parentRepoPath(), std::nullopt);
        // A module opened by the command carries a library record, and its work_dir is the top of
        // the tree even when a deeper folder was opened.
        ASSERT_NE(btRepoPath(**module), nullptr);
        EXPECT_EQ(qs(btRepoPath(**module)->work_dir), git[0]);
    }
}

TEST_F(Locations, SettingsFilesOfMainTreeLieTogetherAndOfALinkedWorktreeApart) {
    const auto main = OpenRepositoryGitCommand::execute(qs(main_));
    const auto linked = OpenRepositoryGitCommand::execute(qs(path("wt")));
    ASSERT_TRUE(main && linked);
    const QString gitDir = qs(main_) + "/.git";
    // In the main tree both files share one folder, so they need different names.
    EXPECT_EQ((*main)->repositoryConfigUrl(), gitDir + "/tarn/config.toml");
    EXPECT_EQ((*main)->worktreeConfigUrl(), gitDir + "/tarn/worktree-config.toml");
    // The old settings had one file name for both scopes, so in the main tree the two locations
    // coincide; in the linked worktree below they part.
    EXPECT_EQ((*main)->legacyWorktreeSettingsUrl(), (*main)->legacyRepositorySettingsUrl());
    EXPECT_EQ((*linked)->repositoryConfigUrl(), gitDir + "/tarn/config.toml");
    EXPECT_EQ((*linked)->worktreeConfigUrl(), gitDir + "/worktrees/wt/tarn/worktree-config.toml");
    EXPECT_EQ((*linked)->legacyWorktreeSettingsUrl(), gitDir + "/worktrees/wt/tarn-settings");
    EXPECT_EQ((*linked)->legacyRepositorySettingsUrl(), gitDir + "/tarn-settings");
    // The git configuration is shared by all worktrees, while a merge message belongs to the one
    // tree where the merge runs.
    EXPECT_EQ((*linked)->gitConfigUrl(), gitDir + "/config");
    EXPECT_EQ((*linked)->mergeMessageUrl(), gitDir + "/worktrees/wt/MERGE_MSG");
}

TEST_F(GitModuleTest, PrepareCommitMsgHookMustBeExecutableAndInTheCommonHooksFolder) {
    const std::string repository = init_repository();
    // The same module is asked four times while the files change, so an answer remembered from the
    // first call would fail the last check.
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
    // A hook file without an execute bit counts as absent.
    EXPECT_FALSE(module.hasPrepareCommitMsgHook());
    ::chmod(hook.c_str(), 0700);
    // The owner's execute bit alone is enough here.
    EXPECT_TRUE(module.hasPrepareCommitMsgHook());
}

TEST_F(GitModuleTest, EqualityComparesTheFourPathsAndNotTheLibraryRecord) {
    const std::string repository = init_repository();
    BtRepoPath record{};
    // The record is filled only on success, so a failure must end the test before ownership is
    // taken below.
    ASSERT_EQ(bt_repository_open(repository.c_str(), &record), BT_RESULT_SUCCESS);
    const QString work = qs(repository);
    const QString gitDir = work + "/.git";

    // The module owns the record and releases it once; the sanitizers see a leak or a double release.
    const GitModule opened(work, gitDir, std::nullopt, std::nullopt,
                           shareLibraryRepository(OwnedBtRepoPath(record)));
    // Built from paths alone, this module has no library record, yet it must equal the opened one.
    const GitModule discovered(work, gitDir);
    ASSERT_NE(btRepoPath(opened), nullptr);
    EXPECT_STREQ(btRepoPath(opened)->work_dir, repository.c_str());
    EXPECT_EQ(btRepoPath(discovered), nullptr);
    EXPECT_TRUE(opened == discovered);

    // Each pair differs in a single path: the common git directory, the worktree directory set
    // against unset, the parent, and last two different worktree directories.
    EXPECT_FALSE(discovered == GitModule(work, "/other/.git"));
    EXPECT_FALSE(discovered == GitModule(work, gitDir, gitDir + "/worktrees/x"));
    EXPECT_FALSE(discovered == GitModule(work, gitDir, std::nullopt, QString("/parent")));
    EXPECT_FALSE(GitModule(work, gitDir, gitDir + "/worktrees/x") ==
                 GitModule(work, gitDir, gitDir + "/worktrees/y"));
}

} // namespace
