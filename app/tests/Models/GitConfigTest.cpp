/*
 * Checks lookups in a parsed git configuration file, equality of two parsed files, and the mapping
 * between the configuration file options and their command line spelling.
 */
#include "Models/GitConfig.h"
#include "Git/GitConfigFile.h"
#include "GitFixture.h"

namespace {

using GitConfigTest = tarn::test::GitFixture;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

TEST_F(GitConfigTest, ValueTakesTheFirstOccurrenceOfExactNames) {
    // The first core section is empty, so the lookup has to go on to the second to find editor.
    // Both remotes match the section name remote, and the earlier one supplies url. For user.name
    // the answer is A, whereas git itself would let the last value, B, win.
    write_file("config", "[core]\n"
                         "[core]\n\teditor = vi\n"
                         "[remote \"origin\"]\n\turl = first\n"
                         "[remote \"upstream\"]\n\turl = second\n"
                         "[user]\n\tname = A\n\tname = B\n"
                         "[Branch]\n\tMerge = x\n");
    const auto config = readGitConfig(qs(path("config")));
    ASSERT_TRUE(config.has_value());
    const struct {
        const char* section;
        const char* name;
        std::optional<QString> value;
    } cases[] = {
        {"core", "editor", QString("vi")}, {"remote", "url", QString("first")},
        {"user", "name", QString("A")},    {"branch", "merge", std::nullopt},
        {"Branch", "Merge", QString("x")}, {"core", "missing", std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ((*config)->value(entry.section, entry.name), entry.value)
            << entry.section << "." << entry.name;

    // A second read makes a separate object, so this equality compares contents and not addresses.
    const auto again = readGitConfig(qs(path("config")));
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(**config == **again);
    write_file("other", "[core]\n\teditor = vi\n");
    EXPECT_FALSE(**config == **readGitConfig(qs(path("other"))));
}

TEST(GitConfigFileOptionTest, RawValues) {
    EXPECT_EQ(GitConfigFileOption::local.rawValue(), QString("--local"));
    EXPECT_EQ(GitConfigFileOption::global.rawValue(), QString("--global"));
    EXPECT_EQ(GitConfigFileOption::fromRawValue("--local"), GitConfigFileOption::local);
    EXPECT_EQ(GitConfigFileOption::fromRawValue("--global"), GitConfigFileOption::global);
    // A spelling outside the two options gives no value instead of falling back to one of them.
    EXPECT_EQ(GitConfigFileOption::fromRawValue("--system"), std::nullopt);
    EXPECT_EQ(qHash(GitConfigFileOption::local), qHash(QString("--local")));
}

} // namespace
