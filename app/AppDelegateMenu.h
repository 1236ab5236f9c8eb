#pragma once

// The application's main menu and its application-wide commands: new window, reopen the closed tab, open
// a folder, the recent repositories, the web links, and the items of the current repository, which go to
// its tab's actions. Every main window gets its own menu bar (there is no global one); the submenus that
// depend on the current repository are filled each time they open. Main thread only.

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include <QFileDialog>

#include "Controls/WindowFront.h"
#include "Models/ResultError.h"
class QMenu;
class QMenuBar;
class WindowManager;

class AppDelegateMenu : public QObject {
public:
    struct RecentRepository {
        QString path;
        std::optional<QString> alias;
    };

    // What other parts of the application provide; an item whose action is missing is disabled.
    struct Actions {
        std::function<void()> preferences;
        std::function<void()> showAboutWindow;
        std::function<void()> showQuickOpenWindow;
        std::function<void()> checkForUpdates;
        // While false "Check for Updates…" is off (no update feed is set); a missing rule always holds.
        std::function<bool()> canCheckForUpdates;
        // The hosting services' notification list (also opened by the status item, where there is a tray).
        std::function<void()> showNotificationList;
        // Most recent first.
        std::function<std::vector<RecentRepository>()> recentRepositories;
        // Why a folder chosen in the menus could not be opened; the application shows it in the error
        // window.
        std::function<void(const ResultError&)> showOpeningError;
    };

    static constexpr int maximumRecentRepositories = 8;

    AppDelegateMenu(WindowManager& windows, Actions actions);
    ~AppDelegateMenu() override;

    // Puts the menus into menuBar.
    void build(QMenuBar* menuBar);
    // From now on every main window that is shown without the menus gets them.
    void installOnMainWindows();

    // A new main window with the repository browser.
    void newWindow();
    void restoreClosedTab();
    // Closes the current tab.
    void closeTab();
    // Enables each item that sends a tab action exactly while the current tab has a handler for it, and the
    // Edit items of the focused text while there is one.
    void updateTabItems(QMenuBar* menuBar);
    // Shows the folder chooser, or brings the one already open forward. Each folder chosen opens as a
    // repository tab; one that is no repository gets the offer to initialise it.
    void openDocument();
    void openChosenFolder(const QString& path);
    QFileDialog* openPanel() const { return qobject_cast<QFileDialog*>(openPanel_.window()); }

    // The submenus filled before they open.
    void fillOpenRecentMenu(QMenu* menu);
    void updateRepositoryMenu(QMenu* menu);
    // The View menu's titles and check marks follow the current tab: the shared reflog item, the hidden
    // tags and stashes, the branch filter, the collapsed merges and the commit details pane.
    void updateViewMenu(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the folder as a repository tab, or shows why it cannot be opened.
    void open(const QString& path);
    QFileDialog* makeOpenPanel();

    WindowManager& windows_;
    Actions actions_;
    SingleWindow openPanel_;
};
