// The accounts window, its details pane and the repository list against a fake Gitea server on
// 127.0.0.1: the list's paging, grouping, filter and clone address, the row titles, logging out through
// the alert, and a clone button that reaches the tab's clone sheet with the repository's address.

#include <memory>

#include <QBuffer>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/ApplicationSheetCommands.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Accounts/AccountsWindowController.h"
#include "Controllers/Sheets/Accounts/AddServiceWindowController.h"
#include "Controllers/Sheets/Accounts/ServerLoginControllers.h"
#include "Controllers/Sheets/Remotes/CloneController.h"
#include "Controls/TruncatingLabel.h"
#include "FakeHttpServer.h"
#include "PngBytes.h"
#include "Screenshot.h"
#include "Services/Hosting/AccountsFile.h"
#include "Services/Hosting/ServiceCredentials.h"
#include "SheetTestSupport.h"

namespace {

using tarn::test::pngBytes;

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

GitServiceRepository repository(const QString& owner, const QString& name) {
    return {name, owner, std::nullopt, QUrl("https://h/" + owner + "/" + name + ".git"),
            QUrl("ssh://git@h/" + owner + "/" + name + ".git")};
}

// total pages of one repository each; the page failing (1-based) fails.
class Pages final : public Paged<GitServiceRepository> {
public:
    // The default of 0 means that no page fails, because served_ is raised before it is compared
    // and so is at least 1 by then.
    Pages(int total, int failing = 0)
        : total_(total)
        , failing_(failing) {}
    // A failed page counts as served too, so after an error the pager would go on with the
    // following page rather than repeat the same one.
    bool hasNext() const override { return served_ < total_; }
    // The count goes up first, which makes it the 1-based number of the page being served and also
    // the repository's name. With failing_ at 3, the first two calls give repositories "1" and "2"
    // and the third gives HTTP 500.
    RestResult<std::vector<GitServiceRepository>> next() override {
        ++served_;
        if (served_ == failing_)
            return std::unexpected(RestServiceError::httpError(500));
        return std::vector<GitServiceRepository>{repository("o", QString::number(served_))};
    }
    int served() const { return served_; }

private:
    int total_;
    int failing_;
    int served_ = 0;
};

// Fills in only the service, the address and the user name and saves no credential, which is
// enough for tests of titles and clone addresses. giteaAccount adds the token where a sign-in has
// to succeed.
std::shared_ptr<Account> account(RemoteType type, const QString& server, const QString& user) {
    Account::Fields fields;
    fields.serviceType = type;
    fields.serverUrl = QUrl(server);
    fields.username = user;
    return AccountsFile::makeAccount(fields);
}

// The adjacent raw strings join into one JSON array. Its two repositories have different owners,
// so the grouped list shows four rows: Toolsmith, tools, alice, site.
QByteArray giteaRepositories() {
    return R"([{"name":"tools","ssh_url":"git@h:Toolsmith/tools.git","clone_url":"https://h/Toolsmith/tools.git",)"
           R"("owner":{"login":"Toolsmith","avatar_url":"https://h/a.png"}},)"
           R"({"name":"site","ssh_url":"git@h:alice/site.git","clone_url":"https://h/alice/site.git",)"
           R"("owner":{"login":"alice","avatar_url":"https://h/a.png"}}])";
}

// The login matches the user name of giteaAccount, while the full name differs from it, so a test
// can tell the stored name from the fetched one. Any path other than these two gets a 404.
HttpResponse giteaAnswer(const HttpRequest& request) {
    if (request.path == "/api/v1/user")
        return HttpResponse::json(R"({"login":"ada","full_name":"Ada L","avatar_url":"https://h/a.png"})");
    if (request.path == "/api/v1/user/repos")
        return HttpResponse::json(giteaRepositories());
    return {404, {}, "missing"};
}

// A Gitea account of server whose token is in the keychain.
std::shared_ptr<Account> giteaAccount(const FakeHttpServer& server) {
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one. The credential is saved under the same server and user that the
    // account carries.
    EXPECT_TRUE(PrivateAccessTokenAuthentication(server.url(), "ada", "tea").save());
    return account(RemoteType::gitea, server.url().toString(), "ada");
}

// Gives null both for a row without a cell widget and for a cell without such a button, so callers
// assert on the result before they click.
QPushButton* cloneButton(QListWidget& list, int row) {
    QWidget* cell = list.itemWidget(list.item(row));
    return cell ? cell->findChild<QPushButton*>(QStringLiteral("cloneButton")) : nullptr;
}

// Reads one pixel near the middle of a small rendering, which is enough for the single-coloured
// test pictures. An icon without a picture gives an invalid QColor, which equals none of the
// colours compared with, so the function can be polled until the picture arrives.
QColor colourOf(const QIcon& icon) {
    const QImage image = icon.pixmap(8).toImage();
    return image.isNull() ? QColor() : QColor(image.pixel(4, 4));
}

} // namespace

// Each source has its own colour, so a pixel tells which address was shown: gray for the address
// stored in the account, blue for the one the user request returns, red for the repository owners.
TEST(AccountDetailsTest, TheUsersAvatarAndTheOwnersPicturesComeThroughTheirCaches) {
    FakeHttpServer server;
    server.respond([&server](const HttpRequest& request) {
        const auto picture = [](QColor colour) {
            return HttpResponse{200, {{"Content-Type", "image/png"}}, pngBytes(colour)};
        };
        if (request.path == "/avatars/stored.png")
            return picture(Qt::gray);
        if (request.path == "/avatars/ada.png")
            return picture(Qt::blue);
        if (request.path == "/avatars/owner.png")
            return picture(Qt::red);
        const QString owner = server.url("/avatars/owner.png").toString();
        if (request.path == "/api/v1/user")
            return HttpResponse::json(QStringLiteral(R"({"login":"ada","avatar_url":"%1"})")
                                          .arg(server.url("/avatars/ada.png").toString())
                                          .toUtf8());
        // One arg call replaces both %1 marks, so the two owners share a single picture address.
        // Zed and bo also differ in case, which fixes the order of their groups below.
        if (request.path == "/api/v1/user/repos")
            return HttpResponse::json(
                QStringLiteral(
                    R"([{"name":"a","ssh_url":"git@h:Zed/a.git","clone_url":"https://h/Zed/a.git",)"
                    R"("owner":{"login":"Zed","avatar_url":"%1"}},{"name":"b",)"
                    R"("ssh_url":"git@h:bo/b.git","clone_url":"https://h/bo/b.git",)"
                    R"("owner":{"login":"bo","avatar_url":"%1"}}])")
                    .arg(owner)
                    .toUtf8());
        return HttpResponse{404, {}, "missing"};
    });
    ASSERT_TRUE(PrivateAccessTokenAuthentication(server.url(), "ada", "tea").save());
    Account::Fields fields;
    fields.serviceType = RemoteType::gitea;
    fields.serverUrl = server.url();
    fields.username = "ada";
    fields.avatarUrl = server.url("/avatars/stored.png");
    const std::shared_ptr<Account> tea = AccountsFile::makeAccount(fields);
    AccountManager accounts;
    accounts.add(tea);

    // The pane runs here without the accounts window around it, so the test itself has to hand
    // over the manager and the account before reload.
    AccountDetailsController details;
    details.accountManager = &accounts;
    details.account = tea;
    // Only starts the update. The address check that follows comes without a wait, so it sees the
    // stored picture's address before the server's answer has replaced it.
    details.reload();
    // The stored picture first, then the fetched user's.
    EXPECT_EQ(details.avatarImageView->url(), server.url("/avatars/stored.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return details.statusLabel->text() == "Online"; }, 15000));
    EXPECT_EQ(details.avatarImageView->url(), server.url("/avatars/ada.png"));
    // Needs its own wait after "Online": the new address is set with the user's answer, but the
    // picture behind it takes a further request.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return colourOf(details.avatarImageView->image()) == QColor(Qt::blue); }, 15000));
    EXPECT_TRUE(details.avatarCache->image(server.url("/avatars/ada.png")));

    // Owner headers: the guest figure until the owner's picture is in.
    AccountRepositoriesController& list = *details.accountRepositoriesController;
    // Four rows are two owner headers, at 0 and 2, each followed by its one repository. Zed comes
    // before bo because capitals sort first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isLoading() && list.tableView->count() == 4; }, 15000));
    EXPECT_EQ(list.tableView->item(0)->text(), "Zed");
    EXPECT_EQ(list.tableView->item(2)->text(), "bo");
    // The rows are there before the owners' pictures, so the icons are polled until both headers
    // have turned red.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return colourOf(list.tableView->item(0)->icon()) == QColor(Qt::red) &&
                   colourOf(list.tableView->item(2)->icon()) == QColor(Qt::red);
        },
        15000));
    // Repository rows of the user's own list carry no picture.
    EXPECT_TRUE(list.tableView->item(1)->icon().isNull());
    EXPECT_TRUE(list.avatarCache->image(server.url("/avatars/owner.png")));

