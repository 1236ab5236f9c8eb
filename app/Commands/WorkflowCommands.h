#pragma once

// The main menu's Git LFS and git-flow commands: the LFS fetch sheet, the LFS files-and-locks sheet, the
// git-flow start-release sheet, and the removal of the repository's git-flow set-up. The three sheets
// belong to the workflow features, which install their presenters in the tab's command table
// (TabCommands::workflowSheets: the LFS ones by Commands/LfsCommands, the git-flow one by
// Commands/GitFlowCommands); until one is installed its command cannot run and its menu item is disabled.
// The removal needs no sheet and no question (and is offered only where git-flow is set up): it is the job
// "Deinitialize Git Flow", whose failure (git refusing to write the configuration) goes to the tab's error
// window; the git-flow settings, references and commits are read again in every case. Main thread, but for
// the job's git runs.

#include <memory>

struct TabCommands;

class Job;
class TabContext;
class SheetHost;

// Whether the repository has a remote, which Git LFS fetches and pulls its objects from.
bool hasLfsRemote(const TabContext& controller);

class LfsFetch {
public:
    static LfsFetch& shared();
    // Needs the repository with a remote and the tab's job queue (the sheet's fetch is a job of the tab).
    bool canExecute(const TabContext& controller) const;
    bool execute(TabContext& controller, SheetHost* host) const;
};

class LfsStatus {
public:
    static LfsStatus& shared();
    bool canExecute(const TabContext& controller) const;
    bool execute(TabContext& controller, SheetHost* host) const;
};

class GitflowStartRelease {
public:
    static GitflowStartRelease& shared();
    // Needs the repository, its snapshot and git-flow set up in it.
    bool canExecute(const TabContext& controller) const;
    bool execute(TabContext& controller, SheetHost* host) const;
};

class GitflowDeinit {
public:
    static GitflowDeinit& shared();
    // Needs the repository and the tab's job queue.
    bool canExecute(const TabContext& controller) const;
    // The removal job; none when it cannot run.
    std::shared_ptr<Job> execute(TabContext& controller) const;
};

// Installs the main menu's Git LFS and git-flow actions, each enabled exactly while its command can run on
// the tab; the removal takes them away again.
void installWorkflowCommands(TabCommands& commands);
