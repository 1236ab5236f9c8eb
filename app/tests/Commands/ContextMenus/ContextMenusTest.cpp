// The context menus of the sidebar and the commit list against repositories made by git: one table of
// menu dumps over the states a repository can be in, the stale-branch selection against git's own
// tracking report, and the pull-request, pin and ahead/behind rules.

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "Commands/ContextMenus/ContextMenus.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "Models/ReferenceFilter.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/SubmoduleStorage.h"
#include "Models/UpstreamStatusCache.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "ToolEnvironment.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"
#include "UI/Sidebar/SidebarSelection.h"
#include "WidgetEvents.h"

using tarn::test::waitUntil;

class OpenedPages : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

namespace {

// "upstream" has main (two commits), topic and old; "repo" clones it, with a second remote on a hosting
// service ("hub") unless a case leaves it out.
class ContextMenusTest : public tarn::test::LoadedRepositoryTest {
public:
    using GitFixture::commit_file;
    using GitFixture::git;
    using GitFixture::git_result;
    using GitFixture::path;
    using GitFixture::write_file;
    using LoadedRepositoryTest::controller_;
    using LoadedRepositoryTest::open;
    using LoadedRepositoryTest::reload;

    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        git(root(), {"config", "--global", "user.name", "Tarn Test"});
        git(root(), {"config", "--global", "user.email", "test@example.com"});
        git(root(), {"config", "--global", "protocol.file.allow", "always"});
        upstream_ = init_repository("upstream");
        commit_file(upstream_, "a.txt", "1\n", "one");
        commit_file(upstream_, "a.txt", "2\n", "two");
        git(upstream_, {"branch", "topic"});
        git(upstream_, {"branch", "old"});
        git(root(), {"clone", "-q", upstream_, "repo"});
        repo_ = path("repo");
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened_, "open");
    }
    void TearDown() override {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        if (sidebar_)
            sidebar_.reset();
        LoadedRepositoryTest::TearDown();
        agents_.reset();
    }

    // The tab over repo on screen, with the commit list's menus of the running application.
    RevisionTableView* showCommitList() {
        open(repo_);
        QWidget* content = controller_->view();
        content->resize(800, 600);
        content->show();
        ContextMenus::installHooks(controller_->commands());
        return controller_->tableView();
    }

    void addHub() { git(repo_, {"remote", "add", "hub", "https://github.com/tarn/example.git"}); }

    // Each state of the table, made by git in repo.
    void diverge() {
        git(repo_, {"branch", "-q", "--track", "diverged", "origin/topic"});
        git(repo_, {"checkout", "-q", "diverged"});
        commit_file(repo_, "d.txt", "mine\n", "mine");
        git(repo_, {"checkout", "-q", "main"});
        git(upstream_, {"checkout", "-q", "topic"});
        commit_file(upstream_, "t.txt", "theirs\n", "theirs");
        git(upstream_, {"checkout", "-q", "main"});
        git(repo_, {"fetch", "-q", "origin"});
    }
    // A merge commit on main, of a commit on "side" and one on main.
    void mergeSide() {
        git(repo_, {"checkout", "-q", "-b", "side"});
        commit_file(repo_, "s.txt", "s\n", "side");
        git(repo_, {"checkout", "-q", "main"});
        commit_file(repo_, "m.txt", "m\n", "more");
        git(repo_, {"merge", "-q", "--no-ff", "-m", "merge side", "side"});
    }
    void loseUpstream() {
        git(repo_, {"branch", "-q", "--track", "gone", "origin/old"});
        git(upstream_, {"branch", "-q", "-D", "old"});
        git(repo_, {"fetch", "-q", "--prune", "origin"});
    }

    // Stand-in AI agents (Claude and Cursor) on a PATH of the test's own, and a branch ahead of main.
    void installAgents() {
        agents_ = std::make_unique<tarn::test::ToolEnvironment>(root());
        agents_->onPath("claude", "echo review\n");
        agents_->onPath("cursor-agent", "echo review\n");
        git(repo_, {"checkout", "-q", "-b", "feature"});
        commit_file(repo_, "f.txt", "f\n", "feature");
        git(repo_, {"checkout", "-q", "main"});
    }

    ContextMenus::MenuContext context() const { return ContextMenus::menuContext(*controller_); }

    template <typename T = Reference> std::shared_ptr<const T> reference(const QString& fullName) const {
        for (const auto& item : controller_->repositoryData()->references()->items())
            if (item->fullReference() == fullName)
                return std::dynamic_pointer_cast<const T>(item);
        ADD_FAILURE() << fullName.toStdString();
        return nullptr;
    }
    std::shared_ptr<const LocalBranch> local(const QString& name) const {
        return reference<LocalBranch>(QStringLiteral("refs/heads/") + name);
    }
    SidebarItemPtr item(const std::shared_ptr<const Reference>& ref) const {
        return std::make_shared<RefSidebarItem>(ref->name(), std::weak_ptr<FolderSidebarItem>(), QIcon(),
                                                ref);
    }
    // The commit list's first row of the commit a reference points at.
    int64_t row(const std::shared_ptr<const Reference>& ref) const {
        const auto& graph = controller_->revisionsDataSource()->visualGraph();
        for (int64_t index = 0; index < graph->rowCount(); ++index)
            if (!graph->isStash(index) && graph->oidHandle(index) == ref->oidHandle())
                return index;
        ADD_FAILURE() << ref->name().toStdString();
        return -1;
    }
    int64_t stashRow() const {
        const auto& graph = controller_->revisionsDataSource()->visualGraph();
        for (int64_t index = 0; index < graph->rowCount(); ++index)
            if (graph->isStash(index))
                return index;
        ADD_FAILURE() << "no stash row";
        return -1;
    }
    MenuModel commitMenu(std::vector<int64_t> rows) const {
        return ContextMenus::revisionListMenu(*controller_, context(), rows, std::nullopt);
    }

    // Without the lines of external editors, which depend on what the machine has installed.
    static QString withoutEditors(const QString& dump) {
        QStringList kept;
        for (const QString& line : dump.split(QLatin1Char('\n')))
            if (!line.startsWith(QStringLiteral("Open in ")) || line == QStringLiteral("Open in Terminal"))
                kept.push_back(line);
        return kept.join(QLatin1Char('\n'));
    }

    static constexpr const char* kSchemes[] = {"http", "https", "file", "ftp"};
    std::string upstream_;
    std::string repo_;
    OpenedPages opened_;
    std::shared_ptr<SidebarController> sidebar_;
    std::unique_ptr<tarn::test::ToolEnvironment> agents_;
};

