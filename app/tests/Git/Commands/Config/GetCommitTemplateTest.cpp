/*
 * Checks how the commit message template is found, read and saved, always against the setting git
 * itself holds. Reading resolves the configured path against the working tree or the home folder
 * and returns the setting together with the file's text. Saving writes the text to a given path,
 * or to a default file in the git folder that it then records in the local configuration. The
 * steps within each test build on the settings left by the earlier ones.
 */
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include <QDir>

#include "Git/Commands/Config/GetCommitTemplate.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class GetCommitTemplateTest : public tarn::test::GitFixture {
protected:
    std::shared_ptr<const GitModule> open(const std::string& folder) {
        return OpenRepositoryGitCommand::execute(qs(folder)).value();
    }
};

TEST_F(GetCommitTemplateTest, ReadsTheFileGitWouldUse) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");
    const auto module = open(repository);

    // With no template configured the error is gitUnknownError; a configured file that can't be
    // used gives notFound instead, so callers can tell the two apart.
    const auto unset = GetCommitTemplate::execute(*module, std::nullopt);
    ASSERT_FALSE(unset.has_value());
    EXPECT_TRUE(unset.error().is(ResultError::Kind::gitUnknownError));

    // Relative to the working tree, whatever this process's current folder is.
    write_file("repo/templates/t.txt", "relative\n");
    git(repository, {"config", "commit.template", "templates/t.txt"});
    // The current folder belongs to the whole process. It is put back before the assertions,
    // because a failing ASSERT returns at once and would leave it changed for later tests.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(qs(root()));
    const auto relative = GetCommitTemplate::execute(*module, GitConfigFileOption::local);
    QDir::setCurrent(saved);
    ASSERT_TRUE(relative.has_value());
    // The first value is the setting as git printed it, line break included; the second is the
    // file's content.
    EXPECT_EQ(relative->first, "templates/t.txt\n");
    EXPECT_EQ(relative->second, "relative\n");

    // A file of that name in the current folder is not taken for the setting.
    write_file("cwd-only.txt", "wrong\n");
    git(repository, {"config", "commit.template", "cwd-only.txt"});
    QDir::setCurrent(qs(root()));
    const auto notThere = GetCommitTemplate::execute(*module, std::nullopt);
    QDir::setCurrent(saved);
    ASSERT_FALSE(notThere.has_value());
    EXPECT_TRUE(notThere.error().is(ResultError::Kind::notFound));

    // "~/" is the home folder of the fixture's isolated user.
    const std::string home = git_environment().at("HOME");
    write_file(home + "/t.txt", "home text");
    git(repository, {"config", "commit.template", "~/t.txt"});
    EXPECT_EQ(GetCommitTemplate::execute(*module, std::nullopt).value().second, "home text");
    EXPECT_EQ(GetCommitTemplate::resolveTemplatePath(*module, "~/t.txt"), qs(home + "/t.txt"));

    // A FIFO or a device named by the repository's settings is refused at once: no read that waits for
    // a writer or never ends.
    ASSERT_EQ(::mkfifo(path("repo/fifo").c_str(), 0600), 0);
    for (const char* named : {"fifo", "/dev/zero"}) {
        git(repository, {"config", "commit.template", named});
        const auto refused = GetCommitTemplate::execute(*module, std::nullopt);
        ASSERT_FALSE(refused.has_value()) << named;
        EXPECT_TRUE(refused.error().is(ResultError::Kind::notFound)) << named;
    }
}

TEST_F(GetCommitTemplateTest, SavingCreatesOrOverwrites) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");
    const auto module = open(repository);

    // An empty path selects the default file, and the setting is stored relative to the working
    // tree.
    ASSERT_TRUE(SetCommitTemplateGitCommand::execute(*module, "", "new text").has_value());
    EXPECT_EQ(read_file("repo/.git/commit_msg_template.txt"), "new text");
    EXPECT_EQ(git(repository, {"config", "--local", "commit.template"}), ".git/commit_msg_template.txt\n");

    write_file("elsewhere/t.txt", "old");
    ASSERT_TRUE(
        SetCommitTemplateGitCommand::execute(*module, qs(path("elsewhere/t.txt")), "über").has_value());
    // The literal is split because "b" and "e" are hex digits and would otherwise be read as part
    // of the escape before them.
    EXPECT_EQ(read_file("elsewhere/t.txt"), "\xc3\xbc"
                                            "ber");
    EXPECT_EQ(git(repository, {"config", "--local", "commit.template"}), ".git/commit_msg_template.txt\n");

    // A linked worktree beside the main one stores a path that steps up.
    git(repository, {"worktree", "add", "--quiet", path("wt")});
    // A linked worktree shares the main repository's configuration, so the setting and the file
    // from the first save are removed to make the next one create both again.
    git(repository, {"config", "--unset", "commit.template"});
    std::filesystem::remove(repository + "/.git/commit_msg_template.txt");
    ASSERT_TRUE(SetCommitTemplateGitCommand::execute(*open(path("wt")), "", "x").has_value());
    // Read from the main repository, the path still starts at the worktree "wt". As both folders
    // lie side by side, "../repo" leads to the same file from either.
    EXPECT_EQ(git(repository, {"config", "--local", "commit.template"}),
              "../repo/.git/commit_msg_template.txt\n");
}

} // namespace
