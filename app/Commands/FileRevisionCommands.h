#pragma once

// The commands on single files of a repository: blame a file (in the working tree or at a commit), and
// reset files to their state at a commit or before it.
//
// Blame picks, for a commit, the reference that the blame window follows: among the references that
// point at the tip whose history holds the commit (HEAD's first, then the local and the remote
// branches' tips), the checked-out branch, else the first in the reference list. The window itself is
// the blame feature's; the tab's command table hands the request to it (TabCommands::handOffs), and while
// that entry is empty Blame cannot run.
// ResetFileToStateAtRevision asks first, then puts the files back in a job of the tab, while the window
// goes on; a failure goes to the repository's error window, and everything is read again also after it
// (and after a cancel). Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Controllers/Shared/CommandHandOffHooks.h"
#include "Models/ChangedFile.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Sha.h"

class AlertSheetController;
class Job;
class QAction;
class QMenu;
class TabContext;
struct LocalChangesHooks;
class SheetHost;

class Blame {
public:
    static Blame& shared();

    // What the blame window opens with.
    using Request = BlameWindowRequest;
    // Gives the local changes view's "Blame" item of hooks: it blames the working tree's file through
    // execute(), so it opens nothing while the tab has no blame window to open.
    static void installLocalChangesItem(LocalChangesHooks& hooks);

    // Whether the tab can blame: an opener, the repository with its commit store and snapshot, and a HEAD
    // commit (an unborn branch has nothing to blame).
    bool canExecute(const TabContext& controller) const;
    // The reference for sha, as described above; the library walk's failure.
    static GitResult<std::shared_ptr<const Reference>> targetReference(const TabContext& controller,
                                                                       const Sha& sha);
    // Opens the window; a failed walk goes to the error window and opens nothing. The request, when the
    // window was opened.
    std::optional<Request> execute(TabContext& controller, std::shared_ptr<const ChangedFile> file,
                                   const std::optional<Sha>& sha) const;
};

class ResetFileToStateAtRevision {
public:
    static ResetFileToStateAtRevision& shared();

    // The revision text of a reset: the id in 40 hexadecimal digits, followed by "~" for the state before.
    static QString targetText(const Sha& sha, bool beforeCommit);
    static QString messageText(const QString& target, size_t count);
    static QString informativeText();
    static QStringList buttons(size_t count);

    // Asks on window (the tab's own when none) and resets on the first button. None when nothing was asked.
    std::shared_ptr<AlertSheetController>
    execute(TabContext& controller, const std::vector<std::shared_ptr<const ChangedFile>>& files,
            const QString& target, SheetHost* window = nullptr) const;
    // The reset after the answer, as a job of the tab's queue; back on the main thread, its failure is
    // shown and the tab is read again. The job, none when the tab has no repository or queue.
    std::shared_ptr<Job> reset(TabContext& controller,
                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                               const QString& target) const;

    // Appends "Reset File To" with "State At Commit…" and "State Before Commit…"; the item with the
    // submenu.
    QAction* addMenuItem(QMenu& menu, TabContext& controller, const Sha& sha,
                         std::shared_ptr<const ChangedFile> file) const;
};
