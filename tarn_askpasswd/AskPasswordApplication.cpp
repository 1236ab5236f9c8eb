/*
 * Turns one prompt into one method call on the session bus and the reply into a line on standard
 * output plus an exit status. sendRequest reads the environment, checks who owns the target bus
 * name, posts the call and starts a single-shot timer. Control then returns to the event loop,
 * where either handleReply or timeout runs first. Both end in finish, whose flag lets just the
 * first outcome count.
 */
#include "AskPasswordApplication.h"

#include <cstdio>
#include <limits>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

constexpr int kFailure = 1;

// A JSON number that holds an integer exactly.
std::optional<qint64> integerMember(const QJsonObject& object, const QString& key) {
    // A missing key gives an undefined value, which is not a double, so it is refused like a
    // string would be.
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    const qint64 integer = value.toInteger();
    // toInteger gives 0 for a fraction, so 2.5 becomes 0, differs from 2.5 and is refused, while
    // 42 compares equal and passes.
    if (static_cast<double>(integer) != number)
        return std::nullopt;
    return integer;
}

} // namespace

AskPasswordApplication::AskPasswordApplication(QStringList arguments, QObject* parent)
    : QObject(parent)
    , arguments_(std::move(arguments)) {}

std::optional<qint64> AskPasswordApplication::parseProcessId(const QByteArray& text) {
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        index = 1;
    }
    // Catches empty text and a lone sign, neither of which has a digit.
    if (index >= text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range holds the smallest 64-bit value too.
    qint64 value = 0;
    for (; index < text.size(); ++index) {
        const char c = text[index];
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, because signed overflow is undefined. With value
        // -922337203685477580, digit 8 gives exactly the minimum and passes, while digit 9 moves
        // the limit to -922337203685477579 and is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
        // out of range.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

double AskPasswordApplication::timeoutFrom(const QByteArray& setting) {
    bool ok = false;
    const double seconds = setting.toDouble(&ok);
    // Written as !(seconds > 0) so that NaN, which fails every comparison, also falls back to the
    // standard wait.
    if (!ok || !(seconds > 0) || seconds >= Consts::timeoutInterval)
        return Consts::timeoutInterval;
    return seconds;
}

QByteArray AskPasswordApplication::requestJSON() const {
    QJsonObject object;
    // The id is empty until sendRequest has parsed it; 0 stands in if this is called earlier.
    object.insert(QStringLiteral("tarnProcessId"), QJsonValue(tarnProcessId.value_or(0)));
    object.insert(QStringLiteral("askPassProcessId"), QJsonValue(QCoreApplication::applicationPid()));
    object.insert(QStringLiteral("noPrompt"), noPrompt);
    object.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(arguments_));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AskPassResponse> AskPasswordApplication::parseResponse(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<qint64> tarn = integerMember(object, QStringLiteral("tarnProcessId"));
    const std::optional<qint64> askPass = integerMember(object, QStringLiteral("askPassProcessId"));
    const QJsonValue value = object.value(QStringLiteral("value"));
    if (!tarn || !askPass || !value.isString())
        return std::nullopt;
    return AskPassResponse{*tarn, *askPass, value.toString()};
}

void AskPasswordApplication::sendRequest() {
    // The id and noPrompt must be set before requestJSON runs, since it reads both members.
    tarnProcessId = parseProcessId(qgetenv(Consts::Env::tarnProcessId));
    if (!tarnProcessId) {
        finish(kFailure);
        return;
    }
    // Just the exact text "1" turns this on; an unset variable or "true" leaves it false.
    noPrompt = qgetenv(Consts::Env::noPrompt) == "1";
    timeoutInterval = timeoutFrom(qgetenv(Consts::Env::timeout));

    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = Consts::tarnInstanceServiceName(*tarnProcessId);
    // The instance's name must belong to that very process: another program that took the name first
    // would otherwise receive the question and could collect what the user types.
    if (!bus.isConnected() || !bus.interface()) {
        finish(kFailure);
        return;
    }
    const QDBusReply<uint> owner = bus.interface()->servicePid(service);
    // The unsigned bus value is widened to signed 64 bits, so a negative id can't match by
    // wrapping around.
    if (!owner.isValid() || static_cast<qint64>(owner.value()) != *tarnProcessId) {
        finish(kFailure);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        service, Consts::tarnObjectPath, Consts::askPassInterface, Consts::askPasswdRequestMethod);
    call << QString::fromUtf8(requestJSON());
    // The bus gives up a little after the program's own timer, which decides.
    const int callTimeout = static_cast<int>(timeoutInterval * 1000) + 5000;
    // The call is asynchronous, so the event loop stays free to fire the timer while the user is
    // typing.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &AskPasswordApplication::handleReply);

    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &AskPasswordApplication::timeout);
    // Qt timers count milliseconds: a wait of 2.5 seconds gives 2500 here and 7500 for the bus
    // call.
    _timer->start(static_cast<int>(timeoutInterval * 1000));
}

void AskPasswordApplication::handleReply(QDBusPendingCallWatcher* watcher) {
    // The watcher is still emitting its signal, so it must be deleted later, not here.
    watcher->deleteLater();
    const QDBusPendingReply<QString, QString> reply = *watcher;
    // A reply whose signature is not two strings also counts as an error here.
    if (reply.isError() || !reply.isValid()) {
        finish(kFailure);
        return;
    }
    const QString name = reply.argumentAt<0>();
    const std::optional<AskPassResponse> response = parseResponse(reply.argumentAt<1>());
    // Both ids must echo the request, which ties the answer to this process and the instance it
    // asked.
    const bool forThisInstance = response && response->tarnProcessId == *tarnProcessId &&
                                 response->askPassProcessId == QCoreApplication::applicationPid();
    // Any other response name, a cancel included, falls through to the failure exit even when its
    // JSON is well formed.
    if (forThisInstance &&
        (name == Consts::askPasswdResponseUsername || name == Consts::askPasswdResponsePassword)) {
        finish(0, response->value);
        return;
    }
    finish(kFailure);
}

void AskPasswordApplication::timeout() {
    finish(kFailure);
}

void AskPasswordApplication::finish(int status, const std::optional<QString>& output) {
    // A reply may still arrive after the time-out before the loop ends; it must not print or
    // change the status.
    if (finished_)
        return;
    finished_ = true;
    // Failures early in sendRequest get here before the timer exists.
    if (_timer)
        _timer->stop();
    if (output) {
        const QByteArray bytes = output->toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
    QCoreApplication::exit(status);
}
