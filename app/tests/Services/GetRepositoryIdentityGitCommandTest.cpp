/*
 * Compares the user identity the application finds for a repository with what git itself answers.
 * The first test goes through a table of configuration files, building repository and home folder
 * anew for each row; the second calls the loader that asks git directly. GIT_CONFIG_GLOBAL belongs
 * to the whole process, so rows set or clear it and the teardown clears it again.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Services/GetRepositoryIdentityGitCommand.h"

namespace {

class GetRepositoryIdentityGitCommandTest : public tarn::test::GitRunTest {
protected:
    void TearDown() override {
        unsetenv("GIT_CONFIG_GLOBAL");
        tarn::test::GitRunTest::TearDown();
    }

    // What git itself answers for a key in the repository; none when it has no value.
    std::optional<QString> gitValue(const std::string& repository, const std::string& key) {
        // Git exits with 1 for a key without a value; any other failure also counts as none here.
        const auto result = git_result(repository, {"config", key});
        if (result.exit_code != 0)
            return std::nullopt;
        std::string value = result.out;
        // Takes off only the newline git prints after the value, so other characters at its end
        // still count in the comparison.
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return QString::fromStdString(value);
    }
};

const GitConfigFileOption kLocal = GitConfigFileOption::local;
// Also what is expected for a value that is absent or comes from the worktree's own file, so it
// means "not local" and not that a global file holds the key.
const GitConfigFileOption kGlobal = GitConfigFileOption::global;

TEST_F(GetRepositoryIdentityGitCommandTest, AgreesWithGitOverAllConfigurationFiles) {
    // Files are combined key by key. In "home wins over xdg" the name is Home, although the other
    // file has one too, while the email x@x still comes from that other file.
    const struct {
        const char* name;
        // The first text is appended to the repository's configuration, the others become files of
        // their own; a file is written only if its text is not empty.
        std::string local, home, xdg, custom;
        GitConfigFileOption nameOption, emailOption;
        bool nameSet, emailSet;
    } cases[] = {
        {"local email, home both", "[user]\n\temail = l@x\n", "[user]\n\tname = Home\n\temail = h@x\n", "",
         "", kGlobal, kLocal, true, true},
        {"xdg name, home email", "", "[user]\n\temail = h@x\n", "[user]\n\tname = Xdg\n", "", kGlobal,
         kGlobal, true, true},
        {"home wins over xdg", "", "[user]\n\tname = Home\n", "[user]\n\tname = Xdg\n\temail = x@x\n", "",
         kGlobal, kGlobal, true, true},
        {"GIT_CONFIG_GLOBAL replaces both", "", "[user]\n\tname = Home\n", "[user]\n\temail = x@x\n",
         "[user]\n\tname = Custom\n", kGlobal, kGlobal, true, false},
        {"nothing anywhere", "", "", "", "", kGlobal, kGlobal, false, false},
        {"second section wins", "[user]\n\tname = First\n[user]\n\tname = Second\n", "", "", "", kLocal,
         kGlobal, true, false},
        {"names without regard to case", "[User]\n\tName = Upper\n\tEMAIL = u@x\n", "", "", "", kLocal,
         kLocal, true, true},
        {"a subsection holds other keys", "[user \"work\"]\n\tname = Work\n", "[user]\n\tname = Home\n", "",
         "", kGlobal, kGlobal, true, false},
        {"include in the home file asks git", "[user]\n\tname = Local\n",
         "[includeIf \"gitdir:/nowhere/\"]\n\tpath = other\n[user]\n\temail = h@x\n", "", "", kLocal, kGlobal,
         true, true},
        {"include in the repository asks git", "[include]\n\tpath = extra\n", "[user]\n\tname = Home\n", "",
         "", kLocal, kGlobal, true, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Without this the files of the row before would still be read, and the appended local
        // sections would pile up.
        std::filesystem::remove_all(path("repo"));
        std::filesystem::remove_all(path("home"));
        std::filesystem::create_directories(path("home/.config"));
        const std::string repository = init_repository();
        if (!entry.local.empty()) {
            // Appended, so that the settings git init wrote stay in force.
            std::string config = read_file("repo/.git/config") + entry.local;
            write_file("repo/.git/config", config);
        }
        // Present in every row but named by only one. Its relative path starts from the folder of
        // the including file, here .git, and the included name counts as local.
        write_file("repo/.git/extra", "[user]\n\tname = Included\n");
        if (!entry.home.empty())
            write_file("home/.gitconfig", entry.home);
        if (!entry.xdg.empty())
            write_file("home/.config/git/config", entry.xdg);
        if (!entry.custom.empty()) {
            write_file("custom.gitconfig", entry.custom);
            setenv("GIT_CONFIG_GLOBAL", path("custom.gitconfig").c_str(), 1);
        } else {
            // An earlier row may have set it, and it would go on hiding the home files.
            unsetenv("GIT_CONFIG_GLOBAL");
        }

        const auto module = OpenRepositoryGitCommand::execute(qpath("repo"));
        ASSERT_TRUE(module.has_value());
        const auto identity = GetRepositoryIdentityGitCommand::execute(**module);
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->name, gitValue(repository, "user.name"));
        EXPECT_EQ(identity->email, gitValue(repository, "user.email"));
        // Agreement alone would also hold if neither side found anything, so presence is spelled
        // out for each row.
        EXPECT_EQ(identity->name.has_value(), entry.nameSet);
        EXPECT_EQ(identity->email.has_value(), entry.emailSet);
        EXPECT_EQ(identity->nameOption, entry.nameOption);
        EXPECT_EQ(identity->emailOption, entry.emailOption);
    }
}

TEST_F(GetRepositoryIdentityGitCommandTest, ThroughGitOnlyTheLocalScopeIsLocal) {
    const std::string repository = init_repository();
    // Without this extension git treats --worktree like --local, and the name would land in the
    // shared file.
    git(repository, {"config", "extensions.worktreeConfig", "true"});
    git(repository, {"config", "--worktree", "user.name", "Tree"});
    git(repository, {"config", "--local", "user.email", "l@x"});
    const auto module = OpenRepositoryGitCommand::execute(qpath("repo"));
    ASSERT_TRUE(module.has_value());
    const RepositoryIdentity identity = loadUserIdentityFromGit(**module);
    EXPECT_EQ(identity.name, QString("Tree"));
    // Only git's local scope maps to local; the worktree scope falls to the other option.
    EXPECT_EQ(identity.nameOption, kGlobal);
    EXPECT_EQ(identity.email, QString("l@x"));
    EXPECT_EQ(identity.emailOption, kLocal);

    // No value anywhere: git exits with 1; the failure is logged and both values are absent.
    git(repository, {"config", "--worktree", "--unset", "user.name"});
    git(repository, {"config", "--local", "--unset", "user.email"});
    tarn::test::LogCapture log;
    // A failing git still yields an identity, an empty one, and not an error for the caller to
    // handle.
    EXPECT_EQ(loadUserIdentityFromGit(**module), RepositoryIdentity());
    EXPECT_EQ(log.linesContaining("read user identity:\n").size(), 1u);
}

} // namespace
