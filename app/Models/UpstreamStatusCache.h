#pragma once

// How far each local branch with an upstream is behind and ahead of it, as the sidebar's badges show,
// with the commits the counts were made for. A refresh compares its new cache with the previous one to
// keep the old object when nothing changed: counts that differ because a branch or its upstream moved are
// an ordinary change, and only counts that differ for the same two commits are an error.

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

// The commits (commit-store handles) of a branch and of its upstream that one status was counted for.
struct UpstreamTips {
    uint32_t local = 0;
    uint32_t upstream = 0;

    friend bool operator==(const UpstreamTips&, const UpstreamTips&) = default;
};

class UpstreamStatusCache {
public:
    UpstreamStatusCache() = default;
    // Keyed by the local branch's full name (beginning with "refs/heads/"); a branch without an upstream
    // has no entry. tips holds, for the keys whose counts were made from two commits, those commits.
    explicit UpstreamStatusCache(QHash<QString, UpstreamStatus> upstreamStatusCache,
                                 QHash<QString, UpstreamTips> tips = {})
        : upstreamStatusCache_(std::move(upstreamStatusCache))
        , tips_(std::move(tips)) {}

    const QHash<QString, UpstreamStatus>& upstreamStatusCache() const { return upstreamStatusCache_; }
    const QHash<QString, UpstreamTips>& tips() const { return tips_; }

    // Equal maps of statuses. When they differ, every key of the left map whose right value is missing or
    // different is logged with both values: at debug level when the left tips are known and the right ones
    // differ or are missing (the branch or its upstream moved, or the branch is new: an ordinary change),
    // at error level otherwise (other counts for the same commits). Keys only on the right are not logged.
    friend bool operator==(const UpstreamStatusCache& left, const UpstreamStatusCache& right);

private:
    QHash<QString, UpstreamStatus> upstreamStatusCache_;
    QHash<QString, UpstreamTips> tips_;
};
