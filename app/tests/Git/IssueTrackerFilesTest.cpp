// The issue-link rule files: what the reader accepts, as a table of file texts; a written file read back by
// git's own configuration reader and by ours; the order of shared, local and built-in rules.

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Git/IssueTrackerFiles.h"
#include "Models/Remote.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryUrlBuilder.h"
#include "OperationTestSupport.h"

namespace {

using Level = BugtrackerLinkDefinition::Level;
using IssueTrackerFilesTest = tarn::test::OperationTest;

// The result of make is dereferenced without a check, so the arguments must be ones that make
// accepts.
BugtrackerLinkDefinition rule(const QString& name, Level level, const QString& regex, const QString& url) {
    return *BugtrackerLinkDefinition::make(name, level, regex, url);
}

// Turns each rule into one line, such as "A | a | u | shared", so that a single list comparison
// checks the fields, the level and the order at once.
QStringList described(const std::vector<BugtrackerLinkDefinition>& rules) {
    QStringList lines;
    for (const auto& item : rules)
        lines.push_back(item.name() + " | " + item.regexString() + " | " + item.urlString() + " | " +
                        BugtrackerLinkDefinition::levelName(item.level()));
    return lines;
}

TEST_F(IssueTrackerFilesTest, TheReaderAcceptsWhatTheFormatAllows) {
    init_repository();
    // The texts are C++ literals: "\\\\d" is two backslashes in the file, which the reader turns
    // into one, while the lone backslash of a\b in the CRLF row stays. A value runs to the last
    // quote, so inner quotes survive and the trailing comment goes. Two spaces in the header,
    // other letter case or two spaces before the equals sign give no rule. With A holding only a
    // regex and B only a url, neither is complete. A header without a name does not end the
    // section before it, so that url still goes to A.
    const struct {
        const char* text;
        QStringList rules;
    } cases[] = {
        {"[issuetracker \"A\"]\n  regex = \"#(\\\\d+)\"\n  url = \"https://x/$1\"\n",
         {"A | #(\\d+) | https://x/$1 | shared"}},
        {"[issuetracker \"A\"] trailing\r\nregex=\"a\\b\"\r\n  # note\r\nurl=\"u\"\r\n",
         {"A | a\\b | u | shared"}},
        {"[issuetracker \"A\"]\nurl = \"u\"\nregex = \"say \"x\"\" ; comment\n",
         {"A | say \"x\" | u | shared"}},
        {"[issuetracker  \"A\"]\nregex = \"a\"\nurl = \"u\"\n", {}},
        {"[IssueTracker \"A\"]\nregex = \"a\"\nurl = \"u\"\n", {}},
        {"[issuetracker \"A\"]\nregex  =  \"a\"\nurl = \"u\"\n", {}},
        {"[issuetracker \"A\"]\nregex = \"a\"\n[issuetracker \"B\"]\nurl = \"u\"\n", {}},
        {"[issuetracker \"A\"]\nregex = \"(\"\nurl = \"u\"\n[issuetracker \"B\"]\nregex = \"b\"\nurl = "
         "\"v\"\nother = \"x\"\n",
         {"B | b | v | shared"}},
        {"[issuetracker \"A\"]\nregex = \"a\"\n[issuetracker]\nurl = \"u\"\n", {"A | a | u | shared"}},
        {"# only comments\n\n", {}},
    };
    // Each text replaces the one before in the same file, so no rule can carry over from an
    // earlier row.
    for (const auto& item : cases) {
        write_file("repo/.issuetracker", item.text);
        EXPECT_EQ(described(IssueTrackerFiles::loadIssues(QString::fromStdString(path("repo/.issuetracker")),
                                                          Level::shared)),
                  item.rules)
            << item.text;
    }
    // A path that does not exist gives an empty list, the same as a file without rules.
    EXPECT_TRUE(
        IssueTrackerFiles::loadIssues(QString::fromStdString(path("repo/none")), Level::local).empty());
}

// The rule file comes with the repository: a FIFO, a device or a folder in its place is no file, at once
// (a FIFO must not hold up the tab's first refresh, a device must not be read without end).
TEST_F(IssueTrackerFilesTest, ARuleFileThatIsNotARegularFileHoldsNoRules) {
    init_repository();
    const std::string file = path("repo/.issuetracker");
    // Each function puts its kind of entry at the path. The FIFO gets mode 0600, so its owner may
    // open it and it is not permissions that keep it from being read.
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
        {"folder", [&] { std::filesystem::create_directory(file); }},
    };
    for (const auto& item : cases) {
        // The entry of the previous case must go first, because mkfifo and create_symlink fail on
        // an existing path. For a link, remove_all deletes the link and not the device; with
        // nothing there it does nothing.
        std::filesystem::remove_all(file);
        item.make();
        EXPECT_TRUE(IssueTrackerFiles::loadIssues(QString::fromStdString(file), Level::shared).empty())
            << item.name;
    }
}

