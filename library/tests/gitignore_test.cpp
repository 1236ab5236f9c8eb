/*
 * Tests ignore decisions for paths, first on stacks built in memory and then on real repositories
 * where git gives the expected answer. The in-memory tests fix precedence and case folding by
 * hand. The fixture writes ignore files, builds the library's stack from configuration and
 * directories, and asks git check-ignore about the same paths, so a disagreement shows as a failed
 * comparison. Files and configuration have to be written before a stack is loaded, since the tests
 * load again after a change to see it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "GitFixture.h"
#include "config/config.h"
#include "gitignore/gitignore.h"
#include "scoped_env.h"

namespace {

using gitignore::IgnoreMatch;
using gitignore::IgnoreStack;

// Builds a stack without touching the disk. The order of the pairs is the order of precedence, a
// later file overriding an earlier one, so outer directories go first. A base directory is empty
// for the root and otherwise ends in a slash, as in "sub/".
IgnoreStack stack_of(std::initializer_list<std::pair<std::string, std::string>> dir_files,
                     bool ignore_case = false) {
    IgnoreStack stack;
    stack.ignore_case = ignore_case;
    for (const auto& [base, text] : dir_files) {
        auto patterns = gitignore::parser::parse_ignore_file(text);
        stack.dir_files.push_back(
            std::make_shared<const gitignore::IgnoreFile>(gitignore::IgnoreFile{std::move(patterns), base}));
    }
    return stack;
}

TEST(IgnoreRules, PrecedenceWithinAndBetweenFiles) {
    const IgnoreStack stack =
        stack_of({{"", "*.o\n!keep.o\nbuild/\n/top\ndoc/tmp\n"}, {"sub/", "!*.o\nlocal\n"}});
    struct Case {
        std::string_view path;
        bool is_dir;
        bool ignored;
    };
    // Within a file the last matching line decides, and a deeper file overrides an outer one:
    // "sub/x.o" is ignored by "*.o" at the root and taken back by "!*.o" in "sub/". A path below
    // an ignored directory stays ignored whatever its own name matches, so "build/keep.o" is
    // ignored in spite of "!keep.o". The file "build" is not, because "build/" asks for a
    // directory.
    const Case cases[] = {
        {"a/b/x.o", false, true},      {"keep.o", false, false},         {"build", true, true},
        {"x/build", true, true},       {"build", false, false},          {"top", false, true},
        {"x/top", false, false},       {"doc/tmp", false, true},         {"x/doc/tmp", false, false},
        {"sub/x.o", false, false},     {"sub/local", false, true},       {"local", false, false},
        {"build/keep.o", false, true}, {"sub/deeper/y.o", false, false},
    };
    for (const auto& [path, is_dir, ignored] : cases)
        EXPECT_EQ(gitignore::is_path_ignored(stack, path, is_dir), ignored) << path;
    // is_path_ignored answers false both for a path taken back by a negation and for one that no
    // pattern mentions. This lower call keeps them apart, which matters when a further source of
    // patterns could still decide the second kind.
    EXPECT_EQ(gitignore::match_ignore_files(stack.dir_files, "keep.o", 0, false, false),
              IgnoreMatch::NotIgnored);
    EXPECT_EQ(gitignore::match_ignore_files(stack.dir_files, "x.txt", 0, false, false), IgnoreMatch::NoMatch);
}

// Folding has to cover the base directory as well as the pattern: "dir/x" is reached by the file
// of "Dir/" only when ignore_case is set. The exact stack repeats the same paths to show that the
// flag makes the difference.
TEST(IgnoreRules, IgnoreCaseFoldsPatternsAndBaseDirectories) {
    const IgnoreStack stack = stack_of({{"", "FOO\n*.TXT\n"}, {"Dir/", "x\n"}}, true);
    EXPECT_TRUE(gitignore::is_path_ignored(stack, "foo", false));
    EXPECT_TRUE(gitignore::is_path_ignored(stack, "a/b.txt", false));
    EXPECT_TRUE(gitignore::is_path_ignored(stack, "dir/x", false));
    const IgnoreStack exact = stack_of({{"", "FOO\n"}, {"Dir/", "x\n"}});
    EXPECT_FALSE(gitignore::is_path_ignored(exact, "foo", false));
    EXPECT_FALSE(gitignore::is_path_ignored(exact, "dir/x", false));
}

class IgnoreAgainstGit : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo_ = init_repository();
        // When these variables are set, git reads the files they name in place of the usual global
        // and system ones. The library runs in this process and sees this environment, while the
        // git child is handed git_environment().
        env_.unset("GIT_CONFIG_GLOBAL");
        env_.unset("GIT_CONFIG_SYSTEM");
    }

    void make(const std::string& relative, bool directory) {
        if (directory)
            std::filesystem::create_directories(repo_ + "/" + relative);
        else
            write_file(repo_ + "/" + relative, "x");
    }

    // Every ".gitignore" below the work tree, outer directories first, as the walk would push them.
    IgnoreStack full_stack() {
        // A helper that returns a value cannot use ASSERT, so a failed load is recorded here and
        // the empty sections below let the function finish.
        auto config = config::load_git_config(repo_ + "/.git");
        EXPECT_TRUE(config.has_value());
        IgnoreStack stack =
            gitignore::load_ignore_stack(repo_ + "/.git", config.value_or(config::ConfigSections{}));
        std::vector<std::string> dirs = {""};
        for (const auto& entry : std::filesystem::recursive_directory_iterator(repo_)) {
            const std::string relative = entry.path().string().substr(repo_.size() + 1);
            // Leaves out git's own directory, and with it any top-level directory whose name
            // begins with ".git".
            if (entry.is_directory() && !relative.starts_with(".git"))
                dirs.push_back(relative);
        }
        // Directory iteration has no fixed order, but the stack needs parents before children.
        // Depth is the number of slashes: "" and "sub" both have none and the name puts "" first,
        // then "sub/inner" follows with one.
        std::sort(dirs.begin(), dirs.end(), [](const std::string& a, const std::string& b) {
            return std::count(a.begin(), a.end(), '/') < std::count(b.begin(), b.end(), '/') ||
                   (std::count(a.begin(), a.end(), '/') == std::count(b.begin(), b.end(), '/') && a < b);
        });
        for (const std::string& dir : dirs)
            gitignore::push_dir_gitignore(stack, repo_, dir);
        return stack;
    }

    // git check-ignore -v: a path is ignored when the deciding pattern is not a negation.
    std::map<std::string, bool> git_verdicts(const std::vector<std::string>& paths) {
        std::string input;
        for (const auto& p : paths)
            input += p + '\0';
        // With -n git also reports paths that no pattern matches, so each path asked about gets a
        // record, and --no-index keeps tracked files from being skipped. With -z both input and
        // output end their items in a NUL, so names with spaces or a leading quote need no
        // quoting.
        std::vector<std::string> argv = {"git", "check-ignore", "-v", "-n", "-z", "--no-index", "--stdin"};
        const auto output = tarn::test::run_process(argv, repo_, git_environment(), input);
        // Exit code 1 only means that none of the paths is ignored; higher codes are real errors.
        EXPECT_LE(output.exit_code, 1) << output.err;
        std::vector<std::string> fields;
        for (size_t start = 0; start < output.out.size();) {
            const size_t end = output.out.find('\0', start);
            fields.push_back(output.out.substr(start, end - start));
            start = end + 1;
        }
        std::map<std::string, bool> verdicts;
        // A record has four fields: source file, line number, pattern and path. The pattern is
        // empty when nothing matched and starts with "!" for a negation, so ".gitignore", "2",
        // "!keep.o", "keep.o" gives false. The pattern "\!bang" starts with a backslash and gives
        // true.
        for (size_t i = 0; i + 3 < fields.size(); i += 4)
            verdicts[fields[i + 3]] = !fields[i + 2].empty() && fields[i + 2][0] != '!';
        return verdicts;
    }

    std::string repo_;
    tarn::test::ScopedEnv env_;
};

TEST_F(IgnoreAgainstGit, TableAgreesWithCheckIgnore) {
    write_file(
        repo_ + "/.gitignore",
        "*.o\n!keep.o\nbuild/\n/rootonly\ndoc/tmp\n**/deep\na/**/b\n[[:digit:]]*.num\n\\#hash\n\\!bang\n"
        "trail\\ \nsp  \nlogs/**\n*.[ch]x\nfo?.q\n# comment\n!/build/again.o\nx*/y\n*.[!a-m]z\n"
        "\\[lit\\]\nname with space\nCase.TXT\n");
    write_file(repo_ + "/sub/.gitignore", "local\n!*.o\n/anch\nnested/\n");
    write_file(repo_ + "/sub/inner/.gitignore", "*.o\n!local\n");
    write_file(repo_ + "/.git/info/exclude", "excluded_info\n*.glob\n");
    // The global file ranks below info/exclude, so its "!shadowed.glob" cannot take back what
    // "*.glob" ignores there.
    write_file(path("home/.config/git/ignore"), "global_ignored\n!shadowed.glob\nrootonly\n");

    const std::vector<std::pair<std::string, bool>> paths = {
        {"a.o", false},
        {"keep.o", false},
        {"sub/x.o", false},
        {"build", true},
        {"build/file", false},
        {"build/keep.o", false},
        {"dir/build", false},
        {"rootonly", false},
        {"sub/rootonly", false},
        {"doc/tmp", false},
        {"sub/doc/tmp", false},
        {"foo/deep", false},
        {"deep", false},
        {"a/b", false},
        {"a/x/b", false},
        {"a/x/y/b", false},
        {"7.num", false},
        {"x7.num", false},
        {"#hash", false},
        {"!bang", false},
        {"trail ", false},
        {"sp", false},
        {"logs/a/b", false},
        {"logs", true},
        {"q.cx", false},
        {"q.hx", false},
        {"q.dx", false},
        {"foo.q", false},
        {"fooo.q", false},
        {"sub/local", false},
        {"sub/anch", false},
        {"sub/z/anch", false},
        {"sub/nested", true},
        {"sub/nested/f", false},
        {"nested", true},
        {"sub/inner/local", false},
        {"sub/inner/v.o", false},
        {"excluded_info", false},
        {"global_ignored", false},
        {"thing.glob", false},
        {"shadowed.glob", false},
        {"xa/y", false},
        {"xa/b/y", false},
        {"q.nz", false},
        {"q.bz", false},
        {"[lit]", false},
        {"name with space", false},
        {"case.txt", false},
        {"Case.TXT", false},
        {"plain.txt", false},
    };
    // The paths must exist before git is asked, because git looks at the disk to learn whether
    // "build" is a directory that "build/" can match.
    for (const auto& [p, is_dir] : paths)
        make(p, is_dir);

    std::vector<std::string> names;
    for (const auto& [p, is_dir] : paths)
        names.push_back(p);
    const auto verdicts = git_verdicts(names);
    const IgnoreStack stack = full_stack();
    // The verdicts are keyed by path, so a path listed twice or left out by git makes the sizes
    // differ. Stopping here keeps at() below from throwing.
    ASSERT_EQ(verdicts.size(), paths.size());
    for (const auto& [p, is_dir] : paths)
        EXPECT_EQ(gitignore::is_path_ignored(stack, p, is_dir), verdicts.at(p)) << p;
}

