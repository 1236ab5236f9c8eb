#pragma once

// The push sheet: pushes one local branch to one remote, onto an existing branch there, a new branch of
// the proposed name, or a destination typed in the custom refspec sheet, with three options: track (set
// the upstream), push all tags, and force (always with a lease on the commit the user saw). Submit
// schedules the push as a job of the tab and closes the sheet at once; the job reports its own failure.
// When the sheet opens it also checks, in a job, whether the chosen branch records submodule commits that
// no remote branch holds, and warns in its status line. With force on it lists, read in a job, the commits of
// the replaced remote branch (as last fetched) that the push takes off the remote.
//
// What it lists and pushes comes from PushSheetModel; the three pop-ups are plain combo boxes whose
// entries mirror the model's lists (branch chooser: a combo box until the shared reference dropdown
// serves this sheet too). Keys F, T and U toggle force, all tags and track. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Remotes/PushSheetModel.h"
#include "Controls/ImageView.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class TabContext;
class UserDefaults;

class PushWindowController : public TarnSheetController {
    Q_OBJECT
public:
    PushWindowController(std::weak_ptr<TabContext> repositoryController,
                         std::optional<Remote> remoteToSelect = std::nullopt,
                         std::shared_ptr<const LocalBranch> localBranchToSelect = nullptr,
                         UserDefaults* defaults = nullptr);

    // Outlets.
    QPointer<QWidget> remotesView;
    QPointer<QComboBox> branchesPopUpButton;
    QPointer<QComboBox> remotesPopUpButton;
    QPointer<QComboBox> remoteBranchesPopUpButton;
    QPointer<QCheckBox> trackCheckBox;
    QPointer<QCheckBox> pushAllTagsCheckBox;
    QPointer<QCheckBox> forcePushCheckBox;
    QPointer<ImageView> forcePushWarningIcon;
    // Under the force box while it is on: the remote commits that the forced push takes off the remote.
    QPointer<QLabel> forcePushReplacesLabel;
    QPointer<QWidget> trackView;

    std::vector<Remote> remotes;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches;
    std::vector<std::shared_ptr<const RemoteBranch>> allRemoteBranches;
    std::optional<QString> customRefspec;
    // The destinations that remoteBranchesPopUpButton shows, entry for entry.
    const std::vector<PushDestination>& destinationEntries() const { return destinations_; }

    // Reads remotes and branches from the repository and fills the pop-ups and check boxes.
    void reloadData();
    // Rebuilds the destinations for the chosen local branch and remote.
    void updateRemoteBranches();
    // Track and force follow the chosen branch; with selectRemote the remote follows it too.
    void updateForSelectedLocalBranch(bool selectRemote);
    void updateForcePushWarning();
    // Reads, in a job, which commits of the replaced remote-tracking branch the chosen push lacks, and shows
    // them under the force box; hides the list while force is off.
    void updateReplacedCommits();
    // The actions of the pop-ups.
    void localBranchChanged();
    void remoteChanged();

    bool isValid() override;
    void submit() override;

    // Opens the custom refspec sheet on top of this one for the chosen pair; its answer becomes the custom
    // destination and the remembered one.
    void showCustomRefspecSheet();
    // Opens the add-remote sheet on top of this one, when one is installed; the lists are read again after.
    void showAddRemoteSheet();

    // The warning "Submodule '…' contains unpushed changes" comes in a job started when the window loads.
    void checkSubmodules();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void toggle(QCheckBox* box);
    std::shared_ptr<const LocalBranch> selectedLocalBranch() const;
    const Remote* selectedRemote() const;
    std::optional<QString> recentRemote() const;
    void customRefspecSheetEnded(const std::optional<QString>& refspec);

    std::weak_ptr<TabContext> repositoryController_;
    std::optional<Remote> remoteToSelect_;
    std::shared_ptr<const LocalBranch> localBranchToSelect_;
    UserDefaults& defaults_;
    std::optional<QString> activeUpstreamRemote_;
    std::vector<PushDestination> destinations_;
    bool filling_ = false;
    // Counts the reads of replaced commits: only the answer to the newest one is shown.
    int replacedRequest_ = 0;
};
