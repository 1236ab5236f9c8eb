// The five hosting-service clients against a fake server on 127.0.0.1: what each operation sends (method,
// path, query, body, user agent, credential header), how answers and error bodies are read, and paging.

#include <ctime>
#include <functional>
#include <variant>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FakeHttpServer.h"
#include "Platform/BundleResources.h"
#include "Services/Hosting/BitbucketServerService.h"
#include "Services/Hosting/BitbucketService.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/GitLabService.h"
#include "Services/Hosting/GiteaService.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;
using Query = std::map<QString, QString>;

// One call on a client and the request it must send. The credential's header is named per row
// because GitLab's token does not travel in Authorization.
struct SentRow {
    const char* name;
    std::function<void()> operation;
    QString method;
    QString path;
    Query query;
    QByteArray body;
    QString authorizationHeader;
    QString authorizationValue;
};

// Runs the rows in order against one server and compares the first request that each operation
// sends. Further requests of the same operation are skipped, so an operation that asks twice can
// still stand in the table.
void expectSent(const FakeHttpServer& server, const std::vector<SentRow>& rows,
                const FakeHttpServer* fresh = nullptr) {
    (void)fresh;
    // Counts from the server's first recorded request, so a server that has already been used must
    // be cleared before it is handed in.
    size_t seen = 0;
    for (const SentRow& row : rows) {
        row.operation();
        // Must be fatal: without a new request the index below would lie past the end of the list.
        ASSERT_GT(server.requests().size(), seen) << row.name;
        const HttpRequest& sent = server.requests()[seen];
        // Moves past whatever the operation sent, so the next row starts at its own first request.
        seen = server.requests().size();
        EXPECT_EQ(sent.method, row.method) << row.name;
        EXPECT_EQ(sent.path, row.path) << row.name;
        // The whole query is compared as a map: the order of the parameters does not matter, but
        // an extra one fails the row just as a missing one does.
        EXPECT_EQ(sent.queryMap(), row.query) << row.name;
        EXPECT_EQ(sent.body, row.body) << row.name;
        EXPECT_EQ(sent.header("User-Agent"), bundleApplicationInfo()) << row.name;
        EXPECT_EQ(sent.header("Accept"), "application/json; charset=utf-8") << row.name;
        EXPECT_EQ(sent.header(row.authorizationHeader), row.authorizationValue) << row.name;
    }
}

// A null credential is allowed and gives requests without a credential header, which the tests
// about reading answers use.
std::shared_ptr<RestServiceConnection> connectionTo(const QUrl& url,
                                                    std::shared_ptr<RestServiceAuthentication> credential) {
    return std::make_shared<RestServiceConnection>(url, std::move(credential));
}

