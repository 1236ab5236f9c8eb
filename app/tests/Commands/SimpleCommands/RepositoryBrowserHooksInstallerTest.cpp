// The repository browser's statistics page as the application installs it in the tab's command table: the
// details pane gets a page, and no web page is made until the statistics are first asked for.

#include <QWidget>

#include <gtest/gtest.h>

#include "Commands/SimpleCommands/RepositoryBrowserHooksInstaller.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Statistics/RepositoryStatisticsViewController.h"

namespace {

TEST(RepositoryBrowserHooksInstallerTest, TheStatisticsPageIsMadeOnlyWhenAskedFor) {
    TabCommands commands;
    installRepositoryBrowserHooks(commands);
    ASSERT_TRUE(commands.repositoryBrowser.makeStatisticsPage);
    QWidget parent;
    const RepositoryStatisticsPage page = commands.repositoryBrowser.makeStatisticsPage(&parent);
    ASSERT_NE(page.view, nullptr);
    EXPECT_EQ(page.view->parent(), &parent);
    EXPECT_TRUE(page.showRepository);
    EXPECT_TRUE(page.view->findChildren<RepositoryStatisticsViewController*>().isEmpty());
}

} // namespace
