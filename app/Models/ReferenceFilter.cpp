/*
 * Works out once, in the constructor, a table from reference names and folder prefixes to their
 * filter or hide state, which the queries then only look up. The two user lists are split into
 * exact names and folder prefixes, and each reference of the storage is tested against all four
 * groups, the last match deciding. A name that is neither in the storage nor a listed folder has
 * no state.
 */
#include "Models/ReferenceFilter.h"

#include <QSet>

#include "Models/ReferenceStorage.h"

// The two enabled flags read the members, not the parameters, which have been moved from by then;
// this relies on the lists being declared before the flags.
ReferenceFilter::ReferenceFilter(const ReferenceStorage& references, QStringList filterReferences,
                                 QStringList hiddenReferences, bool hideTags,
                                 std::optional<QString> rebasedBranchName)
    : filterReferences_(std::move(filterReferences))
    , hiddenReferences_(std::move(hiddenReferences))
    , hideTags_(hideTags)
    , isFilterEnabled_(!filterReferences_.isEmpty())
    , isHideEnabled_(!hiddenReferences_.isEmpty())
    , rebasedBranchName_(std::move(rebasedBranchName)) {
    const QStringList& refs = references.refs();
    QSet<QString> filtered;
    QSet<QString> hidden;
    QStringList filterPrefixes;
    QStringList hidePrefixes;

    for (const QString& entry : filterReferences_) {
        if (entry == QLatin1String("HEAD")) {
            // A checked-out branch takes precedence; the rebased branch stands in only when there
            // is none and its name is among the references.
            std::optional<int64_t> branch = references.activeBranchIndex();
            if (!branch && rebasedBranchName_) {
                if (const qsizetype index = refs.indexOf(*rebasedBranchName_); index >= 0)
                    branch = index;
            }
            // An unresolved "HEAD" adds no name, yet isFilterEnabled_ stays true because the list
            // itself is not empty.
            if (!branch)
                continue;
            filtered.insert(refs[*branch]);
            const ReferenceStorage::Range local = references.localBranches();
            if (local.contains(*branch)) {
                // Upstreams are numbered from the first local branch: with local branches from
                // index 3, branch 5 has its upstream at offset 2.
                const auto offset = static_cast<size_t>(*branch - local.lowerBound);
                if (offset < references.upstreams().size() && references.upstreams()[offset])
                    filtered.insert(*references.upstreams()[offset]);
            }
        } else if (entry.endsWith(u'/')) {
            filterPrefixes.append(entry);
        } else {
            filtered.insert(entry);
        }
    }
    for (const QString& entry : hiddenReferences_) {
        if (entry.endsWith(u'/'))
            hidePrefixes.append(entry);
        else
            hidden.insert(entry);
    }

    // Later assignments win: hide over inherited hide over filter over inherited filter.
    for (const QString& name : refs) {
        // With "refs/heads/" filtered and "refs/heads/main" hidden, main first becomes
        // inheritedFilter and ends as hide, while the other branches stay inheritedFilter.
        std::optional<ReferenceFilterState> state;
        for (const QString& prefix : filterPrefixes) {
            if (name.startsWith(prefix))
                state = ReferenceFilterState::inheritedFilter;
        }
        if (filtered.contains(name))
            state = ReferenceFilterState::filter;
        for (const QString& prefix : hidePrefixes) {
            if (name.startsWith(prefix))
                state = ReferenceFilterState::inheritedHide;
        }
        if (hidden.contains(name))
            state = ReferenceFilterState::hide;
        if (state)
            state_.insert(name, *state);
    }
    // A listed folder gets the direct state, even inside another listed folder. The hide loop runs
    // second, so a folder in both lists ends as hide.
    for (const QString& prefix : filterPrefixes)
        state_.insert(prefix, ReferenceFilterState::filter);
    for (const QString& prefix : hidePrefixes)
        state_.insert(prefix, ReferenceFilterState::hide);
}

const std::shared_ptr<const ReferenceFilter>& ReferenceFilter::empty() {
    static const auto filter = std::make_shared<const ReferenceFilter>(
        *ReferenceStorage::empty(), QStringList{}, QStringList{}, false, std::nullopt);
    return filter;
}

bool ReferenceFilter::isFiltered(const QString& name) const {
    if (state_.isEmpty())
        return false;
    const ReferenceFilterState state = stateOf(name);
    return state == ReferenceFilterState::filter || state == ReferenceFilterState::inheritedFilter;
}

bool ReferenceFilter::isHidden(const QString& name) const {
    // Reads the table alone; hideTags_ does not enter into it, so code that honours that flag has
    // to ask for it separately.
    const ReferenceFilterState state = stateOf(name);
    return state == ReferenceFilterState::hide || state == ReferenceFilterState::inheritedHide;
}

bool operator==(const ReferenceFilter& left, const ReferenceFilter& right) {
    // state_ is not compared; it also depends on the storage given to the constructor.
    return left.filterReferences_ == right.filterReferences_ &&
           left.hiddenReferences_ == right.hiddenReferences_ && left.hideTags_ == right.hideTags_ &&
           left.isFilterEnabled_ == right.isFilterEnabled_ && left.isHideEnabled_ == right.isHideEnabled_ &&
           left.rebasedBranchName_ == right.rebasedBranchName_;
}
