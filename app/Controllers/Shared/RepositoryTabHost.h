#pragma once

// What the commands and sheets of a repository tab reach of the tab beyond its controller: its sheets and
// job queue, the window manager that holds it, the controller as the tab shows it, a whole refresh,
// bringing the tab forward, its title, the windows the tab opened of its own, the repository it shows, its
// actions, its command table and its workspace; the handlers of its actions take it as this interface, so
// that commands need not know the window's class. What the tab's own controller asks of the window is
// TabWindow (Controllers/Repository/TabWindow.h). TarnWindowController implements both. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Controllers/Shared/TabAction.h"
#include "Controllers/SheetFramework/SheetHost.h"

class GitModule;
class JobQueue;
class QWidget;
struct TabCommands;
class TabContext;
class TabViews;
class WindowManagerInterface;

class RepositoryTabHost : public SheetHost {
public:
    // The manager that holds the tab; null for a tab made outside a manager.
    virtual WindowManagerInterface* windowManager() const = 0;
    // The queue on which every background job of the tab runs.
    virtual const std::shared_ptr<JobQueue>& jobQueue() const = 0;

    // The controller of the repository the tab shows; null while none is installed.
    virtual TabViews* repositoryController() const = 0;
    // The same controller as the context that most commands need of it, without its views; null while
    // none is installed.
    virtual TabContext* tabContext() const = 0;
    // Reads everything again (the sheet shown first, when one is: it refreshes its own content instead).
    virtual void refreshContent() = 0;
    // Makes the tab its window's current tab and brings the window to the front.
    virtual void bringTabToFront() = 0;
    // The tab's text (the repository's alias or folder name), for the prompts that name where they come
    // from.
    virtual QString title() const = 0;

    // The windows the tab opened of its own (a commit in a separate window, file history, blame, the
    // overview, an AI review); the tab closes them when it goes.
    virtual const std::vector<QPointer<QWidget>>& subWindowControllers() const = 0;
    // Adds window to them and answers what takes it out again: the window's close callback, which does
    // nothing once the tab is gone.
    virtual std::function<void()> keepSubWindowUntilClosed(QWidget* window) = 0;

    // The tab's command table, the one it hands to the repository controller it shows.
    virtual const TabCommands& commands() const = 0;

    // Performs action on the tab as its menu item does, when the item is enabled now; nothing otherwise.
    virtual void performIfEnabled(TabAction action) = 0;
    // Whether action may run on the tab now (its menu item is enabled), for the palette's offers.
    virtual bool isActionEnabled(TabAction action) const = 0;
    // Performs action as sent by sender (its Alt variant when the sender says so), when it is enabled now,
    // for the palette, whose rows run the plain variant whatever keys are held.
    virtual void perform(TabAction action, const TabActionSender& sender) = 0;
    // The patch text of the paste that is running the apply-patch action; none when the action came from
    // elsewhere (the apply-patch command then asks for a file).
    virtual const std::optional<QString>& pastedPatch() const = 0;

    // The repository the tab shows; none for the repository browser or an empty tab. The file manager and
    // terminal actions open its folder.
    virtual const std::shared_ptr<const GitModule>& gitModule() const = 0;
    // Shows module in this tab (a repository tab changes repository in place), as the create and clone
    // commands do with what they made; with focus the content takes the keyboard focus.
    virtual void showRepository(std::shared_ptr<const GitModule> module, bool focus) = 0;
    // Selects the workspace id from this tab, as the palette's "Switch Workspace" does; nothing for a tab
    // outside a manager.
    virtual void selectWorkspace(const QString& id, bool inNewWindowUnlessShown) = 0;

    // The tab as an object whose end a QPointer sees, for the work that ends after a call
    // (RepositoryTabHandle).
    virtual QObject* lifetimeObject() = 0;
};

// The tab for work that ends after the call: it reaches the tab only while the tab is still there.
class RepositoryTabHandle {
public:
    explicit RepositoryTabHandle(RepositoryTabHost& tab)
        : RepositoryTabHandle(&tab) {}
    // A handle of no tab when tab is null.
    explicit RepositoryTabHandle(RepositoryTabHost* tab)
        : tab_(tab)
        , alive_(tab ? tab->lifetimeObject() : nullptr) {}

    // The tab; null once it has gone.
    RepositoryTabHost* get() const { return alive_ ? tab_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    RepositoryTabHost& operator*() const { return *get(); }
    RepositoryTabHost* operator->() const { return get(); }

private:
    RepositoryTabHost* tab_;
    QPointer<QObject> alive_;
};