    // A filter makes the rows anew: the picture comes from the cache, without a request.
    const size_t requests = server.requests().size();
    // The filter looks at owner and name, so "b" keeps the repository b of bo and drops a of Zed.
    // With the header that leaves two rows, and bo moves up to row 0.
    list.filterTextField->setText("b");
    ASSERT_EQ(list.tableView->count(), 2);
    EXPECT_EQ(colourOf(list.tableView->item(0)->icon()), QColor(Qt::red));
    EXPECT_EQ(server.requests().size(), requests);
    // Takes the token saved at the start out of the keychain again, so that the test leaves no
    // entry behind.
    EXPECT_TRUE(PrivateAccessTokenAuthentication(server.url(), "ada").destroy());
}

TEST(AccountRepositoriesTest, PagesGroupsFilterAndCloneAddress) {
    Pages many(25);
    // Loading stops after 20 pages even though the pager still has more. With one repository on
    // each page the size of the result is the number of pages read: 20 of 25.
    auto loaded = AccountRepositories::loadAllPages(many);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), 20u);
    // An error on the third page makes the whole load fail; the two repositories already read are
    // not returned as a partial list.
    Pages failing(25, 3);
    auto failed = AccountRepositories::loadAllPages(failing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(AccountRepositories::failureText(failed.error()),
              "Unable to load repositories.\nHTTP Error 500");

    // The two repositories of alice are not neighbours and stand in the order b, a, so the result
    // shows both the gathering into groups and the order kept inside one.
    const std::vector<GitServiceRepository> all = {repository("alice", "b"), repository("Zed", "z"),
                                                   repository("alice", "a"), repository("Toolsmith", "x"),
                                                   repository("bob", "tools")};
    std::vector<QString> shown;
    // An item is either a group header or a repository. Headers are written in brackets here, so
    // one list of strings checks the kind and the order of the rows together.
    for (const RemoteRepositoryItem& item : AccountRepositories::items(all, "", false))
        shown.push_back(item.group ? "[" + *item.group + "]" : item.repository->name);
    // Groups sort by case, capitals first, which puts Zed before alice. Inside a group the
    // incoming order stays, so b remains ahead of a.
    EXPECT_EQ(shown, (std::vector<QString>{"[Toolsmith]", "x", "[Zed]", "z", "[alice]", "b", "a", "[bob]",
                                           "tools"}));
    shown.clear();
    // The filter is trimmed and ignores case, and it matches owner or name: x is found through
    // Toolsmith, tools through its own name. Passing true leaves the group headers out.
    for (const RemoteRepositoryItem& item : AccountRepositories::items(all, "  Tool ", true)) {
        EXPECT_FALSE(item.group);
        shown.push_back(item.repository->name);
    }
    EXPECT_EQ(shown, (std::vector<QString>{"x", "tools"}));

    const auto one = account(RemoteType::gitea, "https://tea.example.com", "ada");
    const auto other = account(RemoteType::gitea, "https://tea2.example.com", "bob");
    const auto gitHub = account(RemoteType::gitHub, "https://github.com", "ada");
    EXPECT_EQ(AccountRepositories::cloneUrl(all[0], *one, {one, gitHub}), "https://h/alice/b.git");
    // A second Gitea account, even on another server, puts the user name into the HTTPS address,
    // so that git asks for the password of ada. The GitHub account in the line before has no such
    // effect.
    EXPECT_EQ(AccountRepositories::cloneUrl(all[0], *one, {one, other}), "https://ada@h/alice/b.git");
}