// A repository in the form that the GitHub and Gitea readers accept. The name goes in as it is, in
// three places, so it must not hold characters that JSON would need escaped.
QByteArray repositoryJson(const QString& name) {
    return QStringLiteral(R"({"name":"%1","ssh_url":"git@h:o/%1.git","clone_url":"https://h/o/%1.git",)"
                          R"("owner":{"login":"o","avatar_url":"https://h/a.png"}})")
        .arg(name)
        .toUtf8();
}

// Joins count elements into a JSON list, with the comma in front of each but the first. A count of
// zero gives "[]", the empty page.
QByteArray listOf(int count, const std::function<QByteArray(int)>& element) {
    QByteArray list = "[";
    for (int index = 0; index < count; ++index)
        list += (index ? "," : "") + element(index);
    return list + "]";
}

// Reads pages until the pager has no more, one fails or limit pages have been read, and returns
// the number of elements. The limit keeps a pager that does not end from hanging the test. As a
// failure just ends the count, callers compare the total or the requests as well.
template <typename T> size_t drain(Paged<T>& pager, int limit = 50) {
    size_t total = 0;
    while (pager.hasNext() && limit-- > 0) {
        auto page = pager.next();
        if (!page)
            break;
        total += page->size();
    }
    return total;
}

TEST(HostingClientsTest, GitHubRequestsOnTheCloudAndOnEnterprise) {
    FakeHttpServer server;
    // The user paths of both clients end in "/user" and get an object; the other paths, the token
    // exchange among them, get an empty list.
    server.respond([](const HttpRequest& request) {
        if (request.path.endsWith("/user"))
            return HttpResponse::json(R"({"login":"dev","avatar_url":"https://h/a.png"})");
        return HttpResponse::json("[]");
    });
    // The two kinds of credential show in the header: the cloud client's OAuth token is sent after
    // the word "token", the enterprise client's access token after "Bearer".
    auto token = std::make_shared<GitHubOAuthAuthentication>(QUrl("https://github.com"), "dev", "tok-1");
    GitHubService cloud(connectionTo(server.url(), token), false);
    // The server lies below a path of its own, which must stay in front: "/sub", then "/api/v3"
    // for the enterprise flag, then the operation's path.
    GitHubService enterprise(
        connectionTo(server.url("/sub"),
                     std::make_shared<PrivateAccessTokenAuthentication>(QUrl("https://ghe"), "dev", "tok-2")),
        true);
    // Repositories and starred repositories start at page 1 with 30 to a page. The notifications'
    // first request names no page, just "all".
    const Query page1{{"page", "1"}, {"per_page", "30"}};
    expectSent(server, {
                           {"user",
                            [&] { (void)cloud.requestUser(); },
                            "GET",
                            "/user",
                            {},
                            {},
                            "Authorization",
                            "token tok-1"},
                           {"repositories",
                            [&] { (void)cloud.requestRepositories()->next(); },
                            "GET",
                            "/user/repos",
                            page1,
                            {},
                            "Authorization",
                            "token tok-1"},
                           {"starred",
                            [&] { (void)cloud.requestStarredRepositories()->next(); },
                            "GET",
                            "/user/starred",
                            page1,
                            {},
                            "Authorization",
                            "token tok-1"},
                           {"notifications",
                            [&] { (void)cloud.requestNotifications()->next(); },
                            "GET",
                            "/notifications",
                            {{"all", "true"}},
                            {},
                            "Authorization",
                            "token tok-1"},
                           {"enterprise user",
                            [&] { (void)enterprise.requestUser(); },
                            "GET",
                            "/sub/api/v3/user",
                            {},
                            {},
                            "Authorization",
                            "Bearer tok-2"},
                           {"enterprise starred",
                            [&] { (void)enterprise.requestStarredRepositories()->next(); },
                            "GET",
                            "/sub/api/v3/user/starred",
                            page1,
                            {},
                            "Authorization",
                            "Bearer tok-2"},
                           {"enterprise notifications",
                            [&] { (void)enterprise.requestNotifications()->next(); },
                            "GET",
                            "/sub/api/v3/notifications",
                            {{"all", "true"}},
                            {},
                            "Authorization",
                            "Bearer tok-2"},
                       });

    GitHubAuthenticationService exchange(connectionTo(server.url(), nullptr));
    // Drops the requests of the table, so index 0 below is the token request.
    server.clear();
    // The blank in the code shows how the form body is encoded: it has to arrive as "%20", not as
    // a plus sign. The answer is the empty list that the server gives for unknown paths.
    const auto answer = exchange.requestAccessToken("the code", "s1");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].path, "/login/oauth/access_token");
    EXPECT_EQ(server.requests()[0].header("Content-Type"),
              "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_TRUE(server.requests()[0].body.contains("code=the%20code"));
    EXPECT_TRUE(server.requests()[0].body.contains("state=s1"));
    // The exchange happens before there is a token, so its connection has no credential and the
    // request must not carry the header.
    EXPECT_FALSE(server.requests()[0].hasHeader("Authorization"));
    // A list in place of a token object.
    EXPECT_EQ(answer.error().description(), "Parse Error: The result is not a json object. Contact support");
}

TEST(HostingClientsTest, SixtyGitHubRepositoriesTakeThreeRequests) {
    FakeHttpServer server;
    server.respond([](const HttpRequest& request) {
        const int page = request.queryMap()["page"].toInt();
        // Pages 1 and 2 hold 30 repositories and page 3 none. The second page is full, so the
        // client cannot tell that it was the last and has to ask a third time: 30 + 30 + 0 = 60 in
        // three requests.
        return HttpResponse::json(listOf(page <= 2 ? 30 : 0, [&](int index) {
            return repositoryJson(QStringLiteral("r%1-%2").arg(page).arg(index));
        }));
    });
    GitHubService service(connectionTo(server.url(), nullptr), false);
    // Creating the pager sends nothing that would count here; the three requests are those of the
    // three pages.
    auto pager = service.requestRepositories();
    EXPECT_EQ(drain(*pager), 60u);
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[2].queryMap()["page"], "3");
}

