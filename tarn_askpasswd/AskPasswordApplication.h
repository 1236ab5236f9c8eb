#pragma once

// The one question of a tarn_askpasswd run. git or ssh starts the program with a prompt text; the program
// asks the Tarn instance named by TarnProcessId over the session bus and prints the answer on standard
// output, where git and ssh read it. The question is a method call to that instance's own bus name, and
// the answer is the call's reply, which the bus hands to this program only: a password never travels in a
// broadcast.
//
// Every question goes to Tarn, also ssh's question whether to trust an unknown or changed host key: the
// user answers it there, with the host and the fingerprint that ssh printed. Whenever no answer comes (no
// running Tarn, a bus name held by another process, a refused request, a cancel, a malformed reply, the
// time-out), the program prints nothing and exits with status 1, so that git and ssh fail instead of
// trying an empty answer.

#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Consts.h"

class QDBusPendingCallWatcher;
class QTimer;

struct AskPassResponse {
    qint64 tarnProcessId = 0;
    qint64 askPassProcessId = 0;
    QString value;
};

class AskPasswordApplication : public QObject {
    Q_OBJECT
public:
    // arguments: the program's whole argument vector, its own path first.
    explicit AskPasswordApplication(QStringList arguments, QObject* parent = nullptr);

    double timeoutInterval = Consts::timeoutInterval;

    // Reads the environment, sends the request and starts the timer; the program then ends through
    // QCoreApplication::exit with the status of the outcome. Runs inside the event loop.
    void sendRequest();

    // The request text: a compact JSON object with "tarnProcessId", "askPassProcessId", "noPrompt" and
    // "arguments".
    QByteArray requestJSON() const;

    // An answer text: a JSON object whose "tarnProcessId" and "askPassProcessId" are integers and whose
    // "value" is a string; nothing for anything else.
    static std::optional<AskPassResponse> parseResponse(const QString& text);
    // TarnProcessId: an optional "+" or "-", then at least one decimal digit, nothing else, within the
    // signed 64-bit range.
    static std::optional<qint64> parseProcessId(const QByteArray& text);
    // The wait in seconds: the setting when it is a positive number below the standard wait, else the
    // standard wait.
    static double timeoutFrom(const QByteArray& setting);

private slots:
    void handleReply(QDBusPendingCallWatcher* watcher);
    void timeout();

private:
    // Writes output and a line feed (when given) and ends the event loop with status.
    void finish(int status, const std::optional<QString>& output = std::nullopt);

    QStringList arguments_;
    QTimer* _timer = nullptr;
    std::optional<qint64> tarnProcessId;
    bool noPrompt = false;
    bool finished_ = false;
};
