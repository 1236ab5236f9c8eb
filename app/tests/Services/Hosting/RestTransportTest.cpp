// One REST call on the wire, against fake servers on 127.0.0.1.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FakeHttpServer.h"
#include "Services/Hosting/RestTransport.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

// Each row sends the same two parameters and says where they must turn up. The base URL brings a
// trailing slash and a query of its own: "/base/" and "/user/repos" join with a single slash, and
// fixed=1 stays in the query whatever the method.
TEST(RestTransportTest, ParametersGoInTheQueryOrTheBodyByMethod) {
    FakeHttpServer server;
    server.respond([](const HttpRequest&) { return HttpResponse::json("{}"); });
    const RestServiceConnection connection(server.url("/base/?fixed=1"), nullptr);
    struct Row {
        HTTPMethod method;
        bool withData;
        QString rawQuery;
        QByteArray body;
        QString contentType;
    };
    // GET and DELETE append the parameters to the query, while POST sends them as a form body. The
    // space in "a b" becomes %20 in both places, not a plus sign. In the PUT row the JSON data is
    // the whole body, and code and state are not sent at all.
    const std::vector<Row> rows{
        {HTTPMethod::GET, false, "fixed=1&code=a%20b&state=x", {}, {}},
        {HTTPMethod::DELETE, false, "fixed=1&code=a%20b&state=x", {}, {}},
        {HTTPMethod::POST, false, "fixed=1", "code=a%20b&state=x",
         "application/x-www-form-urlencoded; charset=utf-8"},
        {HTTPMethod::PUT, true, "fixed=1", R"({"k":"v"})", "application/json; charset=utf-8"},
    };
    for (const Row& row : rows) {
        // Drops the previous row's request, so that the count of one and index 0 refer to this
        // row.
        server.clear();
        ApiRequest request(row.method, "/user/repos");
        request.parameters = {{"code", "a b"}, {"state", "x"}};
        if (row.withData)
            request.data = nlohmann::json{{"k", "v"}};
        ASSERT_TRUE(RestTransport::jsonRequest(connection, request).has_value())
            << httpMethodText(row.method).toStdString();
        ASSERT_EQ(server.requests().size(), 1u);
        const HttpRequest& sent = server.requests()[0];
        EXPECT_EQ(sent.method, httpMethodText(row.method));
        EXPECT_EQ(sent.path, "/base/user/repos");
        EXPECT_EQ(sent.rawQuery, row.rawQuery);
        EXPECT_EQ(sent.body, row.body);
        EXPECT_EQ(sent.header("Content-Type"), row.contentType);
        EXPECT_FALSE(sent.hasHeader("Cookie"));
    }
    EXPECT_EQ(httpMethodFromText("PATCH"), std::nullopt);
    EXPECT_EQ(httpMethodFromText("DELETE"), HTTPMethod::DELETE);
}

// No responder is set, and the fake server then answers 404. The request goes out with page=2, but
// the error text and both log lines give the address without it.
TEST(RestTransportTest, NotFoundNamesTheUrlWithoutItsQueryAndTheLogHasTheCall) {
    FakeHttpServer server;
    tarn::test::LogCapture log;
    ApiRequest request(HTTPMethod::GET, "/missing");
    request.parameters = {{"page", "2"}};
    const auto answer = RestTransport::jsonRequest(RestServiceConnection(server.url(), nullptr), request);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().description(), "Not Found (404): " + server.url("/missing").toString());
    // The search text begins at "ms:" because the time before it differs from run to run.
    EXPECT_EQ(
        log.linesContaining("ms: GET " + server.url("/missing").toString().toStdString() + " (404)").size(),
        1u);
    EXPECT_EQ(
        log.linesContaining("Http error: " + server.url("/missing").toString().toStdString() + " 404").size(),
        1u);
}

// The status is 200, so the error comes from the content alone: an answer that does not parse is
// reported as a JSON error and logged once.
TEST(RestTransportTest, PlainTextIsNoJson) {
    FakeHttpServer server;
    server.respond([](const HttpRequest&) {
        return HttpResponse{200, {{"Content-Type", "text/plain"}}, "hello"};
    });
    tarn::test::LogCapture log;
    const auto answer = RestTransport::jsonRequest(RestServiceConnection(server.url(), nullptr),
                                                   ApiRequest(HTTPMethod::GET, "/"));
    EXPECT_EQ(answer.error().kind(), RestServiceError::Kind::jsonParseError);
    EXPECT_EQ(log.linesContaining("Cannot parse json in the server response content").size(), 1u);
}

// Two servers on one host differ in their port, which makes them different origins. A redirect
// within the first keeps the Authorization header, and one to the second is followed without it.
TEST(RestTransportTest, RedirectsCarryTheCredentialOnlyToTheSameOrigin) {
    // Declared before the server whose responder refers to it, so that it is destroyed after that
    // one.
    FakeHttpServer elsewhere;
    elsewhere.respond([](const HttpRequest&) { return HttpResponse::json("{}"); });
    FakeHttpServer server;
    server.respond([&](const HttpRequest& request) {
        // A Location without a host is resolved against the address of the request, so /moved is
        // asked of the same server.
        if (request.path == "/here")
            return HttpResponse{302, {{"Location", "/moved"}}, {}};
        if (request.path == "/away")
            return HttpResponse{307, {{"Location", elsewhere.url("/landed").toString().toUtf8()}}, {}};
        return HttpResponse::json("{}");
    });
    const RestServiceConnection connection(
        server.url(), std::make_shared<PrivateAccessTokenAuthentication>(QUrl("https://h"), "u", "tok"));
    ASSERT_TRUE(RestTransport::jsonRequest(connection, ApiRequest(HTTPMethod::GET, "/here")).has_value());
    ASSERT_EQ(server.requests().size(), 2u);
    // Index 0 is the request for /here itself and index 1 the one that followed the redirect.
    EXPECT_EQ(server.requests()[1].path, "/moved");
    EXPECT_EQ(server.requests()[1].header("Authorization"), "Bearer tok");

    ASSERT_TRUE(RestTransport::jsonRequest(connection, ApiRequest(HTTPMethod::GET, "/away")).has_value());
    // The second server must have been reached; otherwise the missing header below would prove
    // nothing.
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests()[0].path, "/landed");
    EXPECT_FALSE(elsewhere.requests()[0].hasHeader("Authorization"));
}

} // namespace
