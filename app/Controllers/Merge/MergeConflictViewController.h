#pragma once

// The panel shown in place of a diff for a conflicted file: a card for the local and for the remote side
// (the side's point, its kind of change and the author, date and subject of the side's commit), each
// mirrored by a small checkbox, a drawing of the sides that flow into the result, and the main button whose
// title and action follow the choice (MergeConflictChoice): take one version (or delete the file when that
// side deleted it; for a submodule, check out that side's commit), open the built-in merger sheet, or, beside
// it, the external merge tool. Once the working-tree file holds no markers but git still lists it as
// unmerged, the panel shows the file's diff and a button that hands it to the owner's staging. Every git
// run (taking a version, reading the commits, reading the resolved diff, checking out the versions for the
// external tool) is a job of the tab; the host is told to refresh after each change, and an error goes to the
// tab's error sheet with the choice kept. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include "Controllers/Merge/MergeConflictChoice.h"
#include "Models/ChangedFile.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/RepositoryState.h"
#include "Services/MergeTool.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Merge/MergeConflictButton.h"

class JobMonitor;
class JobQueue;
class SheetHost;
class ResultError;

class MergeConflictViewController : public QWidget, public FileDiffConflictView {
public:
    // The author, date and subject of one side's commit.
    using CommitDetails = CommitSummary;

    MergeConflictViewController(SheetHost& host, QWidget* parent = nullptr);
    // For a panel whose sheets go to whatever window shows it now (none while it is in no window).
    MergeConflictViewController(std::function<SheetHost*()> host, QWidget* parent = nullptr);

    // Set by the host: asked after every resolution attempt that changed the repository.
    std::function<void()> refreshRepository;
    // What the file diff view's conflicts are shown with: the repository and its operation in progress.
    std::function<std::shared_ptr<const GitModule>()> currentGitModule;
    std::function<std::optional<RepositoryState>()> currentRepositoryState;
    // The tab width of the repository's settings, for the merger sheet; 4 without.
    std::function<int()> tabWidth;
    // Where the panel's git runs and errors go when the owner has its own (the tab's queue and error
    // sheet); otherwise those of the sheet host.
    std::function<std::shared_ptr<JobQueue>()> currentJobQueue;
    std::function<void(const ResultError&)> presentError;
    // The external merge tool of the preferences; tests give their own.
    std::function<MergeTool()> mergeTool;
    // Stages the resolved file the way the owner's lists stage theirs, so that the index has one writer
    // at a time; without it the stage button does nothing.
    std::function<void(const std::vector<std::shared_ptr<const ChangedFile>>&)> stageFiles;

    void showConflict(std::shared_ptr<const GitModule> gitModule, const ChangedFile& changedFile,
                      std::optional<RepositoryState> repositoryState);
    void showConflict(std::shared_ptr<const DiffContent> content, std::shared_ptr<const GitModule> gitModule,
                      const ChangedFile& changedFile, std::optional<RepositoryState> repositoryState,
                      bool resolved);
    // FileDiffConflictView
    void showConflict(const std::shared_ptr<const DiffContent>& content, const ChangedFile& file,
                      bool resolved) override;

    MergeConflictButton* localVersionCheckBox() const { return localVersionCheckBox_; }
    MergeConflictButton* remoteVersionCheckBox() const { return remoteVersionCheckBox_; }
    MergeConflictGraph* mergeConflictGraph() const { return mergeConflictGraph_; }
    QCheckBox* localCheckBox() const { return localCheckBox_; }
    QCheckBox* remoteCheckBox() const { return remoteCheckBox_; }
    QPushButton* resolveButton() const { return resolveButton_; }
    QPushButton* externalToolButton() const { return externalToolButton_; }
    QWidget* conflictView() const { return conflictView_; }
    QWidget* conflictResolvedView() const { return conflictResolvedView_; }
    FileDiffView* fileDiffView() const { return fileDiffView_; }
    QPushButton* stageFileButton() const { return stageFileButton_; }
    bool isResolving() const { return resolving_; }
    // The commits last read for the two sides.
    const std::optional<CommitDetails>& localDetails() const { return localDetails_; }
    const std::optional<CommitDetails>& remoteDetails() const { return remoteDetails_; }

    void updateResolveButton();
    void resolve();
    void resolveInExternalMergeTool();
    void stageFile();

private:
    void build();
    SheetHost* host() const;
    std::shared_ptr<JobQueue> jobQueue() const;
    void showError(const ResultError& error);
    MergeConflictChoice choice() const;
    void updateVersionButtons();
    void loadCommitDetails();
    void loadResolvedDiff();
    // Runs work as a job of the tab; done gets its error (none on success) on the main thread.
    void runJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                std::function<void(const std::optional<ResultError>&)> done);
    void finishResolving(const std::optional<ResultError>& error);
    void chooseBoth();

    std::function<SheetHost*()> host_;
    std::shared_ptr<const DiffContent> fileContent_;
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<ChangedFile> changedFile_;
    std::optional<RepositoryState> repositoryState_;
    std::optional<CommitDetails> localDetails_;
    std::optional<CommitDetails> remoteDetails_;
    QPointer<QStackedWidget> stack_;
    QPointer<QWidget> conflictView_;
    QPointer<QWidget> conflictResolvedView_;
    QPointer<FileDiffView> fileDiffView_;
    QPointer<QPushButton> stageFileButton_;
    QPointer<MergeConflictButton> localVersionCheckBox_;
    QPointer<MergeConflictButton> remoteVersionCheckBox_;
    QPointer<MergeConflictGraph> mergeConflictGraph_;
    QPointer<QCheckBox> localCheckBox_;
    QPointer<QCheckBox> remoteCheckBox_;
    QPointer<QPushButton> resolveButton_;
    QPointer<QPushButton> externalToolButton_;
    // Raised by every shown conflict; a late answer for an earlier one is dropped.
    uint64_t generation_ = 0;
    bool resolving_ = false;
};
