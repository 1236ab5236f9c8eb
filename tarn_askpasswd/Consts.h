#pragma once

// The constants of the credential prompt program. It shares no code with Tarn: the names of the bus
// channel below are the ones Tarn serves, written out again on this side.

#include <QString>

namespace Consts {

// Seconds to wait for Tarn's answer.
inline constexpr double timeoutInterval = 120.0;

// The bus name of the Tarn instance with the given process id ("com.oskelo.Tarn.p" and the id).
QString tarnInstanceServiceName(qint64 tarnProcessId);
extern const QString tarnObjectPath;
extern const QString askPassInterface;
extern const QString askPasswdRequestMethod;

extern const QString askPasswdResponseUsername;
extern const QString askPasswdResponsePassword;
extern const QString askPasswdResponseCancel;

namespace Env {
// Decimal process id of the Tarn instance that started git; required.
extern const char* const tarnProcessId;
// "1": Tarn must not show a prompt for this request.
extern const char* const noPrompt;
// Seconds (a positive decimal number below timeoutInterval) that shorten the wait for an answer.
extern const char* const timeout;
} // namespace Env

} // namespace Consts
