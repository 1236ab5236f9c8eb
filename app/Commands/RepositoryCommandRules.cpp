/*
 * Condenses a tab into a small value struct, then answers from that struct alone whether a command
 * may run. Because the rules never touch the tab, one state can serve many questions. A state that
 * is not open keeps its default fields, and the rules refuse every command for it before looking
 * at anything else.
 */
#include "Commands/RepositoryCommandRules.h"

#include <algorithm>

#include "Controllers/Shared/TabContext.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStatus.h"

RepositoryCommandState RepositoryCommandState::of(const TabContext& controller) {
    RepositoryCommandState state;
    const auto& module = controller.gitModule();
    const auto& data = controller.repositoryData();
    const auto status = controller.repositoryStatus();
    const auto store = controller.commitStore();
    // The order of the tests matters: data must be known to be there before its references are
    // asked for, and the code below dereferences all of these without checking again.
    state.open = module && data && data->references() && status && store;
    if (!state.open)
        return state;
    const RepositoryReferences& references = *data->references();
    state.hasHeadCommit = references.headOidHandle().has_value();
    state.hasTrackedChanges = status->hasTrackedChanges();
    state.operation = status->repositoryState().kind();
    state.remoteCount = data->remotes() ? int(data->remotes()->items().size()) : 0;
    const auto& branch = references.activeBranch();
    state.onBranch = branch != nullptr;
    // With no branch, or a branch without an upstream, upstreamKnown stays false; the fields set
    // above are still valid.
    if (!branch || !branch->upstreamFullReference())
        return state;
    const auto& remoteBranches = references.remoteBranches();
    const auto upstream = std::find_if(remoteBranches.begin(), remoteBranches.end(), [&](const auto& remote) {
        return remote->fullReference() == *branch->upstreamFullReference();
    });
    // A configured upstream is not enough: if its name matches no remote branch in the snapshot,
    // this stays false and fastForward is refused.
    state.upstreamKnown = upstream != remoteBranches.end();
    return state;
}

bool isEnabled(RepositoryCommand command, const RepositoryCommandState& state) {
    if (!state.open)
        return false;
    const bool bisecting = state.operation == RepositoryState::Kind::bisectInProgress;
    switch (command) {
    case RepositoryCommand::checkoutBranch:
    case RepositoryCommand::fetch:
    case RepositoryCommand::pull:
    case RepositoryCommand::push:
    case RepositoryCommand::addRemote:
        return true;
    case RepositoryCommand::createBranch:
    case RepositoryCommand::createTag:
    case RepositoryCommand::createWorktree:
    case RepositoryCommand::resetBranch:
        return state.hasHeadCommit;
    // A second merge or rebase cannot begin while git is in the middle of an operation.
    case RepositoryCommand::merge:
    case RepositoryCommand::rebase:
        return state.onBranch && state.operation == RepositoryState::Kind::ok;
    case RepositoryCommand::fastForward:
        return state.onBranch && state.upstreamKnown;
    case RepositoryCommand::quickFetch:
    case RepositoryCommand::editRemote:
    case RepositoryCommand::removeRemote:
    case RepositoryCommand::disableAutomaticFetch:
        return state.remoteCount > 0;
    case RepositoryCommand::quickPush:
        // Without a known upstream, a single remote still leaves just one place to push to. With
        // remoteCount 1 the answer is yes, with 2 or 0 it is no.
        return state.onBranch && (state.upstreamKnown || state.remoteCount == 1);
    case RepositoryCommand::bisectStart:
        return state.hasHeadCommit && !bisecting;
    case RepositoryCommand::bisectGood:
    case RepositoryCommand::bisectBad:
    case RepositoryCommand::bisectSkip:
    case RepositoryCommand::bisectReset:
        return bisecting;
    }
    return false;
}
