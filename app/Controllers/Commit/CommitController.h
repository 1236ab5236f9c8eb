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

class CommitController : public StageFileViewDelegate {
public:
    static constexpr int kDescriptionLineHeight = CommitMessageEditors::kDescriptionLineHeight;
    static constexpr int kDescriptionMargin = CommitMessageEditors::kDescriptionMargin;

    explicit CommitController(std::shared_ptr<CommitControllerHost> host);
    ~CommitController() override;
    CommitController(const CommitController&) = delete;
    CommitController& operator=(const CommitController&) = delete;

    // The root view, made on first use.
    QWidget* view();

    // The message in the commit area's editors (CommitMessageEditors): subject and description as one
    // message, filled from one split at its first line feed.
    QString commitMessage() const { return editors_.commitMessage(); }
    void setMessage(const QString& text) { editors_.setMessage(text); }
    QString subject() const { return editors_.subject(); }
    QString description() const { return editors_.description(); }

    // The tab; null once it is gone.
    CommitControllerHost* lockHost() const { return host_ && host_->alive() ? host_.get() : nullptr; }

    // Ignored files are listed with the unstaged ones (the layout menu's switch).
    bool showIgnoredFiles() const { return layoutMenu_.showIgnoredFiles(); }
    void toggleShowIgnoredFiles() { layoutMenu_.toggleShowIgnoredFiles(); }
    // The commit button's run (CommitRun).
    bool committingInProgress() const { return run_.committingInProgress(); }
    const std::shared_ptr<Job>& commitJob() const { return run_.commitJob(); }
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
    // The description editor's height now, and the height it is animated to.
    int descriptionHeight() const { return editors_.descriptionHeight(); }
    int descriptionHeightConstant() const { return editors_.descriptionHeightConstant(); }
    QVariantAnimation* descriptionHeightAnimation() const { return editors_.descriptionHeightAnimation(); }

    void amendCheckBoxPressed();
    void amendCheckBoxToggled();

    // Reloads both lists from the tab's status (with amend on, the staged list shows what the amended
    // commit would hold, read in a job).
    void reloadFileLists();
    void repositoryStatusUpdated();

    // The recent-messages menu, the prepare-commit-msg hook and the AI agents (CommitMessageSources).
    void showRecentMessagesMenu() { messageSources_.showRecentMessagesMenu(); }
    void runPrepareCommitMsgHook() { messageSources_.runPrepareCommitMsgHook(); }
    // The generation job while it runs.
    const std::shared_ptr<Job>& generateJob() const { return messageSources_.generateJob(); }
    // Escape in the view: closes the diff pop-up window when one is visible; false when there is none.
    bool handleEscape();
    bool isMessageEmptyOrTemplate() const { return editors_.isMessageEmptyOrTemplate(); }
    // Whether the menu opens when its messages arrive (tests read the filled menu without opening it).
    bool popsUpRecentMessagesMenu = true;

    // What the view does to the files of its lists, done by LocalChangesStaging: the StageFileViewDelegate's
    // requests, the diff view's chosen lines and the context menu's items. While its file job runs no
    // commit starts.
    void stageFiles(const Files& files) override { staging_.stageFiles(files); }
    void unstageFiles(const Files& files) override { staging_.unstageFiles(files); }
    bool testMergeConflictsResolved(const Files& files) const {
        return staging_.testMergeConflictsResolved(files);
    }
    // The stage, unstage or discard job while it runs; commands that run file jobs for the view
    // (discarding submodule changes) set and clear it too.
    const std::shared_ptr<Job>& stageJob() const { return staging_.stageJob(); }
    void setStageJob(std::shared_ptr<Job> job) { staging_.setStageJob(std::move(job)); }
    void stageAll() override { staging_.stageAll(false); }
    void stageAll(bool everything) { staging_.stageAll(everything); }
    void toggleStageOfSelection() override { staging_.toggleStageOfSelection(); }
    void toggleStageAll() override { staging_.toggleStageAll(); }
    void discardSelectedFiles() override { staging_.discardSelectedFiles(); }
    void discardChangedFiles(const Files& files) { staging_.discardChangedFiles(files); }
    void showQuickLook() override;
    void openWithDefaultApplications(const Components& components) override {
        staging_.openWithDefaultApplications(components);
    }
    void openExternalDiff(const FileListView::Component& component) override {
        staging_.openExternalDiff(component);
    }
    void copyPaths(const Components& components, bool fullPaths) override {
        staging_.copyPaths(components, fullPaths);
    }
    void stageSelectedLines(CommitDiffTextView& view) {
        staging_.applySelectedLines(view, PartialDiffKind::stage);
    }
    void discardSelectedLines(CommitDiffTextView& view) { staging_.discardSelectedLines(view); }
    void toggleStageOfSelectedLines(CommitDiffTextView& view) { staging_.toggleStageOfSelectedLines(view); }
    void ignorePaths(const QStringList& paths) { staging_.ignorePaths(paths); }
    void trackWithLfs(const QString& path) { staging_.trackWithLfs(path); }
    void resolveWithVersion(const Files& files, int version) { staging_.resolveWithVersion(files, version); }

    // The questions asked before throwing work away; answer(true) for the first button. By default an
    // alert sheet on the tab; tests answer themselves.
    LocalChangesStaging::Confirm confirm;

    // The context menu of a list, as a value (LocalChangesFileListMenu): rebuilt for the clicked rows
    // each time one opens.
    MenuModel fileListMenu(FileListView& list) { return fileListMenu_.fileListMenu(list); }

    void fileSelectionDidChange() override;
    void layoutMenuNeedsUpdate(QMenu& menu) override { layoutMenu_.layoutMenuNeedsUpdate(menu); }
    void contextMenuNeedsUpdate(QMenu& menu, FileListView& list) override {
        renderMenu(menu, fileListMenu(list), optionKeyPressed_);
    }
    std::optional<QString> workingTreePath() const override;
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
    // After a commit: an empty message and draft, the amend switch off.
    void clearCommittedMessage();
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
