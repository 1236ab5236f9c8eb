#pragma once

// A tab's local changes as the commands that act on them see them: the job that holds their lists, the
// commit message with the amend switch, and the unstaged list's selection. The local changes view
// (CommitController) implements it; a command reaches it through its tab (TabViews::localChanges()). Main
// thread only.

#include <memory>

#include <QString>

class Job;

class TabLocalChanges {
public:
    virtual ~TabLocalChanges() = default;

    // The job that holds the lists while it stages, unstages or discards; null while none runs. A job set
    // here keeps the lists from starting another until it is taken back (set to null).
    virtual const std::shared_ptr<Job>& stageJob() const = 0;
    virtual void setStageJob(std::shared_ptr<Job> job) = 0;

    // Empties the commit message and sets the amend switch off without pressing it: nothing that a press
    // does (the amended commit's message, its files) follows.
    virtual void emptyMessageAndUncheckAmend() = 0;
    // Turns amend off as a press of the switch would, when it is on, then empties the commit message.
    virtual void pressAmendOffAndEmptyMessage() = 0;

    // Selects path in the unstaged list, when the list is made.
    virtual void selectUnstagedFile(const QString& path) = 0;
};
