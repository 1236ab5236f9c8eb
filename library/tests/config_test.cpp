#include <gtest/gtest.h>

#include <filesystem>

#include "GitFixture.h"
#include "config/config.h"
#include "scoped_env.h"

namespace {

using config::ConfigEntry;
using config::ConfigSection;
using config::ConfigSections;
using tarn::test::ScopedEnv;

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// "section[.subsection].key=value" lines, the form git config --list prints.
std::vector<std::string> flatten(const ConfigSections& sections) {
    std::vector<std::string> lines;
    for (const ConfigSection& section : sections) {
        std::string prefix = lower(std::string(section.name));
        if (!section.subsection.empty())
            prefix += "." + std::string(section.subsection);
        for (const auto& entry : section.entries)
            lines.push_back(prefix + "." + lower(std::string(entry.key)) + "=" + std::string(entry.value));
    }
    return lines;
}

// git config --list -z, with a value-less key shown as "key=" like ours.
std::vector<std::string> parse_git_list(const std::string& output) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\0', start);
        if (end == std::string::npos)
            end = output.size();
        std::string item = output.substr(start, end - start);
        const size_t newline = item.find('\n');
        if (newline == std::string::npos)
            lines.push_back(item + "=");
        else
            lines.push_back(item.substr(0, newline) + "=" + item.substr(newline + 1));
        start = end + 1;
    }
    return lines;
}

class GitConfigTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo_ = init_repository();
        git_dir_ = repo_ + "/.git";
        env_.unset("GIT_CONFIG_SYSTEM");
        env_.unset("GIT_CONFIG_GLOBAL");
        env_.set("GIT_CONFIG_NOSYSTEM", "1");
    }

    ConfigSections load() {
        auto result = config::load_git_config(git_dir_);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
        return result ? *result : ConfigSections{};
    }

    std::optional<std::string> loaded(std::string_view section, std::string_view key) {
        return config::get_string(load(), section, key);
    }

    std::string repo_;
    std::string git_dir_;
    ScopedEnv env_;
};

TEST_F(GitConfigTest, SystemFileFollowsTheEnvironment) {
    write_file("system.cfg", "[tarn]\n\tsource = system\n");
    env_.set("GIT_CONFIG_SYSTEM", path("system.cfg"));

    env_.set("GIT_CONFIG_NOSYSTEM", "yes");
    EXPECT_EQ(loaded("tarn", "source"), std::nullopt);
    env_.set("GIT_CONFIG_NOSYSTEM", "maybe");
    EXPECT_EQ(loaded("tarn", "source"), "system");
    env_.set("GIT_CONFIG_NOSYSTEM", "");
    EXPECT_EQ(loaded("tarn", "source"), "system");
}

TEST_F(GitConfigTest, SystemFileDefaultsToEtcGitconfig) {
    env_.unset("GIT_CONFIG_NOSYSTEM");
    EXPECT_EQ(config::system_config_path(), "/etc/gitconfig");
    env_.set("GIT_CONFIG_SYSTEM", "");
    EXPECT_EQ(config::system_config_path(), std::nullopt) << "set but empty names no file, as in git";
    env_.set("GIT_CONFIG_SYSTEM", "/somewhere/gitconfig");
    EXPECT_EQ(config::system_config_path(), "/somewhere/gitconfig");
    env_.set("GIT_CONFIG_NOSYSTEM", "true");
    EXPECT_EQ(config::system_config_path(), std::nullopt);
}

TEST_F(GitConfigTest, PerUserFiles) {
    write_file("home/.gitconfig", "[tarn]\n\thome = yes\n");
    write_file("home/.config/git/config", "[tarn]\n\txdg = yes\n");
    write_file("global.cfg", "[tarn]\n\tglobal = yes\n");

    env_.set("GIT_CONFIG_GLOBAL", path("global.cfg"));
    EXPECT_EQ(loaded("tarn", "global"), "yes");
    EXPECT_EQ(loaded("tarn", "home"), std::nullopt);
    EXPECT_EQ(loaded("tarn", "xdg"), std::nullopt);

    env_.set("GIT_CONFIG_GLOBAL", "");
    EXPECT_EQ(loaded("tarn", "home"), "yes");
    EXPECT_EQ(loaded("tarn", "xdg"), "yes");

    env_.set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(loaded("tarn", "xdg"), "yes") << "falls back to ~/.config/git/config";
    env_.set("XDG_CONFIG_HOME", path("elsewhere"));
    EXPECT_EQ(loaded("tarn", "xdg"), std::nullopt);
}

