#pragma once

// The sheet that pushes several local branches to one remote in one atomic push, each pushed to the
// branch of its own name there and made its upstream. It lists each branch with the remote branch it will
// update (its upstream, even on another remote) or create ("<remote>/<branch> (new)"), from the remote
// branches of the snapshot the sheet was made with. Submit schedules the push as a job of the tab and
// closes the sheet at once; a rejected branch leaves every branch on the remote as it was. Main thread.

#include <memory>
#include <vector>

#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class TabContext;

class PushMultipleBranchesWindowController : public TarnSheetController {
    Q_OBJECT
public:
    PushMultipleBranchesWindowController(std::weak_ptr<TabContext> repositoryController,
                                         std::shared_ptr<const GitModule> gitModule, Remote remote,
                                         std::vector<std::shared_ptr<const LocalBranch>> localBranches,
                                         std::vector<std::shared_ptr<const RemoteBranch>> allRemoteBranches);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    QPointer<QTableWidget> tableView;

    const Remote& remote() const { return remote_; }
    const std::vector<std::shared_ptr<const LocalBranch>>& localBranches() const { return localBranches_; }

    // The first remote branch whose full name is branch's upstream.
    std::shared_ptr<const RemoteBranch> upstreamRemoteBranch(const LocalBranch& branch) const;
    // What a row shows beside the branch: the upstream's name, or the new branch's.
    QString upstreamName(const LocalBranch& branch) const;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::weak_ptr<TabContext> repositoryController_;
    std::shared_ptr<const GitModule> gitModule_;
    Remote remote_;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
    std::vector<std::shared_ptr<const RemoteBranch>> allRemoteBranches_;
};