// The service's name is enough while the account is the only one of its type. With two Gitea
// accounts the server address tells them apart, and GitHub Enterprise shows its address even when
// it is alone.
TEST(AccountsWindowTest, RowTitlesNameTheServerWhereTheServiceDoesNot) {
    const auto teaA = account(RemoteType::gitea, "https://a.example.com", "ada");
    const auto teaB = account(RemoteType::gitea, "https://b.example.com", "ada");
    const auto enterprise = account(RemoteType::gitHubEnterprise, "https://ghe.example.com", "ada");
    const auto gitHub = account(RemoteType::gitHub, "https://github.com", "ada");
    EXPECT_EQ(AccountsWindowController::rowTitle(*teaA, {teaA, gitHub}), "Gitea");
    EXPECT_EQ(AccountsWindowController::rowTitle(*teaA, {teaA, teaB}), "https://a.example.com");
    EXPECT_EQ(AccountsWindowController::rowTitle(*enterprise, {enterprise}), "https://ghe.example.com");
    EXPECT_EQ(AccountsWindowController::rowTitle(*gitHub, {gitHub}), "GitHub");
}

TEST(AccountsWindowTest, ShowsTheAccountsAndLogsOneOutAfterTheAlert) {
    FakeHttpServer server;
    server.respond(giteaAnswer);
    AccountManager accounts;
    // Goes in first, so it is the row selected on opening, and choosing the Gitea account in row 1
    // later is a real change of selection.
    accounts.add(account(RemoteType::gitHub, "https://github.com", "octo"));
    accounts.add(giteaAccount(server));
    tarn::test::TestWindow window;
    const auto tab = window.addTab(QStringLiteral("Tab"));
    window.window.show();
    auto sheet = std::make_shared<AccountsWindowController>();
    sheet->accountManager = &accounts;
    // A custom path is the kind of git that brings up the warning. It has to be set before
    // showSheet, since the text is expected as soon as the sheet is up.
    sheet->gitInstance = [] { return GitInstanceType::custom(QStringLiteral("/opt/git/bin/git")); };
    ASSERT_TRUE(tab->showSheet(sheet, false, [](AccountsWindowController&) {}));
    EXPECT_EQ(sheet->statusLabel->text(), "The git chosen in Preferences (/opt/git/bin/git) may use its own "
                                          "credential helper instead of these accounts for HTTPS");
    // Whether the label cuts its text depends on its laid-out width, so the window has to be on
    // screen before isTruncated means anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->window()));
    EXPECT_FALSE(sheet->statusLabel->isTruncated()) << sheet->statusLabel->shownText().toStdString();
    EXPECT_EQ(sheet->submitButton().text(), "Close");
    EXPECT_FALSE(sheet->cancelButton->isVisibleTo(sheet->window()));
    ASSERT_EQ(sheet->tableView->count(), 2);
    EXPECT_EQ(sheet->tableView->item(0)->text(), "GitHub\nocto");
    EXPECT_EQ(sheet->tableView->currentRow(), 0);

    // The checks right after the selection see the state before any answer: the login name comes
    // from the stored account, while the full name "Ada L" appears only once the server has
    // replied.
    sheet->tableView->setCurrentRow(1);
    AccountDetailsController& details = *sheet->accountDetailsController;
    EXPECT_EQ(details.statusLabel->text(), "Updating...");
    EXPECT_FALSE(details.staticImageView->image().isNull());
    EXPECT_EQ(details.headerLoginLabel->text(), "ada");
    ASSERT_TRUE(QTest::qWaitFor([&] { return details.statusLabel->text() == "Online"; }, 15000));
    // The status light beside the text.
    EXPECT_EQ(details.staticImageView->imageName(), "NSStatusAvailable");
    EXPECT_FALSE(details.staticImageView->image().isNull());
    EXPECT_EQ(details.headerUsernameLabel->text(), "Ada L");
    EXPECT_EQ(details.authenticationType->text(), "Access Token");
    EXPECT_TRUE(details.enableNotificationsCheckBox->isVisibleTo(details.view()));
    // The repositories load separately from the user, so "Online" does not mean that the list is
    // complete. The screenshot waits for both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !details.accountRepositoriesController->isLoading(); }, 15000));
    EXPECT_FALSE(tarn::test::saveScreenshot(*sheet->window(), QStringLiteral("accounts-window")).isEmpty());

    // Turning notifications on is kept in the account and announced.
    int announced = 0;
    // Set only after the pane has settled, so the counter sees nothing but the click below and
    // must end at exactly 1.
    details.notificationsChanged = [&] { ++announced; };
    EXPECT_FALSE(details.enableNotificationsCheckBox->isChecked());
    details.enableNotificationsCheckBox->click();
    EXPECT_TRUE(details.account->enableNotifications());
    EXPECT_EQ(announced, 1);

    // Log out: only after the alert's first button.
    sheet->removeButton->click();
    // The cast gives null when another sheet, or none, is in front, so the assertion also proves
    // that the click opened an alert.
    auto* alert = dynamic_cast<AlertSheetController*>(tab->sheetPresenter().currentSheet());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageText(),
              "Are you sure you want to delete '" + server.url().toString() + "' account?");
    EXPECT_EQ(alert->informativeText(), "Do you want to delete 'Gitea' account?");
    // Button 1 declines: the alert goes away and both accounts stay. The remove button has to be
    // clicked again for a new alert, and the pointer is fetched anew rather than reused.
    alert->chooseButton(1);
    EXPECT_EQ(accounts.accounts().size(), 2u);
    sheet->removeButton->click();
    alert = dynamic_cast<AlertSheetController*>(tab->sheetPresenter().currentSheet());
    ASSERT_TRUE(alert);
    // Button 0 confirms. The account leaves the manager and the list, the selection falls back to
    // the remaining row, and the token is gone from the keychain as well.
    alert->chooseButton(0);
    ASSERT_EQ(accounts.accounts().size(), 1u);
    EXPECT_EQ(sheet->tableView->count(), 1);
    EXPECT_EQ(sheet->tableView->currentRow(), 0);
    EXPECT_FALSE(PrivateAccessTokenAuthentication(server.url(), "ada").token());
    sheet->submit();
}

