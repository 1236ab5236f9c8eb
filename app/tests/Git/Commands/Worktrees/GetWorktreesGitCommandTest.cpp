#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Worktrees/GetWorktreesGitCommand.h"
#include "Git/GitConfigFile.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class GetWorktreesGitCommandTest : public tarn::test::GitFixture {
protected:
    std::shared_ptr<const RepositoryWorktrees> read(const std::string& folder) {
        const auto module = OpenRepositoryGitCommand::execute(qs(folder)).value();
        const auto config = readGitConfig(module->gitConfigUrl()).value();
        return GetWorktreesGitCommand::execute(*module, *config).value();
    }

    // (path, head text) of each "worktree" stanza of git's porcelain list.
    std::vector<std::pair<QString, QString>> porcelain(const std::string& folder) {
        std::vector<std::pair<QString, QString>> result;
        std::istringstream lines(git(folder, {"worktree", "list", "--porcelain"}));
        std::string line;
        while (std::getline(lines, line)) {
            const QString text = qs(line);
            if (text.startsWith("worktree "))
                result.emplace_back(text.mid(9), QString());
            else if (text.startsWith("branch ") && !result.empty())
                result.back().second = text.mid(7);
            else if (text.startsWith("HEAD ") && !result.empty())
                result.back().second = text.mid(5);
        }
        return result;
    }
};

TEST_F(GetWorktreesGitCommandTest, AgreesWithGitsWorktreeList) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");
    EXPECT_EQ(read(repository), RepositoryWorktrees::empty());
    std::filesystem::create_directories(repository + "/.git/worktrees");
    EXPECT_EQ(read(repository), RepositoryWorktrees::empty());

    git(repository, {"worktree", "add", "--quiet", "-b", "b", path("beta")});
    git(repository, {"worktree", "add", "--quiet", "-b", "a", path("Alpha")});
    git(repository, {"worktree", "add", "--quiet", "--detach", path("gamma")});

    const auto worktrees = read(path("beta"));
    auto expected = porcelain(repository);
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_TRUE(worktrees->primaryWorktree().has_value());
    EXPECT_EQ(worktrees->primaryWorktree()->path(), expected[0].first);
    EXPECT_EQ(worktrees->primaryWorktree()->headString(), expected[0].second);
    EXPECT_TRUE(worktrees->primaryWorktree()->isPrimary());
    EXPECT_FALSE(worktrees->primaryWorktree()->isActive());

    // Linked ones by folder name without regard to case.
    ASSERT_EQ(worktrees->items().size(), 3u);
    const QString names[] = {"Alpha", "beta", "gamma"};
    for (size_t i = 0; i < 3; ++i) {
        const Worktree& item = worktrees->items()[i];
        EXPECT_EQ(item.path(), qs(path(names[i].toStdString())));
        const auto listed = std::find_if(expected.begin(), expected.end(),
                                         [&](const auto& entry) { return entry.first == item.path(); });
        ASSERT_NE(listed, expected.end());
        EXPECT_EQ(item.headString(), listed->second);
        EXPECT_FALSE(item.isPrimary());
        EXPECT_EQ(item.isActive(), names[i] == "beta");
    }
    EXPECT_EQ(worktrees->items()[2].headString().size(), 40);

    // A deleted folder is left out silently, a private directory without "gitdir" with a warning, a plain
    // file as well, and one whose "gitdir" is a FIFO without waiting for a writer.
    git(repository, {"worktree", "add", "--quiet", "--detach", path("delta")});
    std::filesystem::remove(repository + "/.git/worktrees/delta/gitdir");
    ASSERT_EQ(::mkfifo((repository + "/.git/worktrees/delta/gitdir").c_str(), 0600), 0);
    std::filesystem::remove_all(path("gamma"));
    std::filesystem::remove(repository + "/.git/worktrees/Alpha/gitdir");
    write_file("repo/.git/worktrees/stray", "x");
    const auto fewer = read(repository);
    ASSERT_EQ(fewer->items().size(), 1u);
    EXPECT_EQ(fewer->items()[0].path(), qs(path("beta")));
    EXPECT_TRUE(fewer->primaryWorktree()->isActive());
}

TEST_F(GetWorktreesGitCommandTest, BareRepositoryHasNoPrimary) {
    const std::string source = init_repository("source");
    commit_file(source, "a.txt", "a\n", "first");
    git(root(), {"clone", "--quiet", "--bare", source, path("bare.git")});
    git(path("bare.git"), {"worktree", "add", "--quiet", path("linked")});
    const auto worktrees = read(path("linked"));
    EXPECT_FALSE(worktrees->primaryWorktree().has_value());
    ASSERT_EQ(worktrees->items().size(), 1u);
    EXPECT_TRUE(worktrees->items()[0].isActive());
    EXPECT_EQ(worktrees->items()[0].headString(), "refs/heads/linked");

    // Only the exact text "true" counts as bare.
    for (const char* value : {"TRUE", "yes", "1"}) {
        git(path("bare.git"), {"config", "core.bare", value});
        const auto notBare = read(path("linked"));
        ASSERT_TRUE(notBare->primaryWorktree().has_value()) << value;
        EXPECT_EQ(notBare->primaryWorktree()->path(), qs(path("bare.git")));
    }
}

TEST_F(GetWorktreesGitCommandTest, PrimaryWorktreePath) {
    const struct {
        const char* config;
        const char* common;
        const char* expected;
    } cases[] = {
        {"", "/w/repo/.git", "/w/repo"},
        {"", "/w/repo.git", "/w/repo.git"},
        {"[core]\n\tworktree = ../elsewhere\n", "/w/repo/.git", "/w/repo/elsewhere"},
        {"[core]\n\tworktree = /abs/./tree\n", "/w/repo/.git", "/abs/tree"},
    };
    for (const auto& entry : cases) {
        write_file("config", entry.config);
        const auto config = readGitConfig(qs(path("config"))).value();
        EXPECT_EQ(GetWorktreesGitCommand::primaryWorktreePath(entry.common, *config), entry.expected)
            << entry.config;
    }
}

} // namespace
