#pragma once

// The git-flow commands: one shared object each, whose execute() opens its sheet on the tab (host, or the
// controller's own window when none) and deals with the sheet's end. They are the entry points of every
// menu that offers git-flow (the main menu, the branch and commit-list context menus, the toolbar's branch
// menu and quick launch):
//   GitflowInit          "Initialize Git Flow…": the set-up sheet; its error is shown, then references,
//                        git-flow settings and commits are read again (also after Cancel).
//   GitflowStartFeature, GitflowStartHotfix (and GitflowStartRelease of WorkflowCommands, whose presenter
//                        installGitFlowCommands() installs): the start sheets; an error is shown, then the
//                        whole repository is read again.
//   GitflowFinishFeature, GitflowFinishRelease, GitflowFinishHotfix: the finish sheets for a branch; head,
//                        commits, references, status and changed files are read again (also after
//                        Cancel), then an error is shown.
// Each execute() returns the sheet it presented, or none when the repository (or, for all but the set-up,
// its snapshot) is missing or nothing could show the sheet. canExecute() says whether the repository's
// state offers the command: the set-up while git-flow is not set up, the others while it is. Main thread.

#include <memory>

#include <QList>

#include "Controls/CommandDescriptor.h"
#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"

class GitflowInitController;
class GitFlowFinishController;
class GitFlowStartController;
class LocalBranch;
class TabContext;
class SheetHost;
class TarnSheetController;
struct TabCommands;

class GitflowInit {
public:
    static GitflowInit& shared();
    static const QList<CommandDescriptor>& commandDescriptors(); // "Git Flow: Initialize…"
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitflowInitController> execute(TabContext& controller, SheetHost* host = nullptr) const;
    static void sheetDidEnd(TarnSheetController& sheet, TabContext& controller);
};

// The start sheet of kind; what the three start commands share.
std::shared_ptr<GitFlowStartController> startGitFlowBranch(GitFlowBranchKind kind, TabContext& controller,
                                                           SheetHost* host);

class GitflowStartFeature {
public:
    static GitflowStartFeature& shared();
    static const QList<CommandDescriptor>& commandDescriptors(); // "Git Flow: Start Feature…"
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitFlowStartController> execute(TabContext& controller, SheetHost* host = nullptr) const;
};

class GitflowStartHotfix {
public:
    static GitflowStartHotfix& shared();
    static const QList<CommandDescriptor>& commandDescriptors(); // "Git Flow: Start Hotfix…"
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitFlowStartController> execute(TabContext& controller, SheetHost* host = nullptr) const;
};

// The finish sheet of kind for branch; what the three finish commands share.
std::shared_ptr<GitFlowFinishController> finishGitFlowBranch(GitFlowBranchKind kind, TabContext& controller,
                                                             SheetHost* host, const LocalBranch& branch);

class GitflowFinishFeature {
public:
    static GitflowFinishFeature& shared();
    // "Git Flow: Finish Feature…" with the argument "feature to finish"; its action needs a LocalBranch.
    static const QList<CommandDescriptor>& commandDescriptors();
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitFlowFinishController> execute(TabContext& controller, const LocalBranch& branch,
                                                     SheetHost* host = nullptr) const;
};

class GitflowFinishRelease {
public:
    static GitflowFinishRelease& shared();
    static const QList<CommandDescriptor>& commandDescriptors(); // "Git Flow: Finish Release…"
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitFlowFinishController> execute(TabContext& controller, const LocalBranch& branch,
                                                     SheetHost* host = nullptr) const;
};

class GitflowFinishHotfix {
public:
    static GitflowFinishHotfix& shared();
    static const QList<CommandDescriptor>& commandDescriptors(); // "Git Flow: Finish Hotfix…"
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitFlowFinishController> execute(TabContext& controller, const LocalBranch& branch,
                                                     SheetHost* host = nullptr) const;
    // The end of every finish sheet, wherever it was opened.
    static void sheetDidEnd(TarnSheetController& sheet, TabContext& controller);
};

// Installs the start-release presenter in the tab's command table (TabCommands::workflowSheets).
void installGitFlowCommands(TabCommands& commands);
