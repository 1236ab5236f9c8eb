// The sign-in sheets against a fake service on 127.0.0.1: the address rules, each sheet's validation and
// error texts, what a successful sign-in stores (the new credential before the renewed account is logged
// out), http:// only after the user confirmed it, and the browser sign-in of the GitHub sheet.

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include "Controllers/Sheets/Accounts/AccountsWindowController.h"
#include "Controllers/Sheets/Accounts/CloudLoginControllers.h"
#include "Controllers/Sheets/Accounts/ServerLoginControllers.h"
#include "Controllers/Sheets/Accounts/ServiceLogin.h"
#include "FakeHttpServer.h"
#include "Models/AccountManager.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "Services/Hosting/AccountsFile.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Hosting/ServiceCredentials.h"
#include "Services/KeychainManager.h"
#include "SheetTestSupport.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

// Carries the user under the field names of several services at once, login and username,
// avatar_url and the nested links, so one answer serves the sheets of all of them.
const QByteArray userJson = R"({"login":"ada","username":"ada","name":"Ada","avatar_url":"https://h/a.png",)"
                            R"("links":{"avatar":{"href":"https://h/a.png"}}})";

// Matching only the end of the path covers the different API roots, such as /api/v1/user,
// /api/v4/user and /2.0/user. Which root a sheet really used is checked from the recorded
// requests.
HttpResponse answerUser(const HttpRequest& request) {
    if (request.path.endsWith("/user"))
        return HttpResponse::json(userJson);
    return {404, {}, "missing"};
}

// Gives the cloud services an OAuth client while it lives (the program has none set).
class OAuthClients {
public:
    // The client is registered on construction and emptied on destruction, so the object has to
    // live as long as the sheets that should offer the browser sign-in.
    explicit OAuthClients(const QString& value = QStringLiteral("tarn-test-client")) { set(value); }
    ~OAuthClients() { set({}); }

private:
    // Works on the registered defaults of the process-wide UserDefaults. GitHub and Bitbucket get
    // the same value, so a single object switches both.
    static void set(const QString& value) {
        byKey(UserDefaults::standard())
            .registerDefaults({{Settings::hostingGitHubClientId.key, value},
                               {Settings::hostingBitbucketConsumerKey.key, value}});
    }
};

// Gives each test a shown window with one tab, an account manager of its own and the result of the
// last sheet that ended. The tab is declared after the window and is therefore destroyed before
// it.
class ServiceLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        tab = window.addTab(QStringLiteral("Tab"));
        window.window.show();
    }

    // A template, because the callback has to take the sheet's own type. The manager is set before
    // the sheet is shown. endedWith is written only when a sheet ends and is not cleared here, so
    // a test that presents several sheets and waits on it must reset it in between.
    template <typename Sheet> bool present(const std::shared_ptr<Sheet>& sheet) {
        sheet->accountManager = &accounts;
        return tab->showSheet(sheet, false, [this](Sheet& done) { endedWith = done.result; });
    }

    // setText emits textChanged but not textEdited, so the checks made while typing are reached
    // here only through the former.
    static void type(QLineEdit* field, const QString& text) { field->setText(text); }

    // Has to be called after the submit, as a sheet that has not started is idle already and the
    // wait would return at once. Gives false if the sheet is still busy after 15 seconds.
    bool waitIdle(ServiceLoginController& sheet) {
        return QTest::qWaitFor([&] { return !sheet.longOperationInProgress; }, 15000);
    }

    tarn::test::TestWindow window;
    std::unique_ptr<tarn::test::PlainTab> tab;
    AccountManager accounts;
    std::optional<TarnSheetResult> endedWith;
};

// Points the cloud services' addresses at server while it lives.
class PointedEndpoints {
public:
    // All four addresses, API and web of both services, lead to the one fake server, so tests tell
    // the requests apart by their paths.
    explicit PointedEndpoints(const QUrl& server) {
        QVariantMap map;
        for (const QString& key :
             {Settings::hostingGitHubApiUrl.key, Settings::hostingGitHubWebUrl.key,
              Settings::hostingBitbucketApiUrl.key, Settings::hostingBitbucketWebUrl.key})
            map.insert(key, server.toString());
        byKey(UserDefaults::standard()).registerDefaults(map);
    }
    // Does not restore the earlier addresses but registers a fixed one on this machine, so that
    // nothing later in the process goes on to the real services or to a fake server that is gone.
    ~PointedEndpoints() {
        QVariantMap map;
        for (const QString& key :
             {Settings::hostingGitHubApiUrl.key, Settings::hostingGitHubWebUrl.key,
              Settings::hostingBitbucketApiUrl.key, Settings::hostingBitbucketWebUrl.key})
            map.insert(key, QStringLiteral("http://127.0.0.1:9"));
        byKey(UserDefaults::standard()).registerDefaults(map);
    }
};

