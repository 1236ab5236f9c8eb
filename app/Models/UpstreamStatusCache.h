#pragma once

// How far each local branch with an upstream is behind and ahead of it, as the sidebar's badges show.

#include <cstdint>

#include <QHash>
#include <QString>

struct UpstreamStatus {
    // Commits of the upstream that the branch lacks; -1 when the upstream is not among the references.
    int64_t behind = 0;
    // Commits of the branch that the upstream lacks; -1 in the same case.
    int64_t ahead = 0;

    // "2↓3↑" for 2 behind and 3 ahead, only the parts that are 1 or more; empty when behind is -1 or
    // neither count is 1 or more.
    QString badgeText() const;
    // "UpstreamStatus(behind: 2, ahead: 3)".
    QString debugDescription() const;

    friend bool operator==(const UpstreamStatus&, const UpstreamStatus&) = default;
};

class UpstreamStatusCache {
public:
    UpstreamStatusCache() = default;
    // Keyed by the local branch's full name (beginning with "refs/heads/"); a branch without an upstream
    // has no entry.
    explicit UpstreamStatusCache(QHash<QString, UpstreamStatus> upstreamStatusCache)
        : upstreamStatusCache_(std::move(upstreamStatusCache)) {}

    const QHash<QString, UpstreamStatus>& upstreamStatusCache() const { return upstreamStatusCache_; }

    // Equal maps; nothing is logged (logUpstreamStatusDifferences tells what differs).
    friend bool operator==(const UpstreamStatusCache& left, const UpstreamStatusCache& right);

private:
    QHash<QString, UpstreamStatus> upstreamStatusCache_;
};