// One state of the golden table: how git makes it, which menus are dumped, and the dump.
struct GoldenCase {
    const char* state;
    std::function<void(ContextMenusTest&)> make;
    std::function<QString(ContextMenusTest&)> menus;
    const char* expected;
};

QString sidebarDump(ContextMenusTest& t, const std::vector<SidebarItemPtr>& items) {
    return ContextMenus::dump(ContextMenus::sidebarMenu(t.context(), items));
}

} // namespace

const GoldenCase goldenCases[] = {
    {"detached HEAD",
     [](ContextMenusTest& t) {
         t.git(t.repo_, {"checkout", "-q", "--detach"});
     },
     [](ContextMenusTest& t) {
         return sidebarDump(t, {t.item(t.local("main"))}) + "\n=====\n" +
                ContextMenus::dump(t.commitMenu({t.row(t.local("main"))}));
     },
     R"(Checkout…
---
Fast-Forward to 'origin/main'
Push to:
  hub…
  origin…
Create Pull Request:
  Push and Create Pull Request on 'hub'
---
Merge into current branch… (off)
Rebase on 'main'… (off)
Interactively Rebase on 'main'… (off)
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Tracking:
  Remove tracking reference
  ---
  origin/main (on)
  origin/old
  origin/topic
Rename…
Delete… [Del]
---
Copy Branch Name [Ctrl+C]
=====
main:
  main (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Fast-Forward to 'origin/main'
  Push to:
    hub…
    origin…
  Create Pull Request:
    Push and Create Pull Request on 'hub'
  ---
  Rename…
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
origin/main:
  origin/main (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
origin/old:
  origin/old (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
origin/topic:
  origin/topic (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Checkout Commit…
Cherry-pick Commit…
Revert Commit…
Save as Patch…
---
Compare to Local Changes
---
Copy Commit SHA [Ctrl+C]
Copy Commit Info [Ctrl+Alt+Shift+C] (alt))"},
    {"diverged branch", [](ContextMenusTest& t) { t.diverge(); },
     [](ContextMenusTest& t) { return sidebarDump(t, {t.item(t.local("diverged"))}); }, R"(Checkout…
---
Fast-Forward to 'origin/topic' (off)
Push to:
  hub…
  origin…
Create Pull Request:
  Push and Create Pull Request on 'hub'
---
Merge into 'main'…
Rebase on 'diverged'…
Interactively Rebase on 'diverged'…
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Tracking:
  Remove tracking reference
  ---
  origin/main
  origin/old
  origin/topic (on)
Rename…
Delete… [Del]
---
Copy Branch Name [Ctrl+C])"},
    {"gone upstream", [](ContextMenusTest& t) { t.loseUpstream(); },
     [](ContextMenusTest& t) { return sidebarDump(t, {t.item(t.local("gone"))}); }, R"(Checkout…
---
Push to:
  hub…
  origin…
Create Pull Request:
  Push and Create Pull Request on 'hub'
---
Merge into 'main'…
Rebase on 'gone'…
Interactively Rebase on 'gone'…
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Tracking:
  Remove tracking reference
  ---
  origin/main
  origin/topic
Rename…
Delete… [Del]
---
Copy Branch Name [Ctrl+C])"},
    {"stash",
     [](ContextMenusTest& t) {
         t.write_file("repo/a.txt", "changed\n");
         t.git(t.repo_, {"stash", "-q"});
     },
     [](ContextMenusTest& t) {
         const auto stash = t.controller_->repositoryData()->stashes()->items().front();
         auto stashItem = std::make_shared<StashSidebarItem>(
             QStringLiteral("stash"), std::weak_ptr<FolderSidebarItem>(), QIcon(), std::nullopt, stash);
         return sidebarDump(t, {stashItem}) + "\n=====\n" + ContextMenus::dump(t.commitMenu({t.stashRow()}));
     },
     R"(Apply…
Rename…
Save as Patch…
---
Delete… [Del]
=====
Apply…
Rename…
Save as Patch…
---
Delete… [Del]
---
Compare to Local Changes
---
Copy Commit SHA [Ctrl+C]
Copy Commit Info [Ctrl+Alt+Shift+C] (alt))"},
    {"submodule",
     [](ContextMenusTest& t) {
         t.git(t.repo_, {"submodule", "add", "-q", t.upstream_, "sub"});
         t.git(t.repo_, {"commit", "-q", "-m", "sub"});
     },
     [](ContextMenusTest& t) {
         const auto& submodules = t.controller_->repositoryData()->submodules()->items();
         EXPECT_EQ(submodules.size(), 1u);
         if (submodules.empty())
             return QString();
         auto subItem = std::make_shared<SubmoduleSidebarItem>(QStringLiteral("sub"), submodules.front(),
                                                               std::weak_ptr<FolderSidebarItem>());
         return ContextMenusTest::withoutEditors(sidebarDump(t, {subItem}));
     },
     R"(Open 'sub'
---
Open in Terminal
Show in File Manager
---
---
History…
---
Update 'sub'
---
Delete 'sub'…
---
Add New Submodule…
---
Copy Path
Copy Full Path (alt))"},
    {"worktree",
     [](ContextMenusTest& t) {
         t.git(t.repo_, {"branch", "feature"});
         t.git(t.repo_, {"worktree", "add", "-q", t.path("wt"), "feature"});
     },
     [](ContextMenusTest& t) {
         std::vector<SidebarItemPtr> linked;
         for (const Worktree& worktree : t.controller_->repositoryData()->worktrees()->items())
             if (!worktree.isPrimary())
                 linked.push_back(std::make_shared<WorktreeSidebarItem>(QStringLiteral("wt"), worktree,
                                                                        std::weak_ptr<FolderSidebarItem>()));
         return sidebarDump(t, {t.item(t.local("feature"))}) + "\n=====\n" + sidebarDump(t, linked);
     },
     R"(Open 'wt' Worktree
---
Push to:
  hub…
  origin…
Create Pull Request:
  Push and Create Pull Request on 'hub'
---
Merge into 'main'…
Rebase on 'feature'…
Interactively Rebase on 'feature'…
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Tracking:
  origin/main
  origin/old
  origin/topic
Rename…
Delete… [Del]
---
Copy Branch Name [Ctrl+C]
=====
Open 'wt'
Show in File Manager
---
Delete 'wt'…
---
Copy Path)"},
    {"plain commit",
     [](ContextMenusTest& t) {
         t.commit_file(t.repo_, "b.txt", "3\n", "three");
         t.commit_file(t.repo_, "b.txt", "4\n", "four");
     },
     // The commit below HEAD, which no reference names: main already holds it.
     [](ContextMenusTest& t) { return ContextMenus::dump(t.commitMenu({1})); },
     R"(New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Interactive Rebase:
  Interactively Rebase 'main' to Here…
  ---
      Quick Actions (off)
  Reword Message…
  Edit…
  Squash into Parent…
  Fixup into Parent…
  Drop…
---
Reset 'main' to Here…
---
Checkout Commit…
Cherry-pick Commit…
Revert Commit…
Save as Patch…
---
Compare to Local Changes
---
Copy Commit SHA [Ctrl+C]
Copy Commit Info [Ctrl+Alt+Shift+C] (alt))"},
    {"git-flow configured",
     [](ContextMenusTest& t) {
         t.git(t.repo_, {"branch", "develop"});
         t.git(t.repo_, {"branch", "feature/login"});
         t.git(t.repo_, {"branch", "feature/logout"});
         const std::vector<std::pair<std::string, std::string>> settings{
             {"gitflow.branch.master", "main"},      {"gitflow.branch.develop", "develop"},
             {"gitflow.prefix.feature", "feature/"}, {"gitflow.prefix.release", "release/"},
             {"gitflow.prefix.hotfix", "hotfix/"},   {"gitflow.prefix.versiontag", ""}};
         for (const auto& [key, value] : settings)
             t.git(t.repo_, {"config", key, value});
     },
     [](ContextMenusTest& t) {
         return sidebarDump(t, {t.item(t.local("feature/login"))}) + "\n=====\n" +
                ContextMenus::dump(t.commitMenu({t.row(t.local("main"))}));
     },
     R"(Checkout…
---
Push to:
  hub…
  origin…
Create Pull Request:
  Push and Create Pull Request on 'hub'
---
Merge into 'main'…
Rebase on 'feature/login'…
Interactively Rebase on 'feature/login'…
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Git Flow:
  Finish feature/login…
  ---
  Start Feature…
  Start Release…
  Start Hotfix…
---
Tracking:
  origin/main
  origin/old
  origin/topic
Rename…
Delete… [Del]
---
Copy Branch Name [Ctrl+C]
=====
develop:
  develop (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Push to:
    hub…
    origin…
  Create Pull Request:
    Push and Create Pull Request on 'hub'
  ---
  Rename…
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
feature/login:
  feature/login (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Push to:
    hub…
    origin…
  Create Pull Request:
    Push and Create Pull Request on 'hub'
  ---
  Rename…
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
feature/logout:
  feature/logout (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Push to:
    hub…
    origin…
  Create Pull Request:
    Push and Create Pull Request on 'hub'
  ---
  Rename…
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
main:
  main (off)
  [pin off, filter off, hide off]
  ---
  Fast-Forward to 'origin/main'
  Pull 'origin/main'
  Pull 'origin/main' (alt)
  Push to:
    hub…
    origin…
  Create Pull Request:
    Push and Create Pull Request on 'hub'
  ---
  Rename…
  ---
  Copy Branch Name [Ctrl+C]
origin/main:
  origin/main (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
origin/old:
  origin/old (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
origin/topic:
  origin/topic (off)
  [pin off, filter off, hide off]
  ---
  Checkout…
  ---
  Delete…
  ---
  Copy Branch Name [Ctrl+C]
---
Push 4 Branches to:
  hub…
  origin…
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Git Flow:
  Finish Feature:
    Finish feature/login…
    Finish feature/logout…
  ---
  Start Feature…
  Start Release…
  Start Hotfix…
---
Interactive Rebase:
  Interactively Rebase 'main' to Here… (off)
  ---
      Quick Actions (off)
  Reword Message…
  Edit…
  Squash into Parent…
  Fixup into Parent…
  Drop…
---
Checkout Commit…
Cherry-pick Commit…
Revert Commit…
Save as Patch…
---
Compare to Local Changes
---
Copy Commit SHA [Ctrl+C]
Copy Commit Info [Ctrl+Alt+Shift+C] (alt))"},
    {"AI agents installed", [](ContextMenusTest& t) { t.installAgents(); },
     [](ContextMenusTest& t) {
         return sidebarDump(t, {t.item(t.local("feature"))}) + "\n=====\n" +
                sidebarDump(t, {t.item(t.reference(QStringLiteral("refs/remotes/origin/main")))}) +
                "\n=====\n" +
                ContextMenus::dump(t.commitMenu({t.row(t.local("feature")), t.row(t.local("main"))}));
     },
     R"(Checkout…
---
Push to:
  hub…
  origin…
Create Pull Request:
  Push and Create Pull Request on 'hub'
---
Merge into 'main'…
Rebase on 'feature'…
Interactively Rebase on 'feature'…
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Tracking:
  origin/main
  origin/old
  origin/topic
Rename…
Delete… [Del]
---
AI:
  Code Review with Claude…
  Code Review with Cursor…
---
Copy Branch Name [Ctrl+C]
=====
Checkout…
---
Pull into 'main'…
Pull into 'main' (alt)
---
---
Merge into 'main'… (off)
Rebase on 'origin/main'… (off)
Interactively Rebase on 'origin/main'… (off)
---
New Branch… [Ctrl+Shift+B]
New Tag… [Ctrl+Shift+G]
---
Delete 'origin/main'… [Del]
---
AI:
  Code Review with Claude… (off)
  Code Review with Cursor… (off)
---
Copy Branch Name [Ctrl+C]
=====
Cherry-pick…
Save Commit Range as Patch…
---
Push 2 Branches to:
  hub…
  origin…
---
AI:
  Code Review with Claude…
  Code Review with Cursor…
---
Copy Commit SHA [Ctrl+C]
Copy Commit Info [Ctrl+Alt+Shift+C] (alt))"},
};

class ContextMenusGoldenTest : public ContextMenusTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ContextMenusGoldenTest, MenusOfTheState) {
    const GoldenCase& golden = goldenCases[GetParam()];
    SCOPED_TRACE(golden.state);
    addHub();
    golden.make(*this);
    open(repo_);
    const QString dump = golden.menus(*this);
    EXPECT_EQ(dump.toStdString(), std::string(golden.expected)) << golden.state;
}

INSTANTIATE_TEST_SUITE_P(States, ContextMenusGoldenTest, ::testing::Range<size_t>(0, std::size(goldenCases)));

// Merging and rebasing are offered for a commit main lacks, or for any commit while the list is narrowed
// to some references: merging only a row that carries a branch.
TEST_F(ContextMenusTest, MergeAndRebaseAreOfferedForCommitsOutsideTheCurrentBranch) {
    git(repo_, {"checkout", "-q", "-b", "feature"});
    commit_file(repo_, "f.txt", "1\n", "tagged");
    git(repo_, {"tag", "v1"});
    commit_file(repo_, "f.txt", "2\n", "plain");
    commit_file(repo_, "f.txt", "3\n", "tip");
    git(repo_, {"checkout", "-q", "main"});
    open(repo_);
    const int64_t tip = row(local("feature"));
    const auto data = controller_->repositoryData();
    RepositoryData::Fields fields = data->fields();
    const auto& references = *data->references();
    fields.references = std::make_shared<const RepositoryReferences>(
        references.referenceStorage(),
        std::make_shared<const ReferenceFilter>(*references.referenceStorage(),
                                                QStringList{QStringLiteral("refs/heads/main")}, QStringList(),
                                                false, std::nullopt),
        references.pinnedReferences());
    ContextMenus::MenuContext filtered = context();
    filtered.data = std::make_shared<const RepositoryData>(fields);
    const struct {
        const char* name;
        int64_t row;
        bool filtered;
        bool merge;
        bool rebase;
    } cases[] = {
        {"branch outside main", tip, false, true, true},
        {"plain commit outside main", tip + 1, false, false, true},
        {"tag outside main", row(reference(QStringLiteral("refs/tags/v1"))), false, false, true},
        {"main's commit", row(local("main")), false, false, false},
        {"main's commit, filtered", row(local("main")), true, true, true},
    };
    // The commit's own items, not those of its references' submenus.
    const auto offers = [](const MenuModel& menu, const QString& title) {
        return std::ranges::any_of(menu, [&](const MenuEntry& entry) { return entry.title == title; });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuModel menu = ContextMenus::revisionListMenu(*controller_, c.filtered ? filtered : context(),
                                                              {c.row}, std::nullopt);
        EXPECT_EQ(offers(menu, QStringLiteral("Merge into 'main'\u2026")), c.merge);
        EXPECT_EQ(offers(menu, QStringLiteral("Rebase 'main' to Here\u2026")), c.rebase);
    }
}

// A branch's submenu offers to merge it into the checked-out branch when it has commits that branch lacks,
// also while a reference filter that leaves out the checked-out branch marks every row as reachable; the
// checked-out branch's own submenu never does.
TEST_F(ContextMenusTest, BranchSubmenusOfferTheMergeByTheCommitsTheCurrentBranchLacks) {
    git(repo_, {"checkout", "-q", "-b", "feature"});
    commit_file(repo_, "f.txt", "1\n", "feature");
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "1\n", "main only");
    open(repo_);
    const QString merge = QStringLiteral("Merge into 'main'\u2026");
    const auto submenuOffersMerge = [&](const QString& branch) {
        const MenuModel menu = commitMenu({row(local(branch))});
        const MenuEntry* submenu = findMenuEntry(menu, branch);
        EXPECT_TRUE(submenu && submenu->kind == MenuEntry::Kind::submenu) << branch.toStdString();
        return submenu && findMenuEntry(submenu->submenu, merge) != nullptr;
    };
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered to feature" : "unfiltered");
        if (filtered) {
            controller_->updateWorktreeConfig([](WorktreeConfig::Fields fields) {
                fields.filterReferences = {"refs/heads/feature"};
                return fields;
            });
            reload();
            // The filter leaves main out, so the list marks feature's commit as reachable.
            ASSERT_TRUE(
                controller_->revisionsDataSource()->decoratedRevision(row(local("feature"))).isReachable());
        }
        EXPECT_TRUE(submenuOffersMerge(QStringLiteral("feature")));
        git(repo_, {"branch", "-f", "behind", "main~1"});
        reload();
        EXPECT_FALSE(submenuOffersMerge(QStringLiteral("behind")));
    }
}

// "Select Stale Local Branches" selects exactly the local branches that git reports as "[gone]".
TEST_F(ContextMenusTest, SelectStaleLocalBranchesSelectsTheGoneOnes) {
    // Two branches whose upstreams go away (one inside a folder), a diverged one and one without upstream.
    git(upstream_, {"branch", "old-two"});
    git(repo_, {"fetch", "-q", "origin"});
    git(repo_, {"branch", "-q", "--track", "team/also-gone", "origin/old-two"});
    git(upstream_, {"branch", "-q", "-D", "old-two"});
    loseUpstream();
    diverge();
    git(repo_, {"branch", "-q", "no-upstream"});
    open(repo_);

    sidebar_ = std::make_shared<SidebarController>(&defaults());
    sidebar_->repositoryController = controller_;
    controller_->sidebar = sidebar_;
    sidebar_->update(controller_->repositoryData());
    sidebar_->view()->resize(300, 700);
    sidebar_->view()->show();
    sidebar_->outlineView()->collapseAll();

    const std::optional<MenuModel> menu = ContextMenus::groupMenu(context(), SidebarGroup::branches);
    ASSERT_TRUE(menu);
    const MenuEntry* select = findMenuEntry(*menu, QStringLiteral("Select Stale Local Branches"));
    ASSERT_TRUE(select && select->action);
    select->action();

    QStringList selected;
    SidebarRows rows(*sidebar_);
    for (const int index : sidebar_->outlineView()->selectedRowIndexes()) {
        const auto* ref = dynamic_cast<const RefSidebarItem*>(rows.itemAtRow(index).get());
        ASSERT_TRUE(ref);
        selected.push_back(ref->reference()->name());
    }
    QStringList gone;
    const std::string report =
        git(repo_, {"for-each-ref", "--format=%(refname:short) %(upstream:track)", "refs/heads"});
    for (const QString& line : QString::fromStdString(report).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.endsWith(QStringLiteral(" [gone]")))
            gone.push_back(line.section(QLatin1Char(' '), 0, 0));
    selected.sort();
    gone.sort();
    EXPECT_EQ(gone, (QStringList{QStringLiteral("gone"), QStringLiteral("team/also-gone")}));
    EXPECT_EQ(selected, gone);

    // The sidebar's menu for those rows, as a right click opens it.
    ContextMenus::showSidebarMenu(*controller_, sidebar_->outlineView()->selectedRowIndexes(),
                                  sidebar_->outlineView()->mapToGlobal(QPoint(5, 5)));
    QMenu* shown = sidebar_->outlineView()->findChild<QMenu*>();
    ASSERT_TRUE(shown);
    QStringList titles;
    for (QAction* action : shown->actions())
        titles.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles,
              (QStringList{"Fast-Forward 2 Branches to Their Upstreams", "Push 2 Branches to 'origin'\u2026",
                           "-", "Delete 2 Branches\u2026", "-", "Copy Branch Names"}));
    shown->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A pull-request page opens only as a web page: another scheme opens nothing and pushes nothing.
TEST_F(ContextMenusTest, PullRequestAddressesOpenOnlyAsWebPages) {
    open(repo_);
    const auto main = local("main");
    const Remote origin = controller_->repositoryData()->remotes()->items().front();
    for (const char* address : {"file:///etc/passwd", "ftp://example.com/x", "javascript:alert(1)"}) {
        ContextMenus::pushAndCreatePullRequest(*controller_, false, main, origin,
                                               QUrl(QString::fromLatin1(address)), false);
        ContextMenus::pushAndCreatePullRequest(*controller_, true, main, origin,
                                               QUrl(QString::fromLatin1(address)), false);
    }
    EXPECT_FALSE(controller_->jobQueue()->hasRunningJobs());
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened_.urls.isEmpty());
    ContextMenus::pushAndCreatePullRequest(*controller_, false, main, origin,
                                           QUrl(QStringLiteral("https://example.com/compare/main")), false);
    ASSERT_EQ(opened_.urls.size(), 1);
    EXPECT_EQ(opened_.urls.front(), QUrl(QStringLiteral("https://example.com/compare/main")));
}

// "Push and Create Pull Request" pushes the branch, setting its upstream, and every tag only when the push
// sheet last pushed all tags, as every push made without the sheet.
TEST_F(ContextMenusTest, PushAndCreatePullRequestPushesTagsOnlyWhenThePushSheetLastDid) {
    git(repo_, {"tag", "local-tag"});
    git(repo_, {"tag", "-a", "-m", "annotated", "annotated-tag"});
    git(repo_, {"branch", "second"});
    git(repo_, {"checkout", "-q", "-b", "proposal"});
    commit_file(repo_, "p.txt", "p\n", "proposal");
    open(repo_);
    const struct {
        const char* branch;
        bool pushAllTags;
        const char* remoteTags;
    } cases[] = {{"proposal", false, ""}, {"second", true, "annotated-tag\nlocal-tag\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        byKey(UserDefaults::standard()).set(QStringLiteral("pushSheetPushAllTags"), c.pushAllTags);
        const auto branch = local(QString::fromLatin1(c.branch));
        ASSERT_TRUE(branch);
        const QUrl page(QStringLiteral("https://example.com/compare/") + QString::fromLatin1(c.branch));
        opened_.urls.clear();
        ContextMenus::pushAndCreatePullRequest(*controller_, true, branch,
                                               controller_->repositoryData()->remotes()->items().front(),
                                               page, true);
        waitForIdle();
        ASSERT_TRUE(waitUntil([&] { return !opened_.urls.isEmpty(); }));
        EXPECT_EQ(opened_.urls.front(), page);
        EXPECT_FALSE(
            git(upstream_, {"rev-parse", "--verify", "-q", std::string("refs/heads/") + c.branch}).empty());
        EXPECT_EQ(git(upstream_, {"tag", "--list"}), c.remoteTags);
        EXPECT_EQ(git(repo_, {"rev-parse", "--abbrev-ref", std::string(c.branch) + "@{upstream}"}),
                  std::string("origin/") + c.branch + "\n");
    }
    byKey(UserDefaults::standard()).removeObjectForKey(QStringLiteral("pushSheetPushAllTags"));
}

// The pin button acts on what it shows: two quick clicks before the refresh arrives leave nothing pinned,
// one click pins the reference once.
TEST_F(ContextMenusTest, PinToggledTwiceQuicklyPinsOnce) {
    open(repo_);
    const MenuModel menu = commitMenu({row(local("main"))});
    const MenuEntry* submenu = findMenuEntry(menu, QStringLiteral("main"));
    ASSERT_TRUE(submenu && submenu->kind == MenuEntry::Kind::submenu && submenu->submenu.size() > 1);
    const auto actions = ContextMenus::referenceActionsRow(submenu->submenu[1]);
    ASSERT_TRUE(actions);
    EXPECT_FALSE(actions->pinned());
    // The row's three toggles show images, not letters, and the pin's image changes with its state.
    QWidget parent;
    QWidget* row = submenu->submenu[1].widget(&parent);
    const QList<QToolButton*> buttons = row->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (const QToolButton* button : buttons) {
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(buttons[0]->toolTip(), "Pin 'main'");
    EXPECT_NE(buttons[0]->icon().pixmap(16, 16, QIcon::Normal, QIcon::Off).toImage(),
              buttons[0]->icon().pixmap(16, 16, QIcon::Normal, QIcon::On).toImage());
    const auto snapshot = controller_->repositoryData();
    actions->togglePin();
    EXPECT_EQ(controller_->repositoryConfig()->pinnedReferences(),
              QStringList{QStringLiteral("refs/heads/main")});
    actions->togglePin();
    EXPECT_EQ(controller_->repositoryData(), snapshot);
    EXPECT_TRUE(controller_->repositoryConfig()->pinnedReferences().isEmpty());
    actions->togglePin();
    waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller_->repositoryConfig()->pinnedReferences(),
              QStringList{QStringLiteral("refs/heads/main")});
    EXPECT_TRUE(
        controller_->repositoryData()->references()->pinned().contains(QStringLiteral("refs/heads/main")));
}

// How a branch stands to its upstream comes from the snapshot's counts: a snapshot that says otherwise
// than git changes the menu, which never asks git itself.
TEST_F(ContextMenusTest, AheadAndBehindComeFromTheSnapshot) {
    diverge();
    git(repo_, {"remote", "set-url", "origin", "https://github.com/tarn/example.git"});
    open(repo_);
    const auto diverged = local("diverged");
    const auto data = controller_->repositoryData();
    EXPECT_EQ(ContextMenus::inFrontOfUpstream(*data, *diverged), 0);
    EXPECT_EQ(ContextMenus::inFrontOfUpstream(*data, *local("main")), 0);
    ContextMenus::MenuContext shown = context();
    EXPECT_TRUE(findMenuEntry(ContextMenus::localBranchMenu(shown, {diverged}),
                              QStringLiteral("Create Pull Request on 'origin'")));

    RepositoryData::Fields fields = data->fields();
    QHash<QString, UpstreamStatus> counts = fields.upstreamStatus->upstreamStatusCache();
    EXPECT_EQ(counts.value(QStringLiteral("refs/heads/diverged")), (UpstreamStatus{1, 1}));
    counts[QStringLiteral("refs/heads/diverged")] = UpstreamStatus{0, 1};
    fields.upstreamStatus = std::make_shared<const UpstreamStatusCache>(counts);
    shown.data = std::make_shared<const RepositoryData>(fields);
    EXPECT_EQ(ContextMenus::inFrontOfUpstream(*shown.data, *diverged), 1);
    const MenuModel menu = ContextMenus::localBranchMenu(shown, {diverged});
    EXPECT_TRUE(findMenuEntry(menu, QStringLiteral("Push and Create Pull Request on 'origin'")));
    EXPECT_FALSE(findMenuEntry(menu, QStringLiteral("Create Pull Request on 'origin'")));
}

// "Fast-Forward to" can be chosen only for a branch without commits its upstream lacks, in the sidebar and
// in the commit list alike; it brings the branch to its upstream as fetched when that is ahead, and to what
// the remote has now when the two were even (a fetch that only fast-forwards).
TEST_F(ContextMenusTest, FastForwardIsOfferedOnlyForABranchNotAheadOfItsUpstream) {
    const auto commitOnTopic = [this](const std::string& repository, const std::string& file) {
        git(repository, {"checkout", "-q", "topic"});
        commit_file(repository, file, file + "\n", file);
        git(repository, {"checkout", "-q", "main"});
    };
    const struct {
        const char* state;
        bool remoteCommit;
        bool fetched;
        bool localCommit;
        bool offered;
    } cases[] = {
        {"even", false, false, false, true},   {"even, the remote moved on", true, false, false, true},
        {"behind", true, true, false, true},   {"ahead", false, false, true, false},
        {"diverged", true, true, true, false},
    };
    const QString title = QStringLiteral("Fast-Forward to 'origin/topic'");
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string repository = path("ff-" + std::to_string(++number));
        git(root(), {"clone", "-q", upstream_, repository});
        git(repository, {"branch", "-q", "--track", "topic", "origin/topic"});
        if (c.remoteCommit) {
            commitOnTopic(upstream_, "remote-" + std::to_string(number) + ".txt");
            if (c.fetched)
                git(repository, {"fetch", "-q", "origin"});
        }
        if (c.localCommit)
            commitOnTopic(repository, "local-" + std::to_string(number) + ".txt");
        open(repository);
        const auto topic = local("topic");
        const MenuModel sidebarMenu = ContextMenus::localBranchMenu(context(), {topic});
        const MenuModel commitListMenu = commitMenu({row(topic)});
        for (const MenuModel* menu : {&sidebarMenu, &commitListMenu}) {
            const MenuEntry* fastForward = findMenuEntry(*menu, title);
            ASSERT_TRUE(fastForward);
            EXPECT_EQ(fastForward->enabled, c.offered);
        }
        if (!c.offered)
            continue;
        findMenuEntry(sidebarMenu, title)->action();
        ASSERT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        EXPECT_EQ(git(repository, {"rev-parse", "topic"}), git(upstream_, {"rev-parse", "topic"}));
    }
}

// Which menu a sidebar selection gets: one kind of item at a time, references before everything else.
TEST_F(ContextMenusTest, SidebarSelectionsGetTheMenuOfTheirKind) {
    addHub();
    git(repo_, {"remote", "add", "lab", "https://gitlab.com/tarn/example.git"});
    git(repo_, {"branch", "feature"});
    git(repo_, {"tag", "v1"});
    git(repo_, {"worktree", "add", "-q", path("wt"), "feature"});
    open(repo_);
    const auto data = controller_->repositoryData();
    std::vector<SidebarItemPtr> main, linked;
    if (const auto& primary = data->worktrees()->primaryWorktree())
        main.push_back(std::make_shared<MainWorktreeSidebarItem>(QStringLiteral("repo"), *primary,
                                                                 std::weak_ptr<FolderSidebarItem>()));
    for (const Worktree& worktree : data->worktrees()->items())
        if (!worktree.isPrimary())
            linked.push_back(std::make_shared<WorktreeSidebarItem>(QStringLiteral("wt"), worktree,
                                                                   std::weak_ptr<FolderSidebarItem>()));
    ASSERT_EQ(main.size(), 1u);
    ASSERT_EQ(linked.size(), 1u);
    auto folder = std::make_shared<FolderSidebarItem>(QStringLiteral("team"));
    struct Case {
        const char* name;
        std::vector<SidebarItemPtr> items;
        const char* expected;
    };
    const Case cases[] = {
        {"branches and a tag",
         {item(local("main")), item(local("feature")), item(reference(QStringLiteral("refs/tags/v1")))},
         ""},
        {"a local and a remote branch",
         {item(local("main")), item(reference(QStringLiteral("refs/remotes/origin/main")))},
         ""},
        {"the main worktree with a linked one", {main.front(), linked.front()}, ""},
        {"a folder", {folder}, ""},
        {"two local branches, three remotes",
         {item(local("main")), item(local("feature"))},
         "Fast-Forward 2 Branches to Their Upstreams\n"
         "Push 2 Branches to:\n  hub\u2026\n  lab\u2026\n  origin\u2026\n---\nDelete 2 "
         "Branches\u2026\n---\nCopy Branch Names"},
        {"a branch and a folder", {item(local("feature")), folder}, nullptr},
        {"two tags",
         {item(reference(QStringLiteral("refs/tags/v1"))), item(reference(QStringLiteral("refs/tags/v1")))},
         "Push 2 Tags to:\n  hub\u2026\n  lab\u2026\n  origin\u2026\n---\nDelete 2 Tags\u2026\n---\nCopy Tag "
         "Names"},
        {"the main worktree", main, "Open 'repo'\nShow in File Manager\n---\nCopy Path"},
        {"two remote branches",
         {item(reference(QStringLiteral("refs/remotes/origin/main"))),
          item(reference(QStringLiteral("refs/remotes/origin/topic")))},
         "Delete 2 Remote Branches\u2026\n---\nCopy Branch Names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dump = ContextMenus::dump(ContextMenus::sidebarMenu(context(), c.items));
        if (c.expected)
            EXPECT_EQ(dump.toStdString(), c.expected);
        else
            EXPECT_EQ(dump, ContextMenus::dump(ContextMenus::localBranchMenu(context(), {local("feature")})));
    }
    tarn::test::LogCapture log;
    EXPECT_TRUE(
        ContextMenus::sidebarMenu(context(), {std::make_shared<SidebarGroupItem>(SidebarGroup::pinned)})
            .empty());
    EXPECT_EQ(log.linesContaining("unknown sidebar group").size(), 1u);
}

// The remote's menu: the fetch with its sheet and its Alt form that fetches at once, the automatic fetch
// shown as it is, and the hosting service's page.
TEST_F(ContextMenusTest, RemoteAndTagMenus) {
    addHub();
    git(repo_, {"config", "remote.hub.disableImplicitFetch", "true"});
    git(repo_, {"tag", "v1"});
    open(repo_);
    const auto& remotes = controller_->repositoryData()->remotes()->items();
    std::vector<SidebarItemPtr> hub;
    for (const Remote& remote : remotes)
        if (remote.name() == QStringLiteral("hub"))
            hub.push_back(std::make_shared<RemoteSidebarItem>(remote, std::weak_ptr<FolderSidebarItem>()));
    ASSERT_EQ(hub.size(), 1u);
    const QString remoteDump = ContextMenus::dump(ContextMenus::sidebarMenu(context(), hub));
    EXPECT_TRUE(remoteDump.startsWith(
        QStringLiteral("Fetch hub\u2026\nFetch hub\u2026 (alt)\n---\nEdit hub\u2026\nDelete "
                       "hub\u2026\n---\nFetch hub automatically\n---\n")))
        << remoteDump.toStdString();
    EXPECT_TRUE(remoteDump.endsWith(QStringLiteral("---\nView on GitHub\n---\nAdd New Remote\u2026")))
        << remoteDump.toStdString();

    const QString tagDump = ContextMenus::dump(
        ContextMenus::sidebarMenu(context(), {item(reference(QStringLiteral("refs/tags/v1")))}));
    EXPECT_EQ(
        tagDump.toStdString(),
        "Checkout Commit\u2026\nShow Tag Details\u2026\n---\nPush to:\n  hub\u2026\n  origin\u2026\n---\n"
        "Merge into 'main'\u2026 (off)\nRebase on 'v1'\u2026 (off)\nInteractively Rebase on 'v1'\u2026 "
        "(off)\n---\n"
        "New Branch\u2026 [Ctrl+Shift+B]\nNew Tag\u2026 [Ctrl+Shift+G]\n---\nDelete\u2026 [Del]\n---\nCopy "
        "Tag Name [Ctrl+C]");

    // Drawn into a Qt menu: the check mark, and the alternate only while Alt is held.
    QMenu menu;
    renderMenu(menu, ContextMenus::sidebarMenu(context(), hub), false);
    QStringList titles;
    QAction* automatic = nullptr;
    for (QAction* action : menu.actions()) {
        titles.push_back(action->text());
        if (action->text() == QStringLiteral("Fetch hub automatically"))
            automatic = action;
    }
    EXPECT_EQ(titles.count(QStringLiteral("Fetch hub\u2026")), 1);
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->isCheckable());
}

// The group headers: new items and the sort orders, whose choice is stored and announced.
TEST_F(ContextMenusTest, GroupMenusAndSortOrders) {
    open(repo_);
    byKey(defaults()).set(QStringLiteral("localBranchSortOrder"), QVariant::fromValue<qint64>(7));
    byKey(defaults()).set(QStringLiteral("tagSortOrder"), QVariant::fromValue<qint64>(1));
    auto group = [&](SidebarGroup g) { return ContextMenus::dump(*ContextMenus::groupMenu(context(), g)); };
    EXPECT_EQ(
        group(SidebarGroup::branches).toStdString(),
        "New Branch\u2026\nSelect Stale Local Branches\n---\n   Sort Branches: (off)\nAlphabetically (on)\n"
        "Alphabetically, master and folders on top\nAlphabetically backward\n"
        "Alphabetically backward, master and folders on top\nRecently used");
    EXPECT_EQ(
        group(SidebarGroup::tags).toStdString(),
        "New Tag\u2026\n---\n   Sort Tags: (off)\nAlphabetically\nAlphabetically, folders on top\n"
        "Alphabetically backward\nAlphabetically backward, folders on top\nRecently used (deprecated) (on)");
    EXPECT_EQ(group(SidebarGroup::stashes).toStdString(), "Save Stash\u2026 [Ctrl+Shift+H]");
    EXPECT_EQ(group(SidebarGroup::submodules).toStdString(), "Add New Submodule\u2026\nUpdate Submodules");
    EXPECT_EQ(group(SidebarGroup::worktrees).toStdString(), "New Worktree\u2026");
    EXPECT_FALSE(ContextMenus::groupMenu(context(), SidebarGroup::pinned));

    int announced = 0;
    const ObserverToken token =
        defaults().observe(Settings::remoteBranchSortOrder, [&](const Notification&) { ++announced; });
    const MenuModel remotes = *ContextMenus::groupMenu(context(), SidebarGroup::remotes);
    const MenuEntry* backward = findMenuEntry(remotes, QStringLiteral("Alphabetically backward"));
    ASSERT_TRUE(backward && backward->action);
    backward->action();
    EXPECT_EQ(byKey(defaults()).integerForKey(QStringLiteral("remoteBranchSortOrder")), 3);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ContextMenus::storedSortOrder(defaults(), ContextMenus::SortedGroup::remoteBranches),
              ReferenceSortOrder::alphabeticallyBackward);
}

// A merge's graph point offers to collapse it, and after "Collapse All" to expand it.
TEST_F(ContextMenusTest, GraphPointMenuCollapsesAndExpands) {
    mergeSide();
    open(repo_);
    const int64_t merge = row(local("main"));
    auto menu = [&] { return ContextMenus::revisionListMenu(*controller_, context(), {merge}, merge); };
    EXPECT_EQ(ContextMenus::dump(menu()).toStdString(), "Collapse [Left]\n---\nExpand All\nCollapse All");
    const MenuModel shown = menu();
    findMenuEntry(shown, QStringLiteral("Collapse All"))->action();
    waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller_->repositoryData()->collapseState()->collapseAllMode());
    EXPECT_EQ(ContextMenus::dump(menu()).toStdString(), "Expand [Right]\n---\nExpand All\nCollapse All");
}

// Several commits: the items for a pair, nothing that needs one or two for three, and the copies of all.
// With agents installed but no upstream of the main branch, a separator stands where the AI submenu
// would be; without agents there is neither.
TEST_F(ContextMenusTest, TheAiGroupNeedsAgentsAndTheMainBranchsUpstream) {
    installAgents();
    git(repo_, {"branch", "--unset-upstream", "main"});
    open(repo_);
    const QString withAgents = sidebarDump(*this, {item(local("feature"))});
    EXPECT_FALSE(withAgents.contains("AI:"));
    EXPECT_TRUE(withAgents.contains("Delete\u2026 [Del]\n---\n---\nCopy Branch Name"))
        << withAgents.toStdString();
    agents_.reset();
    const QString withoutAgents = sidebarDump(*this, {item(local("feature"))});
    EXPECT_TRUE(withoutAgents.contains("Delete\u2026 [Del]\n---\nCopy Branch Name"))
        << withoutAgents.toStdString();
}

// The review items are on only for a branch with commits that the main branch's upstream lacks: a branch
// already in its history has nothing to review.
TEST_F(ContextMenusTest, TheAiReviewIsOnOnlyForCommitsTheMainBranchsUpstreamLacks) {
    installAgents();
    git(repo_, {"branch", "merged", "origin/main~1"});
    open(repo_);
    const struct {
        const char* branch;
        bool on;
    } cases[] = {{"feature", true}, {"merged", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        const QString dump = sidebarDump(*this, {item(local(QString::fromLatin1(c.branch)))});
        EXPECT_TRUE(dump.contains(c.on ? QStringLiteral("  Code Review with Claude\u2026\n")
                                       : QStringLiteral("  Code Review with Claude\u2026 (off)\n")))
            << dump.toStdString();
    }
}

TEST_F(ContextMenusTest, CommitMenusForSeveralRows) {
    commit_file(repo_, "a.txt", "3\n", "three");
    open(repo_);
    ContextMenus::MenuContext collapsed = context();
    collapsed.detailsCollapsed = true;
    EXPECT_EQ(
        ContextMenus::dump(ContextMenus::revisionListMenu(*controller_, collapsed, {0, 1}, std::nullopt))
            .toStdString(),
        "Open in New Window\n---\nSquash into Parent\u2026\nDrop\u2026\n---\nCherry-pick\u2026\n"
        "Save Commit Range as Patch\u2026\n---\nCopy Commit SHA [Ctrl+C]\nCopy Commit Info "
        "[Ctrl+Alt+Shift+C] (alt)");
    const MenuModel three = ContextMenus::revisionListMenu(*controller_, collapsed, {0, 1, 2}, std::nullopt);
    EXPECT_FALSE(findMenuEntry(three, QStringLiteral("Open in New Window")));
    EXPECT_FALSE(findMenuEntry(three, QStringLiteral("Save Commit Range as Patch\u2026")));
    const MenuEntry* copy = findMenuEntry(three, QStringLiteral("Copy Commit SHA"));
    ASSERT_TRUE(copy && copy->action);
    copy->action();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              git(repo_, {"rev-list", "-3", "HEAD"}).substr(0, 122));
    EXPECT_TRUE(ContextMenus::revisionListMenu(*controller_, context(), {}, std::nullopt).empty());

    // Chosen after the tab has gone, an item does nothing.
    const MenuModel one = ContextMenus::revisionListMenu(*controller_, context(), {1}, std::nullopt);
    waitForIdle();
    controller_.reset();
    for (const char* title :
         {"Checkout Commit\u2026", "Cherry-pick Commit\u2026", "Compare to Local Changes"})
        findMenuEntry(one, QString::fromUtf8(title))->action();
}

// Several commits are picked together only when none of them is a merge: the sheet asks which parent to
// follow for one merge commit alone.
TEST_F(ContextMenusTest, SeveralCommitsArePickedTogetherOnlyWithoutAMergeAmongThem) {
    mergeSide();
    open(repo_);
    const auto& graph = controller_->revisionsDataSource()->visualGraph();
    ASSERT_EQ(graph->parentHandles(0).size(), 2u);
    struct Case {
        std::vector<int64_t> rows;
        bool enabled;
    };
    for (const Case& c : {Case{{0, 1}, false}, Case{{1, 2}, true}, Case{{1, 2, 3}, true}}) {
        const MenuModel menu = commitMenu(c.rows);
        const MenuEntry* item = findMenuEntry(menu, QStringLiteral("Cherry-pick\u2026"));
        ASSERT_TRUE(item) << c.rows.size();
        EXPECT_EQ(item->enabled, c.enabled) << c.rows.front() << "+" << c.rows.size();
        EXPECT_EQ(static_cast<bool>(item->action), c.enabled);
    }
}

// Lean branching, once the repository names its main branch: a new branch from main, and for the
// checked-out branch its sync and its finish; nothing for another branch or without the setting.
TEST_F(ContextMenusTest, LeanBranchingItemsOfLocalBranches) {
    git(repo_, {"branch", "other"});
    git(repo_, {"checkout", "-q", "-b", "work"});
    open(repo_);
    auto titles = [&](const char* name) {
        return ContextMenus::dump(
            ContextMenus::leanBranchingItems(context(), local(QString::fromLatin1(name))));
    };
    EXPECT_EQ(titles("main"), QString());
    controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
        fields.leanBranchingMainBranch = QStringLiteral("main");
        return fields;
    });
    EXPECT_EQ(titles("main").toStdString(), "---\nStart New Branch from 'main'\u2026");
    EXPECT_EQ(titles("work").toStdString(), "---\nSync 'work' with 'main'\nFinish 'work'\u2026");
    EXPECT_EQ(titles("other"), QString());
    EXPECT_TRUE(findMenuEntry(ContextMenus::localBranchMenu(context(), {local("work")}),
                              QStringLiteral("Finish 'work'\u2026")));
}

// A right click on the commit list opens its menu drawn from the model; Alt swaps the alternates in.
TEST_F(ContextMenusTest, TheCommitListMenuOpensAndSwapsItsAlternatesWithAlt) {
    RevisionTableView* table = showCommitList();
    ASSERT_TRUE(table);
    table->onContextMenu({0}, table->mapToGlobal(QPoint(10, 10)));
    QMenu* menu = table->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    auto titles = [&] {
        QStringList list;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                list.push_back(action->text());
        return list;
    };
    EXPECT_TRUE(titles().contains(QStringLiteral("Copy Commit SHA")));
    EXPECT_FALSE(titles().contains(QStringLiteral("Copy Commit Info")));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(menu, &press);
    EXPECT_TRUE(titles().contains(QStringLiteral("Copy Commit Info")));
    EXPECT_FALSE(titles().contains(QStringLiteral("Copy Commit SHA")));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &release);
    EXPECT_TRUE(titles().contains(QStringLiteral("Copy Commit SHA")));
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A right click on a commit outside the selection makes it the selection (which the details follow) before
// its menu opens; a right click inside a selection of several rows keeps that selection.
TEST_F(ContextMenusTest, ARightClickedCommitBecomesTheSelectionUnlessInsideSeveralSelectedRows) {
    commit_file(repo_, "a.txt", "3\n", "three");
    RevisionTableView* table = showCommitList();
    ASSERT_TRUE(table);
    struct Case {
        std::vector<int64_t> selected;
        int clicked;
        std::vector<int64_t> selectedWhileMenuIsUp;
    };
    for (const Case& testCase :
         {Case{{0}, 2, {2}}, Case{{1}, 1, {1}}, Case{{0, 1}, 1, {0, 1}}, Case{{0, 1}, 2, {2}}}) {
        SCOPED_TRACE(testCase.clicked);
        controller_->selectRows(testCase.selected, true);
        QCoreApplication::processEvents();
        const QPoint at = table->visualRect(table->model()->index(testCase.clicked, 0)).center();
        tarn::test::WidgetEvents().rightClick(table->viewport(), at);
        QMenu* menu = table->findChild<QMenu*>();
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(table->selectedRowIndexes(),
                  QList<int>(testCase.selectedWhileMenuIsUp.begin(), testCase.selectedWhileMenuIsUp.end()));
        menu->close();
        menu->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

#include "ContextMenusTest.moc"
