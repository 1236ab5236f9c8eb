#pragma once

// The local-changes view of a repository tab, shown in place of the commit list: the unstaged and staged
// lists on the left, the place of the selected file's diff on the right, and under it the commit area
// (subject and description editors, the amend switch, the recent-messages menu, the detached-HEAD
// warning and the commit button). It lays these out, reloads the lists from every status the tab
// publishes and follows the amend switch; the rest is done by the pieces it owns and wires to the tab:
// the file operations and their context menu (LocalChangesStaging, LocalChangesFileListMenu), the
// editors and their message (CommitMessageEditors), where else a message comes from
// (CommitMessageSources) and what the commit button runs (CommitRun). Git never runs on the main thread.
// Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWidget>

#include "Controllers/Commit/CommitAreaRules.h"
#include "Controllers/Commit/CommitControllerHost.h"
#include "Controllers/Commit/CommitMessageEditors.h"
#include "Controllers/Commit/CommitMessageSources.h"
#include "Controllers/Commit/CommitRun.h"
#include "Controllers/Commit/FileListLayoutMenu.h"
#include "Controllers/Commit/LocalChangesFileListMenu.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Commit/LocalChangesStaging.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/Shared/TabLocalChanges.h"
#include "Controls/CommitMessageTextViews.h"
#include "Jobs/JobMonitor.h"
#include "Models/Diff/PartialDiff.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"
#include "Platform/NotificationCenter.h"

class CommitDiffTextView;
class Job;
class LocalChangesDiffController;

class UserDefaults;

class CommitController : public StageFileViewDelegate, public TabLocalChanges {
public:
    static constexpr int kDescriptionLineHeight = CommitMessageEditors::kDescriptionLineHeight;
    static constexpr int kDescriptionMargin = CommitMessageEditors::kDescriptionMargin;

    explicit CommitController(std::shared_ptr<CommitControllerHost> host);
    ~CommitController() override;
    CommitController(const CommitController&) = delete;
    CommitController& operator=(const CommitController&) = delete;

    // The root view, made on first use.
    QWidget* view();

    // The parts the view is made of, each doing its own share of the work: the commit area's editors and
    // their message, where else a message comes from, what the commit button runs, the file operations,
    // the lists' context menu and their layout menu.
    CommitMessageEditors& messageEditors() { return editors_; }
    const CommitMessageEditors& messageEditors() const { return editors_; }
    CommitMessageSources& messageSources() { return messageSources_; }
    const CommitRun& commitRun() const { return run_; }
    LocalChangesStaging& staging() { return staging_; }
    const LocalChangesStaging& staging() const { return staging_; }
    LocalChangesFileListMenu& fileListMenu() { return fileListMenu_; }
    FileListLayoutMenu& layoutMenu() { return layoutMenu_; }
    const FileListLayoutMenu& layoutMenu() const { return layoutMenu_; }

    // The tab; null once it is gone.
    CommitControllerHost* lockHost() const { return host_ && host_->alive() ? host_.get() : nullptr; }

    // The file whose diff belongs in the diff area; none unless exactly one file is selected.
    const std::shared_ptr<const ChangedFile>& selectedFile() const { return selectedFile_; }
    const std::optional<Sha>& rebaseAmendSha() const { return rebaseAmendSha_; }
    bool optionKeyPressed() const { return optionKeyPressed_; }
    void setOptionKeyPressed(bool pressed);

    StageFileViewController& stageFileViewController() { return stageFileViewController_; }
    CommitHeaderTextView* messageTextView() { return view(), editors_.subjectView(); }
    CommitDescriptionTextView* messageDescriptionTextView() { return view(), editors_.descriptionView(); }
    QCheckBox* amendCheckBox() { return view(), amendCheckBox_.data(); }
    QToolButton* recentMessagesButton() { return view(), recentMessagesButton_.data(); }
    QMenu* recentMessagesMenu() { return view(), recentMessagesMenu_.data(); }
    QPushButton* commitButton() { return view(), commitButton_.data(); }
    QLabel* warningLabel() { return view(), warningLabel_.data(); }
    QLabel* warningIcon() { return view(), warningIcon_.data(); }
    // The area where the selected file's diff is shown, and what fills it.
    QWidget* commitDiffView() { return view(), commitDiffView_.data(); }
    LocalChangesDiffController* diffController() { return view(), diffController_.get(); }

