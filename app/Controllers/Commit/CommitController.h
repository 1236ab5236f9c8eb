#pragma once

// The local-changes view of a repository tab, shown in place of the commit list: the unstaged and staged
// lists on the left, the place of the selected file's diff on the right, and under it the commit area
// (subject and description editors, the amend switch, the recent-messages menu, the detached-HEAD
// warning and the commit button). It reloads the lists from every status the tab publishes, keeps the
// message (joined from and split into the two editors, saved as the worktree's draft when an editor loses
// the focus), and runs commits, amends, commit and push, and the continuations of a rebase, a mailbox
// series and a sequence of picks as jobs of the tab, never running git on the main thread. Main thread.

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

class CommitController : public StageFileViewDelegate,
                         public CommitHeaderTextViewDelegate,
                         public CommitDescriptionTextViewDelegate,
                         public TextFieldFirstResponderDelegate {
public:
    // How the description editor's height is bounded: lines of 12 points and 7 points of margin.
    static constexpr int kDescriptionLineHeight = 12;
    static constexpr int kDescriptionMargin = 7;

    explicit CommitController(std::shared_ptr<CommitControllerHost> host);
    ~CommitController() override;
    CommitController(const CommitController&) = delete;
    CommitController& operator=(const CommitController&) = delete;

    // The root view, made on first use.
    QWidget* view();

    // The subject and the description as one message.
    QString commitMessage() const;
    // Fills subject and description from a message (split at its first line feed).
    void setMessage(const QString& text);
    QString subject() const;
    QString description() const;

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
    CommitHeaderTextView* messageTextView() { return view(), messageTextView_.data(); }
    CommitDescriptionTextView* messageDescriptionTextView() {
        return view(), messageDescriptionTextView_.data();
    }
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
    // Animates the description editor to the height of its text plus 7 points, at most descriptionMaxLines
    // lines of 12 points: over 0.05 s when it grows by less than 30 points, else over 0.15 s.
    void updateDescriptionHeight();
    // The description editor's height now, and the height it is animated to.
    int descriptionHeight() const;
    int descriptionHeightConstant() const { return descriptionHeightConstant_; }
    QVariantAnimation* descriptionHeightAnimation() const { return descriptionHeightAnimation_; }

    void amendCheckBoxPressed();
    void amendCheckBoxToggled();

    // Reloads both lists from the tab's status (with amend on, the staged list shows what the amended
    // commit would hold, read in a job).
    void reloadFileLists();
    void repositoryStatusUpdated();
    void applyPageGuideLinePosition();
    void applySpellChecking();

    // The recent-messages menu, the prepare-commit-msg hook and the AI agents (CommitMessageSources).
    void showRecentMessagesMenu() { messageSources_.showRecentMessagesMenu(); }
    void runPrepareCommitMsgHook() { messageSources_.runPrepareCommitMsgHook(); }
    // The generation job while it runs.
    const std::shared_ptr<Job>& generateJob() const { return messageSources_.generateJob(); }
    // Escape in the view: closes the diff pop-up window when one is visible; false when there is none.
    bool handleEscape();
    // The message is empty or is the commit template as last read.
    bool isMessageEmptyOrTemplate() const;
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
    void unstageSelectedLines(CommitDiffTextView& view) {
        staging_.applySelectedLines(view, PartialDiffKind::unstage);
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

    // CommitHeaderTextViewDelegate
    void insertNewline() override;
    bool handlePaste() override;
    void moveUpOrDown() override { showRecentMessagesMenu(); }
    // CommitDescriptionTextViewDelegate
    void deleteBackward() override;
    // TextFieldFirstResponderDelegate
    void textFieldDidBecomeFirstResponder(QWidget* sender) override;
    void textFieldDidResignFirstResponder(QWidget* sender) override;

private:
    void loadView();
    void setupCommitBar(QWidget* bar);
    void observe();
    void saveDraft(const QString& message);
    CommitRun::Hooks runHooks();
    CommitMessageSources::Hooks messageSourceHooks();
    // After a commit: an empty message and draft, the amend switch off.
    void clearCommittedMessage();
    // A message from the hook or an agent: into the editors, with the commit button and the height.
    void takeProducedMessage(const QString& message);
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
    FileListLayoutMenu layoutMenu_;
    QPointer<QWidget> view_;
    QPointer<QWidget> sidebarBox_;
    QPointer<QWidget> commitDiffView_;
    std::unique_ptr<LocalChangesDiffController> diffController_;
    QPointer<CommitHeaderTextView> messageTextView_;
    QPointer<CommitDescriptionTextView> messageDescriptionTextView_;
    int descriptionHeightConstant_ = -1;
    QPointer<QVariantAnimation> descriptionHeightAnimation_;
    QPointer<QCheckBox> amendCheckBox_;
    QPointer<QToolButton> recentMessagesButton_;
    QPointer<QMenu> recentMessagesMenu_;
    QPointer<QPushButton> commitButton_;
    QPointer<QLabel> warningLabel_;
    QPointer<QLabel> warningIcon_;
    QPointer<QObject> altWatcher_;
    // The message before the view is made.
    QString pendingSubject_;
    QString pendingDescription_;
    std::vector<ObserverToken> observers_;
    // The commit template as read when an editor last gained the focus; none without one.
    std::optional<QString> commitTemplate_;
    std::shared_ptr<const ChangedFile> selectedFile_;
    std::optional<Sha> rebaseAmendSha_;
    // With amend on: what the amended commit would hold, as last read.
    std::optional<FileListView::Files> amendStagedFiles_;
    bool optionKeyPressed_ = false;
    bool refreshing_ = false;
};