// Saves the token in the keychain and builds an account for the same server and user. The caller
// still has to add the account to a manager.
std::shared_ptr<Account> storedAccount(RemoteType type, const QUrl& server, const QString& user,
                                       const QString& token) {
    EXPECT_TRUE(PrivateAccessTokenAuthentication(server, user, token).save());
    Account::Fields fields;
    fields.serviceType = type;
    fields.serverUrl = server;
    fields.username = user;
    return AccountsFile::makeAccount(fields);
}

// The credential is made without a token, so what comes back is what the keychain holds for that
// server and user, or nothing when there is no entry.
std::optional<QString> storedToken(const QUrl& server, const QString& user) {
    return PrivateAccessTokenAuthentication(server, user).token();
}

} // namespace

TEST(ServiceLoginRulesTest, AddressesTokenPagesAndTitles) {
    // Empty and blank input gives no address at all, which is a different outcome from an address
    // with a problem: the malformed ones in the table further down do parse and are turned down by
    // addressProblem.
    EXPECT_FALSE(ServiceLogin::parseServerUrl(""));
    EXPECT_FALSE(ServiceLogin::parseServerUrl("   "));
    // Kept as typed: the trailing slash stays.
    EXPECT_EQ(ServiceLogin::parseServerUrl("https://git.example.com/x/")->path(), "/x/");
    // For an enterprise server the spelling is evened out: scheme and host in lower case and
    // exactly one slash at the end, whether none, one or two were typed. Two spellings of one
    // server thus give equal addresses.
    EXPECT_EQ(ServiceLogin::enterpriseServerUrl("HTTPS://GHE.Example.com/"),
              ServiceLogin::enterpriseServerUrl("https://ghe.example.com"));
    EXPECT_EQ(ServiceLogin::enterpriseServerUrl("https://ghe.example.com//")->toString(),
              "https://ghe.example.com/");

    // An empty problem means that the address may be used; otherwise it is the text shown to the
    // user.
    struct Row {
        const char* address;
        bool insecureAllowed;
        std::optional<QString> problem;
    };
    for (const Row& row :
         {Row{"https://git.example.com", false, std::nullopt},
          Row{"http://git.example.com", true, std::nullopt},
          Row{"http://git.example.com", false,
              QStringLiteral("http:// sends the token unencrypted: confirm it to sign in")},
          Row{"ftp://git.example.com", false, QStringLiteral("The server address must begin with https://")},
          Row{"git.example.com", false, QStringLiteral("The server address must begin with https://")},
          Row{"https:///path", false, QStringLiteral("The server address has no host name")}}) {
        const std::optional<QUrl> url = ServiceLogin::parseServerUrl(QString::fromLatin1(row.address));
        ASSERT_TRUE(url) << row.address;
        EXPECT_EQ(ServiceLogin::addressProblem(*url, row.insecureAllowed), row.problem) << row.address;
    }

    EXPECT_EQ(ServiceLogin::gitLabTokenPageUrl(QUrl("https://gl.example.com"))->toString(),
              "https://gl.example.com/-/user_settings/"
              "personal_access_tokens?name=Tarn&scopes=api,write_repository");
    // The slash at the end of the server address is not doubled when the page's path is added.
    EXPECT_EQ(ServiceLogin::gitLabTokenPageUrl(QUrl("https://gl.example.com/"))->path(),
              "/-/user_settings/personal_access_tokens");
    // A server below a path keeps that path, and its own query is dropped: /gitlab?a=b becomes
    // /gitlab/-/user_settings/... with only the token page's name and scopes.
    EXPECT_EQ(
        ServiceLogin::gitLabTokenPageUrl(QUrl("https://x.org/gitlab?a=b"))->toString(),
        "https://x.org/gitlab/-/user_settings/personal_access_tokens?name=Tarn&scopes=api,write_repository");
    // Without a scheme and a host there is no page to link to, so the result is empty.
    EXPECT_FALSE(ServiceLogin::gitLabTokenPageUrl(QUrl("relative/path")));
    // The comparison with the cloud address is exact. One added slash already makes the account a
    // GitLab Server one.
    EXPECT_EQ(ServiceLogin::gitLabType(HostingEndpoints::cloudGitLab()), RemoteType::gitLab);
    EXPECT_EQ(ServiceLogin::gitLabType(QUrl(HostingEndpoints::cloudGitLab().toString() + "/")),
              RemoteType::gitLabServer);
    EXPECT_EQ(ServiceLogin::giteaTokenPageUrl(QUrl("https://tea.example.com")).toString(),
              "https://tea.example.com/user/settings/applications");
    // As with GitLab, a server below a path keeps it, and its final slash does not appear twice.
    EXPECT_EQ(ServiceLogin::giteaTokenPageUrl(QUrl("https://x.org/tea/")).toString(),
              "https://x.org/tea/user/settings/applications");
    EXPECT_EQ(ServiceLogin::gitHubOAuthTitle(), "Log in on GitHub.com (OAuth)");
    EXPECT_EQ(ServiceLogin::bitbucketOAuthTitle(), "Log in on Bitbucket.org (OAuth)");
}

