#pragma once

// The credential channel: the method askPasswdRequest(request) -> (name, answer) of the interface
// "com.oskelo.Tarn.AskPass", served at "/com/oskelo/Tarn/AskPass" under this instance's bus name. Each call
// is answered later by its own reply, sent to that caller alone: the answer's name
// (askPasswdResponse_Username, _Password or _Cancel) and the answer text. A request that gets no answer
// ends with an error reply, so that the caller fails at once.

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include "Platform/AskPassResponder.h"

class AskPassChannel : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.oskelo.Tarn.AskPass")
public:
    // Receives each request with its responder, on the main thread; must return quickly.
    using Handler = std::function<void(const QString& request, std::shared_ptr<AskPassResponder> responder)>;

    // Serves the channel on connection while the returned object lives, passing every request to handler
    // (the application's credential command); without one every request is refused. Nothing when the path
    // is taken or there is no bus.
    static std::unique_ptr<AskPassChannel> serve(QDBusConnection connection, Handler handler);
    ~AskPassChannel() override;

public slots:
    void askPasswdRequest(const QString& request, QString& name, QString& answer);

private:
    AskPassChannel(QDBusConnection connection, Handler handler);

    QDBusConnection connection_;
    Handler handler_;
};
