/*
 * Compares repository states and names the two sides of a conflict for display and for looking up
 * commits. Equality first matches the variant's case, then hands both values to the sameCase
 * overload for it. remoteGitPoint and localGitPoint choose a reference from the active case or
 * fall back to a pseudo-reference. sideCommit builds on those two, except during a rebase, where
 * it answers by itself.
 */
#include "Models/RepositoryState.h"

#include <algorithm>

namespace {

using State = RepositoryState;

// Two missing references count as equal, one missing does not; only when both exist are the
// objects themselves compared.
bool sameReference(const State::ReferencePointer& left, const State::ReferencePointer& right) {
    if (!left || !right)
        return !left && !right;
    return *left == *right;
}

// Compares the files behind the pointers, so a fresh read with the same content is equal. Order
// counts, and entries must not be null.
bool sameFiles(const State::ChangedFiles& left, const State::ChangedFiles& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}

// The sameCase overloads list their fields by hand: a field added to a case has no effect on
// equality until it is added here too.
bool sameCase(const State::MergeInProgress& a, const State::MergeInProgress& b) {
    return sameReference(a.local, b.local) && sameReference(a.remote, b.remote) &&
           sameFiles(a.unmergedFiles, b.unmergedFiles);
}

bool sameCase(const State::RebaseInProgress& a, const State::RebaseInProgress& b) {
    return sameReference(a.local, b.local) && sameReference(a.remote, b.remote) &&
           a.activeSha == b.activeSha && a.done == b.done && a.total == b.total &&
           sameFiles(a.unmergedFiles, b.unmergedFiles) && a.interactive == b.interactive &&
           a.amendSha == b.amendSha && a.amended == b.amended;
}

bool sameCase(const State::CherryPickInProgress& a, const State::CherryPickInProgress& b) {
    return sameReference(a.head, b.head) && sameReference(a.cherryPickHead, b.cherryPickHead) &&
           sameFiles(a.unmergedFiles, b.unmergedFiles) && a.pending == b.pending;
}

bool sameCase(const State::RevertInProgress& a, const State::RevertInProgress& b) {
    return a.revertHead == b.revertHead && sameFiles(a.unmergedFiles, b.unmergedFiles);
}

bool sameCase(const State::SquashInProgress& a, const State::SquashInProgress& b) {
    return sameFiles(a.unmergedFiles, b.unmergedFiles);
}

bool sameCase(const State::UnmergedFiles& a, const State::UnmergedFiles& b) {
    return sameReference(a.reference, b.reference) && sameFiles(a.unmergedFiles, b.unmergedFiles);
}

bool sameCase(const State::BisectInProgress& a, const State::BisectInProgress& b) {
    // Past this test either both starts are null, and the remaining fields decide, or both exist
    // and are safe to dereference.
    if (!a.start || !b.start) {
        if (a.start || b.start)
            return false;
    } else if (a.start->objectName() != b.start->objectName()) {
        return false;
    }
    return a.current == b.current && a.canMarkGood == b.canMarkGood && a.hasBounds == b.hasBounds;
}

bool sameCase(const State::AmInProgress& a, const State::AmInProgress& b) {
    return sameReference(a.local, b.local) && a.done == b.done && a.total == b.total &&
           sameFiles(a.unmergedFiles, b.unmergedFiles);
}

bool sameCase(const State::Ok&, const State::Ok&) {
    return true;
}

bool sameCase(const State::SequencerInProgress& a, const State::SequencerInProgress& b) {
    return a.pending == b.pending;
}

} // namespace

const RepositoryState::ChangedFiles& RepositoryState::unmergedFiles() const {
    // Static because the function returns a reference, which must outlive the call for cases
    // without files.
    static const ChangedFiles none;
    return std::visit(
        [](const auto& state) -> const ChangedFiles& {
            // Decided at compile time per case, so a new case with a member named unmergedFiles is
            // picked up without a change here.
            if constexpr (requires { state.unmergedFiles; })
                return state.unmergedFiles;
            else
                return none;
        },
        value_);
}

