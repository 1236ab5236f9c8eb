/*
 * Drives the feedback sheet against an HTTP server on the loopback address and checks what is
 * sent, how the sheet takes each reply and what is kept afterwards. A test points the feedback
 * address in the fixture's own defaults at a OneReplyServer, opens the sheet through the command
 * and submits it. Request and reply travel through the Qt event loop of this one thread, so a test
 * has to wait with qWaitFor before it reads the server's request or the outcome in the sheet.
 * Texts of a cancelled sheet pass to the next one through the command's incompletedSession, while
 * the last e-mail address passes through the defaults.
 */
#include <memory>
#include <optional>
#include <string>

#include <QHostAddress>
#include <QMap>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Commands/TabControllerCommands/ShowFeedbackSheetCommand.h"
#include "Controllers/Sheets/FeedbackWindowController.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "SheetTestSupport.h"

namespace {

using namespace tarn::test;

// An HTTP service on 127.0.0.1 that answers one request with a fixed status and body and keeps what it
// was sent.
class OneReplyServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        // Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    // Port 0 lets the system pick a free port, so tests running side by side do not collide. Both
    // lambdas hold this, so the object has to stay where it was built while connections are open.
    // A failed listen is recorded with EXPECT because a constructor cannot use ASSERT, which
    // returns from the function.
    explicit OneReplyServer(QByteArray replyBody, int status = 200)
        : replyBody_(std::move(replyBody))
        , status_(status) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(*socket); });
        });
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // Stays empty until a whole request, body included, has arrived; a test can therefore use it
    // to show that nothing was sent.
    const std::optional<Request>& request() const { return request_; }

private:
    // Runs for each piece of data that arrives, since TCP may split a request anywhere. The pieces
    // are gathered in buffer_, and the method returns without effect until the header and then the
    // full body are there. Once request_ is set, later data is ignored, which keeps the reply to a
    // single one.
    void read(QTcpSocket& socket) {
        buffer_ += socket.readAll();
        const qsizetype headerEnd = buffer_.indexOf("\r\n\r\n");
        if (headerEnd < 0 || request_)
            return;
        Request request;
        // Splitting at the line feed leaves a carriage return at the end of each line but the
        // last, which the trimmed() calls below take off.
        const QList<QByteArray> lines = buffer_.left(headerEnd).split('\n');
        // "POST /feedback HTTP/1.1" gives method "POST" and path "/feedback". value() returns an
        // empty array for a missing part, so a malformed line does not fail here.
        const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const qsizetype colon = lines[index].indexOf(':');
            // A line with no colon, or with nothing before it, has no header name and is skipped.
            if (colon > 0)
                request.headers.insert(lines[index].left(colon).trimmed().toLower(),
                                       lines[index].mid(colon + 1).trimmed());
        }
        // A missing content-length converts to 0, so such a request counts as complete as soon as
        // its header ends.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // The 4 is the length of the blank-line separator. With headerEnd 120 and length 50, the
        // request is complete at 174 bytes and the body starts at 124.
        if (buffer_.size() < headerEnd + 4 + length)
            return;
        request.body = buffer_.mid(headerEnd + 4, length);
        // Set before the reply is written, so whoever has seen the reply can rely on the request
        // being there.
        request_ = request;
        // Content-Length comes from the real body, so an empty replyBody_ is still a complete HTTP
        // reply, with length 0.
        socket.write("HTTP/1.1 " + QByteArray::number(status_) +
                     " Reply\r\nContent-Type: application/json\r\n" + "Content-Length: " +
                     QByteArray::number(replyBody_.size()) + "\r\nConnection: close\r\n\r\n" + replyBody_);
        // Closes only after the pending bytes are written, so the reply is not cut short.
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray replyBody_;
    int status_;
    QByteArray buffer_;
    std::optional<Request> request_;
};

class FeedbackWindowTest : public ::testing::Test {
protected:
    FeedbackWindowTest()
        : defaults_(folder_.filePath(QStringLiteral("defaults.json")))
        , tab_(window_.addTab(QStringLiteral("repo"))) {
        window_.window.show();
    }