// A renewal stores the new credential while the old account is still signed in; a failed store leaves the
// old account as it was.
TEST(ServiceLoginRulesTest, TheNewCredentialIsSavedBeforeTheRenewedAccountIsLoggedOut) {
    AccountManager accounts;
    const QUrl server("https://renew.example.com");
    // The old user differs from the new one, so each has a keychain entry of its own and both can
    // be looked at separately.
    const std::shared_ptr<Account> old = storedAccount(RemoteType::gitea, server, "olduser", "old-token");
    accounts.add(old);

    Account::Fields fields;
    fields.serviceType = RemoteType::gitea;
    fields.serverUrl = server;
    fields.username = "newuser";
    // A save that reports false ends the renewal there: the caller gets the error text, and
    // neither the old account nor its token has been touched.
    auto failed = ServiceLogin::complete(
        accounts, old, fields, [] { return false; }, std::nullopt);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Cannot save authentication");
    ASSERT_EQ(accounts.accounts().size(), 1u);
    EXPECT_EQ(storedToken(server, "olduser"), "old-token");

    PrivateAccessTokenAuthentication credential(server, "newuser", "new-token");
    bool oldStillSignedIn = false;
    // The save callback looks at the manager and the keychain at the very moment of saving. If the
    // old account were logged out first, oldStillSignedIn would stay false, and a save failing
    // then would leave the user with no account.
    auto added = ServiceLogin::complete(
        accounts, old, fields,
        [&] {
            oldStillSignedIn =
                accounts.accounts().size() == 1 && storedToken(server, "olduser") == "old-token";
            return credential.save();
        },
        credential.keychainKey());
    ASSERT_TRUE(added);
    EXPECT_TRUE(oldStillSignedIn);
    ASSERT_EQ(accounts.accounts().size(), 1u);
    // Only after the save is the old account replaced: the manager again holds one account, now
    // newuser, and olduser's token has left the keychain.
    EXPECT_EQ(accounts.accounts()[0]->username(), "newuser");
    EXPECT_EQ(storedToken(server, "newuser"), "new-token");
    EXPECT_FALSE(storedToken(server, "olduser"));

    // The same account again: one account, and the new secret is not destroyed with the old one.
    PrivateAccessTokenAuthentication again(server, "newuser", "newer-token");
    // Old and new account now share server and user, and so one keychain entry. Logging the old
    // one out would take newer-token with it; the keychain key passed last names the entry that
    // has to survive.
    ASSERT_TRUE(ServiceLogin::complete(
        accounts, accounts.accounts()[0], fields, [&] { return again.save(); }, again.keychainKey()));
    EXPECT_EQ(accounts.accounts().size(), 1u);
    EXPECT_EQ(storedToken(server, "newuser"), "newer-token");
    PrivateAccessTokenAuthentication(server, "newuser").destroy();
}

TEST_F(ServiceLoginTest, ServerSheetsValidateTheAddressAndShowTheServicesErrors) {
    FakeHttpServer refusing;
    refusing.respond([](const HttpRequest&) {
        return HttpResponse{401, {{"Content-Type", "text/plain"}}, "no"};
    });
    // make is a function rather than a ready sheet, so every round starts with a fresh one. The
    // name only labels failures.
    struct Row {
        const char* name;
        std::function<std::shared_ptr<ServerLoginController>()> make;
        QString title;
    };
    const Row rows[] = {
        {"enterprise", [] { return std::make_shared<GitHubEnterpriseLoginController>(nullptr); },
         "GitHub Enterprise Server"},
        {"gitlab", [] { return std::make_shared<GitLabLoginController>(std::nullopt, nullptr); },
         "GitLab Server"},
        {"bitbucket server", [] { return std::make_shared<BitbucketServerLoginController>(nullptr); },
         "Bitbucket Server"},
        {"gitea", [] { return std::make_shared<GiteaLoginController>(nullptr); }, "Gitea"},
    };
    for (const Row& row : rows) {
        const auto sheet = row.make();
        ASSERT_TRUE(present(sheet)) << row.name;
        QPushButton& submit = sheet->submitButton();
        EXPECT_FALSE(submit.isEnabled()) << row.name;
        // Blank text counts as no address, so the button stays off. The next input parses but has
        // no host, and for that one the sheet also shows the reason.
        type(sheet->serverUrlTextField, "   ");
        EXPECT_FALSE(submit.isEnabled()) << row.name;
        type(sheet->serverUrlTextField, "https:///nohost");
        EXPECT_FALSE(submit.isEnabled()) << row.name;
        EXPECT_EQ(sheet->statusLabel->text(), "The server address has no host name") << row.name;
        type(sheet->serverUrlTextField, "https://git.example.com");
        EXPECT_TRUE(submit.isEnabled()) << row.name << ": an empty token does not disable it";
        EXPECT_EQ(sheet->messageLabel->text(), row.title) << row.name;
        EXPECT_FALSE(sheet->insecureCheckBox->isVisibleTo(sheet->window())) << row.name;

        // http:// needs the confirmation.
        type(sheet->serverUrlTextField, refusing.url().toString());
        EXPECT_TRUE(sheet->insecureCheckBox->isVisibleTo(sheet->window())) << row.name;
        EXPECT_FALSE(submit.isEnabled()) << row.name;
        // Called directly, past the disabled button, so the rule has to hold in submit itself. No
        // operation starts and the server has seen no request, which means the token was not sent.
        sheet->submit();
        EXPECT_FALSE(sheet->longOperationInProgress) << row.name;
        EXPECT_TRUE(refusing.requests().empty()) << row.name;
        sheet->insecureCheckBox->setChecked(true);
        EXPECT_TRUE(submit.isEnabled()) << row.name;
        type(sheet->accessTokenTextField, "bad");
        submit.click();
        // The text changes within the click, before any answer can be handled, so it is checked
        // ahead of the wait.
        EXPECT_EQ(sheet->statusLabel->text(), "Signing in\u2026") << row.name;
        ASSERT_TRUE(waitIdle(*sheet)) << row.name;
        EXPECT_EQ(sheet->statusLabel->text(), "HTTP Error 401") << row.name;
        EXPECT_TRUE(sheet->statusLabel->isVisibleTo(sheet->window())) << row.name;
        // A refused token adds no account, and the sheet stays open so that the user can correct
        // it.
        EXPECT_TRUE(accounts.accounts().empty()) << row.name;
        EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::shown) << row.name;
        // Typing hides the error.
        type(sheet->accessTokenTextField, "other");
        EXPECT_FALSE(sheet->statusLabel->isVisibleTo(sheet->window())) << row.name;
        sheet->cancel();
        // Forgets the requests of this round; otherwise the check for an empty list would fail for
        // the next sheet.
        refusing.clear();
    }
}

