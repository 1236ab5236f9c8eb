#pragma once

// The rebase sheet: rebases a local branch onto a branch, tag or commit. It shows both, says at once
// whether the rebase will conflict, lists the other local branches that "--update-refs" would move (read
// from the whole range, not from what a list has loaded) and offers to move them, offers to stash local
// changes first and reapply them afterwards (both choices remembered as "rebaseSheetUpdateRefs" and
// "rebaseSheetAutostash"), and runs the rebase as one job of the tab (HistoryOperations::rebase); the job
// ends the sheet. Its controls are disabled from submit on. Set the fields, then present it. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QListWidget>
#include <QPointer>

#include "Controllers/SheetFramework/LocalChangesSheetJob.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Rebase/LeftOutCommitsGitCommand.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/Reference.h"

class UserDefaults;

class RebaseController : public TarnSheetController {
    Q_OBJECT
public:
    static constexpr int maxTableViewHeight = 90;

    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const LocalBranch> srcBranch;
    // A reference or a commit (Revision).
    std::shared_ptr<const GitPoint> rebaseOn;
    std::shared_ptr<CommitStore> commitStore;
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    std::optional<QString> signingKey;
    UserDefaults* defaults = nullptr;

    QPointer<GitPointView> currentGitPointView;
    QPointer<GitPointView> anotherGitPointView;
    QPointer<QWidget> updateRefsCheckboxContainer;
    QPointer<QCheckBox> updateRefsCheckbox;
    QPointer<QWidget> tableViewContainer;
    QPointer<QListWidget> tableView;
    QPointer<QCheckBox> stashAndReapplyCheckbox;

    // The full names of the branches that would move along.
    const std::vector<QString>& localBranches() const { return localBranches_; }
    // After a rebase that succeeded: the commits it left out because the branch rebased onto has them.
    const std::vector<LeftOutCommitsGitCommand::Commit>& leftOutCommits() const { return leftOutCommits_; }

    // What git is told to rebase onto: a reference's full name, a commit's full id.
    static QString ontoArgument(const GitPoint& point);
    // A reference's short name, a commit's short id.
    static QString ontoShortName(const GitPoint& point);

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void updateTableVisibility();

    std::vector<QString> localBranches_;
    std::vector<LeftOutCommitsGitCommand::Commit> leftOutCommits_;
    bool submitted_ = false;
};