    // Opens the command's sheet on the tab.
    FeedbackWindowController& openSheet() {
        command_.execute(*tab_, &defaults_);
        auto* sheet = dynamic_cast<FeedbackWindowController*>(tab_->sheetPresenter().currentSheet());
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    // Replaces whatever the sheet was opened with, including texts and an address carried over
    // from an earlier sheet.
    static void fill(FeedbackWindowController& sheet, const QString& description, const QString& details,
                     const QString& email) {
        sheet.descriptionTextField->setText(description);
        sheet.detailsTextView->setPlainText(details);
        sheet.emailTextField->setText(email);
    }

    bool sheetIsUp() { return tab_->sheetPresenter().hasSheets(); }

    // The order of these members matters: defaults_ is built on a file in folder_, and tab_ comes
    // from window_. Destruction runs the other way, so the tab goes before its window and the
    // defaults before their folder.
    QTemporaryDir folder_;
    UserDefaults defaults_;
    TestWindow window_;
    std::unique_ptr<PlainTab> tab_;
    ShowFeedbackSheetCommand command_;
};

TEST_F(FeedbackWindowTest, SendsOneJsonPostAndEndsOnSuccess) {
    OneReplyServer server(R"({"success":"true"})");
    byKey(defaults_).set(Settings::feedbackServerAddress.key, server.address());
    FeedbackWindowController& sheet = openSheet();
    fill(sheet, QStringLiteral("It crashes"), QStringLiteral("When I click\nthe button"),
         QStringLiteral(" jo@example.com"));
    saveScreenshot(window_.window, QStringLiteral("FeedbackWindow"));

    sheet.submitButton().click();
    // The click only starts the sending. The server needs the event loop to answer, so the busy
    // state can be checked here without a race.
    EXPECT_TRUE(sheet.isSending());
    EXPECT_FALSE(sheet.descriptionTextField->isEnabled());
    EXPECT_FALSE(sheet.detailsTextView->isEnabled());
    EXPECT_FALSE(sheet.submitButton().isEnabled());
    EXPECT_TRUE(sheet.busyProgressIndicator->isAnimating());
    // The footer goes into the request body only; the user's text view must not show it.
    EXPECT_EQ(sheet.detailsTextView->toPlainText(), QStringLiteral("When I click\nthe button"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sheetIsUp(); }, 20000));

    const auto& request = server.request();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->path, "/feedback");
    EXPECT_EQ(request->headers.value("content-type"), "application/json;charset=UTF-8");
    // With exceptions switched off, a body that is not JSON parses to a discarded value, and
    // is_object() then fails the test with the body printed.
    const nlohmann::json body = nlohmann::json::parse(request->body.toStdString(), nullptr, false);
    ASSERT_TRUE(body.is_object()) << request->body.toStdString();
    // An exact count, so that a field added to what is sent about the user fails here.
    EXPECT_EQ(body.size(), 4u);
    EXPECT_EQ(body.value("token", ""), Settings::feedbackToken.defaultValue.toStdString());
    // The leading space shows that the address is sent as typed, not trimmed.
    EXPECT_EQ(body.value("userEmail", ""), " jo@example.com");
    EXPECT_EQ(body.value("description", ""), "Linux: It crashes");
    const QString footer = FeedbackWindowController::detailsFooter();
    EXPECT_TRUE(footer.startsWith(QStringLiteral("\n\n--\n") + AppDelegate::applicationInfo() +
                                  QStringLiteral(" on Linux ")))
        << footer.toStdString();
    EXPECT_EQ(body.value("details", ""), (QStringLiteral("When I click\nthe button") + footer).toStdString());

    // Sent: the texts are forgotten, the address is remembered.
    EXPECT_FALSE(command_.incompletedSession.has_value());
    EXPECT_EQ(byKey(defaults_).stringForKey(Settings::lastFeedbackEmail.key),
              QStringLiteral(" jo@example.com"));
    FeedbackWindowController& next = openSheet();
    EXPECT_TRUE(next.descriptionTextField->text().isEmpty());
    EXPECT_TRUE(next.detailsTextView->toPlainText().isEmpty());
    EXPECT_EQ(next.emailTextField->text(), QStringLiteral(" jo@example.com"));
}

