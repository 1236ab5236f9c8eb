#pragma once

// The commit details pane: what the commit list (or another window) selected, as one RevisionDiffTarget
// (one commit, a range, several commits, the working directory against a commit). A tab bar ("Commit",
// "Changes", "File Tree", a button that opens the target in its own window and, in the main window, a
// button that collapses the pane) over the tabs; a place for the commit header above the tab bar
// (detached and AI-review windows) or below it (main window, interactive rebase), which the header
// controller fills. The details are loaded in the background job "Revision details" on the tab's queue;
// a newer request cancels the older job, and only the active tab is handed what a load found. Several
// commits and failed loads show a notice in place of the content, below the tab bar. Starts collapsed in
// the main window when the user default "revisionDetailsPaneCollapsed" says so. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Controllers/RevisionDetails/RevisionDetailsTabItemController.h"
#include "Controls/DraggableView.h"
#include "Jobs/Job.h"
#include "Models/FullRevisionDetails.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionDiffTarget.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SettingValues.h"
#include "UI/Diff/FileDiffView.h"

class RevisionChangesTabController;
class RevisionDetailsTabItemController;
class RevisionFileTreeTabController;
class RevisionSummaryTabController;
class RevisionsHeaderController;
class UserDefaults;

class RevisionDetailsController {
public:
    using Mode = RevisionDetailsControllerMode;
    // The tabs' indexes, which the setting of the shown tab stores.
    static constexpr int commitTabIndex = static_cast<int>(RevisionDetailsTab::commit);
    static constexpr int changesTabIndex = static_cast<int>(RevisionDetailsTab::changes);
    static constexpr int fileTreeTabIndex = static_cast<int>(RevisionDetailsTab::fileTree);

    RevisionDetailsController(RevisionDetailsHost host, Mode mode, QSplitter* parentSplitView,
                              UserDefaults* defaults = nullptr, NotificationCenter* center = nullptr);
    ~RevisionDetailsController();
    RevisionDetailsController(const RevisionDetailsController&) = delete;
    RevisionDetailsController& operator=(const RevisionDetailsController&) = delete;

    // The pane's view, built on first use.
    QWidget* view();

    // Shows target of the repository gitModule; fileToSelect is the file to select in its changes once
    // the load that follows has finished.
    void show(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const RevisionDiffTarget> target,
              std::optional<QString> fileToSelect);
    // Loads the current target's details again (nothing while collapsed is the caller's choice).
    void loadFullRevisionDetails();

    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    const std::shared_ptr<const RevisionDiffTarget>& target() const { return target_; }
    const std::optional<QString>& fileToSelect() const { return fileToSelect_; }
    const std::shared_ptr<const FullRevisionDetails>& fullRevisionDetails() const {
        return fullRevisionDetails_;
    }
    const std::shared_ptr<Job>& loadFullRevisionDetailsJob() const { return loadJob_; }
    // How many targets were shown, repeated ones included.
    int showCount() const { return showCount_; }

    bool isContentCollapsed() const { return isContentCollapsed_; }
    void setContentCollapsed(bool collapsed);
    void toggleDetailsPane();

    // Tab selection: expands a collapsed pane, selects the tab, stores it under
    // "revisionDetailsActiveTab", and loads for it.
    void showTab(int index);
    void activateChangesTab();
    int activeTabIndex() const { return activeTab_; }
    void selectFileInChangesTab(const QString& path);
    void selectFileInFileTree(const QString& path);
    // The range with its two ends exchanged (the header's swap button).
    void swapRevisions();
    // Opens the target in a window of its own, when a handler is set.
    void showRevisionInSeparateWindow();
    // Closes the commit pop-up window when one is open, else opens one on target with the changes tab's
    // current file, when a handler is set.
    void toggleRevisionPopUpWindow(std::shared_ptr<const RevisionDiffTarget> target);