TEST_F(IgnoreAgainstGit, IgnoreCaseAgreesWithCheckIgnore) {
    // The setting must be in the configuration before full_stack() loads it, since the stack takes
    // its ignore_case from there.
    git(repo_, {"config", "core.ignorecase", "true"});
    write_file(repo_ + "/.gitignore", "FOO\n*.TXT\n");
    write_file(repo_ + "/Dir/.gitignore", "x\n");
    const std::vector<std::string> paths = {"foo", "a.txt", "Dir/x", "Dir/y"};
    for (const auto& p : paths)
        make(p, false);
    const auto verdicts = git_verdicts(paths);
    const IgnoreStack stack = full_stack();
    EXPECT_TRUE(stack.ignore_case);
    for (const auto& p : paths)
        EXPECT_EQ(gitignore::is_path_ignored(stack, p, false), verdicts.at(p)) << p;
}

TEST_F(IgnoreAgainstGit, GlobalExcludesFileFromConfiguration) {
    write_file(path("elsewhere/ignore"), "from_config\n");
    write_file(path("home/.config/git/ignore"), "from_default\n");
    // A configured excludes file replaces the default one under the home directory and does not
    // add to it, so "from_default" must stay visible.
    git(repo_, {"config", "core.excludesfile", path("elsewhere/ignore")});
    auto config = config::load_git_config(repo_ + "/.git");
    ASSERT_TRUE(config);
    IgnoreStack stack = gitignore::load_ignore_stack(repo_ + "/.git", *config);
    EXPECT_TRUE(gitignore::is_path_ignored(stack, "from_config", false));
    EXPECT_FALSE(gitignore::is_path_ignored(stack, "from_default", false));

    write_file(path("home/tilde-ignore"), "from_tilde\n");
    // A leading "~/" stands for the home directory, which for these tests is the fixture's "home"
    // folder.
    git(repo_, {"config", "core.excludesfile", "~/tilde-ignore"});
    config = config::load_git_config(repo_ + "/.git");
    stack = gitignore::load_ignore_stack(repo_ + "/.git", *config);
    EXPECT_TRUE(gitignore::is_path_ignored(stack, "from_tilde", false));

    git(repo_, {"config", "core.excludesfile", "~"});
    env_.set("HOME", "");
    config = config::load_git_config(repo_ + "/.git");
    stack = gitignore::load_ignore_stack(repo_ + "/.git", *config);
    EXPECT_TRUE(stack.global_files.empty()) << "no HOME: no global file, and no error";
}

// A null result covers both a file that cannot be read and one that yields no patterns, so callers
// have nothing to push for either. A file with patterns carries its directory with a slash added,
// "f/g" becoming "f/g/", while the root keeps an empty base.
TEST_F(IgnoreAgainstGit, UnreadableOrEmptyFilesAreAbsent) {
    std::filesystem::create_directories(repo_ + "/d/.gitignore");
    EXPECT_EQ(gitignore::read_dir_gitignore(repo_, "d"), nullptr) << "a directory in the way";
    write_file(repo_ + "/e/.gitignore", "# only a comment\n\n");
    EXPECT_EQ(gitignore::read_dir_gitignore(repo_, "e"), nullptr);
    write_file(repo_ + "/f/g/.gitignore", "x\n");
    const auto file = gitignore::read_dir_gitignore(repo_, "f/g");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->base_dir, "f/g/");
    write_file(repo_ + "/.gitignore", "x\n");
    EXPECT_EQ(gitignore::read_dir_gitignore(repo_, "")->base_dir, "");
}

} // namespace
