/*
 * Turns one sidebar item into the plain data its row is painted from, testing the item's dynamic
 * type step by step. Group rows return at once as headers, branch and tag rows get the pin, filter
 * and hide data, and folders get filter and hide but no pin. What remains keeps the plain data
 * kind with its tooltip and weight. Nothing is kept between calls, so the result follows from the
 * item and the references passed in.
 */
#include "UI/Sidebar/SidebarCellState.h"

#include <QLocale>

#include "Models/RepositoryReferences.h"
#include "UI/Sidebar/SidebarItems.h"

namespace {

void setButtonToolTips(SidebarCellState& state, const QString& name, bool withPin) {
    if (withPin)
        state.pinToolTip = QStringLiteral("Pin '") + name + QLatin1Char('\'');
    state.filterToolTip = QStringLiteral("Show '") + name + QStringLiteral("' commits only");
    state.hideToolTip = QStringLiteral("Hide '") + name + QStringLiteral("' in the commit list");
}

// The filter and hide states of a listed name; the inherited states leave the buttons off.
void setFilterStates(SidebarCellState& state, const QString& name, const RepositoryReferences* references) {
    if (!references)
        return;
    const ReferenceFilter& filter = *references->filter();
    const ReferenceFilterState own = filter.stateOf(name);
    // stateOf gives one state for the name, so at most one of the two buttons is on, and then only
    // while its kind of filter is enabled as a whole.
    state.filterOn = filter.isFilterEnabled() && own == ReferenceFilterState::filter;
    state.hideOn = filter.isHideEnabled() && own == ReferenceFilterState::hide;
}

bool isEmphasized(const SidebarItem& item) {
    if (auto* refItem = dynamic_cast<const RefSidebarItem*>(&item)) {
        const Reference* reference = refItem->reference().get();
        if (auto* local = dynamic_cast<const LocalBranch*>(reference))
            return local->isActive();
        // A detached HEAD has no active local branch to emphasize, so its own row takes that part.
        return dynamic_cast<const HeadReference*>(reference) != nullptr;
    }
    if (auto* worktree = dynamic_cast<const WorktreeSidebarItem*>(&item))
        return worktree->worktree().isActive();
    if (auto* mainWorktree = dynamic_cast<const MainWorktreeSidebarItem*>(&item))
        return mainWorktree->worktree().isActive();
    return false;
}

bool isFilterableReference(const Reference& reference) {
    return dynamic_cast<const Branch*>(&reference) || dynamic_cast<const Tag*>(&reference);
}

} // namespace

std::optional<QString> referenceToolTip(const Reference& reference,
                                        const std::optional<UpstreamStatus>& upstreamStatus) {
    const QString& name = reference.name();
    if (auto* local = dynamic_cast<const LocalBranch*>(&reference)) {
        static const QString remotesPrefix = QStringLiteral("refs/remotes/");
        const QString text = QStringLiteral("Local branch:\t\t") + name;
        const std::optional<QString>& upstream = local->upstreamFullReference();
        if (!upstream || !upstream->contains(remotesPrefix) || !upstreamStatus)
            return text;
        // "refs/remotes/origin/main" leaves "origin/main". A behind count of -1 marks an upstream
        // that is gone, as localBranchLook also reads it.
        const QString tracked = upstream->mid(upstream->indexOf(remotesPrefix) + remotesPrefix.size());
        return text + QStringLiteral("\nTracked branch:\t") + tracked +
               (upstreamStatus->behind == -1 ? QStringLiteral(" [removed]") : QString());
    }
    if (dynamic_cast<const RemoteBranch*>(&reference))
        return QStringLiteral("Remote branch '") + name + QLatin1Char('\'');
    if (dynamic_cast<const Tag*>(&reference)) {
        const QLocale locale;
        const QDateTime date = reference.committerDate().toLocalTime();
        return QStringLiteral("Tag '") + name + QStringLiteral("'\n") +
               locale.toString(date.date(), QLocale::LongFormat) + QLatin1Char(' ') +
               locale.toString(date.time(), QLocale::ShortFormat);
    }
    return std::nullopt;
}

SidebarCellState sidebarCellState(const SidebarItem& item, const RepositoryReferences* references) {
    SidebarCellState state;
    state.toolTip = item.toolTip();
    // Groups are folders too, so they must be recognized before the folder case below, which would
    // give them buttons.
    if (dynamic_cast<const SidebarGroupItem*>(&item)) {
        state.kind = SidebarCellKind::header;
        return state;
    }
    state.emphasized = isEmphasized(item);

    if (auto* refItem = dynamic_cast<const RefSidebarItem*>(&item)) {
        const Reference& reference = *refItem->reference();
        // The detached HEAD leaves here: already emphasized, but with the item's own tooltip and
        // no buttons.
        if (!isFilterableReference(reference))
            return state;
        state.kind = SidebarCellKind::filterable;
        if (refItem->upstreamStatus())
            state.badge = refItem->upstreamStatus()->badgeText();
        state.allowsPin = true;
        state.allowsFilter = true;
        state.fullReference = reference.fullReference();
        state.toolTip = referenceToolTip(reference, refItem->upstreamStatus());
        setButtonToolTips(state, reference.name(), true);
        setFilterStates(state, reference.fullReference(), references);
        state.pinOn = references && !references->pinned().isEmpty() &&
                      references->pinnedReferences().contains(reference.fullReference());
        return state;
    }

    auto* folder = dynamic_cast<const FolderSidebarItem*>(&item);
    // The main worktree and the repository title are folders by class but stand for no group of
    // references, so they stay plain rows.
    if (!folder || dynamic_cast<const MainWorktreeSidebarItem*>(&item) ||
        dynamic_cast<const RepositoryTitleSidebarItem*>(&item))
        return state;
    state.kind = SidebarCellKind::filterable;
    auto* remoteItem = dynamic_cast<const RemoteSidebarItem*>(&item);
    setButtonToolTips(state, remoteItem ? remoteItem->remote().name() : item.title(), false);
    // A folder without a prefix keeps the filterable look, but allowsFilter stays false and
    // fullReference stays empty.
    if (std::optional<QString> prefix = folder->referencePrefix()) {
        state.fullReference = *prefix;
        state.allowsFilter = true;
        setFilterStates(state, *prefix, references);
    }
    return state;
}
