#pragma once

// The Git LFS files window: a sheet over the repository tab listing the files that Git LFS manages with
// their locks (also locked files that the file listing misses), a filter over path and owner, and Lock and
// Unlock for the selected rows. It lists the files, then the locks, as jobs of the tab; a newer lock
// listing cancels the one before, whose result is then dropped. Lock and Unlock run as jobs too and read
// the locks again afterwards. Failures show in the error window on top of this sheet (its forced unlock
// works on the tab below); the locks are read again when an error sheet of a lock or unlock closes other
// than by Cancel. Escape in the empty filter, or Close, ends the sheet with success. Main thread, but for
// the jobs, which hold the sheet weakly.

#include <map>
#include <memory>
#include <vector>

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/GitLfs/LfsFilesList.h"
#include "Controls/FilterTextField.h"
#include "Models/GitModule.h"
#include "Models/ResultError.h"

class FallbackView;
class Job;
class JobQueue;

class GitLfsStatusController : public TarnSheetController, public FilterTextFieldDelegate {
    Q_OBJECT
public:
    // queue runs the window's jobs (the tab's); held weakly.
    GitLfsStatusController(const std::shared_ptr<JobQueue>& queue,
                           std::shared_ptr<const GitModule> gitModule);
    ~GitLfsStatusController() override;

    // The rows shown, the selected ones, and what the two listings gave.
    const std::vector<LfsFile>& filteredLfsFiles() const { return filteredLfsFiles_; }
    const std::vector<LfsFile>& selectedItems() const { return selectedItems_; }
    const QStringList& lfsFilePaths() const { return lfsFilePaths_; }
    const std::map<QString, QString>& lfsLocks() const { return lfsLocks_; }
    // The lock listing that runs now; none when none runs.
    const std::shared_ptr<Job>& activeRefreshLocksJob() const { return activeRefreshLocksJob_; }
    // Whether the placeholder still covers the list (until the first lock listing has ended).
    bool isPlaceholderShown() const;

    QPointer<FilterTextField> filterTextField;
    QPointer<QTableWidget> tableView;
    QPointer<QPushButton> lockButton;
    QPointer<QPushButton> unlockButton;
    QPointer<QPushButton> closeButton;
    QPointer<FallbackView> fallbackView;

    // Lists the locks again (skip: nothing happens); cancels a listing that still runs.
    void refreshLocks(bool skip = false);
    // Rebuilds, filters and shows the rows, selecting again the paths that were selected.
    void reloadFiles();
    // The jobs of the two buttons, for the selected rows (also for none: git then does not run).
    std::shared_ptr<Job> lockButtonClicked();
    std::shared_ptr<Job> unlockButtonClicked();
    void focusFilter();

    void filterTextDidChange(FilterTextField* field) override;
    void filterDidCancel() override;
    void filterDidSubmit() override {}

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<Job> startLfsJob(bool lock);
    void hidePlaceholder();
    void selectionDidChange();
    // The error window on top of this sheet; refreshAfter: read the locks again when it closes.
    void showErrorSheet(const ResultError& error, bool refreshAfter);
    void errorSheetDidEnd(const TarnSheetResult& result, bool refreshAfter);

    std::weak_ptr<JobQueue> queue_;
    std::shared_ptr<const GitModule> gitModule_;
    std::vector<LfsFile> filteredLfsFiles_;
    std::vector<LfsFile> selectedItems_;
    QStringList lfsFilePaths_;
    std::map<QString, QString> lfsLocks_;
    std::shared_ptr<Job> activeRefreshLocksJob_;
    QPointer<QStackedWidget> stack_;
    bool reloading_ = false;
};
