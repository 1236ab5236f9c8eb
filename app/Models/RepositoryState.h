#pragma once

// Which multi-step git operation has stopped half-way and waits for the user (a merge, a rebase, a
// mailbox series, a cherry-pick, a revert, a squash merge, a bisect, a sequence of picks), or unmerged files
// without one, or nothing at all. A value built by the state reader and never changed; the references in it
// are shared objects, so a copy shares them.

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Models/ChangedFile.h"
#include "Models/GitPoint.h"
#include "Models/Reference.h"
#include "Models/Sha.h"

class RepositoryState {
public:
    using ReferencePointer = std::shared_ptr<const Reference>;
    using ChangedFiles = std::vector<std::shared_ptr<const ChangedFile>>;

    // The cases in their order; kind() is the index of the case.
    enum class Kind : uint8_t {
        mergeInProgress,
        rebaseInProgress,
        cherryPickInProgress,
        revertInProgress,
        squashInProgress,
        unmergedFiles,
        bisectInProgress,
        amInProgress,
        ok,
        sequencerInProgress,
    };

    struct MergeInProgress {
        // What HEAD resolves to, and what matches the merge head.
        ReferencePointer local;
        ReferencePointer remote;
        ChangedFiles unmergedFiles;
    };
    struct RebaseInProgress {
        // The branch tip before the rebase, and what it replays onto.
        ReferencePointer local;
        ReferencePointer remote;
        // The commit being applied when the rebase stopped, when known.
        std::optional<Sha> activeSha;
        // Instructions or patches completed before the one in progress, and all of them.
        int64_t done = 0;
        int64_t total = 0;
        ChangedFiles unmergedFiles;
        bool interactive = false;
        // The commit the user stopped at to amend.
        std::optional<Sha> amendSha;
        // HEAD is no longer that commit: the user amended it (or committed on top of it) already.
        bool amended = false;
    };
    struct CherryPickInProgress {
        ReferencePointer head;
        ReferencePointer cherryPickHead;
        ChangedFiles unmergedFiles;
        // In a sequence of picks, the commits still to pick after this one.
        int64_t pending = 0;
    };
    struct RevertInProgress {
        Sha revertHead;
        ChangedFiles unmergedFiles;
    };
    // A squash merge has prepared its message and waits for the commit.
    struct SquashInProgress {
        ChangedFiles unmergedFiles;
    };
    // No operation, but unmerged files; reference is what HEAD resolves to.
    struct UnmergedFiles {
        ReferencePointer reference;
        ChangedFiles unmergedFiles;
    };
    struct BisectInProgress {
        // Where the bisect started.
        std::shared_ptr<const GitPoint> start;
        // The commit bisect expects to be tested next.
        std::optional<Sha> current;
        bool canMarkGood = false;
        // A bad mark and at least one good mark exist.
        bool hasBounds = false;
    };
    // A series of patches applied with git's mailbox command has stopped.
    struct AmInProgress {
        ReferencePointer local;
        int64_t done = 0;
        int64_t total = 0;
        ChangedFiles unmergedFiles;
    };
    struct Ok {};
    // git's sequencer directory exists without a cherry-pick or revert head: the commit it stopped at
    // was made (or skipped), and pending commits are still to pick.
    struct SequencerInProgress {
        int64_t pending = 0;
    };

    using Value = std::variant<MergeInProgress, RebaseInProgress, CherryPickInProgress, RevertInProgress,
                               SquashInProgress, UnmergedFiles, BisectInProgress, AmInProgress, Ok,
                               SequencerInProgress>;

    // ok.
    RepositoryState() = default;
    // From any case: RepositoryState state = RepositoryState::SquashInProgress{files};
    template <typename Case>
    requires std::is_constructible_v<Value, Case> RepositoryState(Case value)
        : value_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Value& value() const { return value_; }
    // The case's fields, or null for another case.
    template <typename Case> const Case* get() const { return std::get_if<Case>(&value_); }

    // The unmerged files of the cases that carry them, in the reader's order; empty for the others.
    const ChangedFiles& unmergedFiles() const;

    // The two sides that conflicts of this state stand between: what the merge, rebase or cherry-pick
    // brings in (remote) and what it brings it onto (local). A patch series brings in "patch" and
    // conflicts without an operation (after a stash was applied) "stash/patch" onto the current
    // reference; states without sides of their own name the pseudo-references "remote" and "local".
    std::shared_ptr<const GitPoint> remoteGitPoint() const;
    std::shared_ptr<const GitPoint> localGitPoint() const;
    // The commit of one side as an object name, when the side names one: the target of a side that is a
    // reference, and during a rebase the commit being replayed (when known) as the remote side.
    std::optional<QString> sideCommit(bool local) const;

    // The same case with equal fields: references by reference equality, lists element by element in
    // order. Two bisects are equal when they start at the same point (its object name) with equal
    // fields.
    friend bool operator==(const RepositoryState& left, const RepositoryState& right);

private:
    Value value_ = Ok{};
};
