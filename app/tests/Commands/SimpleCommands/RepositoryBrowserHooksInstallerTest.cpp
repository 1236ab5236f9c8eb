// The repository browser's statistics page as the application installs it: the details pane gets a
// page, and no web page is made until the statistics are first asked for.

#include <QWidget>

#include <gtest/gtest.h>

#include "Commands/SimpleCommands/RepositoryBrowserHooksInstaller.h"
#include "Controllers/RepositoryManager/RepositoryBrowserHooks.h"
#include "Controllers/Statistics/RepositoryStatisticsViewController.h"

namespace {

TEST(RepositoryBrowserHooksInstallerTest, TheStatisticsPageIsMadeOnlyWhenAskedFor) {
    const RepositoryBrowserHooks saved = RepositoryBrowserHooks::shared();
    installRepositoryBrowserHooks();
    ASSERT_TRUE(RepositoryBrowserHooks::shared().makeStatisticsPage);
    QWidget parent;
    const RepositoryStatisticsPage page = RepositoryBrowserHooks::shared().makeStatisticsPage(&parent);
    RepositoryBrowserHooks::shared() = saved;
    ASSERT_NE(page.view, nullptr);
    EXPECT_EQ(page.view->parent(), &parent);
    EXPECT_TRUE(page.showRepository);
    EXPECT_TRUE(page.view->findChildren<RepositoryStatisticsViewController*>().isEmpty());
}

} // namespace
