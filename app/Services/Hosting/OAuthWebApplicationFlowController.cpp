/*
 * Runs one browser sign-in from the listening socket to the token. start() has to come first,
 * since the redirect and authorization addresses contain the port it obtains. A browser connection
 * is read by handleConnection, judged by handleRequest and, if accepted, kept open while the code
 * is exchanged in the background; finish() then answers the browser and reports the result. The
 * flags accepted_, canceled_ and finished_ only ever go from false to true, so an object serves a
 * single sign-in.
 */
#include "Services/Hosting/OAuthWebApplicationFlowController.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>

#include "Platform/BackgroundWork.h"
#include "Platform/Log.h"
#include "Services/Hosting/BitbucketService.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {

// The returned functions capture nothing of the controller, as they run on another thread and may
// still be running when it is gone. The settings are read when the exchange runs, not when it is
// chosen.
OAuthWebApplicationFlowController::Exchange standardExchange(RemoteType type) {
    if (type == RemoteType::bitbucket) {
        return [](const QString& code, const QString&, const QUrl& redirect) {
            // Bitbucket identifies the client by its consumer key and secret in the connection's
            // credentials. It needs the redirect address again but not the state.
            auto client =
                std::make_shared<BasicAuthentication>(std::nullopt, HostingEndpoints::bitbucketConsumerKey(),
                                                      HostingEndpoints::bitbucketConsumerSecret());
            BitbucketAuthenticationService service(
                std::make_shared<RestServiceConnection>(HostingEndpoints::bitbucketWeb(), client));
            return service.requestAccessToken(code, redirect);
        };
    }
    return [](const QString& code, const QString& state, const QUrl&) {
        // For GitHub the connection carries no credentials; the code and the state go to the
        // service as arguments.
        GitHubAuthenticationService service(
            std::make_shared<RestServiceConnection>(HostingEndpoints::gitHubWeb(), nullptr));
        return service.requestAccessToken(code, state);
    };
}

// Builds a complete HTTP answer. Content-Length must count the encoded bytes, not the characters,
// so it is taken from the finished UTF-8 body. A status other than 200 and 500 is worded as "Bad
// Request", so a new status needs its own phrase here.
QByteArray page(int status, const QString& text) {
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tarn</title></head>"
                            "<body style=\"font-family:sans-serif;margin:3em\"><p>" +
                            text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    return "HTTP/1.1 " + QByteArray::number(status) +
           (status == 200   ? " OK"
            : status == 500 ? " Internal Server Error"
                            : " Bad Request") +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

QString OAuthWebApplicationFlowController::stateAlphabet() {
    return QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

QString OAuthWebApplicationFlowController::makeState() {
    const QString alphabet = stateAlphabet();
    QString state;
    // system() draws from the operating system's secure generator, and bounded(62) gives 0 to 61,
    // which are the valid positions in the alphabet. Twenty such characters make about 119 bits,
    // too many to guess.
    for (int index = 0; index < stateLength; ++index)
        state += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return state;
}

QString OAuthWebApplicationFlowController::callbackPath(RemoteType type) {
    return type == RemoteType::bitbucket ? QStringLiteral("/oauth/bitbucket/callback")
                                         : QStringLiteral("/oauth/github/callback");
}

// The state is made once here and stays the same for the life of the flow, because the
// authorization address, the callback check and the exchange must all use the same one.
OAuthWebApplicationFlowController::OAuthWebApplicationFlowController(RemoteType remoteType,
                                                                     std::optional<QString> proposedLogin,
                                                                     Exchange exchange)
    : remoteType_(remoteType)
    , proposedLogin_(std::move(proposedLogin))
    , oAuthState_(makeState())
    , exchange_(exchange ? std::move(exchange) : standardExchange(remoteType)) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            handleConnection(socket);
    });
}

OAuthWebApplicationFlowController::~OAuthWebApplicationFlowController() {
    // Has to happen in the destructor's body: the socket belongs to server_, which is destroyed
    // with the members afterwards. Without a waiting browser this does nothing.
    answerBrowser(page(400, QStringLiteral("The sign-in was canceled in Tarn.")));
}

