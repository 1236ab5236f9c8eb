/*
 * Works out new filter and hidden lists for a click, stores them in the worktree configuration and
 * refreshes the reference settings. The static functions do the computing on plain values:
 * changeList widens the clicked name to its companions, and updatedLists applies the state to both
 * lists through mergeEntries. The execute methods read the tab, call these and save. "HEAD" needs
 * care throughout, since it stands for the active branch without naming it.
 */
#include "Commands/RepositoryControllerCommands/UpdateReferenceFilter.h"

#include <algorithm>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabContext.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryRemotes.h"

namespace {

const QString headEntry = QStringLiteral("HEAD");
const QString localPrefix = QStringLiteral("refs/heads/");

void storeLists(TabContext& controller, const UpdateReferenceFilter::Lists& lists) {
    // The callback receives the current fields and changes two of them, so the other worktree
    // settings keep their values.
    controller.updateWorktreeConfig([&](WorktreeConfig::Fields fields) {
        fields.filterReferences = lists.filter;
        fields.hiddenReferences = lists.hidden;
        return fields;
    });
    controller.refresh(Subdomain::referenceSettings, std::nullopt, true);
}

} // namespace

UpdateReferenceFilter& UpdateReferenceFilter::shared() {
    return sharedCommand<UpdateReferenceFilter>();
}

// A folder "refs/heads/topic/" with remotes a and b also gives "refs/remotes/a/topic/" and
// "refs/remotes/b/topic/", whether or not such references exist. A local branch adds its upstream
// if it has one; for other names the list holds just the name itself.
QStringList UpdateReferenceFilter::changeList(const RepositoryData& data, const QString& name) {
    QStringList changed{name};
    if (name.endsWith(QLatin1Char('/')) && name.startsWith(localPrefix)) {
        QString folder = name;
        folder.remove(localPrefix);
        for (const Remote& remote : data.remotes()->items())
            changed.push_back(QStringLiteral("refs/remotes/") + remote.name() + QLatin1Char('/') + folder);
        return changed;
    }
    for (const auto& branch : data.references()->localBranches()) {
        if (branch->fullReference() == name) {
            if (branch->upstreamFullReference())
                changed.push_back(*branch->upstreamFullReference());
            break;
        }
    }
    return changed;
}

// Changed entries are taken out first and appended again only with add, so applying the same state
// twice makes no duplicates, and add set to false acts as a removal.
QStringList UpdateReferenceFilter::mergeEntries(const QStringList& list,
                                                const RepositoryReferences& references,
                                                const QStringList& changed, bool add) {
    auto exists = [&](const QString& entry) {
        const auto& items = references.items();
        // A folder counts as existing while at least one reference lies under it; other entries
        // need an exact match.
        if (entry.endsWith(QLatin1Char('/')))
            return std::any_of(items.begin(), items.end(), [&](const auto& reference) {
                return reference->fullReference().startsWith(entry);
            });
        return std::any_of(items.begin(), items.end(),
                           [&](const auto& reference) { return reference->fullReference() == entry; });
    };
    QStringList merged;
    for (const QString& entry : list) {
        if (changed.contains(entry))
            continue;
        // "HEAD" is let through by name, because it would be dropped as stale if the references do
        // not list it.
        if (entry == headEntry || exists(entry))
            merged.push_back(entry);
    }
    if (add)
        merged.append(changed);
    return merged;
}

// Applying one state touches both lists: filter adds to the filter and removes from hidden, hide
// does the reverse, and any other state removes from both. A name therefore does not stay in one
// list when it is put in the other.
UpdateReferenceFilter::Lists UpdateReferenceFilter::updatedLists(Lists current,
                                                                 const RepositoryReferences& references,
                                                                 ReferenceFilterState state,
                                                                 const QStringList& changed, bool exclusive,
                                                                 bool followsActiveBranch) {
    // Exclusive discards the hidden list as well as the filter.
    Lists lists = exclusive ? Lists{} : std::move(current);
    // A change that concerns the followed branch first turns "HEAD" into the branch's own names.
    if (const auto& active = references.activeBranch(); active && lists.filter.contains(headEntry)) {
        QStringList names{active->fullReference()};
        if (active->upstreamFullReference())
            names.push_back(*active->upstreamFullReference());
        // Say the filter is "HEAD", the active branch is main with upstream a/main, and a/main is
        // being hidden. "HEAD" becomes both full names, the merge below takes a/main out, and the
        // filter keeps refs/heads/main. Left as "HEAD", the entry could not be split like this.
        if (std::any_of(names.begin(), names.end(), [&](const QString& n) { return changed.contains(n); })) {
            lists.filter.removeAll(headEntry);
            for (const QString& n : names)
                if (!lists.filter.contains(n))
                    lists.filter.push_back(n);
        }
    }
    lists.filter = mergeEntries(lists.filter, references, changed, state == ReferenceFilterState::filter);
    lists.hidden = mergeEntries(lists.hidden, references, changed, state == ReferenceFilterState::hide);
    // The merge has just appended the branch and its upstream by name. They are swapped for a
    // single "HEAD", and an older "HEAD" is removed first so that it is not listed twice.
    if (followsActiveBranch) {
        lists.filter.removeIf(
            [&](const QString& entry) { return entry == headEntry || changed.contains(entry); });
        lists.filter.push_back(headEntry);
    }
    return lists;
}

void UpdateReferenceFilter::execute(TabContext& controller, ReferenceFilterState state, const QString& name,
                                    bool exclusive) {
    const auto& data = controller.repositoryData();
    const auto& config = controller.worktreeConfig();
    if (!data || !config)
        return;
    const QStringList changed = changeList(*data, name);
    const auto& active = data->references()->activeBranch();
    // Only filtering by the exact name of the active branch is stored as "HEAD". Hiding that
    // branch, or filtering by a folder that contains it, stores the names themselves.
    const bool followsActiveBranch =
        state == ReferenceFilterState::filter && active && active->fullReference() == name;
    storeLists(controller, updatedLists(Lists{config->filterReferences(), config->hiddenReferences()},
                                        *data->references(), state, changed, exclusive, followsActiveBranch));
}

ToggleActiveBranchFilter& ToggleActiveBranchFilter::shared() {
    return sharedCommand<ToggleActiveBranchFilter>();
}

// Any filter that is set gets cleared, even one that has nothing to do with the active branch.
// With an empty filter and no active branch, nothing happens.
void ToggleActiveBranchFilter::execute(TabContext& controller) {
    const auto& data = controller.repositoryData();
    const auto& config = controller.worktreeConfig();
    if (!data || !config)
        return;
    if (!config->filterReferences().isEmpty()) {
        ClearReferenceFilter::shared().execute(controller);
        return;
    }
    // Passing the active branch's own name is what makes the update store "HEAD"; exclusive is
    // false, so hidden entries for other references that still exist are kept.
    if (const auto& active = data->references()->activeBranch())
        UpdateReferenceFilter::shared().execute(controller, ReferenceFilterState::filter,
                                                active->fullReference(), false);
}

ClearReferenceFilter& ClearReferenceFilter::shared() {
    return sharedCommand<ClearReferenceFilter>();
}

void ClearReferenceFilter::execute(TabContext& controller) {
    // Only the filter goes: the hidden list stays as the settings file has it, also when another tab or
    // program changed it after this tab read the file.
    controller.updateWorktreeConfig([](WorktreeConfig::Fields fields) {
        fields.filterReferences.clear();
        return fields;
    });
    controller.refresh(Subdomain::referenceSettings, std::nullopt, true);
}
