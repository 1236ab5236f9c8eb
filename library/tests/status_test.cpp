#include <gtest/gtest.h>

#include "GitFixture.h"
#include "config/config.h"
#include "object_db/status.h"
#include "scoped_env.h"

namespace {

namespace st = object_db::status;

class StatusOptionsTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo_ = init_repository();
        env_.unset("GIT_CONFIG_GLOBAL");
        env_.unset("GIT_CONFIG_SYSTEM");
    }

    RepoPath paths() const { return RepoPath{repo_, repo_ + "/.git", std::nullopt}; }

    st::StatusOptions options() {
        auto sections = config::load_git_config(repo_ + "/.git");
        EXPECT_TRUE(sections.has_value());
        auto index = object_db::index::open_index(paths());
        EXPECT_TRUE(index.has_value());
        const object_db::index::Index empty;
        return st::read_status_options(paths(), sections.value_or(config::ConfigSections{}),
                                       index ? *index : empty);
    }

    void set_config(const std::string& key, const std::string& value) { git(repo_, {"config", key, value}); }

    std::string repo_;
    tarn::test::ScopedEnv env_;
};

TEST_F(StatusOptionsTest, DefaultsWithoutSettings) {
    const st::StatusOptions o = options();
    EXPECT_TRUE(o.filemode);
    EXPECT_TRUE(o.trustctime);
    EXPECT_TRUE(o.symlinks);
    EXPECT_FALSE(o.precompose_unicode);
    EXPECT_EQ(o.check_stat, st::CheckStat::Default);
    EXPECT_EQ(o.autocrlf, st::AutoCrlf::False);
    EXPECT_FALSE(o.ignore_submodules.has_value());
    EXPECT_TRUE(o.submodules.empty());
    EXPECT_FALSE(o.ignore_stack.ignore_case);
}

TEST_F(StatusOptionsTest, BooleansAndEnumsFromConfiguration) {
    set_config("core.filemode", "no");
    set_config("core.trustctime", "off");
    set_config("core.symlinks", "0");
    set_config("core.precomposeunicode", "yes");
    set_config("core.ignorecase", "true");
    set_config("core.checkstat", "Minimal");
    set_config("diff.ignoresubmodules", "dirty");
    write_file(repo_ + "/.git/info/exclude", "excluded\n");
    const st::StatusOptions o = options();
    EXPECT_FALSE(o.filemode);
    EXPECT_FALSE(o.trustctime);
    EXPECT_FALSE(o.symlinks);
    EXPECT_TRUE(o.precompose_unicode);
    EXPECT_TRUE(o.ignore_stack.ignore_case);
    EXPECT_TRUE(gitignore::is_path_ignored(o.ignore_stack, "EXCLUDED", false));
    EXPECT_EQ(o.check_stat, st::CheckStat::Minimal);
    EXPECT_EQ(o.ignore_submodules, st::SubmoduleIgnoreMode::Dirty);

    set_config("diff.ignoresubmodules", "All");
    set_config("core.filemode", "bogus");
    const st::StatusOptions again = options();
    EXPECT_FALSE(again.ignore_submodules.has_value()) << "the words are case-sensitive";
    EXPECT_TRUE(again.filemode) << "a malformed value gives the default";
}

TEST_F(StatusOptionsTest, AutocrlfReadsEveryBooleanAndInput) {
    const std::pair<const char*, st::AutoCrlf> cases[] = {
        {"true", st::AutoCrlf::True},   {"yes", st::AutoCrlf::True},    {"1", st::AutoCrlf::True},
        {"On", st::AutoCrlf::True},     {"INPUT", st::AutoCrlf::Input}, {"input", st::AutoCrlf::Input},
        {"false", st::AutoCrlf::False}, {"0", st::AutoCrlf::False},     {"bogus", st::AutoCrlf::False},
    };
    for (const auto& [value, expected] : cases) {
        set_config("core.autocrlf", value);
        EXPECT_EQ(options().autocrlf, expected) << value;
    }
}

