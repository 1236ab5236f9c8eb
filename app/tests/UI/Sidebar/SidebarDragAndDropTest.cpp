/*
 * Exercises dragging branch rows in the sidebar and dropping them on other rows, against a real
 * git repository. A drag packs one branch into a JSON payload under a "LocalBranch" or
 * "RemoteBranch" format, and a drop decodes it, looks at the target row, and then renames the
 * branch, opens a popover of merge and rebase choices, or refuses. The fixture swaps the rename
 * action for a recorder, and one test does the same for merge and rebase, so drops are checked
 * without changing the repository. Where a test does change it with git, it calls reload() before
 * looking at the sidebar again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

#include "SidebarTreeSupport.h"
#include "UI/Sidebar/SidebarDragAndDrop.h"

namespace {

using Group = SidebarGroup;

class SidebarDragAndDropTest : public tarn::test::SidebarRepositoryTest {
protected:
    void SetUp() override {
        SidebarRepositoryTest::SetUp();
        dnd_ = std::make_unique<SidebarDragAndDrop>(*sidebar_);
        dnd_->repositoryController = controller_;
        // Recording the rename instead of doing it leaves feature/login in place, so several cases
        // in one test can drag the same branch.
        dnd_->actions.renameLocalBranch = [this](const LocalBranch& branch, const QString& name) {
            renamed_.emplace_back(branch.name(), name);
        };
    }
    void TearDown() override {
        // dnd_ was built on *sidebar_, so it is destroyed first, while the base fixture's objects
        // still exist.
        dnd_.reset();
        SidebarRepositoryTest::TearDown();
    }

    // Takes ownership of the raw pointer that mimeData() returns. The result is null when the row
    // cannot be dragged, so callers assert on it before dereferencing.
    std::unique_ptr<QMimeData> drag(const SidebarItemPtr& dragged) {
        return std::unique_ptr<QMimeData>(dnd_->mimeData({dragged}));
    }

    // A missing popover and an empty one both give an empty list here; tests that care about the
    // difference look at dropdownPopover() itself.
    std::vector<QString> entryTitles() const {
        std::vector<QString> titles;
        if (dnd_->dropdownPopover())
            for (const auto& entry : dnd_->dropdownPopover()->items())
                titles.push_back(entry.title);
        return titles;
    }

    std::unique_ptr<SidebarDragAndDrop> dnd_;
    // Pairs of the branch's old name and the requested new one, in call order.
    std::vector<std::pair<QString, QString>> renamed_;
};

const QString kMain = QStringLiteral("main");

} // namespace

TEST_F(SidebarDragAndDropTest, PayloadsReadBackAsTheBranchesTheyCarry) {
    const CommitStore& store = *controller_->commitStore();
    // Gives main an upstream so that one branch with and one without are covered. The references
    // are fetched after reload(), since an earlier snapshot would not have the upstream.
    git(repo_, {"branch", "-q", "--set-upstream-to=origin/main", "main"});
    reload();
    const auto references = controller_->repositoryData()->references();
    const auto tracking = references->activeBranch();
    ASSERT_TRUE(tracking && tracking->upstreamFullReference());
    const auto plain = item(Group::branches, {"feature", "login"});
    const auto untracked = std::dynamic_pointer_cast<const LocalBranch>(
        std::static_pointer_cast<RefSidebarItem>(plain)->reference());
    ASSERT_TRUE(untracked && !untracked->upstreamFullReference());
    for (const auto& local : {tracking, untracked}) {
        SCOPED_TRACE(local->name().toStdString());
        const auto payload = SidebarDragAndDrop::encode(*local, store);
        ASSERT_TRUE(payload);
        const auto decoded = SidebarDragAndDrop::decodeLocalBranch(*payload, store);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(*decoded == *local);
        // The key is written even without an upstream, with null as its value. The search text has
        // no space after the colon, so it also relies on compact JSON.
        EXPECT_EQ(payload->contains("\"upstreamFullReference\":null"), !local->upstreamFullReference());
    }
    const RemoteBranch& remote = *references->remoteBranches().front();
    // The decoded branch has to split refs/remotes/origin/main into remote "origin" and short name
    // "main", and get back the same commit handle through the store.
    const auto payload = SidebarDragAndDrop::encode(remote, store);
    ASSERT_TRUE(payload);
    const auto decoded = SidebarDragAndDrop::decodeRemoteBranch(*payload, store);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->fullReference(), "refs/remotes/origin/main");
    EXPECT_EQ(decoded->remote(), "origin");
    EXPECT_EQ(decoded->shortName(), "main");
    EXPECT_EQ(decoded->oidHandle(), remote.oidHandle());
}

TEST_F(SidebarDragAndDropTest, MalformedPayloadsAreRefused) {
    const CommitStore& store = *controller_->commitStore();
    const QString sha =
        store.sha(controller_->repositoryData()->references()->localBranches().front()->oidHandle())
            .hexString();
    // isActive is pasted in without quotes, so a caller can supply a JSON value of the wrong type,
    // such as the string "yes". The template has no upstreamFullReference, so the accepted payload
    // below also shows that this key may be absent.
    const auto local = [&](const QString& shaText, const QString& isActive) {
        return QStringLiteral(R"({"sha":"%1","fullReference":"refs/heads/x","name":"x","isActive":%2})")
            .arg(shaText, isActive)
            .toUtf8();
    };
    // The unaltered payload must decode first; otherwise the refusals below could come from the
    // template and not from the field each one spoils.
    EXPECT_TRUE(SidebarDragAndDrop::decodeLocalBranch(local(sha, "true"), store));
    // In order: a hash cut to 39 digits, one in upper case, text that is no hash, a string for a
    // boolean, an array in place of an object, truncated JSON, and an object without "sha".
    const QByteArray refused[] = {
        local(sha.left(39), "true"),
        local(sha.toUpper(), "true"),
        local(QStringLiteral("not a sha"), "true"),
        local(sha, "\"yes\""),
        QByteArray("[1, 2]"),
        QByteArray("{"),
        QByteArray(R"({"fullReference":"refs/heads/x","name":"x","isActive":true})"),
    };
    for (const QByteArray& payload : refused)
        EXPECT_FALSE(SidebarDragAndDrop::decodeLocalBranch(payload, store)) << payload.toStdString();
    // A local payload lacks what a remote branch needs.
    EXPECT_FALSE(SidebarDragAndDrop::decodeRemoteBranch(local(sha, "true"), store));
}

TEST_F(SidebarDragAndDropTest, OnlySingleBranchRowsCanBeDragged) {
    const auto local = drag(item(Group::branches, {"feature", "login"}));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->formats(), QStringList{"LocalBranch"});
    const auto remote = drag(item(Group::remotes, {"origin", "main"}));
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->formats(), QStringList{"RemoteBranch"});

    // A tag, a stash, a group heading, a folder, and two branches at once. Both branches of the
    // last set could be dragged alone, so it is their number that gets them refused.
    const std::vector<SidebarItemPtr> refused[] = {
        {item(Group::tags, {"v1"})},
        {stashItem()},
        {sidebar_->groupItem(Group::tags)},
        {item(Group::branches, {"feature"})},
        {item(Group::branches, {kMain}), item(Group::branches, {"feature", "login"})},
    };
    for (const auto& items : refused)
        EXPECT_EQ(std::unique_ptr<QMimeData>(dnd_->mimeData(items)), nullptr);
}

TEST_F(SidebarDragAndDropTest, DropsOfferWhatTheTargetAllows) {
    struct Case {
        const char* name;
        Group draggedGroup;
        QStringList dragged;
        Group targetGroup;
        QStringList target;
        // -1 means a drop on the row itself; 0 or more is a position between its children.
        int childIndex;
        // What validateDrop() answers. It can be true where the drop is then turned down, as for a
        // remote branch on a remote branch.
        bool valid;
        // What acceptDrop() answers, whether it opened the popover or asked for a rename.
        bool accepted;
        // Expected popover titles in order. When this is empty the popover is not looked at.
        std::vector<QString> entries;
        // Full new name for a drop into a folder, or empty when no rename may be asked for. The
        // folder's path replaces the old one and the last part stays: feature/login dropped into
        // release/fix becomes release/fix/login.
        QString renamedTo;
    };
    // The titles end in this single character, so three full stops would not compare equal.
    const QString ellipsis(QChar(0x2026));
    // The entries follow from what the actions take: a merge needs a local destination and a
    // rebase a local source. A local branch on a remote one therefore offers no merge, a remote on
    // a local one offers no rebase, and a remote on a remote one leaves nothing to offer.
    const Case cases[] = {
        {"local on local",
         Group::branches,
         {"feature", "login"},
         Group::branches,
         {kMain},
         -1,
         true,
         true,
         {"Merge 'feature/login' into 'main'" + ellipsis, "Rebase 'feature/login' on 'main'" + ellipsis,
          "Interactively Rebase 'feature/login' on 'main'" + ellipsis},
         {}},
        {"local on remote",
         Group::branches,
         {"feature", "login"},
         Group::remotes,
         {"origin", kMain},
         -1,
         true,
         true,
         {"Rebase 'feature/login' on 'origin/main'" + ellipsis,
          "Interactively Rebase 'feature/login' on 'origin/main'" + ellipsis},
         {}},
        {"remote on local",
         Group::remotes,
         {"origin", kMain},
         Group::branches,
         {"feature", "login"},
         -1,
         true,
         true,
         {"Merge 'origin/main' into 'feature/login'" + ellipsis},
         {}},
        {"remote on remote",
         Group::remotes,
         {"origin", kMain},
         Group::remotes,
         {"origin", kMain},
         -1,
         true,
         false,
         {},
         {}},
        {"onto itself", Group::branches, {kMain}, Group::branches, {kMain}, -1, true, false, {}, {}},
        {"onto a tag", Group::branches, {kMain}, Group::tags, {"v1"}, -1, false, false, {}, {}},
        {"into a folder",
         Group::branches,
         {"feature", "login"},
         Group::branches,
         {"release"},
         -1,
         true,
         true,
         {},
         "release/login"},
        {"into a nested folder",
         Group::branches,
         {"feature", "login"},
         Group::branches,
         {"release", "fix"},
         -1,
         true,
         true,
         {},
         "release/fix/login"},
        {"between a folder's rows",
         Group::branches,
         {"feature", "login"},
         Group::branches,
         {"release"},
         0,
         false,
         false,
         {},
         {}},
        {"name read as an option",
         Group::branches,
         {"-evil"},
         Group::branches,
         {kMain},
         -1,
         true,
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renamed_.clear();
        const SidebarItemPtr target = item(c.targetGroup, c.target);
        show(target);
        const auto data = drag(item(c.draggedGroup, c.dragged));
        ASSERT_TRUE(data);
        EXPECT_EQ(dnd_->validateDrop(*data, &view(), target.get(), c.childIndex), c.valid);
        EXPECT_EQ(dnd_->acceptDrop(*data, &view(), target, c.childIndex), c.accepted);
        if (!c.entries.empty()) {
            EXPECT_EQ(entryTitles(), c.entries);
        }
        if (!c.renamedTo.isEmpty()) {
            // Asserts the count first because the next line indexes the vector. That line also
            // fixes the old name, so a new rename case must drag feature/login too.
            ASSERT_EQ(renamed_.size(), 1u);
            EXPECT_EQ(renamed_[0], std::make_pair(QStringLiteral("feature/login"), c.renamedTo));
        } else {
            EXPECT_TRUE(renamed_.empty());
        }
    }
}

TEST_F(SidebarDragAndDropTest, DropsFromElsewhereOrOfGoneBranchesAreRefused) {
    const SidebarItemPtr target = item(Group::branches, {kMain});
    show(target);
    const auto data = drag(item(Group::branches, {"feature", "login"}));
    ASSERT_TRUE(data);
    QWidget elsewhere;
    // Even the view's own viewport is refused: the source has to be the view itself, as in the
    // drops that succeed.
    const QObject* foreign[] = {nullptr, &elsewhere, view().viewport()};
    for (const QObject* source : foreign) {
        EXPECT_FALSE(dnd_->validateDrop(*data, source, target.get(), -1));
        EXPECT_FALSE(dnd_->acceptDrop(*data, source, target, -1));
    }
    EXPECT_EQ(dnd_->dropdownPopover(), nullptr);
    // A drop event that no drag of this outline started (another program's) is refused as well.
    const QPoint onTarget = view().visualRect(rows_->index(*target)).center();
    QDropEvent drop(onTarget, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view().viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(dnd_->dropdownPopover(), nullptr);

    // The branch went away between the drag and the drop.
    git(repo_, {"branch", "-q", "-D", "feature/login"});
    // The payload in data still names feature/login, but the reloaded references no longer have
    // it. Source, target and index are those of a good drop, which leaves the missing branch as
    // the reason for refusal.
    reload();
    EXPECT_FALSE(dnd_->acceptDrop(*data, &view(), target, -1));
    EXPECT_EQ(dnd_->dropdownPopover(), nullptr);
}

TEST_F(SidebarDragAndDropTest, ChosenEntryOpensItsSheetWithTheCurrentBranches) {
    std::vector<std::string> opened;
    dnd_->actions.mergeBranch = [&](const Branch& source, const LocalBranch& destination) {
        opened.push_back("merge " + source.name().toStdString() + " into " +
                         destination.name().toStdString());
    };
    dnd_->actions.rebase = [&](const LocalBranch& source, const Branch& onto) {
        opened.push_back("rebase " + source.name().toStdString() + " on " + onto.name().toStdString());
    };
    dnd_->actions.rebaseInteractive = [&](const LocalBranch& source, const Branch& onto) {
        opened.push_back("interactive " + source.name().toStdString() + " on " + onto.name().toStdString());
    };
    const SidebarItemPtr target = item(Group::branches, {kMain});
    show(target);
    const auto data = drag(item(Group::branches, {"feature", "login"}));
    // Choosing an entry closes the list, so each one needs a drop of its own. Entries 0, 1 and 2
    // are merge, rebase and interactive rebase.
    for (int entry = 0; entry < 3; ++entry) {
        ASSERT_TRUE(dnd_->acceptDrop(*data, &view(), target, -1));
        const QPointer<DropdownPopoverController> popover = dnd_->dropdownPopover();
        ASSERT_TRUE(popover);
        dnd_->didSelectItem(popover->items()[size_t(entry)]);
        // The popover is still read after the choice, so choosing must hide it without destroying
        // it on the spot.
        EXPECT_FALSE(popover->isVisible());
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"merge feature/login into main", "rebase feature/login on main",
                                        "interactive feature/login on main"}));

    // A second drop replaces the open list.
    ASSERT_TRUE(dnd_->acceptDrop(*data, &view(), target, -1));
    const QPointer<DropdownPopoverController> first = dnd_->dropdownPopover();
    ASSERT_TRUE(dnd_->acceptDrop(*data, &view(), target, -1));
    // A QPointer turns null only when its object is destroyed, so the first popover must be gone,
    // not just hidden, by the time the second drop returns.
    EXPECT_FALSE(first);
    EXPECT_TRUE(dnd_->dropdownPopover());
}