TEST(HostingClientsTest, GiteaGitLabAndBitbucketServerRequests) {
    FakeHttpServer server;
    server.respond([](const HttpRequest& request) {
        if (request.path.endsWith("application-properties"))
            return HttpResponse{
                // The server names the signed-in user in a header, percent-encoded.
                // "jane%40example" stands for "jane@example", which the path of the following
                // request has as "jane_example".
                200, {{"Content-Type", "application/json"}, {"x-ausername", "jane%40example"}}, "{}"};
        if (request.path.contains("/rest/api/1.0/repos"))
            return HttpResponse::json(R"({"values":[],"isLastPage":true})");
        if (request.path.endsWith("/user") || request.path.contains("/users/"))
            return HttpResponse::json(R"({"login":"dev","avatar_url":"https://h/a.png","username":"dev"})");
        return HttpResponse::json("[]");
    });
    const auto token = [](const char* value) {
        return std::make_shared<PrivateAccessTokenAuthentication>(QUrl("https://h"), "dev", QString(value));
    };
    GiteaService gitea(connectionTo(server.url(), token("t-gitea")));
    // The two GitLab clients differ only in the last argument. The cloud one limits the project
    // list with "membership", the self-hosted one asks for it without that parameter.
    GitLabService cloud(connectionTo(server.url(), std::make_shared<GitLabPrivateAccessTokenAuthentication>(
                                                       QUrl("https://gitlab.com"), "dev", "t-gl")),
                        false);
    GitLabService selfHosted(
        connectionTo(server.url(), std::make_shared<GitLabPrivateAccessTokenAuthentication>(
                                       QUrl("https://gl"), "dev", "t-gl")),
        true);
    BitbucketServerService bitbucketServer(connectionTo(server.url(), token("t-bbs")));
    // Bitbucket Server pages by an offset that starts at 0, the others by a page number that
    // starts at 1. Its user operation sends two requests, and the table sees just the first, so
    // the second is looked up afterwards.
    expectSent(server, {
                           {"gitea user",
                            [&] { (void)gitea.requestUser(); },
                            "GET",
                            "/api/v1/user",
                            {},
                            {},
                            "Authorization",
                            "Bearer t-gitea"},
                           {"gitea repositories",
                            [&] { (void)gitea.requestRepositories()->next(); },
                            "GET",
                            "/api/v1/user/repos",
                            {{"page", "1"}, {"limit", "30"}},
                            {},
                            "Authorization",
                            "Bearer t-gitea"},
                           {"gitea starred",
                            [&] { (void)gitea.requestStarredRepositories()->next(); },
                            "GET",
                            "/api/v1/user/starred",
                            {{"page", "1"}, {"limit", "30"}},
                            {},
                            "Authorization",
                            "Bearer t-gitea"},
                           {"gitea notifications",
                            [&] { (void)gitea.requestNotifications()->next(); },
                            "GET",
                            "/api/v1/notifications",
                            {{"all", "true"}},
                            {},
                            "Authorization",
                            "Bearer t-gitea"},
                           {"gitlab user",
                            [&] { (void)cloud.requestUser(); },
                            "GET",
                            "/api/v4/user",
                            {},
                            {},
                            "Private-Token",
                            "t-gl"},
                           {"gitlab projects",
                            [&] { (void)cloud.requestRepositories()->next(); },
                            "GET",
                            "/api/v4/projects",
                            {{"membership", "true"}, {"page", "1"}, {"per_page", "30"}},
                            {},
                            "Private-Token",
                            "t-gl"},
                           {"gitlab server projects",
                            [&] { (void)selfHosted.requestRepositories()->next(); },
                            "GET",
                            "/api/v4/projects",
                            {{"page", "1"}, {"per_page", "30"}},
                            {},
                            "Private-Token",
                            "t-gl"},
                           {"gitlab starred",
                            [&] { (void)selfHosted.requestStarredRepositories()->next(); },
                            "GET",
                            "/api/v4/projects",
                            {{"starred", "true"}, {"page", "1"}, {"per_page", "30"}},
                            {},
                            "Private-Token",
                            "t-gl"},
                           {"bitbucket server properties",
                            [&] { (void)bitbucketServer.requestUser(); },
                            "GET",
                            "/rest/api/1.0/application-properties",
                            {},
                            {},
                            "Authorization",
                            "Bearer t-bbs"},
                           {"bitbucket server repositories",
                            [&] { (void)bitbucketServer.requestRepositories()->next(); },
                            "GET",
                            "/rest/api/1.0/repos",
                            {{"start", "0"}, {"limit", "30"}},
                            {},
                            "Authorization",
                            "Bearer t-bbs"},
                       });
    // The user request that follows the properties: the header's name, decoded, "@" made "_".
    const auto user =
        std::find_if(server.requests().begin(), server.requests().end(),
                     [](const HttpRequest& request) { return request.path.contains("/users/"); });
    // Fatal, since the next line dereferences the iterator.
    ASSERT_NE(user, server.requests().end());
    EXPECT_EQ(user->path, "/rest/api/1.0/users/jane_example");
}

TEST(HostingClientsTest, BitbucketRequestsAndWorkspacePaging) {
    FakeHttpServer server;
    // Makes a page of count repositories whose names are the prefix and an index, from "Big0" on.
    // Both pages of the first workspace therefore repeat the names "Big0" to "Big49".
    const auto repositories = [](const QString& prefix, int count) {
        return listOf(count, [&](int index) {
            return QStringLiteral(
                       R"({"name":"%1%2","owner":{"display_name":"w","links":{"avatar":{"href":"https://h/a"}}},)"
                       R"("links":{"clone":[{"name":"https","href":"https://h/r.git"},{"name":"ssh","href":"ssh://h/r.git"}]}})")
                .arg(prefix)
                .arg(index)
                .toUtf8();
        });
    };
    // Two workspaces: "big" claims 150 repositories and hands out 100 and then 50, "small" hands
    // out its 40 at once. Paths not named here get the token answer, which the renewal at the end
    // of the test relies on.
    server.respond([&](const HttpRequest& request) {
        if (request.path == "/2.0/user/workspaces")
            return HttpResponse::json(
                R"({"values":[{"workspace":{"uuid":"1","slug":"big","type":"workspace"}},)"
                R"({"workspace":{"uuid":"2","slug":"small","type":"workspace"}}]})");
        const int page = request.queryMap()["page"].toInt();
        if (request.path == "/2.0/repositories/big")
            return HttpResponse::json(R"({"size":150,"values":)" + repositories("Big", page == 1 ? 100 : 50) +
                                      "}");
        if (request.path == "/2.0/repositories/small")
            return HttpResponse::json(R"({"size":40,"values":)" + repositories("alpha", 40) + "}");
        if (request.path == "/2.0/user")
            return HttpResponse::json(R"({"username":"dev","links":{"avatar":{"href":"https://h/a"}}})");
        return HttpResponse::json(R"({"access_token":"a","refresh_token":"r","expires_in":7200})");
    });
    // Signs with the e-mail address and not with the user name, so the two are given different
    // values here.
    auto basic = std::make_shared<BitbucketBasicAuthentication>(QUrl("https://bitbucket.org"), "dev",
                                                                "dev@example.com", "app-pw");
    BitbucketService service(connectionTo(server.url(), basic));
    const QString basicValue = "Basic " + QByteArray("dev@example.com:app-pw").toBase64();
    expectSent(server, {{"user",
                         [&] { (void)service.requestUser(); },
                         "GET",
                         "/2.0/user",
                         {},
                         {},
                         "Authorization",
                         basicValue}});

    // Without this the user request of the table would be counted among the four below.
    server.clear();
    auto pager = service.requestRepositories();
    // A single call collects the repositories of both workspaces, with their pages, into one list:
    // 100 + 50 + 40 = 190. That is why the pager has nothing left afterwards.
    const auto page = pager->next();
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->size(), 190u);
    EXPECT_FALSE(pager->hasNext());
    // The workspaces, pages 1 and 2 of the first (150 / 100 + 1 pages) and page 1 of the second.
    ASSERT_EQ(server.requests().size(), 4u);
    // Index 0 is the request for the workspaces, so the first page of repositories is at index 1.
    // Here a page holds 100, not 30.
    EXPECT_EQ(server.requests()[1].queryMap(), (Query{{"page", "1"}, {"pagelen", "100"}}));
    EXPECT_EQ(server.requests()[2].queryMap()["page"], "2");
    // The second workspace needs one page, as 40 / 100 + 1 is 1 in whole numbers.
    EXPECT_EQ(server.requests()[3].path, "/2.0/repositories/small");
    // Sorted by name with case ignored.
    EXPECT_EQ((*page)[0].name, "alpha0");
    // The names are compared as text, not by number, so "Big99" comes after "Big149". By character
    // code the capital B would have put "Big" ahead of "alpha".
    EXPECT_EQ(page->back().name, "Big99");

    // The consumer's key and secret take the places of user and password. No server is given,
    // since the token is looked up nowhere.
    auto consumer = std::make_shared<BasicAuthentication>(std::nullopt, QString("key"), QString("secret"));
    BitbucketAuthenticationService tokens(connectionTo(server.url(), consumer));
    server.clear();
    const auto renewed = tokens.renewAccessToken("r-1");
    ASSERT_TRUE(renewed.has_value());
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].path, "/site/oauth2/access_token");
    // The grant type and the old refresh token go in the body, while the key and secret travel in
    // the header.
    EXPECT_EQ(server.requests()[0].body, "grant_type=refresh_token&refresh_token=r-1");
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Basic " + QByteArray("key:secret").toBase64());
    // Kept in UTC.
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(*renewed->expirationTimeUtc), 7200, 5);
    EXPECT_EQ(renewed->expirationTimeUtc->timeSpec(), Qt::UTC);
}

