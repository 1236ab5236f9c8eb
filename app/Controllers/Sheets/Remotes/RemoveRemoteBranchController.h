#pragma once

// The delete-remote-branches sheet: confirms and deletes one or more branches on their remotes, in one job
// of the tab while the sheet shows "Deleting…". For each deleted branch it drops the branch from the pinned
// references and from the reference filter, and unsets the upstream of every local branch that tracked it,
// so that no branch is left pointing at one that no longer exists. A branch already gone from the server is
// not an error: its stale remote-tracking branch is removed instead. The first failure ends the sheet with
// its error; what was deleted before stays deleted, and the pins and the filter keep their old values.
// Main thread, except the job's body.

#include <memory>
#include <vector>

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Controls/GitPointsView.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"

class TabContext;

class RemoveRemoteBranchController : public TarnSheetController {
    Q_OBJECT
public:
    RemoveRemoteBranchController(std::weak_ptr<TabContext> repositoryController,
                                 std::shared_ptr<const GitModule> gitModule,
                                 std::vector<std::shared_ptr<const RemoteBranch>> branches,
                                 std::shared_ptr<const RepositoryRemotes> remotes,
                                 std::vector<std::shared_ptr<const LocalBranch>> localBranches,
                                 std::shared_ptr<const RepositoryReferences> references);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetTitle;
    QPointer<QLabel> sheetDescription;
    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPointsView;
    // The height of the list area: 27 for one branch, 82 for several.
    int listHeight() const { return listHeight_; }

    const std::vector<std::shared_ptr<const RemoteBranch>>& branches() const { return branches_; }
    // "Delete <name>" for one branch, "Delete <N> remote branches" for several.
    QString jobName() const;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void finishDelete(const QStringList& pinned, const QStringList& filter);

    std::weak_ptr<TabContext> repositoryController_;
    std::shared_ptr<const GitModule> gitModule_;
    std::vector<std::shared_ptr<const RemoteBranch>> branches_;
    std::shared_ptr<const RepositoryRemotes> remotes_;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
    std::shared_ptr<const RepositoryReferences> references_;
    int listHeight_ = 27;
};
