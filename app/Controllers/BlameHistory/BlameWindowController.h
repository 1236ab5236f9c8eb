#pragma once

// The blame window of one file: a top bar with the file's icon and path, a busy indicator, a pop-up of the
// commits that changed the file, back and forward buttons and the commits' time line; below, the blame
// column (BlameGutterView) beside the diff of the chosen commit with the whole file as context, scrolling
// with it. Both loads run on the window's own job queue and reach the window through the main thread; a
// newer blame request cancels the older one, and a result that no longer matches the request shown is
// dropped. The window holds nothing of the repository tab: what it asks of it (opening a commit, showing it
// in the tab, saving a version, copying) are the callbacks in Actions, which hold the tab weakly. The frame
// is kept under "BlameWindow". The window owns its controller: closing the window deletes both. Main
// thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Controllers/BlameHistory/BlameModel.h"
#include "Controls/OwnedWindowController.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/Submodule.h"
#include "Utils/DelayedAction.h"

class BlameGutterView;
class FallbackView;
class FilepathLabel;
class DiffTextView;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class QWidget;
class RevisionTimelineView;
class SplitTextDiffView;
class UserDefaults;

class BlameWindowController : public OwnedWindowController {
public:
    static QString frameAutosaveName() { return QStringLiteral("BlameWindow"); }

    // What the window asks of the repository tab; a missing entry does nothing.
    struct Actions {
        std::function<void(const Sha& sha, const QString& path)> openInSeparateWindow;
        std::function<void(const Sha& sha, const QString& path)> revealInMainWindow;
        std::function<void(const Sha& sha)> saveAs;
        std::function<void(const Revision& revision)> copySha;
        std::function<void(const Revision& revision)> copyInfo;
        // The repository's tab width (4 when it is gone).
        std::function<int()> tabWidth;
    };

    struct Input {
        std::shared_ptr<const GitModule> gitModule;
        std::shared_ptr<CommitStore> commitStore;
        std::vector<Submodule> submodules;
        std::shared_ptr<const ChangedFile> changedFile;
        // The commit blamed from; none for HEAD.
        std::optional<Sha> sha;
        // The commit the history starts from (the target reference's); none for HEAD.
        std::optional<Sha> start;
    };

    // Makes the window (not shown) and queues the history load.
    static BlameWindowController* create(Input input, Actions actions, UserDefaults* defaults = nullptr);
    ~BlameWindowController() override;

    // Selects the history entry of sha (the newest when none has it) and blames it at once.
    void selectRevision(const Sha& sha, const QString& path);
    // Starts the blame job of args.
    void refreshBlame(const BlameArgs& args);
    // A pop-up choice: the blame starts once the choices have been quiet for 0.1 s.
    void revisionChosen(int index);
    void stepBack();
    void stepForward();
    // The context menu of a row.
    std::unique_ptr<QMenu> menuForRow(size_t row);

    const GetFileHistoryGitCommand::History& revisions() const { return revisions_; }
    const std::vector<BlameItem>& blameItems() const { return blameItems_; }
    const BlameUndoManager& undoManager() const { return undoManager_; }
    QComboBox* revisionsPopUp() const { return revisionsPopUp_; }
    QToolButton* backButton() const { return backButton_; }
    QToolButton* forwardButton() const { return forwardButton_; }
    BlameGutterView* gutter() const { return gutter_; }
    DiffTextView* textView() const;
    FallbackView* notice() const { return notice_; }
    FilepathLabel* pathLabel() const { return pathLabel_; }
    bool isBusy() const;
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }
    const std::shared_ptr<DelayedAction<BlameArgs>>& refreshBlameAction() const {
        return refreshBlameAction_;
    }

private:
    BlameWindowController(Input input, Actions actions);
    void loadHistory();
    void historyLoaded(const BlameModel::HistoryLoad& load);
    void blameLoaded(const BlameArgs& args, const BlameModel::BlameLoad& load);
    void showError(const ResultError& error);
    void showNotice(const QString& message);
    void setBusy(bool busy);
    void updateUndoButtons();
    void windowWillClose() override;
    const std::shared_ptr<const Revision>* rowRevision(size_t row) const;

    Input input_;
    Actions actions_;
    QLabel* iconLabel_ = nullptr;
    FilepathLabel* pathLabel_ = nullptr;
    QProgressBar* busyIndicator_ = nullptr;
    QComboBox* revisionsPopUp_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QToolButton* forwardButton_ = nullptr;
    RevisionTimelineView* timeline_ = nullptr;
    BlameGutterView* gutter_ = nullptr;
    SplitTextDiffView* textDiffControl_ = nullptr;
    FallbackView* notice_ = nullptr;

    std::shared_ptr<JobQueue> jobQueue_ = JobQueue::create();
    std::shared_ptr<DelayedAction<BlameArgs>> refreshBlameAction_;
    std::shared_ptr<Job> activeRefreshJob_;
    uint64_t requestGeneration_ = 0;
    std::optional<BlameArgs> shownRequest_;
    GetFileHistoryGitCommand::History revisions_;
    std::vector<BlameItem> blameItems_;
    BlameUndoManager undoManager_;
};
