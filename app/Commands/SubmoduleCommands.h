#pragma once

// Opening submodules as repository tabs, and throwing away every uncommitted change inside submodules.
//
// OpenSubmodule opens the initialised submodules at once, each as a tab after its repository's, and first
// initialises (and updates) the others in a job, opening them only when that succeeded; a failure goes to
// the tab's error window and opens nothing. DiscardSubmoduleChanges asks first, then runs one job "Discard
// Submodules" for the local changes view, which keeps the view's lists off while it runs. Each
// submodule's folder must be the top of its own repository before anything is reset, so that the reset
// of a folder that is no checkout never reaches the containing repository. The first failure ends the
// job and is shown; the view's lists come back on and the status is read again in every case, a canceled
// job included. Main thread, but for the jobs' git runs.

#include <functional>
#include <memory>
#include <vector>

#include <QSet>
#include <QString>

#include "Models/ChangedFile.h"
#include "Models/GitResult.h"
#include "Models/Submodule.h"

class AlertSheetController;
class Job;
class QAction;
class QMenu;
class TabContext;
class TabViews;
class SheetHost;

class OpenSubmodule {
public:
    static OpenSubmodule& shared();

    // Opens the submodules (in order) as described above; nothing without a repository.
    void openSubmodules(TabContext& controller, const std::vector<Submodule>& submodules) const;
    // The submodules whose path is the changed file's, opened; nothing without a snapshot.
    void openSubmodule(TabContext& controller, const ChangedFile& file) const;
    // The same for a path of the working tree.
    void openSubmodule(TabContext& controller, const QString& path) const;
    // Appends "Open '<path>'" (for one) or "Open <k> submodules".
    QAction* addMenuItem(QMenu& menu, TabContext& controller, const std::vector<Submodule>& submodules) const;
    static QString menuTitle(const std::vector<Submodule>& submodules);

    // What opens a folder as a tab after the controller's repository: the tab's window manager unless
    // replaced (tests record instead).
    using FolderOpener = std::function<void(TabContext&, const QString& folder)>;
    void setFolderOpener(FolderOpener opener) { opener_ = std::move(opener); }

private:
    void openFolder(TabContext& controller, const QString& folder) const;
    FolderOpener opener_;
};

class DiscardSubmoduleChanges {
public:
    // The question for paths: its message, its informative text and its buttons.
    static QString messageText(const QStringList& paths);
    static QString informativeText();
    static QStringList buttons(const QStringList& paths);

    // Asks on host; "Discard" (or "Discard All") starts the job for the tab's local changes view, unless
    // the view runs another file job by then. None when nothing was asked.
    std::shared_ptr<AlertSheetController> execute(TabContext& controller, SheetHost* host,
                                                  const QStringList& paths) const;
    // The job, at once; none when the view runs another file job or the tab has no job queue.
    std::shared_ptr<Job> discard(TabViews& controller, const QStringList& paths) const;
    // The end of the job on the main thread: the failure shown (not for a canceled job), the view's lists
    // on again (also when the job was canceled), the status read again.
    static void finish(TabViews& controller, const GitResult<>& result, bool canceled);
};
