// The one rule that names a stash, in the sidebar, the rename sheet and the apply job alike.

#include <gtest/gtest.h>

#include "Models/StashMessage.h"

namespace {

TEST(StashMessageTest, AStashIsNamedByTheMessageItsUserWrote) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"On main: fix login", "fix login"},
        {"On feature/x: a: b", "a: b"},
        {"WIP on main: 1234567 Subject: x", "WIP on main: 1234567 Subject: x"},
        {"WIP", "WIP"},
        {"wip on main: 1234567 x", "1234567 x"},
        {"plain", "plain"},
        {"On main:no space", "On main:no space"},
        {"On main: ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stashDisplayMessage(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

} // namespace