// The boolean settings status reads, in the forms they are written in, read as git reads them: a key
// without "=" is true, one with nothing after the "=" false, an integer true unless it is 0.
TEST_F(StatusOptionsTest, BooleanFormsReadAsGitReadsThem) {
    using Read = bool (*)(const st::StatusOptions&);
    const std::pair<const char*, Read> keys[] = {
        {"filemode", [](const st::StatusOptions& o) { return o.filemode; }},
        {"symlinks", [](const st::StatusOptions& o) { return o.symlinks; }},
        {"trustctime", [](const st::StatusOptions& o) { return o.trustctime; }},
        {"ignorecase", [](const st::StatusOptions& o) { return o.ignore_stack.ignore_case; }},
        {"autocrlf", [](const st::StatusOptions& o) { return o.autocrlf == st::AutoCrlf::True; }},
    };
    const char* forms[] = {"",      " =",   " = ",   "=true",  " = false", " = yes",     " = 0",
                           " = on", " = 2", " = 1k", " = 0x0", " = \"\"",  "\t=\t# note"};
    const std::string config = repo_ + "/.git/config";
    const std::string original = read_file(config);
    for (const auto& [key, read] : keys) {
        for (const char* form : forms) {
            write_file(config, original + "[core]\n\t" + key + form + "\n");
            const std::string git_says = git(repo_, {"config", "--bool", std::string("core.") + key});
            ASSERT_TRUE(git_says == "true\n" || git_says == "false\n") << key << form << ": " << git_says;
            EXPECT_EQ(read(options()), git_says == "true\n") << key << form;
        }
    }
}

TEST_F(StatusOptionsTest, SubmoduleIgnoreSettings) {
    write_file(repo_ + "/.gitmodules", "\xEF\xBB\xBF"
                                       "[submodule \"lib\"]\n\tpath = vendor/lib\n"
                                       "[submodule \"zed\"]\n\tpath = a/zed\n\tignore = untracked\n"
                                       "[submodule \"cfg\"]\n\tpath = m/cfg\n\tignore = dirty\n"
                                       "[submodule \"nopath\"]\n\tignore = all\n"
                                       "[submodule]\n\tpath = unnamed\n\tignore = all\n");
    set_config("submodule.cfg.ignore", "none");
    st::StatusOptions o = options();
    ASSERT_EQ(o.submodules.size(), 2u) << "lib has no setting; nopath and the unnamed section are skipped";
    EXPECT_EQ(o.submodules[0].path, "a/zed");
    EXPECT_EQ(o.submodules[0].ignore, st::SubmoduleIgnoreMode::Untracked);
    EXPECT_EQ(o.submodules[1].path, "m/cfg");
    EXPECT_EQ(o.submodules[1].ignore, st::SubmoduleIgnoreMode::None) << "the repository configuration wins";

    // While .gitmodules is in conflict, a submodule without a usable setting is ignored entirely.
    const std::string stages = "100644 e69de29bb2d1d6434b8b29ae775ad8c2e48c5391 1\t.gitmodules\n"
                               "100644 e69de29bb2d1d6434b8b29ae775ad8c2e48c5391 2\t.gitmodules\n";
    const auto output =
        tarn::test::run_process({"git", "update-index", "--index-info"}, repo_, git_environment(), stages);
    ASSERT_EQ(output.exit_code, 0) << output.err;
    o = options();
    ASSERT_EQ(o.submodules.size(), 3u);
    EXPECT_EQ(o.submodules[2].path, "vendor/lib");
    EXPECT_EQ(o.submodules[2].ignore, st::SubmoduleIgnoreMode::All);
}

TEST_F(StatusOptionsTest, BrokenGitmodulesMeansNoSettings) {
    write_file(repo_ + "/.gitmodules", "[submodule \"x\"\n\tpath = x\n\tignore = all\n");
    EXPECT_TRUE(options().submodules.empty());
}

TEST(UntrackedMode, OnlyTheLowByteIsRead) {
    EXPECT_EQ(st::untracked_mode_from_bt(0).value(), st::UntrackedMode::none);
    EXPECT_EQ(st::untracked_mode_from_bt(1).value(), st::UntrackedMode::untracked);
    EXPECT_EQ(st::untracked_mode_from_bt(0x102).value(), st::UntrackedMode::untracked_and_ignored);
    EXPECT_EQ(st::untracked_mode_from_bt(3).error().to_string(), "invalid untracked mode 3");
    EXPECT_EQ(st::untracked_mode_from_bt(0xFF).error().to_string(), "invalid untracked mode 255");
}

} // namespace
