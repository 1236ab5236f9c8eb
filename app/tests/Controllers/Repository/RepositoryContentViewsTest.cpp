// A repository tab's views as the tab wires them, in a real window on the offscreen platform: the
// sidebar's filter button and the commit list's status bar change the reference filter through the
// commands the application installs, the status bar's link leaves the reflog mode, and a double click on
// a tag opens the checkout sheet on the tab. Without the commands installed, the buttons and the double
// click do nothing.

#include <QLabel>

#include <gtest/gtest.h>

#include "Commands/Wiring/TabCommandHooksInstaller.h"
#include "Controllers/Revision/CheckoutRevisionController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Git/RepositoryConfig.h"
#include "RepositoryTabFixture.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/Search/ContextSearchBarView.h"
#include "UI/Search/SearchHost.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"

using tarn::test::waitUntil;

namespace {

class RepositoryContentViewsTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "1", "first");
        git(repo_, {"tag", "v1"});
        commit_file(repo_, "a.txt", "2", "second");
        git(repo_, {"branch", "feature"});
        tab_ = &open(repo_);
        tab_->sidebarController()->view()->show();
    }
    void TearDown() override { RepositoryTabFixture::TearDown(); }

    RepositoryController& content() const { return controller(*tab_); }
    SidebarController& sidebar() const { return *tab_->sidebarController(); }
    // After a change: the refresh it started has delivered its snapshot.
    void settle() const {
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return loaded(*tab_); }));
        QCoreApplication::processEvents();
    }
    QStringList filter() const { return content().worktreeConfig()->filterReferences(); }
    void clickFilterButton(const QString& titlePath) {
        const SidebarItemPtr item = sidebar().model().item(titlePath);
        ASSERT_TRUE(item) << titlePath.toStdString();
        sidebar().filterButtonClicked(sidebar().cellState(*item), true, false);
        settle();
    }
    void doubleClickTag() {
        SidebarRows rows(sidebar());
        rows.expandItem(*sidebar().groupItem(SidebarGroup::tags));
        const SidebarItemPtr tag = sidebar().model().item(QStringLiteral("Tags > v1"));
        ASSERT_TRUE(tag);
        const std::optional<int> row = rows.rowForItem(*tag);
        ASSERT_TRUE(row);
        sidebar().outlineView()->onDoubleClick(*row);
    }

    std::string repo_;
    Window* tab_ = nullptr;
};

TEST_F(RepositoryContentViewsTest, TheFilterButtonAndTheStatusBarChangeTheFilterThroughTheInstalledCommands) {
    installTabCommandHooks(tab_->commands());
    RevisionListStatusBar& bar = *content().revisionListStatusBar();
    ASSERT_EQ(bar.height(), 0);

    clickFilterButton(QStringLiteral("Branches > feature"));
    EXPECT_EQ(filter(), QStringList({"refs/heads/feature"}));
    EXPECT_EQ(bar.headerLabel()->text(), "Filtered by:");
    EXPECT_EQ(bar.statusLabel()->text(), "'feature'");
    EXPECT_EQ(bar.height(), RevisionListStatusBar::shownHeight);

    bar.linkClicked();
    settle();
    EXPECT_TRUE(filter().isEmpty());
    EXPECT_EQ(bar.height(), 0);

    // Not installed: the button leaves the filter as it is.
    tab_->commands().tab = TabCommandHooks{};
    clickFilterButton(QStringLiteral("Branches > feature"));
    EXPECT_TRUE(filter().isEmpty());
}

TEST_F(RepositoryContentViewsTest, TheStatusBarLeavesTheReflogMode) {
    RevisionListStatusBar& bar = *content().revisionListStatusBar();
    content().showReflogInRevisionList = true;
    content().refresh(Subdomain::all, std::nullopt, true);
    settle();
    ASSERT_TRUE(content().repositoryData()->reflog());
    EXPECT_EQ(bar.headerLabel()->text(), "Reflog mode enabled");
    EXPECT_EQ(bar.height(), RevisionListStatusBar::shownHeight);

    bar.linkClicked();
    settle();
    EXPECT_FALSE(content().showReflogInRevisionList);
    EXPECT_FALSE(content().repositoryData()->reflog());
    EXPECT_EQ(bar.height(), 0);
}

TEST_F(RepositoryContentViewsTest, ADoubleClickOnATagOpensTheCheckoutSheetOnTheTab) {
    tab_->commands().tab.showCheckoutRevisionSheet = nullptr; // the tab's fixture installs every hook
    doubleClickTag();
    EXPECT_EQ(tab_->visibleSheetController(), nullptr);

    installTabCommandHooks(tab_->commands());
    doubleClickTag();
    auto* sheet = dynamic_cast<CheckoutRevisionController*>(tab_->visibleSheetController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->gitPoint->objectName(), "refs/tags/v1");
    EXPECT_EQ(sheet->gitPointSha.hexString(),
              QString::fromStdString(git(repo_, {"rev-parse", "v1"})).trimmed());
    sheet->cancelAction();
    settle();
    EXPECT_EQ(tab_->visibleSheetController(), nullptr);
}

// The searches hand the tab the repository settings they stored; the tab's settings take the snapshot and
// the file's time, as the next reload of the settings compares them.
TEST_F(RepositoryContentViewsTest, TheSearchesHandTheStoredSettingsToTheTab) {
    const std::shared_ptr<SearchHost> host = content().contextSearchBarView()->host.lock();
    ASSERT_TRUE(host);
    RepositoryConfig::Fields fields = content().repositoryConfig()->fields();
    fields.tabWidth = 7;
    const auto stored = std::make_shared<const RepositoryConfig>(fields);
    const FileTime time{1234, 5};

    host->repositoryConfigChanged(stored, time);
    EXPECT_EQ(content().repositoryConfig(), stored);
    EXPECT_EQ(host->repositoryConfig(), stored);
    ASSERT_TRUE(content().repositoryConfigUpdateTime());
    EXPECT_EQ(*content().repositoryConfigUpdateTime(), time);
}

} // namespace