// The one sheet serves both the cloud service and a server of one's own. Title, link text and link
// target are worked out again from the address whenever it changes.
TEST_F(ServiceLoginTest, GitLabSheetFollowsTheAddressWithItsTitleAndTokenPage) {
    const auto sheet = std::make_shared<GitLabLoginController>(HostingEndpoints::cloudGitLab(), nullptr);
    ASSERT_TRUE(present(sheet));
    EXPECT_EQ(sheet->serverUrlTextField->text(), HostingEndpoints::cloudGitLab().toString());
    EXPECT_EQ(sheet->messageLabel->text(), "GitLab");
    EXPECT_TRUE(sheet->hintHyperlinkLabel->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->hintHyperlinkLabel->stringValue(), "GitLab.com");
    EXPECT_EQ(sheet->hintHyperlinkLabel->toolTip(), "Required scopes:\n api write_repository");
    type(sheet->serverUrlTextField, "https://gl.example.com/team/");
    EXPECT_EQ(sheet->messageLabel->text(), "GitLab Server");
    // The link shows only the host, while its target keeps the path: /team/ from the address is
    // followed directly by the token page's path.
    EXPECT_EQ(sheet->hintHyperlinkLabel->stringValue(), "gl.example.com");
    EXPECT_EQ(sheet->hintHyperlinkLabel->url(),
              "https://gl.example.com/team/-/user_settings/"
              "personal_access_tokens?name=Tarn&scopes=api,write_repository");
    type(sheet->serverUrlTextField, "");
    // With the address empty there is no server whose token page could be linked, so the hint
    // disappears and the button goes off.
    EXPECT_FALSE(sheet->hintHyperlinkLabel->isVisibleTo(sheet->window()));
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    type(sheet->serverUrlTextField, "https://gl.example.com");
    // Fills the sheet in for the screenshot only; nothing is submitted in this test.
    type(sheet->accessTokenTextField, "glpat-secret");
    EXPECT_FALSE(
        tarn::test::saveScreenshot(*sheet->window(), QStringLiteral("gitlab-sign-in-sheet")).isEmpty());
    sheet->cancel();
}

