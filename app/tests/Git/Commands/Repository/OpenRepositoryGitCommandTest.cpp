#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <sstream>
#include <vector>

#include "Extensions/Bt/LibraryRepository.h"
#include "FifoTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"
#include "Utils/FileNameBytes.h"

namespace {

using OpenRepositoryGitCommandTest = tarn::test::GitFixture;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

TEST_F(OpenRepositoryGitCommandTest, GitDirectoriesFromWhatLiesOnDisk) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");
    git(repository, {"worktree", "add", "--quiet", path("wt")});
    const QString gitDir = qs(repository + "/.git");

    EXPECT_EQ(OpenRepositoryGitCommand::executeRepositoryRoot(qs(repository)).value(),
              (GitDirectories{gitDir, std::nullopt}));
    EXPECT_EQ(OpenRepositoryGitCommand::executeRepositoryRoot(qs(path("wt"))).value(),
              (GitDirectories{gitDir, gitDir + "/worktrees/wt"}));

    // A relative "gitdir:" with a line end, resolved against the folder; a ".git" file without the prefix.
    write_file("relative/.git", "gitdir: ../repo/.git/worktrees/wt\n");
    EXPECT_EQ(OpenRepositoryGitCommand::executeRepositoryRoot(qs(path("relative"))).value(),
              (GitDirectories{gitDir, gitDir + "/worktrees/wt"}));
    write_file("bare-prefix/.git", "  " + repository + "/.git\n");
    EXPECT_EQ(OpenRepositoryGitCommand::executeRepositoryRoot(qs(path("bare-prefix"))).value(),
              (GitDirectories{gitDir, std::nullopt}));

    // Parents are not searched; a bare repository's own folder has no ".git".
    std::filesystem::create_directories(repository + "/sub");
    git(root(), {"init", "--quiet", "--bare", path("bare.git")});
    for (const std::string& folder : {repository + "/sub", path("bare.git"), path("missing")}) {
        const auto found = OpenRepositoryGitCommand::executeRepositoryRoot(qs(folder));
        ASSERT_FALSE(found.has_value()) << folder;
        EXPECT_TRUE(found.error().is(ResultError::Kind::notFound));
    }
}

TEST_F(OpenRepositoryGitCommandTest, CommonDirFile) {
    write_file("g/worktrees/w/commondir", "../../x/..\n\r\n");
    EXPECT_EQ(OpenRepositoryGitCommand::readCommonDir(qs(path("g/worktrees/w"))), qs(path("g")));
    write_file("g/worktrees/w/commondir", "/absolute/common\n");
    EXPECT_EQ(OpenRepositoryGitCommand::readCommonDir(qs(path("g/worktrees/w"))),
              QString("/absolute/common"));
    write_file("g/worktrees/w/commondir", "\n\r\n");
    EXPECT_EQ(OpenRepositoryGitCommand::readCommonDir(qs(path("g/worktrees/w"))), std::nullopt);
    EXPECT_EQ(OpenRepositoryGitCommand::readCommonDir(qs(path("g"))), std::nullopt);
}

