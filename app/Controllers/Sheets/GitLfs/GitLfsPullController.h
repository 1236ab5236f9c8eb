#pragma once

// The Git LFS pull and fetch sheets: the user picks one of the repository's remotes ("origin" chosen when
// there is one, else the first) and submits; the sheet's job ("LFS Pull <remote>" or "LFS Fetch <remote>",
// runSheetJob) then downloads the LFS objects of that remote (pull also puts them into the working tree)
// and ends the sheet with its outcome. The sheet stays open while the job runs, its controls off but
// Cancel: Cancel or Escape closes it and the job goes on to its end in the tab's activity list, which then
// alone shows how it ended (a sheet closed meanwhile is not kept alive). The remotes are read again when the
// tab is refreshed; a configuration that cannot be read ends the sheet with its error. Main thread, but for
// the job.

#include <memory>
#include <vector>

#include <QComboBox>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Remote.h"

class Job;

class GitLfsPullController : public TarnSheetController {
    Q_OBJECT
public:
    enum class Kind : uint8_t { pull, fetch };

    GitLfsPullController(Kind kind, std::shared_ptr<const GitModule> gitModule);

    Kind kind() const { return kind_; }
    const std::vector<Remote>& remotes() const { return remotes_; }
    // The index in remotes() of the chosen remote; the pop-up follows it and it follows the pop-up.
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);

    QPointer<QComboBox> remotesPopUpButton;

    void reloadRemotes();
    void refreshContent(bool force) override;
    void submit() override;
    // The job the last submit scheduled; none when it scheduled nothing.
    const std::shared_ptr<Job>& lastJob() const { return lastJob_; }

    // The job's name for remote: "LFS Pull <remote>" or "LFS Fetch <remote>".
    static QString jobName(Kind kind, const QString& remote);
    // The job's body: the pull or fetch of remote.
    static GitResult<> run(Kind kind, JobMonitor& monitor, const GitModule& gitModule, const QString& remote);

protected:
    // A remote is chosen: off while the repository has none.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    const Kind kind_;
    std::shared_ptr<const GitModule> gitModule_;
    std::vector<Remote> remotes_;
    int selectedIndex_ = 0;
    std::shared_ptr<Job> lastJob_;
};