void OAuthWebApplicationFlowController::answerBrowser(const QByteArray& answer) {
    if (!browser_)
        return;
    browser_->write(answer);
    // Pushes the answer out at once, since in the destructor the event loop gets no further chance
    // to send it.
    browser_->flush();
    browser_->disconnectFromHost();
    // Forgetting the socket is what makes a second answer impossible, for example when the
    // destructor runs after finish().
    browser_.clear();
}

bool OAuthWebApplicationFlowController::start() {
    if (server_.isListening())
        return true;
    // Port 0 lets the system pick a free port, and LocalHost keeps the listener out of reach of
    // other machines.
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        TARN_LOG_ERROR("Cannot listen for the sign-in callback: {}", server_.errorString());
        return false;
    }
    // The port is kept separately because the server reports 0 once closed, and redirectUrl() is
    // still needed after that: handleRequest closes the server before the exchange asks for the
    // address.
    port_ = server_.serverPort();
    return true;
}

QUrl OAuthWebApplicationFlowController::redirectUrl() const {
    if (port_ == 0)
        return {};
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(callbackPath(remoteType_)));
}

QUrl OAuthWebApplicationFlowController::authorizeUrl() const {
    const QUrl redirect = redirectUrl();
    if (redirect.isEmpty())
        return {};
    QUrlQuery query;
    QUrl url;
    if (remoteType_ == RemoteType::bitbucket) {
        url = HostingEndpoints::bitbucketWeb();
        // Replaces whatever path the configured web address has; only its scheme, host and port
        // are used.
        url.setPath(QStringLiteral("/site/oauth2/authorize"));
        query.addQueryItem(QStringLiteral("client_id"), HostingEndpoints::bitbucketConsumerKey());
        query.addQueryItem(QStringLiteral("redirect_uri"), redirect.toString());
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        // Bitbucket sends the state back too; without it any page could hand the flow a code of its own.
        query.addQueryItem(QStringLiteral("state"), oAuthState_);
    } else {
        url = HostingEndpoints::gitHubWeb();
        url.setPath(QStringLiteral("/login/oauth/authorize"));
        query.addQueryItem(QStringLiteral("client_id"), HostingEndpoints::gitHubClientId());
        query.addQueryItem(QStringLiteral("scope"),
                           QStringLiteral("repo user admin:public_key notifications workflow"));
        query.addQueryItem(QStringLiteral("redirect_uri"), redirect.toString());
        query.addQueryItem(QStringLiteral("state"), oAuthState_);
        query.addQueryItem(QStringLiteral("allow_signup"), QStringLiteral("false"));
        // Suggests an account on GitHub's page; the Bitbucket request has no such item.
        if (proposedLogin_)
            query.addQueryItem(QStringLiteral("login"), *proposedLogin_);
    }
    url.setQuery(query);
    return url;
}

bool OAuthWebApplicationFlowController::callbackUrlMatch(const QUrl& url) const {
    if (remoteType_ != RemoteType::gitHub && remoteType_ != RemoteType::bitbucket) {
        TARN_LOG_ERROR("Cannot handle callback url: {}", url.toString());
        return false;
    }
    const QUrl own = redirectUrl();
    return !own.isEmpty() && url.scheme() == QStringLiteral("http") && url.host() == own.host() &&
           url.port() == own.port() && url.path() == callbackPath(remoteType_);
}

std::optional<QString> OAuthWebApplicationFlowController::parseOAuthCode(const QUrl& url) const {
    if (!url.isValid())
        return std::nullopt;
    std::optional<QString> code;
    bool stateMatched = false;
    // The items may come in either order, so the outcome is decided after the loop. A wrong state
    // ends the search at once, even if a code was already found; of several codes the last one
    // counts.
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (name == QStringLiteral("code")) {
            code = value;
        } else if (name == QStringLiteral("state")) {
            if (value != oAuthState_) {
                TARN_LOG_ERROR("Response state '{}' not equals to request '{}'", value, oAuthState_);
                return std::nullopt;
            }
            stateMatched = true;
        }
    }
    // Both requests carry a state, so a callback without it is not one of ours.
    if (!stateMatched)
        return std::nullopt;
    if (!code || code->isEmpty()) {
        TARN_LOG_ERROR("cannot parse OAuth code in {}", url.toString());
        return std::nullopt;
    }
    return code;
}

