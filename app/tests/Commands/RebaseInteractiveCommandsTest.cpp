#include <vector>

#include <QMenu>

#include <gtest/gtest.h>

#include "Commands/RebaseInteractiveCommands.h"

namespace {

using namespace RebaseInteractiveCommands;

// Newest first: 6 is a merge of 5 and 4 (a side commit on 2), 5 on 3, 3 on 2, 2 on 1; 9 lies on 1 apart.
const std::vector<CommitRow> kRows = {{6, {5, 4}}, {5, {3}}, {4, {2}}, {9, {1}}, {3, {2}}, {2, {1}}, {1, {}}};

TEST(RebaseInteractiveWalksTest, MergesBetweenTheTipAndACommit) {
    EXPECT_TRUE(hasMergeCommits(6, 3, kRows));
    EXPECT_TRUE(hasMergeCommits(6, 6, kRows));
    EXPECT_FALSE(hasMergeCommits(5, 2, kRows));
    EXPECT_FALSE(hasMergeCommits(5, 9, kRows));
}

TEST(RebaseInteractiveWalksTest, ChainsAndOrder) {
    EXPECT_TRUE(isLinearChain({}));
    EXPECT_TRUE(isLinearChain({{5, {3}}, {3, {2}}}));
    EXPECT_FALSE(isLinearChain({{5, {3}}, {2, {1}}}));
    EXPECT_FALSE(isLinearChain({{6, {5, 4}}, {5, {3}}}));
    EXPECT_TRUE(isListedBefore(6, 3, 3, {}));
    EXPECT_TRUE(isListedBefore(6, 2, 5, kRows));
    EXPECT_FALSE(isListedBefore(6, 5, 2, kRows));
    EXPECT_FALSE(isListedBefore(5, 2, 4, kRows));
}

QStringList titles(const QMenu& menu) {
    QStringList result;
    for (QAction* action : menu.actions()) {
        if (action->menu())
            result << action->text() + ":" + titles(*action->menu()).join(",");
        else if (!action->isSeparator() || !action->text().isEmpty())
            result << (action->isEnabled() ? "" : "-") + action->text();
    }
    return result;
}

TEST(RebaseInteractiveMenuTest, OneCommitOffersTheQuickActionsOnlyOnALinearBranch) {
    std::vector<RebaseQuickAction> chosen;
    const Chosen choose = [&](RebaseQuickAction action) { chosen.push_back(action); };
    QMenu apart;
    addMenuItems(apart, OneCommit{"main", false, false, false, true}, choose);
    EXPECT_EQ(titles(apart), QStringList{"Interactively Rebase 'main' to Here\u2026"});
    QMenu below;
    addMenuItems(below, OneCommit{"main", true, true, false, true}, choose);
    EXPECT_EQ(titles(below), titles(apart));

    QMenu root;
    addMenuItems(root, OneCommit{"main", true, false, true, false}, choose);
    EXPECT_EQ(titles(root),
              QStringList{"Interactive Rebase:-Interactively Rebase 'main' to Here\u2026,    Quick "
                          "Actions,Reword Message\u2026,Edit\u2026,-Squash into Parent\u2026,-Fixup "
                          "into Parent\u2026,-Drop\u2026"});
    root.actions().front()->menu()->actions()[3]->trigger();
    EXPECT_EQ(chosen, std::vector{RebaseQuickAction::reword});
}

TEST(RebaseInteractiveMenuTest, SeveralCommits) {
    const Chosen ignore = [](RebaseQuickAction) {};
    QMenu none, chain, gaps;
    addMenuItems(none, false, true, ignore);
    addMenuItems(chain, true, true, ignore);
    addMenuItems(gaps, true, false, ignore);
    EXPECT_TRUE(none.actions().isEmpty());
    EXPECT_EQ(titles(chain), (QStringList{"Squash into Parent\u2026", "Drop\u2026"}));
    EXPECT_EQ(titles(gaps), QStringList{"Drop\u2026"});
}

} // namespace
