#pragma once

// The names of the messages between Tarn and its companion programs. They travel on the session bus as
// method calls to one Tarn instance and as that call's reply (Platform/TarnBus.h), never as broadcasts:
// - askPasswdRequest: tarn_askpasswd asks; its argument is the request text (Models/AskPassRequestMessage.h).
// - askPasswdResponse_Username, askPasswdResponse_Password, askPasswdResponse_Cancel: Tarn's answer, the
//   reply's name beside the answer text; "value" is a user name, a secret, or "" for a cancel.
// - tarnApi_Request: tarn_cli's request to open a repository.

#include <QString>

namespace DistributedNotificationName {

#define TARN_DISTRIBUTED_NOTIFICATION_NAME(function, text)                                                   \
    inline const QString& function() {                                                                       \
        static const QString value = QStringLiteral(text);                                                   \
        return value;                                                                                        \
    }

TARN_DISTRIBUTED_NOTIFICATION_NAME(askPasswdRequest, "askPasswdRequest")
TARN_DISTRIBUTED_NOTIFICATION_NAME(askPasswdResponseUsername, "askPasswdResponse_Username")
TARN_DISTRIBUTED_NOTIFICATION_NAME(askPasswdResponsePassword, "askPasswdResponse_Password")
TARN_DISTRIBUTED_NOTIFICATION_NAME(askPasswdResponseCancel, "askPasswdResponse_Cancel")
TARN_DISTRIBUTED_NOTIFICATION_NAME(tarnApiRequest, "tarnApi_Request")

#undef TARN_DISTRIBUTED_NOTIFICATION_NAME

} // namespace DistributedNotificationName
