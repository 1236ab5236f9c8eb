#include <gtest/gtest.h>

#include "Models/ReferenceFilter.h"
#include "Models/ReferenceStorage.h"

namespace {

using State = ReferenceFilterState;

const QStringList kRefs = {"refs/heads/feature/x", "refs/heads/features",      "refs/heads/main",
                           "refs/heads/topic",     "refs/remotes/origin/main", "refs/remotes/origin/topic",
                           "refs/tags/v1"};

ReferenceStorage storage(std::optional<QString> head) {
    QStringList symrefs, targets;
    if (head) {
        symrefs << "HEAD";
        targets << *head;
    }
    return ReferenceStorage(
        kRefs, std::vector<OidHandle>(kRefs.size(), 1), 0, {}, symrefs, targets,
        {{"refs/heads/main", "refs/remotes/origin/main"}, {"refs/heads/topic", "refs/remotes/origin/topic"}});
}

TEST(ReferenceFilter, StatesTable) {
    struct Case {
        const char* title;
        std::optional<QString> head;
        QStringList filter;
        QStringList hidden;
        std::optional<QString> rebased;
        std::vector<std::pair<QString, State>> states;
    };
    const Case cases[] = {
        {"empty lists", "refs/heads/main", {}, {}, std::nullopt, {}},
        {"HEAD stands for the branch and its upstream",
         "refs/heads/main",
         {"HEAD"},
         {},
         std::nullopt,
         {{"refs/heads/main", State::filter}, {"refs/remotes/origin/main", State::filter}}},
        {"HEAD while detached adds nothing", std::nullopt, {"HEAD"}, {}, std::nullopt, {}},
        {"HEAD during a rebase is the rebased branch",
         std::nullopt,
         {"HEAD"},
         {},
         "refs/heads/topic",
         {{"refs/heads/topic", State::filter}, {"refs/remotes/origin/topic", State::filter}}},
        {"a folder covers what lies under it, not a name that merely starts alike",
         "refs/heads/main",
         {"refs/heads/feature/"},
         {},
         std::nullopt,
         {{"refs/heads/feature/x", State::inheritedFilter}, {"refs/heads/feature/", State::filter}}},
        {"a listed branch under a hidden folder is hidden",
         "refs/heads/main",
         {"refs/remotes/origin/main"},
         {"refs/remotes/"},
         std::nullopt,
         {{"refs/remotes/origin/main", State::inheritedHide},
          {"refs/remotes/origin/topic", State::inheritedHide},
          {"refs/remotes/", State::hide}}},
        {"a name in both lists is hidden",
         "refs/heads/main",
         {"refs/tags/v1", "refs/tags/"},
         {"refs/tags/v1", "refs/tags/"},
         std::nullopt,
         {{"refs/tags/v1", State::hide}, {"refs/tags/", State::hide}}},
        {"a listed name without a reference has no entry",
         "refs/heads/main",
         {"refs/heads/gone"},
         {"HEAD"},
         std::nullopt,
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        const ReferenceFilter filter(storage(row.head), row.filter, row.hidden, false, row.rebased);
        QHash<QString, State> expected;
        for (const auto& [name, state] : row.states)
            expected.insert(name, state);
        EXPECT_EQ(filter.state(), expected);
        EXPECT_EQ(filter.isFilterEnabled(), !row.filter.isEmpty());
        EXPECT_EQ(filter.isHideEnabled(), !row.hidden.isEmpty());
        for (const QString& name : kRefs) {
            const State state = filter.stateOf(name);
            EXPECT_EQ(filter.isFiltered(name), state == State::filter || state == State::inheritedFilter);
            EXPECT_EQ(filter.isHidden(name), state == State::hide || state == State::inheritedHide);
        }
    }
}

TEST(ReferenceFilter, EqualityIgnoresTheResolvedState) {
    const ReferenceFilter onMain(storage("refs/heads/main"), {"HEAD"}, {}, false, std::nullopt);
    const ReferenceFilter onTopic(storage("refs/heads/topic"), {"HEAD"}, {}, false, std::nullopt);
    EXPECT_NE(onMain.state(), onTopic.state());
    EXPECT_EQ(onMain, onTopic);
    EXPECT_NE(onMain, ReferenceFilter(storage("refs/heads/main"), {"HEAD"}, {}, true, std::nullopt));
    EXPECT_NE(onMain,
              ReferenceFilter(storage("refs/heads/main"), {"HEAD"}, {"refs/tags/"}, false, std::nullopt));
    EXPECT_NE(onMain, ReferenceFilter(storage("refs/heads/main"), {"HEAD"}, {}, false, "refs/heads/topic"));
    // Hiding tags is the readers' business: no entry changes.
    EXPECT_TRUE(ReferenceFilter(storage("refs/heads/main"), {}, {}, true, std::nullopt).state().isEmpty());
    EXPECT_TRUE(ReferenceFilter::empty()->state().isEmpty());
    EXPECT_FALSE(ReferenceFilter::empty()->isFilterEnabled());
}

} // namespace
