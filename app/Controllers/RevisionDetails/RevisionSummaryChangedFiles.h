#pragma once

// The changed files at the bottom of the commit summary: the outline of the shown commit's files with
// their inline diffs, and its "Expand All" / "Collapse All" button. Each file's diff is read when its
// header is opened, synchronously, against the commit's parent (context from "contextSize", at least 1;
// whitespace from "diffIgnoreWhitespaces"; never the whole file). The summary tab makes it and hands it
// every shown commit. A header's context menu is the changes tab's menu for that one file, and its items
// run through the changes tab's file actions; the text menu of an inline diff has the editor items and the
// history of the selected lines of the changes tab's diff. Main thread.

#include <functional>
#include <memory>

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Controllers/RevisionDetails/RevisionChangesMenuModel.h"
#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Jobs/JobMonitor.h"
#include "Models/FullRevisionDetails.h"
#include "Models/GitModule.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"

class RevisionChangesTabController;
class UserDefaults;

class RevisionSummaryChangedFiles : public DiffTableViewControllerDelegate {
public:
    RevisionSummaryChangedFiles(const RevisionDetailsHost& host, UserDefaults& defaults, QWidget* container);
    ~RevisionSummaryChangedFiles() override;

    // The files of details at commit sha of gitModule (none: an empty outline).
    void show(std::shared_ptr<const GitModule> gitModule, std::optional<Sha> sha,
              const std::shared_ptr<const FullRevisionDetails>& details);

    RevisionChangedFilesOutlineView* outlineView() const { return outline_; }
    QPushButton* expandAllFilesButton() const { return expandAllButton_; }
    // Opens every header, or closes every one when all are open.
    void toggleAllFiles();

    // Shows a file in the changes tab.
    std::function<void(const QString& path)> onRevealFile;
    // The pane's changes tab, whose menu and file actions the headers share; none: no menu.
    RevisionChangesTabController* fileActions = nullptr;

    // The context menu of a file header, and what its items do.
    std::vector<RevisionChangesMenuItem> contextMenuItems(int header) const;
    void runMenuAction(const RevisionChangesMenuItem& item, int header);

    // DiffTableViewControllerDelegate
    void updateExpandAllFilesButton() override;
    std::optional<FileDiffView::Content> diffContent(const std::shared_ptr<const ChangedFile>& file,
                                                     bool loadLargeFiles) override;
    void revealFile(const QString& path) override;
    int tabWidth() const override;
    std::shared_ptr<const GitModule> gitModule() const override { return gitModule_; }
    std::shared_ptr<JobQueue> jobQueue() const override { return host_.queue(); }
    void menuNeedsUpdate(int header, QMenu& menu) override;
    // Those of the changes tab's diff.
    FileDiffView::EditorMenuItems editorMenuItems() const override;
    FileDiffView::SelectedLinesHistory selectedLinesHistory() const override;

private:
    std::vector<FileListView::Component> components(int header) const;
    std::shared_ptr<const RevisionDiffTarget> target() const;

    const RevisionDetailsHost& host_;
    UserDefaults& defaults_;
    QPointer<RevisionChangedFilesOutlineView> outline_;
    QPointer<QPushButton> expandAllButton_;
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<Sha> sha_;
    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();
};
