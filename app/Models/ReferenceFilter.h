#pragma once

// The commit list's reference filter of one worktree for one snapshot of the references: which references
// the user narrowed the list to ("filter") and which the list leaves out ("hide"), with folder entries
// (names ending in "/") spread over the references they hold and "HEAD" in the filter list resolved to the
// checked-out branch and its upstream. Immutable; read from any thread once built.

#include <cstdint>
#include <memory>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

class ReferenceStorage;

// The state of a reference or folder; the inherited cases come from a listed folder above it.
enum class ReferenceFilterState : uint8_t { none, filter, hide, inheritedFilter, inheritedHide };

class ReferenceFilter {
public:
    // references: the snapshot's storage. rebasedBranchName: the full name of the branch being rebased,
    // which "HEAD" stands for while HEAD is detached by the rebase.
    ReferenceFilter(const ReferenceStorage& references, QStringList filterReferences,
                    QStringList hiddenReferences, bool hideTags, std::optional<QString> rebasedBranchName);

    // Made once from the empty storage: empty lists, tags shown, no rebase.
    static const std::shared_ptr<const ReferenceFilter>& empty();

    const QStringList& filterReferences() const { return filterReferences_; }
    const QStringList& hiddenReferences() const { return hiddenReferences_; }
    bool hideTags() const { return hideTags_; }
    // The filter list is not empty.
    bool isFilterEnabled() const { return isFilterEnabled_; }
    // The hidden list is not empty.
    bool isHideEnabled() const { return isHideEnabled_; }
    const std::optional<QString>& rebasedBranchName() const { return rebasedBranchName_; }
    // Names and folder prefixes with a state; every other name is none.
    const QHash<QString, ReferenceFilterState>& state() const { return state_; }

    ReferenceFilterState stateOf(const QString& name) const {
        return state_.value(name, ReferenceFilterState::none);
    }
    // For a full reference name or a folder prefix: filter or inheritedFilter.
    bool isFiltered(const QString& name) const;
    // hide or inheritedHide.
    bool isHidden(const QString& name) const;

    // The stored lists, the tag flag and the rebased branch; the state follows from them.
    friend bool operator==(const ReferenceFilter& left, const ReferenceFilter& right);

private:
    QStringList filterReferences_;
    QStringList hiddenReferences_;
    bool hideTags_;
    bool isFilterEnabled_;
    bool isHideEnabled_;
    std::optional<QString> rebasedBranchName_;
    QHash<QString, ReferenceFilterState> state_;
};
