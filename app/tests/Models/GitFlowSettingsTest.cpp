// Reading the git-flow settings from a parsed configuration: set up, and set up only in part.

#include <gtest/gtest.h>

#include "Models/GitConfig.h"
#include "Models/GitFlowSettings.h"

namespace {

using Section = GitConfig::Section;

// Builds what a [gitflow "branch"] heading with these variables would parse to: section name,
// subsection, then the variables in file order.
Section branch(std::vector<GitConfig::Variable> variables) {
    return {QStringLiteral("gitflow"), QStringLiteral("branch"), std::move(variables)};
}
Section prefix(std::vector<GitConfig::Variable> variables) {
    return {QStringLiteral("gitflow"), QStringLiteral("prefix"), std::move(variables)};
}
// The constants in this file are initialised from top to bottom, before any test runs; the rows
// below copy them.
const Section fullBranch = branch({{"master", "main"}, {"develop", "develop"}});
const Section fullPrefix =
    prefix({{"feature", "feature/"}, {"release", "release/"}, {"hotfix", "hotfix/"}, {"versiontag", ""}});

// The six values may be spread over several sections of the same name, and unknown keys such as
// bugfix are passed over. In the row "later wins" the third section replaces only develop, so dev
// is read while main stays from the first section.
TEST(GitFlowSettingsTest, ReadsTheSixKeysOrSaysWhyNot) {
    const GitFlowSettings standard{"main", "develop", "feature/", "release/", "hotfix/", ""};
    const struct {
        const char* name;
        std::vector<Section> sections;
        std::optional<GitFlowSettings> expected;
        // Rows that should succeed leave this out and get false.
        bool fails = false;
    } cases[] = {
        {"complete", {fullBranch, fullPrefix}, standard},
        {"extra prefixes", {fullBranch, prefix({{"bugfix", "b/"}, {"support", "s/"}}), fullPrefix}, standard},
        {"later wins",
         {fullBranch, fullPrefix, branch({{"develop", "dev"}})},
         GitFlowSettings{"main", "dev", "feature/", "release/", "hotfix/", ""}},
        {"branches only", {fullBranch}, std::nullopt, true},
        {"hooks path only", {{"gitflow", "path", {{"hooks", "/h"}}}}, std::nullopt, true},
        {"no version tag",
         {fullBranch, prefix({{"feature", "f/"}, {"release", "r/"}, {"hotfix", "h/"}})},
         std::nullopt,
         true},
    };
    for (const auto& item : cases) {
        const GitResult<GitFlowSettings> read = GitFlowSettings::read(GitConfig(item.sections));
        if (item.fails) {
            ASSERT_FALSE(read) << item.name;
            // A missing section, a section with only other keys and a single missing key all end
            // in the same error; the row "no version tag" lacks just that one key.
            EXPECT_TRUE(read.error().is(ResultError::Kind::parseError)) << item.name;
            EXPECT_EQ(read.error().description(), QStringLiteral("gitflow is not properly installed"));
            continue;
        }
        ASSERT_TRUE(read) << item.name;
        // A row that succeeds must carry an expected value: the next line dereferences it even
        // when this comparison has failed.
        EXPECT_EQ(*read, item.expected) << item.name;
        EXPECT_EQ(read->versionTag, item.expected->versionTag);
    }
}

} // namespace
