#include "Models/UpstreamStatusCache.h"

QString UpstreamStatus::badgeText() const {
    if (behind == -1)
        return QString();
    QString text;
    if (behind >= 1)
        text += QString::number(behind) + QChar(0x2193);
    if (ahead >= 1)
        text += QString::number(ahead) + QChar(0x2191);
    return text;
}

QString UpstreamStatus::debugDescription() const {
    return QStringLiteral("UpstreamStatus(behind: %1, ahead: %2)").arg(behind).arg(ahead);
}

// Equal maps, and nothing logged: logUpstreamStatusDifferences says what differs where counts were expected
// to agree.
bool operator==(const UpstreamStatusCache& left, const UpstreamStatusCache& right) {
    return left.upstreamStatusCache_ == right.upstreamStatusCache_;
}