// Signs in to three kinds of server through one fake service. The rows hold what differs: the
// account type, the API path, the header carrying the token and whether notifications start
// switched on.
TEST_F(ServiceLoginTest, ASuccessfulSignInStoresTheTokenAndAddsTheAccount) {
    FakeHttpServer service;
    service.respond(answerUser);
    struct Row {
        const char* name;
        std::function<std::shared_ptr<ServerLoginController>()> make;
        RemoteType type;
        QString path;
        // header and value are the expected request header. A row whose value is empty skips that
        // comparison, as the enterprise row does.
        QString header;
        QString value;
        bool notifications;
    };
    const Row rows[] = {
        {"gitea", [] { return std::make_shared<GiteaLoginController>(nullptr); }, RemoteType::gitea,
         "/api/v1/user", "Authorization", "Bearer tea-1", true},
        {"gitlab", [] { return std::make_shared<GitLabLoginController>(std::nullopt, nullptr); },
         RemoteType::gitLabServer, "/api/v4/user", "Private-Token", "tea-1", false},
        {"enterprise", [] { return std::make_shared<GitHubEnterpriseLoginController>(nullptr); },
         RemoteType::gitHubEnterprise, "/api/v3/user", "Authorization", "", false},
    };
    for (const Row& row : rows) {
        const auto sheet = row.make();
        ASSERT_TRUE(present(sheet)) << row.name;
        type(sheet->serverUrlTextField, service.url().toString());
        sheet->insecureCheckBox->setChecked(true);
        type(sheet->accessTokenTextField, "tea-1");
        sheet->submitButton().click();
        // Waits for the sheet to end rather than to become idle, because an idle sheet could also
        // be one that failed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return endedWith.has_value(); }, 15000)) << row.name;
        EXPECT_TRUE(endedWith->isSuccess()) << row.name;
        // A sign-in takes a single request: asking for the user proves the token and brings the
        // user name at the same time.
        ASSERT_EQ(service.requests().size(), 1u) << row.name;
        EXPECT_EQ(service.requests()[0].path, row.path) << row.name;
        if (!row.value.isEmpty()) {
            EXPECT_EQ(service.requests()[0].header(row.header), row.value) << row.name;
        }
        ASSERT_TRUE(sheet->account) << row.name;
        EXPECT_EQ(sheet->account->serviceType(), row.type) << row.name;
        // The name comes from the service's answer; the user typed only an address and a token.
        EXPECT_EQ(sheet->account->username(), "ada") << row.name;
        EXPECT_EQ(sheet->account->serverUrl(), service.url()) << row.name;
        EXPECT_EQ(sheet->account->enableNotifications(), row.notifications) << row.name;
        EXPECT_EQ(sheet->account->token(), "tea-1") << row.name;
        ASSERT_EQ(accounts.accounts().size(), 1u) << row.name;
        // All three resets matter to the next round: a left-over account would make the count 2,
        // an old result would end the wait at once, and old requests would upset the count and the
        // index 0 above.
        accounts.logOut(accounts.accounts()[0]);
        endedWith.reset();
        service.clear();
    }
}

TEST_F(ServiceLoginTest, CloudSheetsSwitchModesAndCheckTheirFields) {
    // With a client registered the browser sign-in is the first entry and the chosen one, which
    // the checks of index 0 and 1 below rely on.
    const OAuthClients clients;
    const auto gitHub = std::make_shared<GitHubLoginController>(nullptr);
    ASSERT_TRUE(present(gitHub));
    EXPECT_EQ(gitHub->authenticationTypePopUpButton->itemText(0), "Log in on GitHub.com (OAuth)");
    EXPECT_EQ(gitHub->authenticationTypePopUpButton->itemText(1), "Personal Access Token");
    EXPECT_FALSE(gitHub->submitButton().isEnabled());
    // Blanks do not count as a login name, so the button reacts only to real text.
    type(gitHub->loginTextField, "  ");
    EXPECT_FALSE(gitHub->submitButton().isEnabled());
    type(gitHub->loginTextField, "ada");
    EXPECT_TRUE(gitHub->submitButton().isEnabled());
    // The button is judged by the fields of the chosen way. The login name typed before does not
    // help here, as the token is still empty.
    gitHub->authenticationTypePopUpButton->setCurrentIndex(1);
    EXPECT_FALSE(gitHub->submitButton().isEnabled());
    // As tall as the rows the chosen way shows, no taller.
    EXPECT_EQ(gitHub->window()->size(), QSize(500, gitHub->window()->sizeHint().height()));
    type(gitHub->tokenTextField, "ghp_x ");
    EXPECT_TRUE(gitHub->submitButton().isEnabled());
    gitHub->cancel();

    const auto bitbucket = std::make_shared<BitbucketLoginController>(nullptr);
    ASSERT_TRUE(present(bitbucket));
    EXPECT_EQ(bitbucket->authenticationTypePopUpButton->itemText(0), "Log in on Bitbucket.org (OAuth)");
    // Unlike GitHub's sheet, this one needs no login name for the browser sign-in, so it can be
    // submitted as it opens.
    EXPECT_TRUE(bitbucket->submitButton().isEnabled());
    EXPECT_FALSE(bitbucket->emailTextField->isVisibleTo(bitbucket->window()));
    bitbucket->authenticationTypePopUpButton->setCurrentIndex(1);
    EXPECT_TRUE(bitbucket->emailTextField->isVisibleTo(bitbucket->window()));
    EXPECT_TRUE(bitbucket->hintHyperlinkLabel->isVisibleTo(bitbucket->window()));
    EXPECT_EQ(bitbucket->window()->size(), QSize(480, bitbucket->window()->sizeHint().height()));
    EXPECT_FALSE(bitbucket->submitButton().isEnabled());
    // The e-mail address is accepted with a space at its end, but a token of blanks alone keeps
    // the button off. Both fields need text.
    type(bitbucket->emailTextField, "ada@example.com ");
    type(bitbucket->passwordSecureTextField, " ");
    EXPECT_FALSE(bitbucket->submitButton().isEnabled());
    type(bitbucket->passwordSecureTextField, "api-token");
    EXPECT_TRUE(bitbucket->submitButton().isEnabled());
    bitbucket->cancel();
}