    // What the commit area's rules see now.
    CommitAreaRules::Input commitAreaInput() const;
    bool canCommit() const { return CommitAreaRules::canCommit(commitAreaInput()); }
    bool messageEditingEnabled() const { return CommitAreaRules::messageEditingEnabled(commitAreaInput()); }
    bool commitAndPush() const { return CommitAreaRules::commitAndPush(commitAreaInput()); }
    bool hasChangesToCommit() const;
    int descriptionMaxLines() const;

    void updateCommitButtons();
    void updateCommitButtonTitle();
    void updateWarning();

    void amendCheckBoxPressed();
    void amendCheckBoxToggled();
    // The amend switch is on.
    bool amending() const;
    // After a commit: an empty message and draft, the amend switch off.
    void clearCommittedMessage();

    // The local changes as the tab's commands see them.
    const std::shared_ptr<Job>& stageJob() const override { return staging_.stageJob(); }
    void setStageJob(std::shared_ptr<Job> job) override { staging_.setStageJob(std::move(job)); }
    void emptyMessageAndUncheckAmend() override;
    void pressAmendOffAndEmptyMessage() override;
    void selectUnstagedFile(const QString& path) override;

    // Reloads both lists from the tab's status (with amend on, the staged list shows what the amended
    // commit would hold, read in a job).
    void reloadFileLists();
    void repositoryStatusUpdated();

    // Escape in the view: closes the diff pop-up window when one is visible; false when there is none.
    bool handleEscape();
    // Whether the menu opens when its messages arrive (tests read the filled menu without opening it).
    bool popsUpRecentMessagesMenu = true;

    // The lists' requests of the view (their file requests go to staging() directly).
    void showQuickLook() override;

    // The questions asked before throwing work away; answer(true) for the first button. By default an
    // alert sheet on the tab; tests answer themselves.
    LocalChangesStaging::Confirm confirm;

    void fileSelectionDidChange() override;
    void layoutMenuNeedsUpdate(QMenu& menu) override { layoutMenu_.layoutMenuNeedsUpdate(menu); }
    // Alt pressed or released while the menu is open swaps its Alt items ("Copy Full Path").
    void contextMenuNeedsUpdate(QMenu& menu, FileListView& list) override {
        renderMenuFollowingAlt(menu, fileListMenu_.fileListMenu(list));
    }
    std::optional<QString> workingTreePath() const override;
    // Ctrl+Up and Ctrl+Down in a list: the diff beside it moves to its previous or next change.
    void selectPreviousChange() override;
    void selectNextChange() override;
    void presentError(const ResultError& error) override;

private:
    void loadView();
    // The parts of the view, each made in parent: the lists in their box, the diff area, the commit area.
    QWidget* loadLists(QWidget* parent);
    QWidget* loadDiffArea(QWidget* parent);
    QWidget* loadCommitArea(QWidget* parent);
    void setupCommitBar(QWidget* bar);
    void observe();
    CommitRun::Hooks runHooks();
    CommitMessageSources::Hooks messageSourceHooks();
    CommitMessageEditors::Hooks editorHooks();
    // After a commit that another tab started: the draft it left in the worktree's settings.
    void showDraftLeft();
    void loadLastCommitMessage();
    void showError(const ResultError& error);
    // What the file operations reach of the view and the tab.
    LocalChangesStaging::Hooks stagingHooks();
    void askWithAlert(const LocalChangesConfirmation& question, std::function<void(bool)> answer);

    std::shared_ptr<CommitControllerHost> host_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    StageFileViewController stageFileViewController_;
    LocalChangesStaging staging_;
    LocalChangesFileListMenu fileListMenu_;
    CommitRun run_;
    CommitMessageSources messageSources_;
    CommitMessageEditors editors_;
    FileListLayoutMenu layoutMenu_;
    QPointer<QWidget> view_;
    QPointer<QWidget> sidebarBox_;
    QPointer<QWidget> commitDiffView_;
    std::unique_ptr<LocalChangesDiffController> diffController_;
    QPointer<QCheckBox> amendCheckBox_;
    QPointer<QToolButton> recentMessagesButton_;
    QPointer<QMenu> recentMessagesMenu_;
    QPointer<QPushButton> commitButton_;
    QPointer<QLabel> warningLabel_;
    QPointer<QLabel> warningIcon_;
    QPointer<QObject> altWatcher_;
    std::vector<ObserverToken> observers_;
    std::shared_ptr<const ChangedFile> selectedFile_;
    std::optional<Sha> rebaseAmendSha_;
    // With amend on: what the amended commit would hold, as last read.
    std::optional<FileListView::Files> amendStagedFiles_;
    bool optionKeyPressed_ = false;
};