// Every git Tarn runs asks Tarn for HTTPS passwords; only a program the user picked by path may answer
// from a credential helper of its own, and only then does the window warn.
TEST(AccountsWindowTest, OnlyAGitChosenByPathIsWarnedAbout) {
    const struct {
        GitInstanceType instance;
        bool warned;
    } cases[] = {{GitInstanceType::system(), false},
                 {GitInstanceType::local(), false},
                 {GitInstanceType::brew(), false},
                 {GitInstanceType::custom(QStringLiteral("/opt/git")), true}};
    // The kind is printed as a number, so that a failure tells which row of the table it belongs
    // to.
    for (const auto& c : cases)
        EXPECT_EQ(AccountsWindowController::gitWarning(c.instance).has_value(), c.warned)
            << int(c.instance.kind());
    // On the system's git, as a plain installation has it, the window says nothing.
    AccountManager accounts;
    // One account is needed here, because an empty list would open the sheet for adding a service
    // on top of this one.
    accounts.add(account(RemoteType::gitHub, "https://github.com", "octo"));
    tarn::test::TestWindow window;
    const auto tab = window.addTab(QStringLiteral("Tab"));
    window.window.show();
    auto sheet = std::make_shared<AccountsWindowController>();
    sheet->accountManager = &accounts;
    sheet->gitInstance = [] { return GitInstanceType::system(); };
    ASSERT_TRUE(tab->showSheet(sheet, false, [](AccountsWindowController&) {}));
    EXPECT_FALSE(sheet->statusLabel->isVisibleTo(sheet->window()))
        << sheet->statusLabel->text().toStdString();
    sheet->submit();
}