TEST(HostingClientsTest, BitbucketServerFollowsItsStartChain) {
    FakeHttpServer server;
    server.respond([](const HttpRequest& request) {
        const QString start = request.queryMap()["start"];
        // The tilde marks a personal project. The owner is the key without it, and the avatar's
        // address is built from that name and the server's own address.
        const QByteArray repository =
            R"({"name":"r","project":{"key":"~jdoe"},"links":{"clone":[{"name":"http","href":"https://h/r.git"},{"name":"ssh","href":"ssh://h/r.git"}]}})";
        // Each answer names the start of the next page. The second gives 77, where adding the page
        // size would give 30 + 30 = 60, so a client that computes the start itself would ask for
        // the wrong one.
        if (start == "0")
            return HttpResponse::json(R"({"values":[)" + repository +
                                      R"(],"isLastPage":false,"nextPageStart":30})");
        if (start == "30")
            return HttpResponse::json(R"({"values":[)" + repository +
                                      R"(],"isLastPage":false,"nextPageStart":77})");
        return HttpResponse::json(R"({"values":[],"isLastPage":true})");
    });
    // The base path must turn up again in the avatar's address below.
    BitbucketServerService service(connectionTo(server.url("/bb"), nullptr));
    auto pager = service.requestRepositories();
    const auto first = pager->next();
    ASSERT_TRUE(first.has_value());
    // One repository is far below the 30 asked for, yet the list goes on: here the server's
    // "isLastPage" decides, not the length of the page.
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ((*first)[0].owner, "jdoe");
    EXPECT_EQ((*first)[0].ownerAvatarUrl, server.url("/bb/users/jdoe/avatar.png"));
    // What is left after the first page: one repository at start 30 and none at 77.
    EXPECT_EQ(drain(*pager), 1u);
    std::vector<QString> starts;
    for (const HttpRequest& request : server.requests())
        starts.push_back(request.queryMap()["start"]);
    EXPECT_EQ(starts, (std::vector<QString>{"0", "30", "77"}));
    EXPECT_FALSE(pager->hasNext());
    // Asking beyond the end is an error of the pager itself; the count of three requests that
    // follows shows that nothing more was sent.
    EXPECT_EQ(pager->next().error().description(), "Paginator has no items");
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(HostingClientsTest, ErrorTextsForStatusesAndBodies) {
    FakeHttpServer server;
    // Captured by reference, so the server answers with whatever this holds when the request
    // arrives.
    HttpResponse next;
    server.respond([&](const HttpRequest&) { return next; });
    // The five clients share one connection without a credential. Differences between the rows
    // come from the answer and from the client that reads it.
    const auto connection = connectionTo(server.url(), nullptr);
    GitHubService gitHub(connection, false);
    GitLabService gitLab(connection, false);
    GiteaService gitea(connection);
    BitbucketService bitbucket(connection);
    BitbucketServerService bitbucketServer(connection);
    struct Row {
        const char* name;
        // The common base type lets one loop ask any of the clients for its user.
        GitRestService* service;
        HttpResponse response;
        QString text;
    };
    // A body that is not declared as JSON leaves the bare status, and one that is declared so but
    // does not parse has a text of its own. A 404 names the address asked for. GitLab's reader
    // takes the missing scope first, then the description, then the error code; a "message" that
    // is an object falls through to the raw text. The user header is found as "X-AUSERNAME" or
    // "x-ausername", not in mixed case, and "a%zz" is no valid percent encoding.
    const std::vector<Row> rows{
        {"GitHub message", &gitHub, HttpResponse::json(R"({"message":"Bad credentials"})", 401),
         "GitHub error: Bad credentials"},
        {"no JSON", &gitHub, {401, {}, "no"}, "HTTP Error 401"},
        {"HTML 502", &gitHub, {502, {{"Content-Type", "text/html"}}, "<html>"}, "HTTP Error 502"},
        {"broken JSON body",
         &gitHub,
         {500, {{"Content-Type", "application/json"}}, "{"},
         "Cannot parse JSON in server response"},
        {"404", &gitHub, HttpResponse::json("{}", 404), "Not Found (404): " + server.url("/user").toString()},
        {"unknown JSON", &gitHub, HttpResponse::json(R"({"other":1})", 400), "Error: raw json error"},
        {"user is a list", &gitHub, HttpResponse::json("[]"),
         "Parse Error: The result is not a json object. Contact support"},
        {"user without login", &gitHub, HttpResponse::json(R"({"avatar_url":"https://h/a"})"),
         "Parse Error: User json. Contact support"},
        {"empty 200", &gitHub, {200, {}, ""}, "Cannot parse JSON in server response"},
        {"GitLab message", &gitLab, HttpResponse::json(R"({"message":"401 Unauthorized"})", 401),
         "GitLab error: 401 Unauthorized"},
        {"GitLab scope", &gitLab,
         HttpResponse::json(R"({"error":"insufficient_scope","scope":"api read_user"})", 403),
         "Required privileges: api read_user"},
        {"GitLab scope without scopes", &gitLab, HttpResponse::json(R"({"error":"insufficient_scope"})", 403),
         "Required privileges: "},
        {"GitLab description", &gitLab,
         HttpResponse::json(R"({"error":"invalid_token","error_description":"Token expired"})", 400),
         "Token expired"},
        {"GitLab error alone", &gitLab, HttpResponse::json(R"({"error":"invalid_token"})", 400),
         "invalid_token"},
        {"GitLab field messages", &gitLab, HttpResponse::json(R"({"message":{"name":["taken"]}})", 400),
         "Error: raw json error"},
        {"Gitea", &gitea, HttpResponse::json(R"({"message":"token is required"})", 401),
         "Gittea error: token is required"},
        {"Bitbucket scopes", &bitbucket,
         HttpResponse::json(
             R"({"error":{"message":"Your credentials lack one or more required privilege scopes."}})", 403),
         "Access to Bitbucket repositories requires 'read:workspace:bitbucket' scope"},
        {"Bitbucket", &bitbucket, HttpResponse::json(R"({"error":{"message":"Nope"}})", 401),
         "Bitbucket error: Nope"},
        {"Bitbucket Server", &bitbucketServer, HttpResponse::json(R"({"error":{"message":"Denied"}})", 401),
         "Bitbucket error: Denied"},
        {"no user header", &bitbucketServer, HttpResponse::json("{}"), "Error: Token is not valid"},
        {"bad user header",
         &bitbucketServer,
         {200, {{"Content-Type", "application/json"}, {"X-AUSERNAME", "a%zz"}}, "{}"},
         "Error: Cannot decode username"},
        {"header in another case",
         &bitbucketServer,
         {200, {{"Content-Type", "application/json"}, {"X-AUserName", "a"}}, "{}"},
         "Error: Token is not valid"},
    };
    for (const Row& row : rows) {
        // Has to be set before the request, which is answered from it.
        next = row.response;
        const RestResult<User> user = row.service->requestUser();
        // Fatal, because reading the error of a result that holds a value is undefined.
        ASSERT_FALSE(user.has_value()) << row.name;
        EXPECT_EQ(user.error().description(), row.text) << row.name;
    }
    // No server at all.
    GitHubService nowhere(connectionTo(QUrl("http://127.0.0.1:1"), nullptr), false);
    // Nothing is expected to listen on port 1, so there is no status and no body, and the text has
    // to come from the failed connection.
    EXPECT_EQ(nowhere.requestUser().error().description(), "Could not connect to server");
}

TEST(HostingClientsTest, ReadersDropWhatTheyCannotRead) {
    FakeHttpServer server;
    // The body of the next answer. Both clients read from the same server, so it is set anew
    // before each request.
    QByteArray next;
    server.respond([&](const HttpRequest&) { return HttpResponse::json(next); });
    GitHubService gitHub(connectionTo(server.url(), nullptr), false);
    GiteaService gitea(connectionTo(server.url(), nullptr));

    // Three entries, two survive: the one without an SSH address is dropped, while an avatar that
    // is no address costs just the avatar.
    next =
        "[" + repositoryJson("kept") +
        R"(,{"name":"no-ssh","clone_url":"https://h/x","owner":{"login":"o","avatar_url":"x"}},)" +
        R"({"name":"bad-avatar","ssh_url":"git@h:o/b.git","clone_url":"https://h/o/b.git","owner":{"login":"o","avatar_url":"not a url"}}])";
    const auto page = gitHub.requestRepositories()->next();
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->size(), 2u);
    EXPECT_EQ((*page)[1].name, "bad-avatar");
    EXPECT_FALSE((*page)[1].ownerAvatarUrl.has_value());

    // Gitea is stricter: the null makes the whole page fail, though the first element is readable.
    next = "[" + repositoryJson("a") + ",null]";
    EXPECT_EQ(gitea.requestRepositories()->next().error().description(),
              "Parse Error: The result is not a json array. Contact support");

    // Starts here, so the count below covers the notifications alone.
    tarn::test::LogCapture log;
    // Two notifications that differ in their type. The commit is read; the release is dropped and
    // leaves one line in the log.
    next =
        R"([{"id":"1","unread":true,"updated_at":"2024-03-01T10:20:30Z","subject":{"title":"Fix","type":"Commit",)"
        R"("url":"https://api.github.com/repos/o/r/commits/abc123"},"repository":{"full_name":"o/r","owner":{"avatar_url":"https://h/a"}}},)"
        R"({"id":"2","unread":true,"updated_at":"2024-03-01T10:20:30Z","subject":{"title":"R","type":"Release",)"
        R"("url":"https://api.github.com/repos/o/r/releases/1"},"repository":{"full_name":"o/r","owner":{"avatar_url":"https://h/a"}}}])";
    const auto notifications = gitHub.requestNotifications()->next();
    ASSERT_TRUE(notifications.has_value());
    ASSERT_EQ(notifications->size(), 1u);
    // The address for the browser is derived from the API's: the host loses "api.", the path loses
    // "repos", and "commits" becomes "commit". The last part, "abc123", is also the target's id.
    EXPECT_EQ((*notifications)[0].targetUrl, QUrl("https://github.com/o/r/commit/abc123"));
    EXPECT_EQ((*notifications)[0].targetId, "abc123");
    EXPECT_EQ((*notifications)[0].date, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(log.linesContaining("Cannot parse RemoteServiceNotification").size(), 1u);
    {
        // A time in the hour that a local clock skips in spring (02:30 on the last Sunday of March here).
        const QByteArray zone = qgetenv("TZ");
        // One hour ahead of UTC, with summer time from the last Sunday of March to the last Sunday
        // of October. On 29 March 2026 the clock goes from 02:00 to 03:00, so 02:30 does not exist
        // locally. The call to tzset makes the C library take up the change.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
        next =
            R"([{"id":"3","unread":true,"updated_at":"2026-03-29T02:30:00Z","subject":{"title":"Fix","type":)"
            R"("Commit","url":"https://api.github.com/repos/o/r/commits/abc123"},"repository":{"full_name":)"
            R"("o/r","owner":{"avatar_url":"https://h/a"}}}])";
        // The answer is only kept here and checked after the zone is back: a fatal check leaves
        // the test at once and would leave the changed zone to the tests that follow.
        const auto springNight = gitHub.requestNotifications()->next();
        // A variable that was unset is removed again, which is not the same as setting it to an
        // empty text.
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        ::tzset();
        ASSERT_TRUE(springNight.has_value());
        ASSERT_EQ(springNight->size(), 1u);
        // A reader that took the time for local on its way to UTC could not keep 02:30.
        EXPECT_EQ((*springNight)[0].date, QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC));
    }

    // Gitea's form differs: the id is a number and comes out as the text "12", and the type is
    // "Pull". The address loses "/api/v1/repos" but keeps "pulls".
    next =
        R"([{"id":12,"unread":true,"updated_at":"2024-03-01T10:20:30+01:00","subject":{"title":"PR","type":"Pull",)"
        R"("url":"https://gitea.example/api/v1/repos/o/r/pulls/12"},"repository":{"full_name":"o/r","owner":{"avatar_url":"https://h/a"}}}])";
    const auto giteaNotifications = gitea.requestNotifications()->next();
    ASSERT_TRUE(giteaNotifications.has_value());
    ASSERT_EQ(giteaNotifications->size(), 1u);
    EXPECT_EQ((*giteaNotifications)[0].id, "12");
    EXPECT_EQ((*giteaNotifications)[0].targetType, GitServiceNotificationTargetType::pullRequest);
    EXPECT_EQ((*giteaNotifications)[0].targetUrl, QUrl("https://gitea.example/o/r/pulls/12"));
}

// Values in a list answer that are no objects (null, a number, a text, a list): GitHub and GitLab drop them
// like any element they cannot read and keep the rest of the page; Gitea reads no page that holds one.
TEST(HostingClientsTest, OnlyGiteaFailsAPageForAnElementThatIsNoObject) {
    FakeHttpServer server;
    QByteArray next;
    server.respond([&](const HttpRequest&) { return HttpResponse::json(next); });
    GitHubService gitHub(connectionTo(server.url(), nullptr), false);
    GitLabService gitLab(connectionTo(server.url(), nullptr), false);
    GiteaService gitea(connectionTo(server.url(), nullptr));
    // One readable element for each form of list. Its fields must satisfy the reader, or the page
    // with just this element would not count as one.
    const QByteArray project =
        R"({"name":"p","ssh_url_to_repo":"git@h:o/p.git","http_url_to_repo":"https://h/o/p.git","namespace":{"name":"o"}})";
    const QByteArray gitHubNotification =
        R"({"id":"1","unread":true,"updated_at":"2024-03-01T10:20:30Z","subject":{"title":"Fix","type":"Commit",)"
        R"("url":"https://api.github.com/repos/o/r/commits/abc123"},"repository":{"full_name":"o/r","owner":{"avatar_url":"https://h/a"}}})";
    const QByteArray giteaNotification =
        R"({"id":12,"unread":true,"updated_at":"2024-03-01T10:20:30+01:00","subject":{"title":"PR","type":"Pull",)"
        R"("url":"https://gitea.example/api/v1/repos/o/r/pulls/12"},"repository":{"full_name":"o/r","owner":{"avatar_url":"https://h/a"}}})";
    // The number of elements of the first page read, or the failure's text.
    using FirstPage = std::variant<size_t, QString>;
    // Wraps a client's list call into one that reads the first page and reduces it to a count or
    // an error text. The inner function keeps its own copy of list, since the parameter is gone by
    // the time the row runs.
    const auto repositories = [](const std::function<std::unique_ptr<Paged<GitServiceRepository>>()>& list) {
        return [list]() -> FirstPage {
            const auto page = list()->next();
            if (!page)
                return page.error().description();
            return page->size();
        };
    };
    // Does the same for notifications. The captured reference leads to the client itself, which
    // outlives the rows, so it stays valid after this function has returned.
    const auto notifications = [](NotificationGitServiceProtocol& service) {
        return [&service]() -> FirstPage {
            const auto page = service.requestNotifications()->next();
            if (!page)
                return page.error().description();
            return page->size();
        };
    };
    // The text speaks of the array although the answer is one: an element that is no object makes
    // Gitea refuse the list as a whole.
    const QString failure = QStringLiteral("Parse Error: The result is not a json array. Contact support");
    const struct {
        const char* name;
        QByteArray element;
        std::function<FirstPage()> firstPage;
        // True where one stray value fails the page, false where it is merely dropped.
        bool strict;
    } rows[] = {
        {"GitHub repositories", repositoryJson("a"),
         repositories([&] { return gitHub.requestRepositories(); }), false},
        {"GitHub starred", repositoryJson("a"),
         repositories([&] { return gitHub.requestStarredRepositories(); }), false},
        {"GitHub notifications", gitHubNotification, notifications(gitHub), false},
        {"GitLab projects", project, repositories([&] { return gitLab.requestRepositories(); }), false},
        {"GitLab starred", project, repositories([&] { return gitLab.requestStarredRepositories(); }), false},
        {"Gitea repositories", repositoryJson("a"), repositories([&] { return gitea.requestRepositories(); }),
         true},
        {"Gitea notifications", giteaNotification, notifications(gitea), true},
    };
    // Opened before the loop to count over all rows. Only GitHub's notifications add lines, one
    // for each of null, 7, "text" and the empty list; Gitea's page fails without reporting its
    // values one by one.
    tarn::test::LogCapture log;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The element alone is read first. This shows that the sample is readable, so a different
        // result in the second step is due to the stray values.
        next = "[" + row.element + "]";
        EXPECT_EQ(row.firstPage(), FirstPage(size_t(1)));
        // Four values that are no objects, one ahead of the element and three behind it, so a
        // reader that stopped at the first of them would lose the element.
        next = "[null," + row.element + R"(,7,"text",[]])";
        EXPECT_EQ(row.firstPage(), row.strict ? FirstPage(failure) : FirstPage(size_t(1)));
    }
    // The notification reader says of each value it drops that it could not read it.
    EXPECT_EQ(log.linesContaining("Cannot parse RemoteServiceNotification").size(), 4u);
}