// Without an OAuth client the browser sign-in cannot work: the token way comes first, OAuth is off, and
// the sheet says why, also for an account that signed in through the browser before.
TEST_F(ServiceLoginTest, WithoutAnOAuthClientTheSheetsOfferTheTokenFirstAndSayWhy) {
    // Built with an empty client, so both services count as not set up while it lives.
    const OAuthClients none{QString()};
    Account::Fields fields;
    fields.serviceType = RemoteType::bitbucket;
    fields.serverUrl = HostingEndpoints::cloudBitbucket();
    fields.username = "ada";
    // An account of this kind would open its sheet on the browser sign-in if a client were there,
    // as the last test shows. Here the sheet has to fall back to the token.
    fields.authenticationType = RestServiceAuthenticationType::oAuth;
    // The order matters: settings and tokens below are read with the same index, GitHub first and
    // Bitbucket second.
    const std::shared_ptr<CloudLoginController> sheets[] = {
        std::make_shared<GitHubLoginController>(nullptr),
        std::make_shared<BitbucketLoginController>(AccountsFile::makeAccount(fields))};
    const QString settings[] = {Settings::hostingGitHubClientId.key,
                                Settings::hostingBitbucketConsumerKey.key};
    const char* tokens[] = {"Sign in with a personal access token", "Sign in with an API token"};
    for (size_t index = 0; index < std::size(sheets); ++index) {
        const auto& sheet = sheets[index];
        ASSERT_TRUE(present(sheet));
        EXPECT_FALSE(sheet->oauthAvailable());
        EXPECT_TRUE(sheet->tokenModeSelected());
        QComboBox& modes = *sheet->authenticationTypePopUpButton;
        ASSERT_EQ(modes.count(), 2);
        // The browser sign-in stays in the list, moved to second place, instead of being left out.
        EXPECT_TRUE(modes.itemText(1).endsWith("(OAuth)")) << modes.itemText(1).toStdString();
        // A QComboBox keeps its entries in a QStandardItemModel unless given another model, and
        // only there can one entry be switched off while the rest stay usable.
        const auto* model = qobject_cast<QStandardItemModel*>(modes.model());
        ASSERT_TRUE(model);
        EXPECT_TRUE(model->item(0)->isEnabled());
        EXPECT_FALSE(model->item(1)->isEnabled());
        // The label exists only when there is no client. With one the pointer is null, as the end
        // of this test checks, so code using it has to test it first.
        ASSERT_TRUE(sheet->oauthUnavailableLabel);
        EXPECT_TRUE(sheet->oauthUnavailableLabel->isVisibleTo(sheet->window()));
        // Said in the user's words: what to do instead, and no internal setting named.
        const QString notice = sheet->oauthUnavailableLabel->text();
        EXPECT_FALSE(notice.contains(settings[index])) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("OAuth"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(tokens[index])) << notice.toStdString();
        sheet->cancel();
    }
    // With a client the sheet offers OAuth first and says nothing about it.
    const OAuthClients clients;
    // The sheet must be made after the client above is registered, since it settles on its first
    // way of signing in from what it finds then.
    const auto configured = std::make_shared<GitHubLoginController>(nullptr);
    ASSERT_TRUE(present(configured));
    EXPECT_FALSE(configured->tokenModeSelected());
    EXPECT_FALSE(configured->oauthUnavailableLabel);
    configured->cancel();
}

TEST_F(ServiceLoginTest, BitbucketTokenSignInKeepsTheEmailAndShowsFailures) {
    FakeHttpServer service;
    // The handler holds this by reference, so changing it later turns the same service from
    // refusing to accepting in the middle of the test.
    bool refuse = true;
    service.respond([&](const HttpRequest& request) {
        if (refuse)
            return HttpResponse{401, {{"Content-Type", "text/plain"}}, "no"};
        return answerUser(request);
    });
    // Declared after the service and so destroyed before it: the addresses are turned elsewhere
    // while the server still exists.
    const PointedEndpoints pointed(service.url());
    const auto sheet = std::make_shared<BitbucketLoginController>(nullptr);
    ASSERT_TRUE(present(sheet));
    // Looked up by its text, because the position depends on the client: the token entry comes
    // first without one and second with one.
    sheet->authenticationTypePopUpButton->setCurrentIndex(
        sheet->authenticationTypePopUpButton->findText(QStringLiteral("API Token")));
    type(sheet->emailTextField, "ada@example.com ");
    type(sheet->passwordSecureTextField, "api-token");
    sheet->submitButton().click();
    ASSERT_TRUE(waitIdle(*sheet));
    EXPECT_EQ(sheet->statusLabel->text(), "HTTP Error 401");
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].path, "/2.0/user");
    // The API token goes out as a Basic login, e-mail and token joined by a colon. The space typed
    // after the address is kept, both here and in the stored account.
    EXPECT_EQ(service.requests()[0].header("Authorization"),
              "Basic " + QByteArray("ada@example.com :api-token").toBase64());
    refuse = false;
    // The same sheet is submitted again with its fields untouched, which shows that a failure
    // leaves it ready for another try.
    sheet->submitButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return endedWith.has_value(); }, 15000));
    ASSERT_TRUE(sheet->account);
    EXPECT_EQ(sheet->account->email(), "ada@example.com ");
    // The account records the service's cloud address and not the fake server's, although the
    // requests went there.
    EXPECT_EQ(sheet->account->serverUrl(), HostingEndpoints::cloudBitbucket());
    accounts.logOut(sheet->account);
}

