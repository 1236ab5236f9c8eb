/*
 * Runs tables of names through the two validators and compares the message each name gets. A
 * validator returns the text of one broken rule, or no value when the name passes. Names that
 * break several rules therefore pin the order in which the rules are tried, and the two tables
 * show where the rules for references and releases part.
 */
#include <gtest/gtest.h>

#include "Models/ReferenceNameRules.h"

namespace {

struct RuleCase {
    const char* name;
    const char* message; // nullptr: the name passes
};

// Both validators share one signature, so a function pointer lets their tables run through the
// same loop. Expectations rather than assertions let the remaining names run after a failure, and
// the trace tells which name failed.
void expectRules(std::optional<QString> (*rules)(const QString&), std::initializer_list<RuleCase> cases) {
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> message = rules(QString::fromUtf8(c.name));
        // The passing case needs its own branch: a QString made from a null pointer is a string,
        // not an absent value, and would not equal nullopt.
        if (c.message)
            EXPECT_EQ(message, QString::fromUtf8(c.message));
        else
            EXPECT_EQ(message, std::nullopt);
    }
}

} // namespace

TEST(ReferenceNameRulesTest, TheFirstBrokenRuleGivesTheMessage) {
    expectRules(validateReferenceName, {
                                           {"", nullptr},
                                           {"feature/", nullptr},
                                           {".hidden", nullptr},
                                           {"foo.lock", nullptr},
                                           {"my branch", nullptr},
                                           {"@x", nullptr},
                                           {"a@b", nullptr},
                                           {"a-b", nullptr},
                                           {"https://host/x", nullptr},
                                           {"main.", "Name cannot end with '.'"},
                                           {"a..b.", "Name cannot end with '.'"},
                                           {"a..b", "Name cannot contain '..'"},
                                           {"*..x", "Name cannot contain '..'"},
                                           {"rc~1", "Name cannot contain ASCII control characters '~^'"},
                                           {"a^", "Name cannot contain ASCII control characters '~^'"},
                                           {"a?", "Name cannot contain '?', '*' or '['"},
                                           {"a*b", "Name cannot contain '?', '*' or '['"},
                                           {"a[b", "Name cannot contain '?', '*' or '['"},
                                           {"a@{b", "Name cannot contain '@{'"},
                                           {"a\\b", "Name cannot contain '\\'"},
                                           {"@", "Name cannot be the single '@' character"},
                                           {"/x", "Name cannot begin with '/'"},
                                           {"-x", "Name cannot begin with '-'"},
                                           {"--force", "Name cannot begin with '-'"},
                                           {"a/.b", "Name cannot contain '/.'"},
                                           {"a/b.lock", "Name cannot contain '/' and end with '.lock'"},
                                           {"a//b", "Name cannot contain multiple '/'"},
                                       });
}

TEST(ReferenceNameRulesTest, ReleaseNamesHaveTheirOwnEndOfTheList) {
    expectRules(validateReleaseName, {
                                         {"", nullptr},
                                         {"1.0", nullptr},
                                         {"a/.b", nullptr},
                                         {"main.", "Name cannot end with '.'"},
                                         {"rc~1", "Name cannot contain ASCII control characters '~^'"},
                                         {"@", "Name cannot be the single '@' character"},
                                         {"-1.0", "Name cannot begin with '-'"},
                                         {".x", "Name cannot start with '.'"},
                                         {"x.lock", "Name cannot end with '.lock'"},
                                         {"a//b", "Name cannot contain multiple '/'"},
                                         {"http://a//b", nullptr},
                                     });
}
