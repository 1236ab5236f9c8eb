#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "object_db/discover.h"

namespace {

namespace fs = std::filesystem;

struct Opened {
    BtResult code = 0;
    std::string work_dir, git_dir;
    std::optional<std::string> worktree_git_dir;
    std::string error;
};

// Opens a repository the way the application does and reads the outcome.
Opened open(const std::string& path) {
    Opened result;
    BtRepoPath out{};
    result.code = bt_repository_open(path.c_str(), &out);
    if (result.code == BT_RESULT_SUCCESS) {
        result.work_dir = out.work_dir;
        result.git_dir = out.git_dir;
        if (out.worktree_git_dir)
            result.worktree_git_dir = out.worktree_git_dir;
        bt_repo_path_free(&out);
    } else {
        char buffer[4096] = {};
        bt_last_error_message(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
        result.error = buffer;
    }
    return result;
}

class RepositoryOpen : public tarn::test::GitFixture {};

TEST_F(RepositoryOpen, FindsTheWorkingTreeFromSubfoldersAndFiles) {
    const std::string repo = init_repository();
    fs::create_directories(repo + "/a/b/c");
    write_file(repo + "/a/file.txt", "x");
    for (const std::string& start :
         {repo, repo + "/a/b/c", repo + "/a/file.txt", repo + "/a/not-yet.txt", repo + "/a/b/../b/c/"}) {
        const Opened found = open(start);
        ASSERT_EQ(found.code, BT_RESULT_SUCCESS) << start << ": " << found.error;
        EXPECT_EQ(found.work_dir, repo) << start;
        EXPECT_EQ(found.git_dir, repo + "/.git") << start;
        EXPECT_FALSE(found.worktree_git_dir) << start;
    }
}

TEST_F(RepositoryOpen, LinkedWorktreeAndSubmoduleGitFiles) {
    const std::string repo = init_repository();
    commit_file("repo", "f", "1", "first");
    git(repo, {"worktree", "add", "--quiet", root() + "/wt"});
    const Opened worktree = open(root() + "/wt");
    ASSERT_EQ(worktree.code, BT_RESULT_SUCCESS) << worktree.error;
    EXPECT_EQ(worktree.work_dir, root() + "/wt");
    EXPECT_EQ(worktree.git_dir, repo + "/.git");
    EXPECT_EQ(worktree.worktree_git_dir, repo + "/.git/worktrees/wt");

    // A relative gitfile target without commondir: a separated git directory, as submodules have.
    fs::create_directories(repo + "/.git/modules");
    git(repo, {"init", "--quiet", "--separate-git-dir", repo + "/.git/modules/sub", repo + "/sub"});
    write_file(repo + "/sub/.git", "gitdir: ../.git/modules/sub\n");
    const Opened submodule = open(repo + "/sub");
    ASSERT_EQ(submodule.code, BT_RESULT_SUCCESS) << submodule.error;
    EXPECT_EQ(submodule.work_dir, repo + "/sub");
    EXPECT_EQ(submodule.git_dir, repo + "/.git/modules/sub");
    EXPECT_FALSE(submodule.worktree_git_dir);
}

TEST_F(RepositoryOpen, IncompleteGitDirectoriesAreSkipped) {
    const std::string repo = init_repository();
    fs::create_directories(repo + "/inner/.git");                    // no HEAD
    write_file(repo + "/inner/.git/HEAD", "ref: refs/heads/main\n"); // HEAD, but no objects or commondir
    const Opened found = open(repo + "/inner");
    ASSERT_EQ(found.code, BT_RESULT_SUCCESS) << found.error;
    EXPECT_EQ(found.work_dir, repo);
}

TEST_F(RepositoryOpen, BadInputGivesCodeOneAndTheExactText) {
    const std::string repo = init_repository();
    for (const char* content : {"gitdir:../x", "GITDIR: ../x", "", "  \n"}) {
        write_file("bad/.git", content);
        const Opened found = open(path("bad"));
        EXPECT_EQ(found.code, BT_RESULT_FAILURE) << content;
        EXPECT_EQ(found.error, "discover repository: invalid gitfile format in '" + path("bad/.git") + "'")
            << content;
    }
    write_file("bad/.git", "gitdir: \xff\xfe");
    const Opened not_utf8 = open(path("bad"));
    EXPECT_EQ(not_utf8.code, BT_RESULT_FAILURE);
    EXPECT_EQ(not_utf8.error, "discover repository: cannot read '" + path("bad/.git") +
                                  "': stream did not contain valid UTF-8");

    // A gitfile must name a git directory: not a missing folder, not a folder of the system, not itself,
    // not a working tree (whose git directory is below it), and the search goes no further up.
    fs::create_directories(path("plain"));
    for (const auto& [content, target] :
         std::vector<std::pair<std::string, std::string>>{{"gitdir: /no/such/folder", "/no/such/folder"},
                                                          {"gitdir: /etc", "/etc"},
                                                          {"gitdir: .git", path("missing/.git")},
                                                          {"gitdir: " + path("plain"), path("plain")},
                                                          {"gitdir: " + repo, repo}}) {
        write_file("missing/.git", content);
        const Opened missing = open(path("missing"));
        EXPECT_EQ(missing.code, BT_RESULT_FAILURE) << content;
        EXPECT_EQ(missing.error, "discover repository: '" + path("missing/.git") + "' names '" + target +
                                     "', which is not a git directory");
    }

    fs::create_directories(path("outside/deeper"));
    const Opened outside = open(path("outside/deeper"));
    EXPECT_EQ(outside.code, BT_RESULT_FAILURE);
    EXPECT_EQ(outside.error, "discover repository: not a git repository (or any parent up to root): '" +
                                 path("outside/deeper") + "'");

    const Opened not_utf8_path = open(path("outside/\xff"));
    EXPECT_EQ(not_utf8_path.code, BT_RESULT_FAILURE);
    EXPECT_EQ(not_utf8_path.error.rfind("path: ", 0), 0u) << not_utf8_path.error;
}

// A bare repository has no working tree to show: opening it, or a folder inside it, says so, also when the
// bare repository lies inside another working tree. The ".git" folder of a working tree is no bare
// repository: it opens that working tree.
TEST_F(RepositoryOpen, BareRepositoriesAreNamedAsSuch) {
    git(root(), {"init", "--quiet", "--bare", "bare.git"});
    const std::string repo = init_repository();
    git(repo, {"init", "--quiet", "--bare", "inner.git"});
    for (const auto& [start, bare] :
         std::vector<std::pair<std::string, std::string>>{{path("bare.git"), path("bare.git")},
                                                          {path("bare.git/refs/heads"), path("bare.git")},
                                                          {repo + "/inner.git", repo + "/inner.git"}}) {
        const Opened found = open(start);
        EXPECT_EQ(found.code, BT_RESULT_FAILURE) << start;
        EXPECT_EQ(found.error,
                  "discover repository: '" + bare + "' is a bare repository, which has no working tree")
            << start;
        EXPECT_EQ(git_result(start, {"rev-parse", "--is-bare-repository"}).out, "true\n") << start;
    }
    const Opened dot_git = open(repo + "/.git");
    ASSERT_EQ(dot_git.code, BT_RESULT_SUCCESS) << dot_git.error;
    EXPECT_EQ(dot_git.work_dir, repo);
}

// The library reads SHA-1 repositories only: another object format is refused once, at open, with the code
// that makes the application use git.
TEST_F(RepositoryOpen, OtherObjectFormatsAreRefusedAtOpen) {
    git(root(), {"init", "--quiet", "--object-format=sha256", "wide"});
    const Opened found = open(path("wide"));
    EXPECT_EQ(found.code, BT_RESULT_UNSUPPORTED);
    EXPECT_EQ(found.error,
              "'" + path("wide/.git") +
                  "' uses sha256 object ids; the library reads SHA-1 repositories only: unsupported");
    git(root(), {"init", "--quiet", "--object-format=sha1", "narrow"});
    EXPECT_EQ(open(path("narrow")).code, BT_RESULT_SUCCESS);
}

TEST_F(RepositoryOpen, NonUtf8WorkingTreeIsReplacedInTheResult) {
    const std::string repo = init_repository("caf\xe9");
    // The path itself must be UTF-8, so reach the folder through the current directory.
    const std::string saved = fs::current_path();
    ASSERT_EQ(chdir(repo.c_str()), 0);
    const Opened found = open(".");
    ASSERT_EQ(chdir(saved.c_str()), 0);
    ASSERT_EQ(found.code, BT_RESULT_SUCCESS) << found.error;
    EXPECT_EQ(found.work_dir, root() + "/caf\xEF\xBF\xBD");
}

TEST_F(RepositoryOpen, SingleRelativeComponentThatIsNoDirectory) {
    auto result = object_db::discover_repository("no-such-entry-here");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "cannot make '' absolute: cannot make an empty path absolute");
    // From the root the walk has nowhere further to go: without a repository there, it ends with none.
    if (fs::exists("/.git"))
        GTEST_SKIP() << "this machine's root holds a repository";
    auto root_parent = object_db::discover_repository("/");
    EXPECT_FALSE(root_parent) << root_parent->work_dir;
}

TEST(MakeAbsolute, NormalisesLexically) {
    const std::pair<std::string, std::string> cases[] = {
        {"/a//b/./c/", "/a/b/c"}, {"/a/b/../../..", "/"}, {"/x/link/../y", "/x/y"}, {"/", "/"}};
    for (const auto& [input, expected] : cases) {
        auto result = object_db::make_absolute(input);
        ASSERT_TRUE(result) << input;
        EXPECT_EQ(*result, expected) << input;
    }
    auto relative = object_db::make_absolute("./sub/dir");
    ASSERT_TRUE(relative);
    EXPECT_EQ(*relative, fs::current_path().string() + "/sub/dir");
}

class GitDirectory : public tarn::test::GitFixture {};

TEST_F(GitDirectory, RecognisesHeadForms) {
    const std::string repo = init_repository();
    const std::string git_dir = repo + "/.git";
    EXPECT_TRUE(object_db::is_git_directory(git_dir));
    const std::string hex40(40, 'a');
    const std::pair<std::string, bool> heads[] = {
        {"ref:  refs/heads/main", true},
        {hex40, true},
        {std::string(20, 'A') + std::string(20, 'f') + "\n", true},
        {"ref: heads/main", false},
        {std::string(39, 'a'), false},
        {"ref:" + std::string(251, ' ') + "refs/heads/main", false}, // "refs/" starts past byte 255
    };
    for (const auto& [content, valid] : heads) {
        write_file(git_dir + "/HEAD", content);
        EXPECT_EQ(object_db::is_git_directory(git_dir), valid) << content.substr(0, 60);
    }
    EXPECT_FALSE(object_db::is_git_directory(repo)) << "a working tree is not a git directory";
}

TEST_F(GitDirectory, FollowsCommondirOfAWorktree) {
    const std::string repo = init_repository();
    commit_file("repo", "f", "1", "first");
    git(repo, {"worktree", "add", "--quiet", root() + "/wt"});
    EXPECT_TRUE(object_db::is_git_directory(repo + "/.git/worktrees/wt"));
    EXPECT_EQ(object_db::read_commondir(repo + "/.git/worktrees/wt"), repo + "/.git");
    EXPECT_EQ(object_db::read_commondir(repo + "/.git"), std::nullopt);
}

} // namespace
