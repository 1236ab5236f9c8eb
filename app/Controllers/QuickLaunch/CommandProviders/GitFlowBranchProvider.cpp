/*
 * Picks the local branches of one git-flow kind when it is made and filters them by name on each
 * update. The constructor settles both the prefix and the header text, and an empty header text is
 * the sign that the type was not a git-flow one. Rows are built by
 * ReferenceCommandProvider::referenceItem, so they carry the same value as those of an ordinary
 * branch argument.
 */
#include "Controllers/QuickLaunch/CommandProviders/GitFlowBranchProvider.h"

#include <algorithm>

#include "Controllers/QuickLaunch/CommandProviders/ReferenceCommandProvider.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Utils/FuzzyMatch.h"

GitFlowBranchProvider::GitFlowBranchProvider(const std::vector<std::shared_ptr<const Reference>>& references,
                                             const GitFlowSettings& settings,
                                             CommandDescriptor::ArgumentType type)
    : type_(type) {
    using Type = CommandDescriptor::ArgumentType;
    QString prefix;
    switch (type) {
    case Type::gitflowFeature:
        prefix = settings.featurePrefix;
        headerString_ = QStringLiteral("Git Flow Features");
        break;
    case Type::gitflowRelease:
        prefix = settings.releasePrefix;
        headerString_ = QStringLiteral("Git Flow Releases");
        break;
    case Type::gitflowHotfix:
        prefix = settings.hotfixPrefix;
        headerString_ = QStringLiteral("Git Flow Hotfixes");
        break;
    default:
        // Leaves headerString_ and the branch list empty, and update then produces no rows at all,
        // not even a header.
        return;
    }
    for (const auto& reference : references)
        if (dynamic_cast<const LocalBranch*>(reference.get()) && reference->name().startsWith(prefix))
            allLocalBranches_.append(reference);
}

QList<std::shared_ptr<const Reference>>
GitFlowBranchProvider::sortByName(QList<std::shared_ptr<const Reference>> branches) {
    std::stable_sort(branches.begin(), branches.end(), [](const auto& left, const auto& right) {
        return localizedNumericCompare(left->fullReference(), right->fullReference(), Qt::CaseInsensitive) <
               0;
    });
    return branches;
}

void GitFlowBranchProvider::update(const QString& query) {
    items_.clear();
    if (headerString_.isEmpty())
        return;
    // The header is added before filtering, so it stays visible when no branch matches the query.
    items_.append(CommandProviderItem::header(headerString_));
    const auto kept = fuzzyFilter(query, allLocalBranches_,
                                  [](const std::shared_ptr<const Reference>& item) { return item->name(); });
    // Sorting has to follow the filter, because fuzzyFilter returns its matches by score and that
    // order is not wanted here.
    for (const auto& branch : sortByName(kept))
        items_.append(ReferenceCommandProvider::referenceItem(branch));
}
