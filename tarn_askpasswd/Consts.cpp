/*
 * Holds the bus names, reply names and environment variable names that the request code uses; the
 * other side of the call must use identical spellings.
 */
#include "Consts.h"

namespace Consts {

// Gives each process its own name: 4711 yields "com.oskelo.Tarn.p4711". The "p" is needed because
// an element of a well-known D-Bus name can't start with a digit.
QString tarnInstanceServiceName(qint64 tarnProcessId) {
    return QStringLiteral("com.oskelo.Tarn.p") + QString::number(tarnProcessId);
}

const QString tarnObjectPath = QStringLiteral("/com/oskelo/Tarn/AskPass");
const QString askPassInterface = QStringLiteral("com.oskelo.Tarn.AskPass");
const QString askPasswdRequestMethod = QStringLiteral("askPasswdRequest");

const QString askPasswdResponseUsername = QStringLiteral("askPasswdResponse_Username");
const QString askPasswdResponsePassword = QStringLiteral("askPasswdResponse_Password");
const QString askPasswdResponseCancel = QStringLiteral("askPasswdResponse_Cancel");

namespace Env {
const char* const tarnProcessId = "TarnProcessId";
const char* const noPrompt = "NO_PROMPT";
const char* const timeout = "TarnAskPassTimeout";
} // namespace Env

} // namespace Consts
