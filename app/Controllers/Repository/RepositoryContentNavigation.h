#pragma once

// Which content fills a repository tab's content area: the commit list with the commit-details pane
// below it (the pane collapsible to a strip), or the local changes in its place; and where the Find
// command goes. Switching content refreshes what the new content shows and moves the sidebar's navigation
// selection along. Owned by the tab's controller; shows and hides the tab's views, whose handles it reads
// (RepositoryContentViews makes them), and reaches the neighbouring views through hooks. Main thread.

#include <functional>
#include <memory>

#include "Controllers/Repository/RepositoryControllerState.h"
#include "Models/Subdomain.h"

class SidebarController;
class UserDefaults;

class RepositoryContentNavigation {
public:
    struct Hooks {
        // The local-changes view (made on first use; null when there is none) and the focus in it: its
        // commit message, or else its file lists.
        std::function<QWidget*()> localChangesView;
        std::function<void(bool commitMessage)> focusLocalChanges;
        // Opens the local changes' file filter, when their view exists.
        std::function<void()> showLocalChangesFilter;
        // Keeps the local-changes view's message as the worktree's draft.
        std::function<void()> saveCommitMessageDraft;
        // Reads the parts in subdomain again.
        std::function<void(Subdomain subdomain, bool dataFirst)> refresh;
        std::function<void(bool makeFirstResponder)> selectHead;
        // The details pane shows its current target again, expanded, in its active tab.
        std::function<void()> updateRevisionDetails;
        // The store "revisionDetailsPaneCollapsed" is kept in.
        std::function<UserDefaults&()> userDefaults;
    };

    // A collapsed details pane is a strip of revisionDetailsCollapsedHeight.
    static constexpr int revisionDetailsMinimumHeight = 200;
    static constexpr int revisionDetailsCollapsedHeight = 30;

    // sidebar is the tab's sidebar, whose navigation follows the content shown.
    RepositoryContentNavigation(const RepositoryViewHandles& views,
                                const std::weak_ptr<SidebarController>& sidebar, Hooks hooks);

    // Shows the local changes in place of the commit list; the second call in a row, or focusMessage,
    // puts the focus in the commit message.
    void showLocalChanges(bool focusMessage);
    // Shows the commit list; when it shows already, with selectHead true it selects the HEAD commit.
    void showRevisionList(bool selectHead);
    // Shows the commit list with the details pane expanded.
    void showRevisionDetails();
    // Stored in the user default "revisionDetailsPaneCollapsed".
    void setRevisionDetailsCollapsed(bool collapsed);
    bool isRevisionDetailsCollapsed() const { return revisionDetailsCollapsed_; }
    bool isShowingLocalChanges() const;
    // Whether the commit list is the content shown (also before the views are made).
    bool isRevisionListShown() const;
    // The Find command: the local changes' filter while they show, else the commit list's search bar.
    void showFindPanel();

private:
    const RepositoryViewHandles& views_;
    const std::weak_ptr<SidebarController>& sidebar_;
    Hooks hooks_;
    bool revisionDetailsCollapsed_ = false;
};
