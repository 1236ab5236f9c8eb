/*
 * Checks the sidebar's logic on values built by hand, with neither a repository nor a visible
 * widget. Items are linked to their parents when constructed, and prefixes and title paths follow
 * from that chain. The outline model finds the items again by path or index, and
 * sidebarCellState() turns an item into the state of its row. The delegate then needs just that
 * state, the row's rectangle and the hover flag to tell which button lies under a point.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "UI/Sidebar/SidebarDelegate.h"
#include "UI/Sidebar/SidebarItems.h"
#include "UI/Sidebar/SidebarOutlineModel.h"
#include "UI/Sidebar/SidebarSortOrder.h"

namespace {

// The row starts at y 44 rather than 0, so a hit test that forgets the row's own offset fails. Its
// left edge is 0 and its width 200, which slot() relies on.
const QRect kRow(0, 44, 200, 22);

// The four flags come in the order pin allowed, filter allowed, filter on, hide on; the table
// below passes them by position.
SidebarCellState filterable(bool allowsPin, bool allowsFilter, bool filterOn, bool hideOn) {
    SidebarCellState state;
    state.kind = SidebarCellKind::filterable;
    state.fullReference = "refs/heads/main";
    state.allowsPin = allowsPin;
    state.allowsFilter = allowsFilter;
    state.filterOn = filterOn;
    state.hideOn = hideOn;
    return state;
}

// The x of the middle of the n-th 16-point slot from the trailing edge (4 points inset).
int slot(int n) {
    // For the 200 wide row this gives 188, 172 and 156 for n of 0, 1 and 2.
    return 200 - 4 - 16 * n - 8;
}

// A hovered row offers what its state allows, from the edge inwards: hide, filter, pin. A row that
// is not hovered shows a button just for a filter or a hide that is on, and keeps it in its usual
// slot so that it does not jump when the mouse arrives.
TEST(SidebarDelegate, ButtonsAreHitTestedWhereTheyShow) {
    using B = std::optional<SidebarButton>;
    struct Case {
        const char* name;
        SidebarCellState state;
        bool hovered;
        int x;
        B expected;
    };
    // Disallowing the filter takes away hide as well, since both belong to it, so pin moves from
    // slot 2 to slot 0. The x of 40 lies in the title, far left of slot 2, whose button spans
    // about 148 to 164.
    const Case cases[] = {
        {"hovered: hide at the edge", filterable(true, true, false, false), true, slot(0),
         SidebarButton::hide},
        {"hovered: filter next", filterable(true, true, false, false), true, slot(1), SidebarButton::filter},
        {"hovered: pin leftmost", filterable(true, true, false, false), true, slot(2), SidebarButton::pin},
        {"hovered: title is no button", filterable(true, true, false, false), true, 40, std::nullopt},
        {"not hovered, nothing on: no buttons", filterable(true, true, false, false), false, slot(0),
         std::nullopt},
        {"not hovered, filter on: hide slot kept empty", filterable(true, true, true, false), false, slot(0),
         std::nullopt},
        {"not hovered, filter on: filter shows", filterable(true, true, true, false), false, slot(1),
         SidebarButton::filter},
        {"not hovered, hide on: hide shows", filterable(true, true, false, true), false, slot(0),
         SidebarButton::hide},
        {"not hovered, hide on: no filter", filterable(true, true, false, true), false, slot(1),
         std::nullopt},
        {"pin never shows unhovered", filterable(true, true, true, true), false, slot(2), std::nullopt},
        {"no filter allowed: pin moves to the edge", filterable(true, false, false, false), true, slot(0),
         SidebarButton::pin},
        {"no pin allowed", filterable(false, true, false, false), true, slot(2), std::nullopt},
        {"data rows have no buttons", SidebarCellState{}, true, slot(0), std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, which would otherwise point to the same line for the
        // whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SidebarDelegate::buttonAt(kRow, c.state, c.hovered, QPoint(c.x, kRow.center().y())),
                  c.expected);
    }
    // Above or below the 16-point button the row's other pixels are no button.
    EXPECT_EQ(
        SidebarDelegate::buttonAt(kRow, filterable(true, true, false, false), true, QPoint(slot(0), 45)),
        std::nullopt);
}

// A prefix is put together along the chain of parents: "ui" in "feature" in Branches gives
// refs/heads/feature/ui/, and a remote adds its own name in between. The Pinned group has no
// single namespace, so a folder in it has no prefix, and neither does a group itself.
TEST(SidebarItems, PriorityAndReferencePrefix) {
    const QDateTime date = QDateTime::fromSecsSinceEpoch(0);
    auto branches = std::make_shared<SidebarGroupItem>(SidebarGroup::branches);
    auto remotes = std::make_shared<SidebarGroupItem>(SidebarGroup::remotes);
    auto tags = std::make_shared<SidebarGroupItem>(SidebarGroup::tags);
    auto pinned = std::make_shared<SidebarGroupItem>(SidebarGroup::pinned);
    auto feature = std::make_shared<FolderSidebarItem>("feature", branches);
    auto ui = std::make_shared<FolderSidebarItem>("ui", feature);
    auto origin = std::make_shared<RemoteSidebarItem>(Remote("origin", RepositoryUrl("/r.git")), remotes);
    auto originFeature = std::make_shared<FolderSidebarItem>("feature", origin);
    auto originUi = std::make_shared<FolderSidebarItem>("ui", originFeature);
    auto release = std::make_shared<FolderSidebarItem>("release", tags);
    auto pinnedFolder = std::make_shared<FolderSidebarItem>("feature", pinned);
    EXPECT_EQ(ui->referencePrefix(), "refs/heads/feature/ui/");
    EXPECT_EQ(origin->referencePrefix(), "refs/remotes/origin/");
    EXPECT_EQ(originUi->referencePrefix(), "refs/remotes/origin/feature/ui/");
    EXPECT_EQ(release->referencePrefix(), "refs/tags/release/");
    EXPECT_EQ(pinnedFolder->referencePrefix(), std::nullopt);
    EXPECT_EQ(branches->referencePrefix(), std::nullopt);

    // The title is copied out before the reference is moved into the item; reading the name in the
    // same call could find the pointer already empty.
    auto item = [&](std::shared_ptr<const Reference> reference) {
        const QString title = reference->name();
        return RefSidebarItem(title, {}, {}, std::move(reference)).sortPriority();
    };
    EXPECT_EQ(item(std::make_shared<HeadReference>(1)), 20);
    // The remote's name does not count: "upstream/develop" ranks as develop.
    EXPECT_EQ(item(std::make_shared<RemoteBranch>(1, "refs/remotes/upstream/develop", "upstream/develop",
                                                  date, "upstream", "develop")),
              12);
    EXPECT_EQ(item(std::make_shared<LocalBranch>(1, "refs/heads/main", "main", date, false, std::nullopt)),
              10);
    // The whole name has to match, so a branch that merely ends in "/main" gets no priority.
    EXPECT_EQ(item(std::make_shared<LocalBranch>(1, "refs/heads/feature/main", "feature/main", date, false,
                                                 std::nullopt)),
              0);
    // A tag called master is ranked like any other tag; the special names hold for branches.
    EXPECT_EQ(item(std::make_shared<Tag>(1, "refs/tags/master", "master", date)), 0);
    // A folder ranks just above an ordinary reference, which has 0.
    EXPECT_EQ(ui->sortPriority(), 1);
}

TEST(SidebarSortOrder, TitlesCompareCaseInsensitivelyWithNumbersByValue) {
    const SidebarSortOrder order(SidebarSortOrder::alphabetically);
    std::vector<SidebarItemPtr> siblings;
    // Inserted from the highest number down, so each item has to go in front of those already
    // there. Plain text order would put "Rel3" first, for its capital letter, and "rel10" before
    // "rel2".
    for (const char* title : {"rel10", "Rel3", "rel2"})
        order.insert(siblings, std::make_shared<SidebarItem>(title));
    QStringList titles;
    for (const auto& item : siblings)
        titles.append(item->title());
    EXPECT_EQ(titles, QStringList({"rel2", "Rel3", "rel10"}));
}

// The second argument is either a reference or a commit id, and it decides the last line:
// refs/heads/topic is shortened to "topic", while an id is labelled HEAD and cut to seven digits.
// The name is the last folder of the path.
TEST(SidebarItems, WorktreeToolTipNamesTheBranchOrTheCommit) {
    EXPECT_EQ(worktreeToolTip(Worktree("/work/a/app", "refs/heads/topic", false, false)),
              "Worktree:\tapp\nLocation:\t/work/a/app\nBranch:\ttopic");
    EXPECT_EQ(
        worktreeToolTip(Worktree("/work/a/app", "0123456789abcdef0123456789abcdef01234567", false, false)),
        "Worktree:\tapp\nLocation:\t/work/a/app\nHEAD:\t0123456");
}

} // namespace

namespace {

TEST(SidebarOutlineModel, TitlePathsAndWhichRowsOpen) {
    auto branches = std::make_shared<SidebarGroupItem>(SidebarGroup::branches);
    auto tags = std::make_shared<SidebarGroupItem>(SidebarGroup::tags);
    auto feature = std::make_shared<FolderSidebarItem>("feature", branches);
    auto empty = std::make_shared<FolderSidebarItem>("empty", branches);
    auto login = std::make_shared<SidebarItem>("login", feature);
    // The constructor sets just the link from child to parent. The child has to be added to the
    // parent's list as well, or the model could not reach it from the top.
    feature->children().push_back(login);
    // "empty" comes first, so "feature" is at row 1 and a model that returns row 0 for everything
    // is caught.
    branches->setChildren({empty, feature});
    SidebarOutlineModel model;
    model.setItems({branches, tags});

    EXPECT_EQ(SidebarOutlineModel::titlePath(*login), "Branches > feature > login");
    EXPECT_EQ(model.item("Branches > feature > login"), login);
    // A path has to name each level: leaving out "feature" finds nothing, and so does going on
    // below an item without children.
    EXPECT_EQ(model.item("Branches > login"), nullptr);
    EXPECT_EQ(model.item("Branches > feature > login > x"), nullptr);

    const QModelIndex loginIndex = model.index(login.get());
    EXPECT_EQ(model.item(loginIndex), login.get());
    EXPECT_EQ(model.item(model.parent(loginIndex)), feature.get());
    EXPECT_EQ(model.parent(model.index(feature.get())), model.index(branches.get()));
    // Groups are at the top level, and for those Qt expects an invalid index as the parent.
    EXPECT_FALSE(model.parent(model.index(branches.get())).isValid());
    EXPECT_EQ(model.index(feature.get()).row(), 1);
    // A group opens while empty; a folder only with children.
    EXPECT_TRUE(model.hasChildren(model.index(tags.get())));
    EXPECT_FALSE(model.hasChildren(model.index(empty.get())));
    EXPECT_TRUE(model.hasChildren(model.index(feature.get())));
    EXPECT_FALSE(model.hasChildren(loginIndex));
}

TEST(SidebarCellState, RowsOfEachKind) {
    const QDateTime date = QDateTime::fromSecsSinceEpoch(0);
    auto branches = std::make_shared<SidebarGroupItem>(SidebarGroup::branches);
    auto pinned = std::make_shared<SidebarGroupItem>(SidebarGroup::pinned);
    auto feature = std::make_shared<FolderSidebarItem>("feature", branches);
    // One branch serves two items, which differ in their upstream status alone. It is the current
    // branch, hence emphasized, and it tracks origin/topic.
    auto gone = std::make_shared<const LocalBranch>(1, "refs/heads/topic", "topic", date, true,
                                                    "refs/remotes/origin/topic");
    // A first number of -1 says that the upstream branch is gone. The badge then stays empty
    // although the second number is 2, and the tool tip adds "[removed]". With 3 and 2 the badge
    // reads 3↓2↑.
    RefSidebarItem goneItem("topic", branches, {}, gone, UpstreamStatus{-1, 2});
    RefSidebarItem aheadItem("topic", branches, {}, gone, UpstreamStatus{3, 2});
    RefSidebarItem head("HEAD", branches, {}, std::make_shared<HeadReference>(1));
    RemoteSidebarItem pinnedRemote(Remote("origin", RepositoryUrl("/r.git")), pinned);

    const SidebarCellState goneState = sidebarCellState(goneItem, nullptr);
    EXPECT_EQ(goneState.kind, SidebarCellKind::filterable);
    EXPECT_TRUE(goneState.emphasized);
    EXPECT_EQ(goneState.badge, "");
    EXPECT_EQ(goneState.toolTip, "Local branch:\t\ttopic\nTracked branch:\torigin/topic [removed]");
    EXPECT_EQ(goneState.fullReference, "refs/heads/topic");
    EXPECT_EQ(goneState.pinToolTip, "Pin 'topic'");
    EXPECT_EQ(goneState.filterToolTip, "Show 'topic' commits only");
    EXPECT_EQ(goneState.hideToolTip, "Hide 'topic' in the commit list");
    EXPECT_EQ(sidebarCellState(aheadItem, nullptr).badge, QString::fromUtf8("3↓2↑"));

    // HEAD is emphasized like the current branch but is a data row, so it offers neither pin nor
    // filter.
    const SidebarCellState headState = sidebarCellState(head, nullptr);
    EXPECT_EQ(headState.kind, SidebarCellKind::data);
    EXPECT_TRUE(headState.emphasized);
    EXPECT_FALSE(headState.allowsPin || headState.allowsFilter);

    const SidebarCellState folderState = sidebarCellState(*feature, nullptr);
    // A folder stands for the references below it, so its full reference is the prefix with the
    // closing slash. It can be filtered by but not pinned.
    EXPECT_EQ(folderState.fullReference, "refs/heads/feature/");
    EXPECT_TRUE(folderState.allowsFilter);
    EXPECT_FALSE(folderState.allowsPin);

    // A remote in the Pinned group stands for no prefix: its buttons never show.
    const SidebarCellState remoteState = sidebarCellState(pinnedRemote, nullptr);
    // The row keeps the filterable kind and its tool tips, which are made from the title. The
    // absent reference is what rules out the filter.
    EXPECT_EQ(remoteState.kind, SidebarCellKind::filterable);
    EXPECT_FALSE(remoteState.fullReference);
    EXPECT_FALSE(remoteState.allowsFilter);
    EXPECT_EQ(remoteState.filterToolTip, "Show 'origin' commits only");

    EXPECT_EQ(sidebarCellState(*branches, nullptr).kind, SidebarCellKind::header);
}

} // namespace