TEST_F(GitConfigTest, LaterFilesWinAndOnlyTheRepositoryFileCanFail) {
    write_file("home/.gitconfig", "[core]\n\tfilemode = false\n[broken\n");
    write_file("home/.config/git/config", "[core]\n\tfilemode = false\n\ttrustctime = false\n");
    write_file(git_dir_ + "/config", "[core]\n\tfilemode = true\n");
    const auto sections = load();
    EXPECT_EQ(config::get_bool(sections, "core", "filemode"), true);
    EXPECT_EQ(config::get_bool(sections, "core", "trustctime"), false);

    std::filesystem::remove(git_dir_ + "/config");
    EXPECT_TRUE(config::load_git_config(git_dir_).has_value()) << "a missing repository file is no error";

    write_file(git_dir_ + "/config", "[core]\n\tbare = false\n[broken\n");
    auto broken = config::load_git_config(git_dir_);
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error().to_string(), "open config '" + git_dir_ + "/config': damaged file '" + git_dir_ +
                                              "/config': find section end:\n[broken\n       ^");
}

TEST_F(GitConfigTest, AgreesWithGitIncludingIncludes) {
    // System file with a condition relative to its own directory.
    write_file("system.cfg",
               "[sys]\n\tk = 1\n[includeIf \"gitdir:./repo/\"]\n\tpath = inc/sys-relative.inc\n");
    write_file("inc/sys-relative.inc", "[sys]\n\tk = 2\n");
    env_.set("GIT_CONFIG_SYSTEM", path("system.cfg"));
    env_.set("GIT_CONFIG_NOSYSTEM", "");

    write_file("home/.gitconfig", "[user]\n\tname = Home\n"
                                  "[include]\n\tpath = ~/inc/common.inc\n\tpath = missing.inc\n"
                                  "[user]\n\tafter = common\n"
                                  "[includeIf \"gitdir:~/nothere/\"]\n\tpath = inc/never.inc\n"
                                  "[includeIf \"gitdir:" +
                                      repo_ +
                                      "/\"]\n\tpath = inc/absolute.inc\n"
                                      "[includeIf \"gitdir/i:**/REPO/.GIT\"]\n\tpath = inc/icase.inc\n"
                                      "[includeIf \"gitdir:repo/.git\"]\n\tpath = inc/relative.inc\n"
                                      "[includeIf \"onbranch:main\"]\n\tpath = inc/branch.inc\n"
                                      "[includeIf \"onbranch:other\"]\n\tpath = inc/never.inc\n");
    write_file("home/inc/common.inc", "[user]\n\tname = Common\n[include]\n\tpath = nested.inc\n");
    write_file("home/inc/nested.inc", "[user]\n\tnested = yes\n");
    write_file("home/inc/never.inc", "[user]\n\tnever = yes\n");
    write_file("home/inc/branch.inc", "[user]\n\tbranch = main\n");
    write_file("home/inc/absolute.inc", "[user]\n\tabsolute = yes\n");
    write_file("home/inc/icase.inc", "[user]\n\ticase = yes\n");
    write_file("home/inc/relative.inc", "[user]\n\trelative = yes\n");
    git(repo_, {"config", "include.path", "../extra.inc"});
    write_file(repo_ + "/extra.inc", "[user]\n\trepo = extra\n");
    git(repo_, {"config", "tarn.last", "yes"});

    std::map<std::string, std::string> env = git_environment();
    env["GIT_CONFIG_SYSTEM"] = path("system.cfg");
    env["GIT_CONFIG_NOSYSTEM"] = "";
    const auto output = tarn::test::run_process({"git", "config", "--list", "-z"}, repo_, env);
    ASSERT_EQ(output.exit_code, 0) << output.err;

    const auto ours = flatten(load());
    EXPECT_EQ(ours, parse_git_list(output.out));
    EXPECT_NE(std::find(ours.begin(), ours.end(), "user.nested=yes"), ours.end());
    EXPECT_NE(std::find(ours.begin(), ours.end(), "sys.k=2"), ours.end());
    EXPECT_NE(std::find(ours.begin(), ours.end(), "user.branch=main"), ours.end());
    EXPECT_EQ(std::find(ours.begin(), ours.end(), "user.never=yes"), ours.end());
}

