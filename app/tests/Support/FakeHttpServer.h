#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the hosting-service tests: it records every request (method,
// path, query, headers, body) and answers each with what the test's responder returns (404 by default),
// or, while the test holds it, keeps the answers back until it lets them go. One request per connection.
// Lives on the test's thread; the clients' nested event loop serves it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace tarn::test {

struct HttpRequest {
    QString method;
    QString path;
    // Decoded query items, in the order sent.
    std::vector<std::pair<QString, QString>> query;
    QString rawQuery;
    // Names in lower case.
    std::map<QString, QString> headers;
    QByteArray body;

    QString header(const QString& name) const {
        const auto found = headers.find(name.toLower());
        return found == headers.end() ? QString() : found->second;
    }
    bool hasHeader(const QString& name) const { return headers.contains(name.toLower()); }
    std::map<QString, QString> queryMap() const { return {query.begin(), query.end()}; }
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse json(QByteArray body, int status = 200) {
        return {status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
    }
};

class FakeHttpServer {
public:
    using Responder = std::function<HttpResponse(const HttpRequest&)>;

    FakeHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (std::optional<HttpRequest> request = parse(*buffer)) {
                        buffer->clear();
                        requests_.push_back(*request);
                        if (held_)
                            waiting_.emplace_back(socket, *request);
                        else
                            answer(*socket, responseTo(*request));
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // "http://127.0.0.1:port" followed by path.
    QUrl url(const QString& path = {}) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    void respond(Responder responder) { responder_ = std::move(responder); }
    const std::vector<HttpRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }
    // While held, requests are recorded and left waiting for their answers: work that the test wants to
    // find still running. release answers the waiting requests whose clients are still there, in order,
    // and every later one at once.
    void hold() { held_ = true; }
    void release() {
        held_ = false;
        for (const auto& [socket, request] : std::exchange(waiting_, {}))
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                answer(*socket, responseTo(request));
    }

private:
    HttpResponse responseTo(const HttpRequest& request) const {
        return responder_ ? responder_(request) : HttpResponse{404, {}, "missing"};
    }

    static std::optional<HttpRequest> parse(const QByteArray& data) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        const QList<QByteArray> lines = data.left(end).split('\n');
        HttpRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = QString::fromLatin1(first.value(0));
        const QUrl target(QString::fromLatin1(first.value(1)));
        request.path = target.path();
        request.rawQuery = target.query(QUrl::FullyEncoded);
        for (const auto& [name, value] : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            request.query.emplace_back(name, value);
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const QByteArray line = lines[index].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers[QString::fromLatin1(line.left(colon)).toLower()] =
                    QString::fromUtf8(line.mid(colon + 1).trimmed());
        }
        const qsizetype length = request.header(QStringLiteral("Content-Length")).toLongLong();
        if (data.size() - (end + 4) < length)
            return std::nullopt;
        request.body = data.mid(end + 4, length);
        return request;
    }

    static void answer(QTcpSocket& socket, const HttpResponse& response) {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        for (const auto& [name, value] : response.headers)
            text += name + ": " + value + "\r\n";
        text +=
            "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        text += response.body;
        socket.write(text);
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    Responder responder_;
    std::vector<HttpRequest> requests_;
    bool held_ = false;
    std::vector<std::pair<QPointer<QTcpSocket>, HttpRequest>> waiting_;
};

} // namespace tarn::test