TEST(PaginatorTest, AShortPageEndsTheListAndAFailedPageIsAskedAgain) {
    int calls = 0;
    std::vector<int> asked;
    // The page function gets a page number and a size and returns the elements together with the
    // number the server sent. Here the two numbers agree; they differ when a reader drops
    // elements.
    Paginator<int> pager([&](int page, int size) -> RestResult<RestPage<int>> {
        asked.push_back(page);
        // Counts calls, not pages: the second call fails and the third succeeds, though both ask
        // for page 2.
        if (++calls == 2)
            return std::unexpected(RestServiceError::httpError(503));
        // Page 1 is full with 30 elements, the page after it is one short with 29, and that ends
        // the list.
        const size_t sent = size_t(page == 1 ? size : size - 1);
        return RestPage<int>{std::vector<int>(sent, 0), sent};
    });
    EXPECT_EQ(pager.next()->size(), 30u);
    EXPECT_TRUE(pager.hasNext());
    EXPECT_EQ(pager.next().error().description(), "HTTP Error 503");
    // A failure leaves the page number where it was, so the next call asks for the same page and
    // no elements are skipped.
    EXPECT_EQ(pager.page(), 2);
    EXPECT_EQ(pager.next()->size(), 29u);
    EXPECT_FALSE(pager.hasNext());
    // The number moves on after a page that was read, even when that page was the last.
    EXPECT_EQ(pager.page(), 3);
    // Page 2 was asked for twice and page 3 not at all, since the short page had already ended the
    // list.
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 2}));
}