TEST_F(FeedbackWindowTest, AnyOtherReplyKeepsTheSheetOpenWithItsTexts) {
    struct Case {
        const char* reply;
        // Empty: the reply is an HTTP reply whose body decides. "refused": no service listens.
        const char* warning;
        bool refused = false;
    };
    // Success is the string "true" under "success" and nothing else. The first three rows are
    // valid objects that miss it: a boolean true, the string "false", and the right value under
    // another key. They expect no particular log line.
    const Case cases[] = {
        {R"({"success":true})", ""},
        {R"({"success":"false"})", ""},
        {R"({"result":"true"})", ""},
        {"not json", "Parsing the reply of POST to"},
        {"[1, 2]", "Could not get JSON from responseData as dictionary"},
        {"", "Error: did not receive data"},
        {"", "Calling POST on", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.refused ? "refused" : row.reply);
        LogCapture log;
        // Also built for the refused row, where its address is not used and its request must stay
        // empty.
        OneReplyServer server(row.reply);
        QString address = server.address();
        if (row.refused) {
            // Listens just long enough to get a port number. The server is destroyed at the end of
            // this block, so the connection made to that port later is refused.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
            address = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        }
        byKey(defaults_).set(Settings::feedbackServerAddress.key, address);
        FeedbackWindowController& sheet = openSheet();
        // Every row after the first starts with the texts of the sheet cancelled before it.
        if (&row != &cases[0]) {
            EXPECT_EQ(sheet.descriptionTextField->text(), QStringLiteral("Broken"));
        }
        fill(sheet, QStringLiteral("Broken"), QStringLiteral("Details"), QStringLiteral("jo@example.com"));
        sheet.submit();
        ASSERT_TRUE(sheet.isSending());
        ASSERT_TRUE(QTest::qWaitFor([&sheet] { return !sheet.isSending(); }, 20000));

        EXPECT_TRUE(sheetIsUp());
        EXPECT_TRUE(sheet.descriptionTextField->isEnabled());
        EXPECT_TRUE(sheet.detailsTextView->isEnabled());
        EXPECT_TRUE(sheet.submitButton().isEnabled());
        EXPECT_FALSE(sheet.busyProgressIndicator->isAnimating());
        EXPECT_EQ(sheet.detailsTextView->toPlainText(), QStringLiteral("Details"));
        // The address is remembered although the sending failed; the defaults are new for this
        // test, so the first row cannot find an older value.
        EXPECT_EQ(byKey(defaults_).stringForKey(Settings::lastFeedbackEmail.key),
                  QStringLiteral("jo@example.com"));
        // Tests the first character: an empty string starts with the terminator and skips the
        // check.
        if (*row.warning) {
            EXPECT_FALSE(log.linesContaining(row.warning).empty());
        }
        if (row.refused) {
            EXPECT_FALSE(server.request().has_value());
        }

        // Cancelling hands the texts to the command, and the next row's sheet is filled from them.
        sheet.cancelButton->click();
        EXPECT_FALSE(sheetIsUp());
        ASSERT_TRUE(command_.incompletedSession.has_value());
        EXPECT_EQ(command_.incompletedSession->descr, QStringLiteral("Broken"));
        EXPECT_EQ(command_.incompletedSession->details, QStringLiteral("Details"));
        EXPECT_EQ(command_.incompletedSession->email, QStringLiteral("jo@example.com"));
    }
}

// Only emptiness counts: a single space with a line break is enough to submit. The e-mail address
// is empty in each row and so is shown to be optional.
TEST_F(FeedbackWindowTest, SubmitNeedsDescriptionAndDetails) {
    struct Case {
        const char* description;
        const char* details;
        bool enabled;
    };
    const Case cases[] = {
        {"", "", false},   {"Broken", "", false},       {"", "Details", false},
        {" ", "\n", true}, {"Broken", "Details", true},
    };
    // One sheet serves all rows, so the button has to follow the text changes and not just the
    // state at opening.
    FeedbackWindowController& sheet = openSheet();
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.description) + "|" + row.details);
        fill(sheet, QString::fromUtf8(row.description), QString::fromUtf8(row.details), QString());
        EXPECT_EQ(sheet.canSubmit(), row.enabled);
        EXPECT_EQ(sheet.submitButton().isEnabled(), row.enabled);
    }
}

