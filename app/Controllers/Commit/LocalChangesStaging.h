#pragma once

// What the local changes view does to the files of its lists, each as a job of the tab: whole files
// staged, unstaged and discarded, chosen lines of a diff applied to the index or the working tree, paths
// ignored or tracked with Git LFS, conflicts resolved with one side; and what it does with them on the
// desktop (open, external diff, copy paths). While a stage, unstage or discard job runs (the file job)
// the lists are off and no second one starts; afterwards only the touched paths are read again where
// that is enough. Owned by the view's controller; reaches the tab and the view through hooks. Git runs
// only in the jobs. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "Controllers/Commit/CommitControllerHost.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controls/FileListView/FileListView.h"
#include "Jobs/JobMonitor.h"
#include "Models/Diff/PartialDiff.h"
#include "Models/GitResult.h"
#include "Models/Submodule.h"

class CommitDiffTextView;
class GitModule;
class Job;
class Patch;
class RepositoryStatus;

class LocalChangesStaging : public StageFileRequests {
public:
    using Files = FileListView::Files;
    using Components = std::vector<FileListView::Component>;
    // Asks question and calls answer(true) for the first button.
    using Confirm =
        std::function<void(const LocalChangesConfirmation& question, std::function<void(bool)> answer)>;

    struct Hooks {
        // The tab; null once it is gone.
        std::function<CommitControllerHost*()> host;
        // The amend switch is on: unstaging keeps the last commit's side, an external diff compares with it.
        std::function<bool()> amending;
        // Ignored files are listed with the unstaged ones.
        std::function<bool()> showIgnoredFiles;
        // Asks before work is thrown away.
        Confirm confirm;
        // base with the fresh state of paths merged in, the merge traced in trace's output. Called on the
        // jobs' threads.
        std::function<GitResult<std::shared_ptr<const RepositoryStatus>>(
            const GitModule& module, const std::shared_ptr<const RepositoryStatus>& base,
            const QStringList& paths, const std::vector<Submodule>& submodules, bool showIgnored,
            JobMonitor& trace)>
            statusWithPaths;
        // The file job started or ended.
        std::function<void()> stageJobChanged;
        std::function<void(const ResultError&)> showError;
    };

    LocalChangesStaging(StageFileViewController& lists, Hooks hooks);

    CommitControllerHost* lockHost() const { return hooks_.host(); }
    bool amending() const { return hooks_.amending(); }

    // Whole files: "Stage 2 Files", "Unstage 1 File". Afterwards only the touched paths are read again,
    // unless the request is large or touches added, deleted or conflicted files, which asks the tab for a
    // full status.
    void stageFiles(const Files& files) override;
    void unstageFiles(const Files& files) override;
    // Stages what the unstaged list shows (its files as the filter leaves them); with everything, every
    // change of the working tree ("git add -A"), hidden untracked files included.
    void stageAll(bool everything) override;
    // Unstages the staged list's selection if it has one, else stages the unstaged list's selection.
    void toggleStageOfSelection() override;
    // Unstages everything when nothing is unstaged and something is staged, else stages what is shown.
    void toggleStageAll() override;
    // No file of files is unmerged with conflict markers left in its working copy (or is binary).
    bool testMergeConflictsResolved(const Files& files) const;
    // Asks, then discards the files (submodules through the tab's command, without a question).
    void discardChangedFiles(const Files& files);
    // Asks, then discards the unstaged list's clicked or selected rows.
    void discardSelectedFiles() override;
    // The file job while it runs.
    const std::shared_ptr<Job>& stageJob() const { return stageJob_; }
    // Makes job the file job (the lists off while there is one, on again with the focus after).
    void setStageJob(std::shared_ptr<Job> job);

    // The lines chosen in a diff of the file lists' file: staged into the index, taken out of it, or
    // thrown away in the working tree (after a question). Afterwards the file's status is read again (the
    // whole changed-file list for a new or untracked file). Every failure is shown, a locked repository
    // too.
    void applySelectedLines(CommitDiffTextView& view, PartialDiffKind kind);
    void discardSelectedLines(CommitDiffTextView& view);
    // The diff view's toggle: stage for an unstaged file, unstage for a staged one.
    void toggleStageOfSelectedLines(CommitDiffTextView& view);

    // Ignores the paths at once: escaped lines appended to the top-level ".gitignore", tracked files
    // among them untracked.
    void ignorePaths(const QStringList& paths);
    // Tracks the path with Git LFS; a failure is shown.
    void trackWithLfs(const QString& path);
    // Resolves the unmerged files among files with one side (1 mine, 2 theirs).
    void resolveWithVersion(const Files& files, int version);

    // The components' paths in the working tree; none without a repository.
    QStringList absolutePaths(const Components& components) const;
    void openWithDefaultApplications(const Components& components) override;
    void revealInFileManager(const Components& components);
    void openExternalDiff(const FileListView::Component& component) override;
    void copyPaths(const Components& components, bool fullPaths) override;

    // What a request from a list's context menu acts on: the clicked row alone when it is not selected,
    // otherwise the selected rows.
    static Components clickedComponents(FileListView& list);
    static Files clickedFiles(FileListView& list);

private:
    enum class StageKind : uint8_t { stage, unstage };
    void scheduleStageJob(StageKind kind, const Files& files);
    // Runs work(repository, monitor) as the file job named name, on the job's thread with the file-system
    // monitor paused; then, on the main thread while this lives and with the lists on again (also after a
    // cancel), done(tab or null when it has gone, work's result, how the job ended).
    template <typename Work, typename Done>
    void runStageJob(CommitControllerHost& controller, const QString& name, Work work, Done done);
    // Runs work as a job named name; done runs on the main thread with the result while this lives. The
    // file-system monitor is paused for the git run.
    void runJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                std::function<void(const GitResult<>&)> done);
    // Applies the lines of patch (one file's partial patch) as kind; newOrUntracked reads the whole
    // changed-file list again afterwards.
    void applyLines(const std::shared_ptr<const Patch>& patch, PartialDiffKind kind, bool newOrUntracked);
    Files shownUnstagedFiles();
    // A status with a few paths read again becomes the tab's; when they could not be read, the tab reads
    // its whole status.
    void takeStatus(CommitControllerHost& host,
                    const GitResult<std::shared_ptr<const RepositoryStatus>>& fresh);

    StageFileViewController& lists_;
    Hooks hooks_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::shared_ptr<Job> stageJob_;
};
