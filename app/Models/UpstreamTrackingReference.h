#pragma once

// A local branch and the upstream it tracks, as the branch sections of the git configuration bind them.

#include <cstddef>

#include <QHashFunctions>
#include <QString>

struct UpstreamTrackingReference {
    // The local branch's full name, beginning with "refs/heads/".
    QString local;
    // The full name of its upstream.
    QString targetRef;

    friend bool operator==(const UpstreamTrackingReference&, const UpstreamTrackingReference&) = default;
};

inline size_t qHash(const UpstreamTrackingReference& reference, size_t seed = 0) {
    return qHashMulti(seed, reference.local, reference.targetRef);
}