TEST_F(FeedbackWindowTest, OpeningFillsTheFieldsFromTheKeptTextsOrTheLastAddress) {
    byKey(defaults_).set(Settings::lastFeedbackEmail.key, QStringLiteral("last@example.com"));
    struct Case {
        std::optional<ShowFeedbackSheetCommand::IncompleteFeedbackSession> session;
        QString description;
        QString details;
        QString email;
    };
    // An e-mail without a value falls back to the last address, but an empty one is the user's own
    // choice and stays empty, as the last row shows.
    const Case cases[] = {
        {std::nullopt, {}, {}, QStringLiteral("last@example.com")},
        {ShowFeedbackSheetCommand::IncompleteFeedbackSession{QStringLiteral("D"), std::nullopt, std::nullopt},
         QStringLiteral("D"),
         {},
         QStringLiteral("last@example.com")},
        {ShowFeedbackSheetCommand::IncompleteFeedbackSession{QStringLiteral("D"), QStringLiteral("X"),
                                                             QString()},
         QStringLiteral("D"),
         QStringLiteral("X"),
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.description.toStdString() + "|" + row.email.toStdString());
        // Has to be set before the sheet opens, and anew for each row, because cancel() below
        // overwrites it.
        command_.incompletedSession = row.session;
        FeedbackWindowController& sheet = openSheet();
        EXPECT_EQ(sheet.descriptionTextField->text(), row.description);
        EXPECT_EQ(sheet.detailsTextView->toPlainText(), row.details);
        EXPECT_EQ(sheet.emailTextField->text(), row.email);
        sheet.cancel();
    }
    // A sheet cancelled untouched keeps its (empty) texts, not nothing.
    command_.incompletedSession.reset();
    // With the last address still stored, the untouched sheet would open with it and the e-mail
    // would not be empty.
    byKey(defaults_).removeObjectForKey(Settings::lastFeedbackEmail.key);
    openSheet().cancel();
    ASSERT_TRUE(command_.incompletedSession.has_value());
    EXPECT_EQ(command_.incompletedSession->descr, QString());
    EXPECT_EQ(command_.incompletedSession->details, QString());
    EXPECT_EQ(command_.incompletedSession->email, QString());
}

TEST_F(FeedbackWindowTest, SettingsNameTheServiceAndTheIdentifier) {
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(Settings::feedbackToken.defaultValue)
            .hasMatch());
    EXPECT_EQ(FeedbackWindowController::feedbackEndpoint(defaults_),
              Settings::feedbackServerAddress.defaultValue + QStringLiteral("/feedback"));
    EXPECT_TRUE(Settings::feedbackServerAddress.defaultValue.startsWith(QStringLiteral("https://")));
    // The slash at the end must not be doubled when "/feedback" is appended.
    byKey(defaults_).set(Settings::feedbackServerAddress.key,
                         QStringLiteral("https://feedback.example.org/"));
    EXPECT_EQ(FeedbackWindowController::feedbackEndpoint(defaults_),
              QStringLiteral("https://feedback.example.org/feedback"));

    const QString token = QStringLiteral("00000000-1111-2222-3333-444444444444");
    byKey(defaults_).set(Settings::feedbackToken.key, token);
    FeedbackWindowController& sheet = openSheet();
    fill(sheet, QStringLiteral("Broken"), QStringLiteral("Details"), QString());
    // Builds the request without sending it, so the https address here is not contacted.
    const auto feedback =
        sheet.createFeedbackRequest(QStringLiteral("https://feedback.example.org/feedback"));
    ASSERT_TRUE(feedback.has_value());
    EXPECT_EQ(feedback->request.url(), QUrl(QStringLiteral("https://feedback.example.org/feedback")));
    // The timeout is in milliseconds, so one minute.
    EXPECT_EQ(feedback->request.transferTimeout(), 60000);
    EXPECT_EQ(nlohmann::json::parse(feedback->body.toStdString()).value("token", ""), token.toStdString());

    // The body carries the user's address: plain http only to this machine.
    struct Case {
        const char* endpoint;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9/feedback", true},
        {"http://localhost/feedback", true},
        {"http://[::1]:9/feedback", true},
        {"http://feedback.example.org/feedback", false},
        {"ftp://feedback.example.org/x", false},
        {"no address", false},
        {"", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.endpoint);
        EXPECT_EQ(sheet.createFeedbackRequest(QString::fromUtf8(row.endpoint)).has_value(), row.accepted);
    }
    // An endpoint that is refused sends nothing and leaves the sheet as it was.
    byKey(defaults_).set(Settings::feedbackServerAddress.key, QStringLiteral("http://feedback.example.org"));
    // The refusal is decided within submit() itself, so the sheet can be checked without waiting.
    sheet.submit();
    EXPECT_FALSE(sheet.isSending());
    EXPECT_TRUE(sheet.submitButton().isEnabled());
    EXPECT_TRUE(sheetIsUp());
}

} // namespace
