#pragma once

// The OAuth authorization-code sign-in of the GitHub and Bitbucket clouds through the desktop's browser.
// The flow listens on a loopback port of its own (127.0.0.1, a port the system picks), sends the browser
// to the service's authorization page with that address as the redirect and a fresh 20-character state,
// and waits for the browser to come back. A callback counts only when it reaches the flow's own address,
// on the service's callback path, with the state the request carried and a code; the first such callback
// stops the listening (so none is accepted twice) and its code is exchanged for a token off the main
// thread. Any other request to the port is answered with an error page and changes nothing. The outcome
// arrives once, on the main thread, through onFinished; after cancel() nothing more arrives.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include "Models/RemoteType.h"
#include "Utils/Rest/RestValues.h"

class UserDefaults;

class OAuthWebApplicationFlowController : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Kind : uint8_t { error, success, cancel };
        Kind kind = Kind::cancel;
        std::optional<RestServiceError> error;
        std::optional<OAuthToken> token;

        static Result cancel() { return {}; }
    };
    // Exchanges the code for a token (on a thread of its own): the code, the request's state and the
    // redirect address the code was sent to.
    using Exchange = std::function<RestResult<OAuthToken>(const QString& code, const QString& state,
                                                          const QUrl& redirect)>;

    static constexpr int stateLength = 20;
    static QString stateAlphabet();
    // stateLength characters, each drawn uniformly from stateAlphabet().
    static QString makeState();

    // Only for gitHub and bitbucket. exchange: the service's token exchange unless given.
    OAuthWebApplicationFlowController(RemoteType remoteType, std::optional<QString> proposedLogin,
                                      Exchange exchange = {});
    ~OAuthWebApplicationFlowController() override;

    RemoteType remoteType() const { return remoteType_; }
    const QString& oAuthState() const { return oAuthState_; }
    const Result& result() const { return result_; }
    bool isListening() const { return server_.isListening(); }

    // Starts listening; false (logged) when no loopback port can be had.
    bool start();
    // The address the service sends the browser back to; empty before start().
    QUrl redirectUrl() const;
    // The service's authorization page for this flow; empty before start().
    QUrl authorizeUrl() const;
    // Whether url is a callback of this flow: its own address and the service's path.
    bool callbackUrlMatch(const QUrl& url) const;
    // The code of a callback whose state is this flow's; none otherwise (logged).
    std::optional<QString> parseOAuthCode(const QUrl& url) const;
    // Stops listening; the result stays cancel and a running exchange's outcome is dropped.
    void cancel();

    // The outcome, once.
    std::function<void(const Result&)> onFinished;

    static QString callbackPath(RemoteType type);

private:
    void handleConnection(QTcpSocket* socket);
    // true when the request line names an accepted callback.
    bool handleRequest(const QUrl& url);
    void requestAccessToken(const QString& code);
    void finish(Result result);
    // Answers the browser waiting on the accepted callback, once, and closes its connection.
    void answerBrowser(const QByteArray& answer);

    RemoteType remoteType_;
    std::optional<QString> proposedLogin_;
    QString oAuthState_;
    Exchange exchange_;
    QTcpServer server_;
    // The browser's connection of the accepted callback, until the exchange's outcome answers it.
    QPointer<QTcpSocket> browser_;
    quint16 port_ = 0;
    bool accepted_ = false;
    bool canceled_ = false;
    bool finished_ = false;
    Result result_;
};