// A full page in which the reader drops an element it cannot read is still a full page: the list goes on
// to the next page, for the repositories and starred repositories of every paging client, and for the
// notifications.
TEST(HostingClientsTest, AFullPageWithAnUnreadableElementDoesNotEndTheList) {
    // A template for QString's arg, which puts the name into all three places marked %1.
    const QByteArray gitLabProject =
        R"({"name":"%1","ssh_url_to_repo":"git@h:o/%1.git","http_url_to_repo":"https://h/o/%1.git",)"
        R"("namespace":{"name":"o"}})";
    FakeHttpServer server;
    // Page 1 is full, its first element lacks the clone addresses; page 2 holds one repository.
    const QByteArray notification =
        R"({"id":"%1","unread":true,"updated_at":"2024-03-01T10:20:30Z","subject":{"title":"Fix","type":"Commit",)"
        R"("url":"https://api.github.com/repos/o/r/commits/abc123"},"repository":{"full_name":"o/r","owner":{"avatar_url":"https://h/a"}}})";
    server.respond([&](const HttpRequest& request) {
        // Always a full page of 30 whose first element has nothing but an id, so 29 can be read.
        // The page number is ignored, as the test reads one page of notifications.
        if (request.path.endsWith("/notifications"))
            return HttpResponse::json(listOf(30, [&](int index) {
                return index == 0 ? QByteArray(R"({"id":"0"})")
                                  : QString::fromUtf8(notification).arg(index).toUtf8();
            }));
        const int page = request.queryMap()["page"].toInt();
        // GitLab names the addresses and the owner differently, so the path decides which form of
        // element is sent.
        const bool gitLab = request.path.startsWith("/api/v4/");
        const auto element = [&](int index) {
            const QString name = QStringLiteral("r%1-%2").arg(page).arg(index);
            // Has a name and an owner but no address to clone from, in none of the forms the three
            // clients read, so each of them drops it.
            if (page == 1 && index == 0)
                return QStringLiteral(R"({"name":"%1","owner":{"login":"o"}})").arg(name).toUtf8();
            return gitLab ? QString::fromUtf8(gitLabProject).arg(name).toUtf8() : repositoryJson(name);
        };
        // Thirty elements, then one, then none. The empty third page would only be asked for if
        // the short second one did not end the list.
        return HttpResponse::json(listOf(page == 1 ? 30 : page == 2 ? 1 : 0, element));
    });
    GitHubService gitHub(connectionTo(server.url(), nullptr), false);
    GiteaService gitea(connectionTo(server.url(), nullptr));
    GitLabService gitLab(connectionTo(server.url(), nullptr), false);
    // Functions rather than ready pagers, so each list is created after the server's record has
    // been cleared.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<Paged<GitServiceRepository>>()>>>
        lists = {
            {"GitHub repositories", [&] { return gitHub.requestRepositories(); }},
            {"GitHub starred", [&] { return gitHub.requestStarredRepositories(); }},
            {"Gitea repositories", [&] { return gitea.requestRepositories(); }},
            {"Gitea starred", [&] { return gitea.requestStarredRepositories(); }},
            {"GitLab repositories", [&] { return gitLab.requestRepositories(); }},
            {"GitLab starred", [&] { return gitLab.requestStarredRepositories(); }},
        };
    for (const auto& [name, list] : lists) {
        server.clear();
        const auto pager = list();
        // 29 readable ones of page 1 and the one of page 2. If the pager counted what was read
        // instead of what was sent, 29 would be less than 30 and the list would end after the
        // first page.
        EXPECT_EQ(drain(*pager), 30u) << name;
        // Page 2 ends the list: it is short.
        EXPECT_EQ(server.requests().size(), 2u) << name;
        EXPECT_FALSE(pager->hasNext()) << name;
    }
    // The notifications count the same way.
    const auto notifications = gitHub.requestNotifications();
    const auto page = notifications->next();
    ASSERT_TRUE(page.has_value());
    // One of the 30 was dropped, yet there is a next page, because the 30 that were sent decide.
    EXPECT_EQ(page->size(), 29u);
    EXPECT_TRUE(notifications->hasNext());
}

TEST(RestServiceErrorTest, TextsOfTheCasesWithoutAnAnswer) {
    // Without a text of its own this error falls back to a fixed one; a given text replaces it
    // completely.
    EXPECT_EQ(RestServiceError::alreadyExists().description(), "Already exists");
    EXPECT_EQ(RestServiceError::alreadyExists(QString("Taken")).description(), "Taken");
    // An error made from its kind alone has no status or message to report, so a failed request
    // gets the general text, while a credential that cannot be loaded still has a specific one.
    EXPECT_EQ(RestServiceError::of(RestServiceError::Kind::request).description(), "Unknown error");
    EXPECT_EQ(RestServiceError::of(RestServiceError::Kind::authorizationLoadingError).description(),
              "Cannot read authorization from KeyChain Access");
}

} // namespace
