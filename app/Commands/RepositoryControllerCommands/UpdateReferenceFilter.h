#pragma once

// Narrows the commit list to chosen references (the filter) or leaves chosen references out (the hidden
// set), one reference or folder per click. Both lists live in the worktree settings; an entry is a full
// reference name, a folder (a prefix ending in "/") or "HEAD", which follows whatever branch is checked
// out. A local branch goes together with its upstream, a folder of local branches with the same folder
// under every remote. Every update stores both lists and refreshes the reference settings.

#include <QString>
#include <QStringList>

#include "Models/ReferenceFilter.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"

class TabContext;

class UpdateReferenceFilter {
public:
    static UpdateReferenceFilter& shared();

    // Applies state (none, filter or hide) to name (a full reference name or a folder prefix); exclusive
    // starts from empty lists. Nothing without repository data or worktree settings.
    void execute(TabContext& controller, ReferenceFilterState state, const QString& name, bool exclusive);

    // The entries one update concerns: the name, and its companions (upstream, remote folders).
    static QStringList changeList(const RepositoryData& data, const QString& name);
    // list without the entries of changed and without names no reference has any more; with add, the
    // change list is appended.
    static QStringList mergeEntries(const QStringList& list, const RepositoryReferences& references,
                                    const QStringList& changed, bool add);
    struct Lists {
        QStringList filter;
        QStringList hidden;
        friend bool operator==(const Lists&, const Lists&) = default;
    };
    // The two lists after applying state to the change list, starting from current.
    static Lists updatedLists(Lists current, const RepositoryReferences& references,
                              ReferenceFilterState state, const QStringList& changed, bool exclusive,
                              bool followsActiveBranch);
};

// The toolbar's toggle of the active-branch filter: with an empty filter list, filters the active branch
// (as "HEAD", so that the filter follows checkouts); otherwise clears the filter.
class ToggleActiveBranchFilter {
public:
    static ToggleActiveBranchFilter& shared();
    void execute(TabContext& controller);
};

// Empties the worktree's filter list, keeps the hidden list, stores the settings and refreshes.
class ClearReferenceFilter {
public:
    static ClearReferenceFilter& shared();
    void execute(TabContext& controller);
};
