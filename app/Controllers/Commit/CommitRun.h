#pragma once

// What the commit button runs: a commit or an amend (with the push after it when the rules say so), or the
// continuation of a rebase, a mailbox series or a sequence of picks, as the commit area's rules choose
// for the repository's state. Each is a job of the tab that pauses the file-system monitor and ends on the
// main thread with a refresh of everything; a continuation also updates the submodules to the commits it
// records unless the user switched that off. Owned by the local changes view's controller; reaches the
// tab and the view through hooks. Main thread.

#include <functional>
#include <memory>

#include <QString>

#include "Controllers/Commit/CommitAreaRules.h"
#include "Controllers/Commit/CommitControllerHost.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

class Job;

class CommitRun {
public:
    struct Hooks {
        // The tab; null once it is gone.
        std::function<CommitControllerHost*()> host;
        // What the commit area's rules see now.
        std::function<CommitAreaRules::Input()> input;
        std::function<QString()> message;
        // A commit or a continued rebase went in: the message, its draft and the amend switch go (not for
        // the rebase of a lean-branching sync, which goes on with the sync's steps: they leave them).
        std::function<void()> committed;
        // The message is kept as the draft: as a commit starts, and when it failed.
        std::function<void()> keepDraft;
        // A commit that another tab started went in: the editors show the draft it left (none, unless a
        // newer one was typed meanwhile) and the amend switch goes off.
        std::function<void()> showDraftLeft;
        // A run started or ended: the commit area follows.
        std::function<void()> runningChanged;
        std::function<void(const ResultError&)> showError;
    };

    explicit CommitRun(Hooks hooks);

    // The commit button's action; nothing unless the rules allow a commit now.
    void commitButtonPressed();
    // A commit of the same working tree that runs now without this run (its tab closed, and this is the
    // tab opened again): shown as this run's until it ends, so that its message is not committed twice;
    // then the editors show what it left, and its failure is shown. Nothing when none runs.
    void followCommitUnderWay();
    bool committingInProgress() const { return committingInProgress_; }
    const std::shared_ptr<Job>& commitJob() const { return commitJob_; }

private:
    // Runs work in a job of the tab named name; done gets its result on the main thread while this lives,
    // afterTabClosed once it has gone (the tab closed while git ran).
    void scheduleJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                     std::function<void(const GitResult<>&, JobMonitorState)> done,
                     std::shared_ptr<Job>* remember = nullptr,
                     std::function<void(const GitResult<>&, JobMonitorState)> afterTabClosed = {});
    void commit();
    void continueOperation(CommitAreaRules::Press press);
    void finishCommit(const GitResult<>& result, JobMonitorState state, bool commitAndPush);
    CommitControllerHost* lockHost() const { return hooks_.host(); }

    Hooks hooks_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::shared_ptr<Job> commitJob_;
    bool committingInProgress_ = false;
};
