#pragma once

// The diff of the file selected in the local changes view, in the place the view keeps for it: one
// LocalChangesFileDiffView that every selection refills. The file's diff is read by git in a job of the
// tab; a newer selection cancels an older read and makes its answer go unseen, and every status the tab
// publishes reads the shown file again (staging a part of it changes what it shows), unless nothing that
// an unstaged file's diff is read from has changed (WorkingDirectoryFileDiff::Inputs), or a staged file's
// two versions are those of the shown diff (WorkingDirectoryFileDiff::stagedSides, told by the job before
// it reads the diff; also while amending, against HEAD's parent). A file is never read twice at once: a
// read waits for the end of an earlier one of the same file. A conflicted file shows the conflict panel,
// whose resolutions refresh the tab and whose resolved file goes to the view's own staging (stageFiles).
// The diff pop-up window, while it is open, follows the same selection. The header's whitespace,
// context-lines and entire-file toggles read the shown file again. The owner hands over the view's
// staging actions and the pop-up's previous/next selection. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Controllers/Diff/WorkingDirectoryFileDiff.h"
#include "Jobs/Job.h"
#include "Models/ChangedFile.h"
#include "Platform/NotificationCenter.h"
#include "UI/Diff/DiffPopUpWindowController.h"
#include "UI/Diff/FileDiffView.h"

class CommitControllerHost;

class LocalChangesDiffController {
public:
    // Puts its view into place (which takes a layout of its own).
    LocalChangesDiffController(std::shared_ptr<CommitControllerHost> host, QWidget* place);
    ~LocalChangesDiffController();
    LocalChangesDiffController(const LocalChangesDiffController&) = delete;
    LocalChangesDiffController& operator=(const LocalChangesDiffController&) = delete;

    LocalChangesFileDiffView* fileDiffView() const { return fileDiffView_; }

    // Shows file's diff (none: an empty area). loadLargeUntrackedFiles reads a large new file after all.
    // The last file shown again (read anew after a refresh, or selected again) keeps loaded what the user
    // chose to load of a large change.
    void showFile(std::shared_ptr<const ChangedFile> file, bool loadLargeUntrackedFiles = false);
    const std::shared_ptr<const ChangedFile>& shownFile() const { return file_; }
    // The last content shown; none before the first answer and without a file.
    const std::optional<FileDiffView::Content>& shownContent() const { return content_; }

    // The pop-up: opened with file's diff (none: empty), read as the view reads it unless the view shows
    // that file already (several selected rows show none there), or brought to the front when it is open
    // already. From then on it shows what the view shows.
    void openPopUp(std::shared_ptr<const ChangedFile> file);
    void closePopUp();
    DiffPopUpWindowController* popUp() const { return popUp_.get(); }
    // The shown text diff moves to its previous or next change; nothing while no text diff is shown.
    void goToPreviousChange();
    void goToNextChange();
    // Whether the commit is being amended: a staged file is then shown as the amended commit would hold
    // it, against the parent of HEAD.
    std::function<bool()> amending;
    // The view's one way of staging whole files, for the conflict panel's resolved file.
    std::function<void(const std::vector<std::shared_ptr<const ChangedFile>>&)> stageFiles;
    // The pop-up's Up and Down arrows.
    std::function<void()> selectPrevious;
    std::function<void()> selectNext;

    // The repository's tab width; 4 without settings.
    int tabWidth() const;

private:
    void prepareView();
    // The text menu's editor items and "History for Selected Lines", in the view and in the pop-up.
    void installTextMenuItems(FileDiffView& view);
    void show(const std::optional<FileDiffView::Content>& content, bool renewsShownFile = false);
    void repositoryStatusUpdated();
    QWidget* makeConflictView();

    std::shared_ptr<CommitControllerHost> host_;
    QPointer<LocalChangesFileDiffView> fileDiffView_;
    std::unique_ptr<DiffPopUpWindowController> popUp_;
    std::shared_ptr<const ChangedFile> file_;
    std::optional<FileDiffView::Content> content_;
    ObserverToken statusObserver_;
    std::vector<ObserverToken> settingObservers_;
    // The last file shown, kept while nothing is: a file list that is rebuilt drops its selection for a
    // moment before it selects the file again.
    std::shared_ptr<const ChangedFile> lastFile_;
    // The last file was read with large untracked files allowed.
    bool loadsLargeUntrackedFiles_ = false;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    // Raised by every request; only the latest request's answer is shown.
    uint64_t generation_ = 0;

    // One read of a file's diff: what was asked for, and what it was read from (none when that cannot be
    // told without reading the diff): an unstaged file's inputs, told before the read; a staged file's
    // sides, told by the read's job.
    struct Load {
        ChangedFile file;
        WorkingDirectoryFileDiff::Settings settings;
        bool amended = false;
        bool loadLarge = false;
        std::optional<WorkingDirectoryFileDiff::Inputs> inputs;
        std::optional<QString> staged;
        // The same request, whatever it was read from.
        bool isSameRequestAs(const Load& other) const {
            return file == other.file && settings == other.settings && amended == other.amended &&
                   loadLarge == other.loadLarge;
        }
        // Read again, it gives the same diff.
        bool isSameReadAs(const Load& other) const {
            return inputs && isSameRequestAs(other) && inputs == other.inputs;
        }
    };
    // Which request a read answers: a request for what a running read reads already takes it over.
    struct Ticket {
        uint64_t generation = 0;
        bool renewsShownFile = false;
    };
    struct RunningLoad {
        Load load;
        std::shared_ptr<Job> job;
        std::shared_ptr<Ticket> ticket;
    };
    void cancelRunningLoad();
    // Reads file's diff for the pop-up alone; its answer goes unseen after any newer request of the view.
    void loadIntoPopUp(std::shared_ptr<const ChangedFile> file, bool loadLargeUntrackedFiles = false);
    // The file the pop-up shows, and a count of what was put into it, so that a read for it that a newer
    // content overtook is dropped.
    std::shared_ptr<const ChangedFile> popUpFile_;
    uint64_t popUpGeneration_ = 0;
    std::shared_ptr<Job> popUpLoad_;
    // The read whose answer the view shows.
    std::optional<Load> shownLoad_;
    std::optional<RunningLoad> running_;
    // One lock a file (path and side), held by each read of it: a read waits for an earlier one of the
    // same file, which was canceled, so that no file is ever read and parsed twice at once.
    class FileLocks;
    std::shared_ptr<FileLocks> fileLocks_;
};