TEST_F(OpenRepositoryGitCommandTest, SubmoduleGitDirectoryNames) {
    const struct {
        const char* gitDir;
        bool submodule;
    } cases[] = {
        {"/w/.git/modules/sub", true},
        {"/w/.git/worktrees/wt/modules/sub", true},
        {"/w/.git/worktrees/wt", false},
        {"/w/.git/worktrees/wt/other/modules/sub", false},
        {"/w/.git", false},
        {"/w/.GIT/modules/sub", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(OpenRepositoryGitCommand::isSubmoduleGitDir(entry.gitDir), entry.submodule) << entry.gitDir;
}

TEST_F(OpenRepositoryGitCommandTest, OpeningASubfolderGivesTheTopAndAFolderOutsideFails) {
    const std::string repository = init_repository();
    std::filesystem::create_directories(repository + "/a/b");
    const auto module = OpenRepositoryGitCommand::execute(qs(repository + "/a/b"));
    ASSERT_TRUE(module.has_value());
    EXPECT_EQ((*module)->path(), qs(repository));

    std::filesystem::create_directories(path("outside"));
    const auto outside = OpenRepositoryGitCommand::execute(qs(path("outside")));
    ASSERT_FALSE(outside.has_value());
    EXPECT_TRUE(outside.error().is(ResultError::Kind::btError));
    EXPECT_TRUE(outside.error().message().contains("not a git repository"))
        << outside.error().message().toStdString();
}

TEST_F(OpenRepositoryGitCommandTest, AFolderThatCannotBeOpenedSaysWhy) {
    std::filesystem::create_directories(path("plain"));
    git(path(""), {"init", "-q", "--bare", "bare.git"});
    struct Case {
        std::string folder;
        QString reason;
    };
    const Case cases[] = {
        {"plain", "it is not a git repository, and neither is any folder above it."},
        {"bare.git", "it is a bare repository, which has no working tree to show."},
        {"missing", "there is no such folder."},
    };
    for (const Case& c : cases) {
        const auto opened = OpenRepositoryGitCommand::execute(qs(path(c.folder)));
        ASSERT_FALSE(opened.has_value()) << c.folder;
        const QString message = opened.error().message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open \"") + qs(path(c.folder)) +
                                       QStringLiteral("\": ") + c.reason))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("contact Tarn support"))) << message.toStdString();
    }
}

// A folder whose name is not UTF-8 (Latin-1 "caf\u00e9"), inside another repository: the library takes UTF-8
// paths only, so the opening is refused with that reason, whether the folder is a repository of its own or
// a plain folder below one, and never opens the repository around it.
TEST_F(OpenRepositoryGitCommandTest, AFolderNamedInAnotherEncodingIsRefusedAndOpensNoRepositoryAroundIt) {
    init_repository("outer");
    commit_file("outer", "a.txt", "a\n", "first");
    init_repository("outer/caf\xe9");
    std::filesystem::create_directories(path("outer/plain\xe9/deeper"));
    for (const std::string folder : {"outer/caf\xe9", "outer/plain\xe9/deeper"}) {
        SCOPED_TRACE(folder);
        const QString name = FileNameBytes::decode(QByteArray::fromStdString(path(folder)));
        const auto opened = OpenRepositoryGitCommand::execute(name);
        ASSERT_FALSE(opened.has_value()) << "opened " << (*opened)->path().toStdString();
        const QString message = opened.error().message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open \"") + FileNameBytes::displayed(name) +
                                       QStringLiteral("\": the name of a folder on that path is not UTF-8")))
            << message.toStdString();
    }
}

// A FIFO in place of a file that git reads as it starts would hold every git in the repository for ever:
// the opening names it and refuses the repository, and no git is left waiting on it.
TEST_F(OpenRepositoryGitCommandTest, AFifoInPlaceOfAGitFileIsNamedAndNoGitWaitsOnIt) {
    struct Case {
        const char* name;
        // Relative to the repository's folder.
        std::string fifo;
        std::vector<std::string> config;
    };
    const Case cases[] = {
        {"config", ".git/config", {}},
        {"HEAD", ".git/HEAD", {}},
        {"the branch HEAD names", ".git/refs/heads/main", {}},
        {"an included file", "included.cfg", {"include.path", "../included.cfg"}},
        {"a conditionally included file", ".git/more.cfg", {"includeIf.gitdir:/elsewhere/.path", "more.cfg"}},
        {"the index", ".git/index", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string repository = std::string("repo-") + std::to_string(&test - cases);
        init_repository(repository);
        commit_file(repository, "a.txt", "a\n", "first");
        if (!test.config.empty())
            git(path(repository), {"config", test.config[0], test.config[1]});
        const std::string fifo = path(repository + "/" + test.fifo);
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

        const QString folder = qs(path(repository));
        std::future<GitResult<std::shared_ptr<const GitModule>>> opening =
            std::async(std::launch::async, [&] { return OpenRepositoryGitCommand::execute(folder); });
        ASSERT_TRUE(tarn::test::endsWithoutAWriter(opening, fifo));
        const auto opened = opening.get();
        ASSERT_FALSE(opened.has_value());
        const QString message = opened.error().message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open \"%1\": ").arg(folder)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(qs(repository + "/" + test.fifo + "\" is not a regular file")))
            << message.toStdString();
        EXPECT_TRUE(tarn::test::runningGitChildren().empty());
    }
}

