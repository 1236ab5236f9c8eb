#pragma once

// What reaches a running Tarn from outside on the session bus, at "/com/oskelo/Tarn/Application" with
// the interface "com.oskelo.Tarn.Application" under the instance's bus names (Platform/TarnBus.h):
// - tarnApi_Request(request) -> "handled": tarn_cli's request text. The reply comes once the request was
//   carried out, to the caller alone; a request that cannot be carried out gets an error reply
//   (com.oskelo.Tarn.Error.RequestFailed) whose message says why.
// - openArguments(arguments): the command-line arguments of a second start of Tarn (folders, links,
//   requests), which hands them over and exits.
// Calls from another user are refused.

#include <functional>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

class TarnApplicationChannel : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.oskelo.Tarn.Application")
public:
    using Done = std::function<void(const std::optional<QString>& error)>;
    // Carries out a request and then calls done, on the main thread.
    using RequestHandler = std::function<void(const QString& request, Done done)>;
    using ArgumentsHandler = std::function<void(const QStringList& arguments)>;

    static QString objectPath();
    static QString interfaceName();

    // Serves the channel on connection while the returned object lives; nothing without a bus or when
    // the path is taken.
    static std::unique_ptr<TarnApplicationChannel> serve(QDBusConnection connection, RequestHandler onRequest,
                                                         ArgumentsHandler onArguments);
    ~TarnApplicationChannel() override;

    // Hands arguments to the Tarn that owns the shared bus name; false when none answers.
    static bool forwardArguments(QDBusConnection connection, const QStringList& arguments);

public slots:
    QString tarnApi_Request(const QString& request);
    void openArguments(const QStringList& arguments);

private:
    TarnApplicationChannel(QDBusConnection connection, RequestHandler onRequest,
                           ArgumentsHandler onArguments);
    // Whether the current call comes from this user; refuses it otherwise.
    bool callerIsThisUser();

    QDBusConnection connection_;
    RequestHandler onRequest_;
    ArgumentsHandler onArguments_;
};
