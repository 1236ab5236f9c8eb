#include "Models/UpstreamStatusCache.h"

#include "Platform/Log.h"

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

bool operator==(const UpstreamStatusCache& left, const UpstreamStatusCache& right) {
    if (left.upstreamStatusCache_ == right.upstreamStatusCache_)
        return true;
    for (auto entry = left.upstreamStatusCache_.cbegin(); entry != left.upstreamStatusCache_.cend();
         ++entry) {
        const auto other = right.upstreamStatusCache_.constFind(entry.key());
        if (other != right.upstreamStatusCache_.cend() && *other == entry.value())
            continue;
        const QString rightText =
            other == right.upstreamStatusCache_.cend() ? QStringLiteral("nil") : other->debugDescription();
        TARN_LOG_AS(spdlog::level::err, "==(_:_:)", "behind ahead for {} doesn't match: {} {}", entry.key(),
                    entry.value().debugDescription(), rightText);
    }
    return false;
}