TEST(AccountsWindowTest, AnEmptyListOpensTheAddServiceSheetAndClosesWithIt) {
    AccountManager accounts;
    tarn::test::TestWindow window;
    const auto tab = window.addTab(QStringLiteral("Tab"));
    window.window.show();
    auto sheet = std::make_shared<AccountsWindowController>();
    sheet->accountManager = &accounts;
    sheet->gitInstance = [] { return GitInstanceType::local(); };
    // Stays empty until the accounts sheet ends, so it tells "still open" from "ended with
    // cancel".
    std::optional<TarnSheetResult> ended;
    ASSERT_TRUE(tab->showSheet(sheet, false, [&](AccountsWindowController& done) { ended = done.result; }));
    EXPECT_FALSE(sheet->statusLabel->isVisibleTo(sheet->window()));
    AddServiceWindowController* add = nullptr;
    // The second sheet does not have to be up when showSheet returns, so the presenter is polled.
    // The lambda also leaves the pointer in add for the steps below.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        add = dynamic_cast<AddServiceWindowController*>(tab->sheetPresenter().currentSheet());
        return add != nullptr;
    }));
    ASSERT_EQ(add->collectionView->count(), 7);
    EXPECT_EQ(add->collectionView->item(4)->text(), "GitHub Enterprise Server");
    EXPECT_FALSE(add->submitButton().isEnabled());
    // Nothing is selected at first, which keeps the submit button off. Item 6 leads to the GitLab
    // sheet, as the cast after submit shows.
    add->collectionView->item(6)->setSelected(true);
    EXPECT_TRUE(add->submitButton().isEnabled());
    add->submit();
    auto* login = dynamic_cast<GitLabLoginController*>(tab->sheetPresenter().currentSheet());
    ASSERT_TRUE(login);
    // An empty address marks the sheet for a GitLab server; the one for the cloud service starts
    // with its address filled in.
    EXPECT_TRUE(login->serverUrlTextField->text().isEmpty());
    // Cancelling goes back one step at a time: the login sheet uncovers the same add sheet, and
    // cancelling that one ends the accounts window too, since there is still no account to show.
    login->cancel();
    EXPECT_EQ(tab->sheetPresenter().currentSheet(), add);
    add->cancel();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->isCancel());
}

