// GitConfig::readUpstreams(): the upstream bindings of the branch sections, for the reference storage,
// which maps them through the remotes' fetch refspecs (Models/ReferenceStorage.h).

#include <algorithm>

#include <QHash>

#include "Extensions/Foundation/TextOrdering.h"
#include "Models/GitConfig.h"
#include "Models/ReferenceStorage.h"
#include "Platform/Log.h"

// Walks the sections twice: first to gather the fetch refspecs of each named remote, then to
// resolve each branch section against them. The first walk must be complete before the second
// starts, because a branch section may stand in the file before the remote it names. A binding
// that lacks "remote" or "merge", names a remote without a section or gets nothing from the
// mapping is dropped without a log line. Two branch sections with the same subsection are resolved
// separately, and the stable sort keeps their entries in file order.
std::vector<UpstreamTrackingReference> GitConfig::readUpstreams() const {
    QHash<QString, std::vector<std::pair<QString, QString>>> refspecsByRemote;
    for (const SectionView& section : sections()) {
        if (!isName(section.name, QLatin1String("remote")) || section.subSection.isEmpty())
            continue;
        // Sections that repeat the same remote add to one list, in file order. The subsection is
        // the key as written, so "Origin" and "origin" are two remotes.
        auto& refspecs = refspecsByRemote[section.subSection];
        for (const Variable& variable : section.variables) {
            if (!isName(variable.name, QLatin1String("fetch")))
                continue;
            QStringView value = variable.value;
            if (value.startsWith(u'+'))
                value = value.mid(1);
            const qsizetype colon = value.indexOf(u':');
            if (colon <= 0 || colon == value.size() - 1)
                continue;
            refspecs.emplace_back(value.left(colon).toString(), value.mid(colon + 1).toString());
        }
    }

    std::vector<UpstreamTrackingReference> upstreams;
    for (const SectionView& section : sections()) {
        if (!isName(section.name, QLatin1String("branch")) || section.subSection.isEmpty())
            continue;
        std::optional<QString> remote;
        std::optional<QString> merge;
        for (const Variable& variable : section.variables) {
            if (isName(variable.name, QLatin1String("remote")))
                remote = variable.value;
            else if (isName(variable.name, QLatin1String("merge")))
                merge = variable.value;
        }
        if (!remote || !merge)
            continue;
        const QString local = QStringLiteral("refs/heads/") + section.subSection;
        if (!merge->startsWith(QLatin1String("refs/heads/"))) {
            TARN_LOG_WARNING("Invalid upstream binding: {} -> {}:{}", local, *remote, *merge);
            continue;
        }
        if (*remote == QLatin1String(".")) {
            upstreams.push_back({local, *merge});
            continue;
        }
        const auto refspecs = refspecsByRemote.constFind(*remote);
        std::optional<QString> target =
            refspecs == refspecsByRemote.cend() ? std::nullopt : mapThroughRefspecs(*merge, *refspecs);
        if (target)
            upstreams.push_back({local, std::move(*target)});
    }
    std::stable_sort(upstreams.begin(), upstreams.end(),
                     [](const UpstreamTrackingReference& a, const UpstreamTrackingReference& b) {
                         return plainTextCompare(a.local, b.local) < 0;
                     });
    return upstreams;
}