// The browser sign-in: the page opened carries the flow's redirect and state; the browser's return with
// them gives one token request and the account.
TEST_F(ServiceLoginTest, GitHubSignsInThroughTheBrowser) {
    const OAuthClients clients;
    FakeHttpServer service;
    // One server plays both sides: the web page that exchanges the code for a token and the API
    // that is then asked for the user.
    service.respond([](const HttpRequest& request) {
        if (request.path == "/login/oauth/access_token")
            return HttpResponse::json(R"({"access_token":"gho_browser"})");
        return answerUser(request);
    });
    const PointedEndpoints pointed(service.url());
    const auto sheet = std::make_shared<GitHubLoginController>(nullptr);
    std::optional<QUrl> opened;
    // Takes the place of the real browser. It keeps the address for the checks below and returns
    // true, which tells the sheet that the page was opened.
    sheet->openBrowser = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    ASSERT_TRUE(present(sheet));
    type(sheet->loginTextField, " ada ");
    sheet->submitButton().click();
    // The page is requested within the click, so no wait is needed before the address is looked
    // at.
    ASSERT_TRUE(opened);
    ASSERT_TRUE(sheet->flow());
    // The login name was typed with blanks around it and is trimmed before it goes into the page's
    // address.
    EXPECT_EQ(QUrlQuery(*opened).queryItemValue("login"), "ada");
    EXPECT_TRUE(sheet->cancelButton->isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), "Signing in\u2026");

    // Plays the browser's return: the flow's own redirect address with a code and the state the
    // flow made. The state ties the return to this sign-in, so it has to be taken from the flow
    // and cannot be made up.
    QUrl back = sheet->flow()->redirectUrl();
    back.setQuery(QStringLiteral("code=abc&state=") + sheet->flow()->oAuthState());
    QNetworkAccessManager browser;
    // The redirect leads back to this machine, so a proxy set up on the system must not get in
    // between.
    browser.setProxy(QNetworkProxy::NoProxy);
    // The answers are held back one at a time: while the code is exchanged the sheet still waits for the
    // browser's side, and Cancel may stop it; once the user is asked for, Cancel is out of use like every
    // other control, until the answer comes.
    service.hold();
    std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(back)));
    // The first request is the exchange of the code. It has arrived, but its answer is held, so
    // the sheet can be examined in that state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 1; }, 15000));
    EXPECT_TRUE(sheet->cancelButton->isEnabled());
    // Lets the held answer go and holds again straight away, so that the answer to the request for
    // the user is kept back in turn.
    service.release();
    service.hold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 2; }, 15000));
    EXPECT_FALSE(sheet->cancelButton->isEnabled());
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), "Signing in\u2026");
    // A click on a disabled button does nothing in Qt, so the sheet stays open with its request
    // still under way.
    sheet->cancelButton->click();
    EXPECT_FALSE(endedWith);
    service.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return endedWith.has_value(); }, 15000));
    EXPECT_TRUE(endedWith->isSuccess());
    // Still two requests at the end: one for the token and one for the user, in that order, the
    // second already carrying the new token.
    ASSERT_EQ(service.requests().size(), 2u);
    EXPECT_EQ(service.requests()[0].path, "/login/oauth/access_token");
    EXPECT_EQ(service.requests()[1].path, "/user");
    EXPECT_EQ(service.requests()[1].header("Authorization"), "token gho_browser");
    ASSERT_TRUE(sheet->account);
    EXPECT_EQ(sheet->account->authenticationType(), RestServiceAuthenticationType::oAuth);
    EXPECT_EQ(sheet->account->token(), "gho_browser");
    // Removes the account together with the token that the sign-in put into the keychain.
    accounts.logOut(sheet->account);
}

TEST_F(ServiceLoginTest, CancelWhileTheBrowserIsOutReturnsToTheSheet) {
    const OAuthClients clients;
    const auto sheet = std::make_shared<BitbucketLoginController>(nullptr);
    // Reports the page as opened, but nothing ever comes back, which keeps the flow waiting until
    // it is cancelled.
    sheet->openBrowser = [](const QUrl&) { return true; };
    ASSERT_TRUE(present(sheet));
    sheet->submitButton().click();
    ASSERT_TRUE(sheet->flow());
    // While the flow runs, Cancel ends only the flow: the sheet stays, idle and ready to be
    // submitted again. Only the cancel further down, with no flow left, closes it and delivers a
    // result.
    sheet->cancelButton->click();
    EXPECT_FALSE(sheet->flow());
    EXPECT_FALSE(sheet->longOperationInProgress);
    EXPECT_FALSE(sheet->statusLabel->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::shown);
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    EXPECT_FALSE(endedWith);
    sheet->cancel();
    EXPECT_TRUE(endedWith);
}