void OAuthWebApplicationFlowController::handleConnection(QTcpSocket* socket) {
    // Each connection has its own buffer, because the request line may arrive in pieces over
    // several readyRead signals.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n");
        if (end < 0) {
            // Caps what a client can make the flow store without ever finishing its first line.
            if (buffer->size() > 16384)
                socket->abort();
            return;
        }
        // "GET /oauth/github/callback?code=a&state=b HTTP/1.1" splits into the method, the target
        // and the version. value() gives an empty text for a missing part, so a malformed line
        // ends at the error page.
        const QList<QByteArray> parts = buffer->left(end).split(' ');
        const QUrl target(QString::fromLatin1(parts.value(1)));
        // A request line normally holds just path and query, so the rest is filled in from the
        // flow's own address before the match.
        QUrl url = redirectUrl();
        url.setPath(target.path());
        // The query is moved over still encoded, so that parseOAuthCode decodes it exactly once.
        url.setQuery(target.query(QUrl::FullyEncoded), QUrl::StrictMode);
        buffer->clear();
        // The browser of the accepted callback is answered once the code has been exchanged for a token:
        // before that, "Signed in" could be followed by a failure in Tarn.
        if (parts.value(0) == "GET" && handleRequest(url)) {
            // Set only after handleRequest has started the exchange, so the outcome must arrive
            // through a later turn of the event loop, never from within that call.
            browser_ = socket;
            return;
        }
        socket->write(
            page(400, QStringLiteral("This sign-in page is not valid. Return to Tarn and try again.")));
        socket->disconnectFromHost();
    });
    // If the user closes the page early the socket is deleted here and browser_ turns null, so the
    // later answer is skipped.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

bool OAuthWebApplicationFlowController::handleRequest(const QUrl& url) {
    if (canceled_ || accepted_ || !callbackUrlMatch(url))
        return false;
    const std::optional<QString> code = parseOAuthCode(url);
    if (!code)
        return false;
    // The flag refuses callbacks on connections that are already open; closing the server only
    // stops new ones. The accepted browser's connection survives the close and can still be
    // answered.
    accepted_ = true;
    server_.close();
    requestAccessToken(*code);
    return true;
}

void OAuthWebApplicationFlowController::requestAccessToken(const QString& code) {
    // The exchange holds only copies; its outcome reaches this flow only while it exists, and the pool it
    // runs on is drained before the application ends.
    runInBackground<RestResult<OAuthToken>>(
        this,
        [exchange = exchange_, code, state = oAuthState_, redirect = redirectUrl()] {
            return exchange(code, state, redirect);
        },
        [this](RestResult<OAuthToken> token) {
            Result result;
            if (token) {
                result.kind = Result::Kind::success;
                result.token = *token;
            } else {
                result.kind = Result::Kind::error;
                result.error = token.error();
            }
            finish(std::move(result));
        });
}

void OAuthWebApplicationFlowController::finish(Result result) {
    if (canceled_ || finished_)
        return;
    finished_ = true;
    result_ = std::move(result);
    // The browser is answered and the result stored before onFinished runs, so outside code finds
    // the flow settled.
    answerBrowser(result_.kind == Result::Kind::success
                      ? page(200, QStringLiteral("Signed in. You can close this page and return to Tarn."))
                      : page(500, QStringLiteral("The sign-in failed. Return to Tarn and try again.")));
    if (onFinished)
        onFinished(result_);
}

void OAuthWebApplicationFlowController::cancel() {
    // Set before anything else so that finish() drops a late outcome. onFinished is not called for
    // a cancel.
    canceled_ = true;
    server_.close();
    answerBrowser(page(400, QStringLiteral("The sign-in was canceled in Tarn.")));
}
