#pragma once

// Aborting the operation that the repository is in the middle of, from the notification bar's "Abort":
// a merge (also a squash merge or unmerged files alone), a rebase, a cherry-pick (also a sequence of
// picks), a revert or a patch series. The user confirms in an alert worded for the operation; then git's
// abort runs at once, with the file-system monitor paused, and its failure goes to the error window. In
// every case the saved draft message is emptied (after a rebase the local changes view's message and
// amend switch too), the submodules are updated when the user asked for that after checkouts, and the
// repository is read again. A bisect is reset at once, without asking. Main thread; git's abort runs while
// it waits, the end of a lean-branching sync and the submodule update are jobs.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "Git/Commands/Merge/AbortOperationGitCommand.h"
#include "Models/GitResult.h"
#include "Models/RepositoryState.h"

class AlertSheetController;
class TabContext;
class TabViews;
class SheetHost;

class AbortConflict {
public:
    static AbortConflict& shared();

    struct Question {
        QString messageText;
        QString informativeText;
        QStringList buttons;
        AbortOperationGitCommand::Operation operation;
    };
    // The alert and the abort for a state; none for ok and a bisect, which are not asked about.
    static std::optional<Question> question(RepositoryState::Kind kind);

    // Asks on host and aborts on the first button; a bisect is reset at once. None when nothing was asked.
    std::shared_ptr<AlertSheetController> execute(TabContext& controller, SheetHost* host,
                                                  RepositoryState::Kind kind) const;
    // The abort after the answer: git's abort, the draft message, the submodules, the refresh. Its git
    // result (the failure has been shown).
    GitResult<> abort(TabViews& controller, AbortOperationGitCommand::Operation operation) const;
};

// The local changes shown with the first conflicted file selected, whose panel resolves it (the error
// window's "Resolve" after an operation stopped on conflicts).
void showConflictedFiles(TabViews& controller);

// Skipping the commit that a rebase stopped at, from the notification bar's "Skip…" or when a continue
// found nothing staged for it: a destructive question that names the commit, then git's skip as a job of
// the tab with the file-system monitor paused, a lean-branching sync under way going on with its steps,
// the submodules updated as after an abort and the repository read again; a failure goes to the error
// window. Main thread.
class SkipRebaseCommit {
public:
    static SkipRebaseCommit& shared();

    struct Question {
        QString messageText;
        QString informativeText;
        QStringList buttons;
    };
    // commit: how the commit is named ("'subject' (1234567)"), empty when unknown.
    static Question question(bool nothingToCommit, const QString& commit);

    // Asks on host and skips on the first button. None when nothing was asked (no rebase in progress).
    std::shared_ptr<AlertSheetController> execute(TabContext& controller, SheetHost* host,
                                                  bool nothingToCommit) const;
};