TEST_F(IssueTrackerFilesTest, WrittenFilesReadBackThroughGitAndOurReader) {
    init_repository();
    const auto module = open();
    // The local rule stands between two shared ones, so saving has to split the list by level.
    // Paths has backslashes to escape, and the last rule has no name, so it must not reach the
    // file.
    const std::vector<BugtrackerLinkDefinition> rules{
        rule("Jira", Level::shared, "(PRJ1|PRJ2)-(\\d+)", "https://jira.example.com/browse/$1-$2"),
        rule("Local", Level::local, "L-(\\d+)", "https://local.example.com/$1"),
        rule("Paths", Level::shared, "\\\\server\\s(\\w+)", "https://paths.example.com/?q=$1"),
        rule("", Level::shared, "#(\\d+)", "https://never.example.com/$1"),
    };
    ASSERT_TRUE(IssueTrackerFiles::saveBugtrackerDefinitions(*module, rules));
    // Compares the whole text, including the comment block and the blank line between sections.
    // Every backslash is doubled: the pattern \\server\s(\w+) is written as \\\\server\\s(\\w+).
    EXPECT_EQ(read_file("repo/.issuetracker"),
              "# Integration with Issue Tracker\n#\n# (note that '\\' need to be escaped).\n\n"
              "[issuetracker \"Jira\"]\n  regex = \"(PRJ1|PRJ2)-(\\\\d+)\"\n"
              "  url = \"https://jira.example.com/browse/$1-$2\"\n\n"
              "[issuetracker \"Paths\"]\n  regex = \"\\\\\\\\server\\\\s(\\\\w+)\"\n"
              "  url = \"https://paths.example.com/?q=$1\"\n");
    // Builds what git should print: for each entry the key, a space and the value with the escapes
    // undone, such as "issuetracker.Jira.regex (PRJ1|PRJ2)-(\d+)". Git keeps the case of the
    // quoted name, and the regex comes before the url as in the file.
    std::string expected;
    for (const auto& item : rules) {
        if (item.level() == Level::shared && !item.name().isEmpty())
            expected += "issuetracker." + item.name().toStdString() + ".regex " +
                        item.regexString().toStdString() + "\nissuetracker." + item.name().toStdString() +
                        ".url " + item.urlString().toStdString() + "\n";
    }
    EXPECT_EQ(git("repo", {"config", "-f", ".issuetracker", "--get-regexp", "issuetracker"}), expected);
    // The local rule goes into the .git folder, which git does not track, so it stays out of the
    // shared file.
    EXPECT_EQ(git("repo", {"config", "-f", ".git/issuetracker", "--get-regexp", "issuetracker"}),
              "issuetracker.Local.regex L-(\\d+)\nissuetracker.Local.url https://local.example.com/$1\n");

    // With no remotes there is nothing to derive a built-in rule from, so the list shows just what
    // the two files hold.
    const auto loaded = getBugtrackerDefinitions(*module, *RepositoryRemotes::empty(), true);
    EXPECT_EQ(described(loaded->bugtrackers()),
              described({rules[0], rules[2], rules[1]})); // shared in file order, then local

    // A level without rules has no file.
    ASSERT_TRUE(IssueTrackerFiles::saveBugtrackerDefinitions(*module, {rules[0]}));
    // The first save created this file for the rule Local. Saving a list without local rules has
    // to delete it, or the old rule would come back on the next load.
    EXPECT_FALSE(std::filesystem::exists(path("repo/.git/issuetracker")));
    ASSERT_TRUE(IssueTrackerFiles::saveBugtrackerDefinitions(*module, {}));
    EXPECT_FALSE(std::filesystem::exists(path("repo/.issuetracker")));
}

TEST_F(IssueTrackerFilesTest, TheBuiltInRuleStandsInForMissingRules) {
    init_repository();
    const auto module = open();
    const RepositoryUrl first(QStringLiteral("https://github.com/owner/first.git"));
    // The expected rule belongs to origin: the GitLab remote ahead of it is passed over, and the
    // second GitHub remote adds no rule of its own.
    const RepositoryRemotes remotes(
        {Remote("gitlab", RepositoryUrl(QStringLiteral("https://gitlab.com/o/r.git"))),
         Remote("origin", first),
         Remote("other", RepositoryUrl(QStringLiteral("https://github.com/o/second.git")))});
    const QString web = RepositoryUrlBuilder(first).repositoryWebUrl()->toString();
    const QStringList builtIn{"Global GitHub rule | #(\\d+) | " + web + "/issues/$1 | system"};
    EXPECT_EQ(described(getBugtrackerDefinitions(*module, remotes, true)->bugtrackers()), builtIn);
    // A file that exists but yields no rules counts as no rules, so the built-in one still
    // applies.
    write_file("repo/.issuetracker", "# nothing\nnot a rule\n");
    EXPECT_EQ(described(getBugtrackerDefinitions(*module, remotes, true)->bugtrackers()), builtIn);
    // A single rule from either level is enough to replace the built-in one; the two are not
    // merged.
    write_file("repo/.git/issuetracker", "[issuetracker \"A\"]\nregex = \"a\"\nurl = \"u\"\n");
    EXPECT_EQ(described(getBugtrackerDefinitions(*module, remotes, true)->bugtrackers()),
              QStringList{"A | a | u | local"});
    // With false as the last argument the list is empty, even though the local file still holds
    // rule A.
    EXPECT_TRUE(getBugtrackerDefinitions(*module, remotes, false)->bugtrackers().empty());
}

} // namespace