    // The file list of the active tab, for the key-view loop; none on the commit tab.
    QWidget* activeFileListOutlineView() const;
    // Where Tab and Shift-Tab go from the file lists of the changes and file-tree tabs (replacing earlier
    // targets); a target that answers none leaves the usual order.
    void setupKeyViewLoop(std::function<QWidget*()> next, std::function<QWidget*()> previous);

    // Where the commit header goes: the area in use for the mode, its height set by updateHeaderHeight.
    QWidget* headerContainer() const;
    int headerHeight() const;
    bool isSwapButtonShown() const { return swapButtonShown_; }
    bool isShowingNotice() const;
    FallbackView* notice() const { return notice_; }

    QPushButton* tabButton(int index) const { return tabButtons_[static_cast<size_t>(index)]; }
    QToolButton* showRevisionInSeparateWindowButton() const { return separateWindowButton_; }
    QToolButton* collapseDetailsButton() const { return collapseButton_; }
    DraggableView* headerResizeBarView() const { return resizeBar_; }
    QStackedWidget* commitDetailsTabView() const { return tabView_; }
    RevisionSummaryTabController& summaryTab() const { return *summaryTab_; }
    // The header that names the shown commits; made with the view.
    RevisionsHeaderController* revisionsHeader() const { return revisionsHeader_.get(); }
    RevisionChangesTabController& changesTab() const { return *changesTab_; }
    RevisionFileTreeTabController& fileTreeTab() const { return *fileTreeTab_; }

    // Fills the header with the loaded details (the header controller installs itself here).
    std::function<void(const FullRevisionDetails& details)> onShowHeader;
    // Opens a target in a window of its own with an optional file to select.
    std::function<void(std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> path)>
        onShowInSeparateWindow;
    // Opens or closes the commit pop-up window for a target with an optional file to select.
    std::function<void(std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> path)>
        onToggleRevisionPopUp;
    // Sets the window's title (the detached window).
    std::function<void(const QString& title)> onSetWindowTitle;

    RevisionDetailsHost host;
    const Mode mode;

private:
    void setupViews();
    void installRevisionsHeader();
    void restoreActiveTab();
    void selectTab(int index);
    void updateSeparateWindowButton();
    // The path of the changes tab's current item when it is a file; the second only while that tab shows.
    std::optional<QString> changesTabFilePath() const;
    std::optional<QString> currentChangedFilePath() const;
    void updateTabButtons();
    void updateHeaderHeight();
    void showFallback(const QString& title, const QString& subtitle);
    void removeFallback();
    void didLoadFullRevisionDetails(const GitResult<std::shared_ptr<const FullRevisionDetails>>& result,
                                    const std::shared_ptr<const GitModule>& gitModule,
                                    const std::shared_ptr<const RevisionDiffTarget>& target);
    RevisionDetailsTabItemController* activeTabController() const;

    UserDefaults& defaults_;
    NotificationCenter& center_;
    QPointer<QSplitter> parentSplitView_;
    QPointer<QWidget> view_;
    QPointer<QWidget> topHeader_;
    QPointer<QWidget> inlineHeader_;
    QPointer<QStackedWidget> contentStack_;
    QPointer<QStackedWidget> tabView_;
    QPointer<FallbackView> notice_;
    QPointer<DraggableView> resizeBar_;
    QPointer<QToolButton> separateWindowButton_;
    QPointer<QToolButton> collapseButton_;
    std::vector<QPushButton*> tabButtons_;
    std::unique_ptr<RevisionsHeaderController> revisionsHeader_;
    std::unique_ptr<RevisionSummaryTabController> summaryTab_;
    std::unique_ptr<RevisionChangesTabController> changesTab_;
    std::unique_ptr<RevisionFileTreeTabController> fileTreeTab_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const RevisionDiffTarget> target_;
    std::shared_ptr<const FullRevisionDetails> fullRevisionDetails_;
    std::optional<QString> fileToSelect_;
    std::shared_ptr<Job> loadJob_;
    bool isContentCollapsed_ = false;
    bool swapButtonShown_ = false;
    int activeTab_ = commitTabIndex;
    int showCount_ = 0;
    ObserverToken bugtrackerObserver_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
