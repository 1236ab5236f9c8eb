/*
 * Decides whether a page may start the web engine, giving either no value or a sentence to show
 * instead. refusal() asks a replaceable check held in one static function object, and falls back
 * to sandboxRefusal(), which looks at the effective user and the environment.
 */
#include "Platform/WebEngineStart.h"

#include <unistd.h>

#include <QByteArrayList>

namespace WebEngineStart {

namespace {

std::function<std::optional<QString>()>& check() {
    static std::function<std::optional<QString>()> current;
    return current;
}

bool sandboxTurnedOff() {
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") &&
        qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") != QLatin1String("0"))
        return true;
    // The flag counts only as a whole space-separated word, so "--no-sandbox --foo" matches and
    // "--no-sandbox-x" does not.
    const QByteArrayList flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    return flags.contains(QByteArrayLiteral("--no-sandbox"));
}

} // namespace

std::optional<QString> refusal() {
    return check() ? check()() : sandboxRefusal();
}

void setCheck(std::function<std::optional<QString>()> replacement) {
    check() = std::move(replacement);
}

std::optional<QString> sandboxRefusal() {
    if (geteuid() != 0 || sandboxTurnedOff())
        return std::nullopt;
    return QStringLiteral("This page cannot be shown while Tarn runs as the root user: the web engine that "
                          "draws it does not start for root. Start Tarn as your own user to see it.");
}

} // namespace WebEngineStart