TEST(AccountsWindowTest, CloningFromTheRepositoryListOpensTheCloneSheetWithTheAddress) {
    FakeHttpServer server;
    server.respond(giteaAnswer);
    const std::shared_ptr<Account> tea = giteaAccount(server);
    // The command takes only the tab, so the account has to be in the shared manager. That manager
    // outlives the test, which is why the account is logged out at the end.
    AccountManager::shared().add(tea);
    TarnWindowController tab;
    const std::shared_ptr<AccountsWindowController> sheet = ShowAccountsSheetCommand::shared().execute(tab);
    ASSERT_TRUE(sheet);
    // The account was added last, so it is the last row whatever else the shared manager holds.
    // The assertion on details.account confirms it.
    sheet->tableView->setCurrentRow(int(sheet->accounts.size()) - 1);
    AccountDetailsController& details = *sheet->accountDetailsController;
    ASSERT_EQ(details.account, tea);
    details.tabView->setCurrentIndex(1);
    AccountRepositoriesController& list = *details.accountRepositoriesController;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isLoading() && list.tableView->count() == 4; }, 15000));
    EXPECT_EQ(list.tableView->item(0)->text(), "Toolsmith");
    // Owner headers only divide the list and cannot be selected; the first repository, with its
    // clone button, is therefore in row 1.
    EXPECT_FALSE(list.tableView->item(0)->flags() & Qt::ItemIsSelectable);
    QPushButton* clone = cloneButton(*list.tableView, 1);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->toolTip(), "Clone 'tools'");
    clone->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CloneController*>(tab.sheetPresenter().currentSheet()) != nullptr; }));
    auto* cloneSheet = dynamic_cast<CloneController*>(tab.sheetPresenter().currentSheet());
    // The address carries no user name, as AccountRepositories::cloneUrl gives it when no other
    // account of the same service needs telling apart.
    EXPECT_EQ(cloneSheet->repositoryUrlTextField->text(), "https://h/Toolsmith/tools.git");
    // The accounts window has ended rather than waiting beneath the clone sheet, so cancelling the
    // clone does not lead back to it.
    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::ended);
    cloneSheet->cancel();
    AccountManager::shared().logOut(tea);
}