bool operator==(const RepositoryState& left, const RepositoryState& right) {
    // Needed before the visit: std::get below throws when right holds another case than left.
    if (left.value_.index() != right.value_.index())
        return false;
    return std::visit(
        [&](const auto& state) {
            using Case = std::decay_t<decltype(state)>;
            // The visit is compiled for all alternatives, so a new case needs its own sameCase
            // overload before this builds.
            return sameCase(state, std::get<Case>(right.value_));
        },
        left.value_);
}

namespace {

std::shared_ptr<const GitPoint> pseudoReference(const char* name) {
    return std::make_shared<const SymbolicReference>(QString(), QString::fromLatin1(name));
}

// A side whose reference the reader could not name is shown as the generic pseudo-reference.
std::shared_ptr<const GitPoint> side(const State::ReferencePointer& reference, const char* fallback) {
    if (reference)
        return reference;
    return pseudoReference(fallback);
}

} // namespace

std::shared_ptr<const GitPoint> RepositoryState::remoteGitPoint() const {
    if (const auto* merge = get<MergeInProgress>())
        return side(merge->remote, "remote");
    // A rebase replays the branch's commits onto its upstream: the commit being replayed, git's "theirs"
    // (stage 3), comes from the branch being rebased.
    if (const auto* rebase = get<RebaseInProgress>())
        return side(rebase->local, "remote");
    if (const auto* pick = get<CherryPickInProgress>())
        return side(pick->cherryPickHead, "remote");
    if (get<AmInProgress>())
        return pseudoReference("patch");
    if (get<UnmergedFiles>())
        return pseudoReference("stash/patch");
    // Reached by revert, squash, bisect, ok and sequencer states, which hold no pair of
    // references.
    return pseudoReference("remote");
}

std::shared_ptr<const GitPoint> RepositoryState::localGitPoint() const {
    if (const auto* merge = get<MergeInProgress>())
        return side(merge->local, "local");
    // What a rebase builds on, git's "ours" (stage 2), is the upstream it replays onto.
    if (const auto* rebase = get<RebaseInProgress>())
        return side(rebase->remote, "local");
    if (const auto* pick = get<CherryPickInProgress>())
        return side(pick->head, "local");
    if (const auto* am = get<AmInProgress>())
        return side(am->local, "local");
    if (const auto* unmerged = get<UnmergedFiles>())
        return side(unmerged->reference, "local");
    return pseudoReference("local");
}

std::optional<QString> RepositoryState::sideCommit(bool local) const {
    // Handled before the general path, because remoteGitPoint would give the rebased branch, whose
    // tip need not be the commit being replayed.
    if (const auto* rebase = get<RebaseInProgress>()) {
        // The side built on is HEAD, the upstream with the commits replayed so far; the other side is the
        // commit being replayed, not the branch's old tip.
        if (local)
            return QStringLiteral("HEAD");
        if (rebase->activeSha)
            return rebase->activeSha->hexString();
        // An unknown commit gives no answer instead of falling through to the branch.
        return std::nullopt;
    }
    // Keeps the point alive while the raw pointer from the cast below is in use.
    const auto point = local ? localGitPoint() : remoteGitPoint();
    // The cast gives null for a point that is no Reference, and the result is then none.
    if (const auto* reference = dynamic_cast<const Reference*>(point.get())) {
        if (!reference->objectName().isEmpty())
            return reference->objectName();
        // A commit that no reference names (a detached HEAD, a picked commit) is the one git keeps under
        // its own name for that side.
        if (local)
            return QStringLiteral("HEAD");
        if (get<MergeInProgress>())
            return QStringLiteral("MERGE_HEAD");
        if (get<CherryPickInProgress>())
            return QStringLiteral("CHERRY_PICK_HEAD");
    }
    return std::nullopt;
}
