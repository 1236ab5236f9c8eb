#pragma once

// The Git LFS menu's sheet commands: the files-and-locks window (LfsStatus), the fetch and pull sheets
// (LfsFetch, LfsPull), the prune job (LfsPrune) and the track sheet (LfsTrack). Each opens its sheet on the
// tab (host, or the controller's own window when none). The fetch and pull sheets show their error in the
// error window and refresh nothing (LFS objects are no part of the repository model); the track sheet
// shows its error and then reads the repository again (.gitattributes changed). "Prune" asks nothing: the
// job "LFS Prune" runs at once and only a failure is shown. installLfsCommands() installs, in the tab's
// command table, the presenters that WorkflowCommands call and the file lists' "Track…" item. Main thread,
// but for the jobs, which hold the tab weakly.

#include <memory>

#include <QString>

class GitLfsPullController;
class GitLfsStatusController;
class GitLfsTrackController;
class Job;
class TabContext;
struct TabCommands;
class SheetHost;
class TarnSheetController;

namespace LfsSheets {

// Each returns the sheet it presented, or none without a repository, a job queue or a host.
std::shared_ptr<GitLfsStatusController> showStatus(TabContext& controller, SheetHost* host);
std::shared_ptr<GitLfsPullController> showFetch(TabContext& controller, SheetHost* host);
std::shared_ptr<GitLfsTrackController> showTrack(TabContext& controller, SheetHost* host,
                                                 const QString& initialPattern = {});

} // namespace LfsSheets

class LfsPull {
public:
    static LfsPull& shared();
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitLfsPullController> execute(TabContext& controller, SheetHost* host = nullptr) const;
    // The end of the pull and fetch sheets: an error goes to the tab's error window.
    static void handleSheetResult(TarnSheetController& sheet, TabContext& controller);
};

class LfsPrune {
public:
    static LfsPrune& shared();
    bool canExecute(const TabContext& controller) const;
    // The prune job; none when it cannot run.
    std::shared_ptr<Job> execute(TabContext& controller) const;
};

class LfsTrack {
public:
    static LfsTrack& shared();
    bool canExecute(const TabContext& controller) const;
    std::shared_ptr<GitLfsTrackController> execute(TabContext& controller, SheetHost* host = nullptr) const;
};

void installLfsCommands(TabCommands& commands);