TEST_F(GitConfigTest, ConditionsOfALinkedWorktreeUseItsOwnGitDirectory) {
    commit_file(repo_, "a", "a", "first");
    git(repo_, {"worktree", "add", "-q", "-b", "topic", path("wt")});
    write_file("home/.gitconfig", "[includeIf \"onbranch:topic\"]\n\tpath = topic.inc\n"
                                  "[includeIf \"gitdir:**/worktrees/wt\"]\n\tpath = wt.inc\n");
    write_file("home/topic.inc", "[tarn]\n\tbranch = topic\n");
    write_file("home/wt.inc", "[tarn]\n\tworktree = yes\n");

    auto main_config = config::load_git_config(git_dir_);
    ASSERT_TRUE(main_config);
    EXPECT_EQ(config::get_string(*main_config, "tarn", "branch"), std::nullopt);
    EXPECT_EQ(config::get_string(*main_config, "tarn", "worktree"), std::nullopt);

    auto worktree_config = config::load_git_config(git_dir_, git_dir_ + "/worktrees/wt");
    ASSERT_TRUE(worktree_config);
    EXPECT_EQ(config::get_string(*worktree_config, "tarn", "branch"), "topic");
    EXPECT_EQ(config::get_string(*worktree_config, "tarn", "worktree"), "yes");

    const auto output = git_result(path("wt"), {"config", "--list", "-z"});
    ASSERT_EQ(output.exit_code, 0) << output.err;
    EXPECT_EQ(flatten(*worktree_config), parse_git_list(output.out));
}

// Values are decoded over their own bytes in the file's kept text: quotes, escapes, comments and continued
// lines, next to and after one another and in an included file, must still give exactly git's values, and
// so must the names and subsections around them.
TEST_F(GitConfigTest, DecodedValuesAgreeWithGitAcrossEntriesAndIncludes) {
    write_file(git_dir_ + "/config", "[core]\n\trepositoryformatversion = 0\n\tbare = false\n"
                                     "[remote \"we\\\"ird\\\\name\"]\n"
                                     "\turl = \"https://example.com/a  b\"   ; comment\n"
                                     "\tfetch = +refs/heads/*:refs/remotes/origin/* # note\n"
                                     "[tarn]\n"
                                     "\tquoted = \"a \\\"q\\\" \\\\ b\\tc\" tail\n"
                                     "\ttabs = x\t \ty\n"
                                     "\tcontinued = one \\\n   two \\\n\"three\"\n"
                                     "\tcrlf = value  \r\n"
                                     "\tempty =\n"
                                     "\tnovalue\n"
                                     "\tnewline = line\\nnext\n"
                                     "[include]\n\tpath = extra.inc\n"
                                     "[tarn \"S p\\\"a\"]\n\tafter = \"\" include\n");
    write_file(git_dir_ + "/extra.inc", "[tarn]\n\tinc = \"in \\\"include\\\"\" \\\n  continued\n"
                                        "\tplain = x\n[Tarn \"\\\\\"]\n\tK = \\\\\n");

    const auto output = git_result(repo_, {"config", "--list", "-z"});
    ASSERT_EQ(output.exit_code, 0) << output.err;
    const auto ours = flatten(load());
    EXPECT_EQ(ours, parse_git_list(output.out));
    EXPECT_NE(std::find(ours.begin(), ours.end(), "tarn.inc=in \"include\"   continued"), ours.end());
    EXPECT_NE(std::find(ours.begin(), ours.end(), "tarn.continued=one    two three"), ours.end());
}

TEST_F(GitConfigTest, IncludedValuesSitWhereTheIncludeStands) {
    write_file("home/.gitconfig",
               "[core]\n\tfilemode = false\n[include]\n\tpath = inc.cfg\n[core]\n\ttrustctime = true\n");
    write_file("home/inc.cfg", "[core]\n\tfilemode = true\n\ttrustctime = false\n");
    const auto sections = load();
    EXPECT_EQ(config::get_bool(sections, "core", "filemode"), true);
    EXPECT_EQ(config::get_bool(sections, "core", "trustctime"), true);
}

