// The website items of a repository's remotes: which remotes get one, their titles, and that only web
// pages (http and https) are ever opened.

#include <QMenu>

#include <gtest/gtest.h>

#include "Commands/OpenRepositoryWebsite.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "LoadedRepositorySupport.h"
#include "Models/Account.h"

namespace {

class OpenRepositoryWebsiteTest : public tarn::test::LoadedRepositoryTest {
protected:
    void TearDown() override {
        OpenRepositoryWebsite::shared().setUrlOpener({});
        LoadedRepositoryTest::TearDown();
    }
    static std::shared_ptr<const Account> account(const char* server, RemoteType type) {
        return std::make_shared<const Account>(QUrl(QString::fromLatin1(server)), QStringLiteral("user"),
                                               nullptr, type);
    }
    static QStringList titles(const QMenu& menu) {
        QStringList result;
        for (const QAction* action : menu.actions())
            result.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    }
};

} // namespace

// Public services by their URL, self-hosted ones only through an account, whose kind names the service;
// a public remote bound to an account of another kind keeps its URL's name. A page that is not http(s),
// as an account's server address may give, is no page.
TEST_F(OpenRepositoryWebsiteTest, PagesAndServiceNamesFollowTheUrlOrTheAccount) {
    const struct {
        const char* url;
        std::shared_ptr<const Account> account;
        const char* service;
        const char* page;
    } cases[] = {
        {"git@github.com:owner/app.git", nullptr, "GitHub", "https://github.com/owner/app"},
        {"https://gitlab.com/group/app.git", nullptr, "GitLab", "https://gitlab.com/group/app"},
        {"https://git.example.com/group/app.git", nullptr, "", nullptr},
        {"https://git.example.com/group/app.git",
         account("https://git.example.com", RemoteType::gitLabServer), "GitLab Server",
         "https://git.example.com/group/app"},
        {"https://github.com/owner/app.git", account("https://github.com", RemoteType::gitHubEnterprise),
         "GitHub", "https://github.com/owner/app"},
        {"https://git.example.com/group/app.git", account("file:///etc/", RemoteType::gitLabServer),
         "GitLab Server", nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.url);
        const Remote remote(QStringLiteral("origin"), RepositoryUrl(QString::fromLatin1(item.url)), false,
                            item.account);
        const std::optional<QUrl> page = OpenRepositoryWebsite::webAddress(remote);
        if (item.page) {
            ASSERT_TRUE(page);
            EXPECT_EQ(page->toString(), QString::fromLatin1(item.page));
            EXPECT_EQ(OpenRepositoryWebsite::serviceName(remote), QString::fromLatin1(item.service));
        } else {
            EXPECT_FALSE(page) << page->toString().toStdString();
        }
        std::vector<QUrl> opened;
        OpenRepositoryWebsite::shared().setUrlOpener([&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        EXPECT_EQ(OpenRepositoryWebsite::shared().open(remote), item.page != nullptr);
        EXPECT_EQ(opened.size(), item.page ? 1u : 0u);
    }
}

// One remote names the repository (with its parent for a submodule tab), several name the remote; only
// remotes with pages get items, after one separator; none at all adds nothing. Choosing an item opens the
// remote's page.
TEST_F(OpenRepositoryWebsiteTest, MenuItemsNameTheRepositoryOrTheRemote) {
    const std::string repo = init_repository("repo");
    commit_file(repo, "a.txt", "a\n", "First");
    git(repo, {"remote", "add", "elsewhere", "https://git.example.com/group/app.git"});
    open(repo);
    {
        QMenu menu;
        OpenRepositoryWebsite::shared().addMenuItems(menu, *controller_);
        EXPECT_TRUE(menu.actions().isEmpty());
    }
    git(repo, {"remote", "add", "origin", "git@github.com:owner/app.git"});
    reload();
    std::vector<QUrl> opened;
    OpenRepositoryWebsite::shared().setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Before"));
        OpenRepositoryWebsite::shared().addMenuItems(menu, *controller_);
        EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("Before"), QStringLiteral("-"),
                                             QStringLiteral("View 'origin' on GitHub")}));
        auto* item = dynamic_cast<MenuItemWithActionHandler*>(menu.actions().last());
        ASSERT_TRUE(item);
        item->runActionHandler();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.front().toString(), QStringLiteral("https://github.com/owner/app"));
    }
    git(repo, {"remote", "remove", "elsewhere"});
    reload();
    controller_->parentRepositoryName = QStringLiteral("parent");
    QMenu menu;
    OpenRepositoryWebsite::shared().addMenuItems(menu, *controller_);
    EXPECT_EQ(titles(menu),
              (QStringList{QStringLiteral("-"), QStringLiteral("View parent: repo on GitHub")}));
}