TEST_F(OpenRepositoryGitCommandTest, SubmoduleWithoutDeclarationOpensWithoutParent) {
    const std::string sub = init_repository("sub");
    commit_file(sub, "lib.txt", "lib\n", "sub");
    const std::string main = init_repository("main");
    git(main, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", sub, "lib"});

    const auto declared = OpenRepositoryGitCommand::execute(qs(main + "/lib"));
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ((*declared)->parentRepoPath(), std::optional<QString>(qs(main)));

    write_file("main/.gitmodules", "[submodule \"lib\"]\n\tpath = elsewhere\n");
    const auto undeclared = OpenRepositoryGitCommand::execute(qs(main + "/lib"));
    ASSERT_TRUE(undeclared.has_value());
    EXPECT_EQ((*undeclared)->parentRepoPath(), std::nullopt);

    std::filesystem::remove(main + "/.gitmodules");
    const auto none = OpenRepositoryGitCommand::execute(qs(main + "/lib"));
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ((*none)->parentRepoPath(), std::nullopt);
    EXPECT_EQ((*none)->commonGitDir(), qs(main + "/.git/modules/lib"));
}

// What git itself says of a folder: (top level, common git directory, this tree's git directory).
struct GitLocation {
    std::string topLevel;
    std::string commonGitDir;
    std::string absoluteGitDir;
};

GitLocation gitLocation(tarn::test::GitFixture& fixture, const std::string& folder) {
    (void)fixture;
    const auto output = tarn::test::run_process(
        {"git", "rev-parse", "--show-toplevel", "--git-common-dir", "--absolute-git-dir"}, folder);
    EXPECT_EQ(output.exit_code, 0) << output.err;
    std::istringstream lines(output.out);
    GitLocation location;
    std::getline(lines, location.topLevel);
    std::getline(lines, location.commonGitDir);
    std::getline(lines, location.absoluteGitDir);
    std::filesystem::path common(location.commonGitDir);
    if (common.is_relative())
        common = std::filesystem::path(folder) / common;
    location.commonGitDir = std::filesystem::weakly_canonical(common).string();
    return location;
}

TEST_F(OpenRepositoryGitCommandTest, AgreesWithGitForSubfoldersWorktreesAndSubmodules) {
    const std::string lib = init_repository("lib");
    commit_file(lib, "lib.txt", "lib\n", "lib");
    const std::string main = init_repository("main");
    commit_file(main, "a.txt", "a\n", "first");
    git(main, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", lib, "lib"});
    git(main, {"commit", "--quiet", "-m", "add lib"});
    std::filesystem::create_directories(main + "/sub/deeper");
    git(main, {"worktree", "add", "--quiet", path("wt")});
    git(path("wt"), {"-c", "protocol.file.allow=always", "submodule", "update", "--init", "--quiet"});

    const struct {
        std::string folder;
        bool linkedWorktree;
        std::optional<std::string> parent;
    } cases[] = {
        {main + "/sub/deeper", false, std::nullopt},
        {path("wt"), true, std::nullopt},
        {main + "/lib", false, main},
        {path("wt/lib"), false, path("wt")},
    };
    for (const auto& entry : cases) {
        const GitLocation expected = gitLocation(*this, entry.folder);
        const auto module = OpenRepositoryGitCommand::execute(qs(entry.folder));
        ASSERT_TRUE(module.has_value()) << entry.folder;
        EXPECT_EQ((*module)->path(), qs(expected.topLevel)) << entry.folder;
        EXPECT_EQ((*module)->commonGitDir(), qs(expected.commonGitDir)) << entry.folder;
        EXPECT_EQ((*module)->worktreeOrCommonGitDir(), qs(expected.absoluteGitDir)) << entry.folder;
        EXPECT_EQ((*module)->worktreeGitDir().has_value(), entry.linkedWorktree) << entry.folder;
        ASSERT_NE(btRepoPath(**module), nullptr);
        const std::optional<QString> parent =
            entry.parent ? std::optional<QString>(qs(*entry.parent)) : std::nullopt;
        EXPECT_EQ((*module)->parentRepoPath(), parent) << entry.folder;
    }

    git(root(), {"init", "--quiet", "--bare", path("bare.git")});
    std::filesystem::create_directories(path("outside"));
    for (const auto& [folder, message] :
         {std::pair{path("bare.git"), "is a bare repository, which has no working tree"},
          std::pair{path("outside"), "not a git repository"}}) {
        const auto failed = OpenRepositoryGitCommand::execute(qs(folder));
        ASSERT_FALSE(failed.has_value()) << folder;
        EXPECT_TRUE(failed.error().is(ResultError::Kind::btError));
        EXPECT_TRUE(failed.error().message().contains(QLatin1String(message))) << folder;
    }
}

TEST_F(OpenRepositoryGitCommandTest, ParentIsFoundByWholePathComponents) {
    const std::string sub = init_repository("sub");
    commit_file(sub, "s.txt", "s\n", "sub");
    const std::string main = init_repository("main");
    git(main, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", sub, "mylib"});

    // "lib" is a suffix of "mylib" as text, but not as a path.
    write_file("main/.gitmodules", "[submodule \"lib\"]\n\tpath = lib\n");
    const auto module = OpenRepositoryGitCommand::execute(qs(main + "/mylib"));
    ASSERT_TRUE(module.has_value());
    EXPECT_EQ((*module)->parentRepoPath(), std::nullopt);

    write_file("main/.gitmodules",
               "[submodule \"lib\"]\n\tpath = lib\n[submodule \"mylib\"]\n\tpath = mylib\n");
    const auto declared = OpenRepositoryGitCommand::execute(qs(main + "/mylib"));
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ((*declared)->parentRepoPath(), std::optional<QString>(qs(main)));
}

TEST_F(OpenRepositoryGitCommandTest, RepositoryTestTellsTheKinds) {
    const std::string sub = init_repository("sub");
    commit_file(sub, "lib.txt", "lib\n", "sub");
    const std::string main = init_repository("main");
    write_file("main/folder/deeper/file.txt", "x\n");
    commit_file(main, "README", "readme\n", "first");
    git(main, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", sub, "libs/sub"});
    git(main, {"commit", "--quiet", "-m", "add submodule"});
    git(main, {"worktree", "add", "--quiet", path("wt"), "-b", "side"});
    git(path("wt"), {"-c", "protocol.file.allow=always", "submodule", "update", "--init", "--quiet"});
    write_file("plain/file.txt", "x\n");
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(main)), RepositoryKind::repository);
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("wt"))), RepositoryKind::worktree);
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("main/libs/sub"))), RepositoryKind::submodule);
    // The submodule of a linked worktree is a repository of its own, kept under the worktree's git dir.
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("wt/libs/sub"))), RepositoryKind::submodule);
    // Parents are not searched.
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("main/folder"))), RepositoryKind::none);
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("plain"))), RepositoryKind::none);
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("plain/file.txt"))), RepositoryKind::none);
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("missing"))), RepositoryKind::none);

    // A linked worktree needs no "objects" in the common directory; a main tree without HEAD is none.
    std::filesystem::rename(path("main/.git/objects"), path("main/.git/objects-away"));
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(path("wt"))), RepositoryKind::worktree);
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(main)), RepositoryKind::none);
    std::filesystem::rename(path("main/.git/objects-away"), path("main/.git/objects"));
    std::filesystem::remove(path("main/.git/HEAD"));
    EXPECT_EQ(OpenRepositoryGitCommand::repositoryKind(qs(main)), RepositoryKind::none);
}

} // namespace