TEST_F(GitConfigTest, IncludeCycleAndBrokenIncludeFailTheRepositoryFile) {
    write_file(git_dir_ + "/config", "[include]\n\tpath = config\n");
    auto cycle = config::load_git_config(git_dir_);
    ASSERT_FALSE(cycle.has_value());
    EXPECT_NE(cycle.error().to_string().find("exceeded maximum include depth (10)"), std::string::npos);

    write_file(git_dir_ + "/config", "[include]\n\tpath = broken.cfg\n");
    write_file(git_dir_ + "/broken.cfg", "oops\n");
    auto broken = config::load_git_config(git_dir_);
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error().messages().front(), "open config '" + git_dir_ + "/config'");
    EXPECT_EQ(broken.error().messages()[1], "include '" + git_dir_ + "/broken.cfg'");
    EXPECT_EQ(broken.error().messages()[2], "damaged file '" + git_dir_ + "/broken.cfg'");

    write_file("home/.gitconfig", "[include]\n\tpath = .gitconfig\n[tarn]\n\tk = v\n");
    std::filesystem::remove(git_dir_ + "/config");
    EXPECT_EQ(loaded("tarn", "k"), std::nullopt) << "a per-user file that cannot be loaded is skipped";
}

TEST(ConfigLookups, BooleansAndLastValueWins) {
    auto sections = config::parser::parse_config("[core]\n\tfilemode = false\n[core]\n\tfilemode = true\n");
    ASSERT_TRUE(sections);
    EXPECT_EQ(config::get_bool(*sections, "core", "filemode"), true);

    sections = config::parser::parse_config("[core]\n\tfilemode = false\n[core]\n\tfilemode = bogus\n");
    EXPECT_EQ(config::get_bool(*sections, "core", "filemode"), std::nullopt)
        << "not skipped for an earlier one";
    EXPECT_EQ(config::get_bool(*sections, "core", "filemode").value_or(true), true);

    sections = config::parser::parse_config("[Core]\n\tFileMode = OFF\n[core \"sub\"]\n\tfilemode = on\n");
    EXPECT_EQ(config::get_bool(*sections, "core", "filemode"), false) << "subsections are not consulted";

    sections = config::parser::parse_config("[core]\n\tfilemode\n\tsymlinks =\n");
    EXPECT_EQ(config::get_bool(*sections, "core", "filemode"), true) << "no value is true";
    EXPECT_EQ(config::get_bool(*sections, "core", "symlinks"), false) << "an empty value is false";
}

// Each value as git config --bool reads it: true, false, or refused ("bad boolean config value").
TEST_F(GitConfigTest, BooleanValuesAgreeWithGit) {
    const char* values[] = {
        "1",          "on",         "YES",         "True",        "0",
        "No",         "OFF",        "false",       "\"\"",        "2",
        "-1",         "+0",         "-0",          "010",         "0x10",
        "0X0",        "08",         "0x",          "1k",          "0K",
        "1m",         "1g",         "2g",          "2097151k",    "2097152k",
        "1kb",        "k",          "-",           "1.0",         "1x",
        "\" 1\"",     "\"1 \"",     "\"  \"",      "\" true\"",   "maybe",
        "2147483647", "2147483648", "-2147483647", "-2147483648", "99999999999999999999",
    };
    const std::string config = git_dir_ + "/config";
    const std::string original = read_file(config);
    for (const char* value : values) {
        write_file(config, original + "[tarn]\n\tflag = " + value + "\n");
        const tarn::test::ProcessOutput git_says = git_result(repo_, {"config", "--bool", "tarn.flag"});
        std::optional<bool> expected;
        if (git_says.exit_code == 0)
            expected = git_says.out == "true\n";
        else
            ASSERT_NE(git_says.err.find("bad boolean config value"), std::string::npos) << git_says.err;
        const ConfigSections sections = load();
        const std::optional<ConfigEntry> entry = config::get_entry(sections, "tarn", "flag");
        ASSERT_TRUE(entry) << value;
        EXPECT_EQ(config::parse_bool(entry->value), expected) << value;
        EXPECT_EQ(config::get_bool(sections, "tarn", "flag"), expected) << value;
    }
}

TEST(ConfigLookups, SubmoduleValuesCompareTheNameExactly) {
    auto sections = config::parser::parse_config(
        "[submodule \"Lib\"]\n\tpath = upper\n[Submodule \"lib\"]\n\tPath = lower\n\tpath = last\n");
    ASSERT_TRUE(sections);
    EXPECT_EQ(config::get_submodule_value(*sections, "lib", "path"), "last");
    EXPECT_EQ(config::get_submodule_value(*sections, "Lib", "path"), "upper");
    EXPECT_EQ(config::get_submodule_value(*sections, "LIB", "path"), std::nullopt);
}

} // namespace