// A sheet opened to renew an account starts from that account; the GitLab Server one starts empty.
TEST_F(ServiceLoginTest, SheetsOpenedForAnAccountStartFromIt) {
    // A client is needed so that the choice between browser and token comes from the account, not
    // from a missing client.
    const OAuthClients clients;
    // Builds an account without saving a credential, as the sheets are only opened and cancelled
    // here and no sign-in takes place.
    const auto account = [](RemoteType type, const QString& server,
                            RestServiceAuthenticationType authentication, std::optional<QString> email) {
        Account::Fields fields;
        fields.serviceType = type;
        fields.serverUrl = QUrl(server);
        fields.username = "ada";
        fields.authenticationType = authentication;
        fields.email = std::move(email);
        return AccountsFile::makeAccount(fields);
    };
    using Auth = RestServiceAuthenticationType;
    struct Row {
        RemoteType type;
        QString server;
        QString shown;
    };
    // shown is the address expected in the field. It equals the account's server except for GitLab
    // Server, whose sheet leaves the field for the user to fill in.
    for (const Row& row :
         {Row{RemoteType::gitHubEnterprise, "https://ghe.example.com", "https://ghe.example.com"},
          Row{RemoteType::gitLab, "https://gitlab.com", "https://gitlab.com"},
          Row{RemoteType::gitLabServer, "https://gl.example.com", ""},
          Row{RemoteType::gitea, "https://tea.example.com", "https://tea.example.com"},
          Row{RemoteType::bitbucketServer, "https://bbs.example.com", "https://bbs.example.com"}}) {
        // loginSheet returns a common base type. The cast gives null if the type led to some other
        // sheet, which the assertion reports with the server's address.
        const auto sheet = std::dynamic_pointer_cast<ServerLoginController>(
            loginSheet(row.type, account(row.type, row.server, Auth::accessToken, std::nullopt)));
        ASSERT_TRUE(sheet) << row.server.toStdString();
        ASSERT_TRUE(present(sheet));
        EXPECT_EQ(sheet->serverUrlTextField->text(), row.shown) << row.server.toStdString();
        // The token is not carried over from the account: renewing means entering a new one.
        EXPECT_TRUE(sheet->accessTokenTextField->text().isEmpty());
        sheet->cancel();
    }
    // Without an account the sheet is for a new sign-in, and GitLab's then starts from the cloud
    // address.
    const auto newGitLab =
        std::dynamic_pointer_cast<ServerLoginController>(loginSheet(RemoteType::gitLab, nullptr));
    ASSERT_TRUE(present(newGitLab));
    EXPECT_EQ(newGitLab->serverUrlTextField->text(), HostingEndpoints::cloudGitLab().toString());
    newGitLab->cancel();
    // There is no sign-in sheet for this service, so callers have to be ready for a null result.
    EXPECT_FALSE(loginSheet(RemoteType::azure, nullptr));

    const auto gitHub = std::dynamic_pointer_cast<GitHubLoginController>(loginSheet(
        RemoteType::gitHub, account(RemoteType::gitHub, "https://github.com", Auth::accessToken, {})));
    ASSERT_TRUE(present(gitHub));
    // The account signed in with a token, so the sheet opens on that way although the browser
    // sign-in is available and would otherwise come first.
    EXPECT_TRUE(gitHub->tokenModeSelected());
    EXPECT_EQ(gitHub->loginTextField->text(), "ada");
    gitHub->cancel();
    const auto bitbucket = std::dynamic_pointer_cast<BitbucketLoginController>(
        loginSheet(RemoteType::bitbucket,
                   account(RemoteType::bitbucket, "https://bitbucket.org", Auth::accessToken, "a@b.c")));
    ASSERT_TRUE(present(bitbucket));
    EXPECT_TRUE(bitbucket->tokenModeSelected());
    // The e-mail address is filled in from the account, since the token sign-in of Bitbucket needs
    // it beside the token.
    EXPECT_EQ(bitbucket->emailTextField->text(), "a@b.c");
    bitbucket->cancel();
    const auto oauth = std::dynamic_pointer_cast<BitbucketLoginController>(
        loginSheet(RemoteType::bitbucket,
                   account(RemoteType::bitbucket, "https://bitbucket.org", Auth::oAuth, std::nullopt)));
    ASSERT_TRUE(present(oauth));
    // The counterpart: an account from the browser sign-in opens on the browser way again, and
    // with no e-mail address stored the field stays empty.
    EXPECT_FALSE(oauth->tokenModeSelected());
    EXPECT_TRUE(oauth->emailTextField->text().isEmpty());
    oauth->cancel();
}
