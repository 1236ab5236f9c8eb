/*
 * Opens the branch, tag and worktree sheets over a repository tab and refreshes the tab when they
 * end. Each function first asks canPresent, then builds its sheet from the repository data as it
 * is at that moment, and shows it through present. The end callbacks hold the tab weakly and hand
 * the sheet's result to finish, which shows an error, if any, and refreshes the parts that the
 * operation can have changed. The two worktree sheets share presentWorktreeSheet, which also lets
 * them open the new worktree.
 */
#include "Commands/BranchReferenceSheetCommands.h"

#include <QFileInfo>

#include "Commands/CheckoutSubmodules.h"
#include "Commands/Shared/HeadRevision.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Branches/CheckoutBranchAsWorktreeController.h"
#include "Controllers/Sheets/Branches/CreateTagController.h"
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"
#include "Controllers/Sheets/Branches/RemoveTagController.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/Revision.h"

namespace BranchReferenceSheetCommands {

namespace {

// Null when the tab is in no window, so callers test it before each use.
WindowManagerInterface* windowManager(const TabContext& controller) {
    const RepositoryTabHost* host = controller.windowController();
    return host ? host->windowManager() : nullptr;
}

// Guards the show functions: they dereference the repository data and the host without another
// test, so this must come first in each of them.
bool canPresent(const TabContext& controller, const SheetHost* host) {
    return controller.gitModule() && controller.repositoryData() && host && host->sheetHostWidget();
}

// Null tells the caller that the host did not show the sheet; done is the callback for its end.
template <typename Sheet>
std::shared_ptr<Sheet> present(SheetHost& host, std::shared_ptr<Sheet> sheet,
                               std::function<void(Sheet&)> done) {
    return host.showSheet(sheet, false, std::move(done)) ? sheet : nullptr;
}

// dataFirst: none reads in the order the visible content wants.
void finish(const TarnSheetController& sheet, TabContext& controller, Subdomain subdomain,
            std::optional<RevisionSelectionRequest> select, std::optional<bool> dataFirst = true) {
    // The result is passed on whether it is a success or a failure, so the refresh is requested in
    // both cases.
    showErrorThenRefresh(controller, sheet.result, subdomain, std::move(select), dataFirst);
}

std::optional<RevisionSelectionRequest> selecting(const Reference* reference) {
    if (!reference)
        return std::nullopt;
    // Holds the oid handle instead of the name, because a rename changes the name and a deletion
    // removes it, while the commit can still be selected.
    return RevisionSelectionRequest{{reference->oidHandle()}};
}

std::vector<Remote> remoteItems(const RepositoryData& data) {
    // Remotes that are not loaded give an empty list, so the tag sheets need no case of their own
    // for that.
    return data.remotes() ? data.remotes()->items() : std::vector<Remote>{};
}

} // namespace

std::shared_ptr<RenameLocalBranchWindowController>
showRenameLocalBranchSheet(TabContext& repositoryController, SheetHost* host,
                           std::shared_ptr<const LocalBranch> branch, std::optional<QString> newName) {
    if (!canPresent(repositoryController, host) || !branch)
        return nullptr;
    auto sheet = std::make_shared<RenameLocalBranchWindowController>(
        repositoryController.weakHandle(), repositoryController.repositoryData()->references(),
        repositoryController.gitModule(), branch, std::move(newName));
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    return present<RenameLocalBranchWindowController>(
        *host, sheet, [weak, branch](RenameLocalBranchWindowController& ended) {
            // branch is the object from before the rename. It still serves for the selection,
            // since renaming a branch does not move it to another commit. This is the only sheet
            // that passes none for dataFirst.
            if (const auto controller = weak.lock())
                finish(ended, *controller, Subdomain::all, selecting(branch.get()), std::nullopt);
        });
}

std::shared_ptr<RemoveLocalBranchController>
showRemoveLocalBranchSheet(TabContext& repositoryController, SheetHost* host,
                           std::vector<std::shared_ptr<const LocalBranch>> branches) {
    if (!canPresent(repositoryController, host) || branches.empty())
        return nullptr;
    const auto& data = *repositoryController.repositoryData();
    std::optional<Worktree> worktree;
    // The worktree a checked-out branch is in is this tab's own: deleting the branch never offers to delete
    // it.
    if (branches.size() == 1 && !branches.front()->isActive() && data.worktrees()) {
        // Found by the full name, such as "refs/heads/topic". With two or more branches this
        // lookup is skipped and worktree stays empty, even when one of them is checked out in
        // another worktree.
        const auto& byReference = data.worktrees()->worktreesByFullReference();
        if (const auto found = byReference.find(branches.front()->fullReference());
            found != byReference.end())
            worktree = found.value();
    }
    // branches is copied into the sheet, not moved, because front() is read again for the callback
    // below.
    auto sheet = std::make_shared<RemoveLocalBranchController>(repositoryController.weakHandle(),
                                                               repositoryController.gitModule(), branches,
                                                               data.references(), data.remotes(), worktree);
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    return present<RemoveLocalBranchController>(
        *host, sheet, [weak, first = branches.front()](RemoveLocalBranchController& ended) {
            const auto controller = weak.lock();
            if (!controller)
                return;
            // Comes before the refresh: tabs that show the deleted worktree are dealt with first.
            // Both the window manager and the module are tested again, as the tab may have changed
            // while the sheet was open.
            if (ended.removedWorktree && windowManager(*controller) && controller->gitModule()) {
                const QString& path = ended.removedWorktree->path();
                const QString& common = controller->gitModule()->commonGitDir();
                // The worktree's folder is gone and cannot be opened to learn its git directory,
                // so the module is put together from paths. For a worktree at "/w/topic" and the
                // common directory "/r/.git" the third path is "/r/.git/worktrees/topic".
                const GitModule removed(path, common,
                                        common + QStringLiteral("/worktrees/") + QFileInfo(path).fileName());
                windowManager(*controller)->closeTabsIfRepositoryMissing(removed);
            }
            // Only the first branch counts for the selection: after deleting A and B, the commit A
            // pointed to is selected.
            finish(ended, *controller, Subdomain::revisions | Subdomain::worktrees | Subdomain::references,
                   selecting(first.get()));
        });
}

std::shared_ptr<CreateTagController> showCreateTagSheet(TabContext& repositoryController, SheetHost* host,
                                                        std::shared_ptr<const GitPoint> gitPoint,
                                                        UserDefaults* defaults) {
    if (!canPresent(repositoryController, host))
        return nullptr;
    const auto& data = *repositoryController.repositoryData();
    const auto& references = data.references();
    // The tag's target is chosen in this order: the point the caller gave, the active branch, then
    // the head revision, as with a detached HEAD. Without any of them there is nothing to tag and
    // no sheet opens.
    if (!gitPoint && references && references->activeBranch()) {
        gitPoint = references->activeBranch();
    } else if (!gitPoint) {
        gitPoint = headRevision(repositoryController);
        if (!gitPoint)
            return nullptr;
    }
    const auto& config = repositoryController.repositoryConfig();
    // Data that is not loaded does not stop the sheet: missing references give an empty tag list,
    // and a missing configuration gives no signing key.
    auto sheet = std::make_shared<CreateTagController>(
        repositoryController.gitModule(), gitPoint,
        references ? references->tags() : std::vector<std::shared_ptr<const Tag>>{}, remoteItems(data),
        config ? config->signingKey() : std::nullopt,
        defaults ? defaults : &repositoryController.settingsDefaults());
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    // Worked out now and captured by value, so the callback does not depend on gitPoint. A point
    // that is neither a Reference nor a Revision leaves it empty, and the refresh then asks for no
    // selection.
    std::optional<RevisionSelectionRequest> select;
    if (const auto* reference = dynamic_cast<const Reference*>(gitPoint.get()))
        select = selecting(reference);
    else if (const auto* revision = dynamic_cast<const Revision*>(gitPoint.get()))
        select = RevisionSelectionRequest{{revision->sha()}};
    return present<CreateTagController>(*host, sheet, [weak, select](CreateTagController& ended) {
        if (const auto controller = weak.lock())
            finish(ended, *controller, Subdomain::references, select);
    });
}

std::shared_ptr<RemoveTagController> showRemoveTagSheet(TabContext& repositoryController, SheetHost* host,
                                                        std::vector<std::shared_ptr<const Tag>> tags) {
    if (!canPresent(repositoryController, host) || tags.empty())
        return nullptr;
    const auto& data = *repositoryController.repositoryData();
    // tags is moved into the sheet, so it must not be read after this; the test for an empty list
    // has to come earlier.
    auto sheet = std::make_shared<RemoveTagController>(repositoryController.weakHandle(),
                                                       repositoryController.gitModule(), std::move(tags),
                                                       remoteItems(data), data.references());
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    return present<RemoveTagController>(*host, sheet, [weak](RemoveTagController& ended) {
        // Asks for no selection, unlike the sheet that creates a tag.
        if (const auto controller = weak.lock())
            finish(ended, *controller, Subdomain::references | Subdomain::revisions, std::nullopt);
    });
}

namespace {

// Wires openWorktree before the sheet is shown, so that it is in place whenever the sheet calls
// it. Works for both worktree sheets, which need only offer that member and a result.
template <typename Sheet>
std::shared_ptr<Sheet> presentWorktreeSheet(TabContext& repositoryController, SheetHost& host,
                                            std::shared_ptr<Sheet> sheet) {
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    sheet->openWorktree = [weak](const QString& path) {
        const auto controller = weak.lock();
        // The window is looked up at the time of the call, because the tab may have closed or left
        // its window since the sheet was opened.
        if (!controller || !windowManager(*controller))
            return;
        // A failure to open is shown at once and does not touch the sheet's own result, which
        // finish reports separately.
        if (const auto opened = windowManager(*controller)->openRepository(path); !opened)
            controller->showErrorSheet(opened.error());
    };
    return present<Sheet>(host, sheet, [weak](Sheet& ended) {
        if (const auto controller = weak.lock())
            finish(ended, *controller, Subdomain::all, std::nullopt);
    });
}

} // namespace

std::shared_ptr<CheckoutBranchAsWorktreeController>
showCheckoutBranchAsWorktreeSheet(TabContext& repositoryController, SheetHost* host,
                                  std::shared_ptr<const LocalBranch> branch) {
    if (!canPresent(repositoryController, host) || !branch)
        return nullptr;
    auto sheet = std::make_shared<CheckoutBranchAsWorktreeController>(
        repositoryController.gitModule(), repositoryController.repositoryData()->worktrees(),
        std::move(branch), checkoutSubmodules(repositoryController));
    return presentWorktreeSheet(repositoryController, *host, sheet);
}

std::shared_ptr<CheckoutRemoteBranchAsWorktreeController>
showCheckoutRemoteBranchAsWorktreeSheet(TabContext& repositoryController, SheetHost* host,
                                        std::shared_ptr<const RemoteBranch> remoteBranch) {
    if (!canPresent(repositoryController, host) || !remoteBranch)
        return nullptr;
    const auto& data = *repositoryController.repositoryData();
    // The local branch that already follows the remote one, if any. For
    // "refs/remotes/origin/topic" that is a branch whose upstream has exactly this full name,
    // whatever its own name is. It stays null when none matches or the references are not loaded.
    std::shared_ptr<const LocalBranch> tracking;
    if (data.references()) {
        for (const auto& branch : data.references()->localBranches()) {
            if (branch->upstreamFullReference() == remoteBranch->fullReference()) {
                tracking = branch;
                // Several local branches can share an upstream; the first in the list is taken.
                break;
            }
        }
    }
    auto sheet = std::make_shared<CheckoutRemoteBranchAsWorktreeController>(
        repositoryController.gitModule(), data.worktrees(), std::move(remoteBranch), std::move(tracking),
        checkoutSubmodules(repositoryController));
    return presentWorktreeSheet(repositoryController, *host, sheet);
}

} // namespace BranchReferenceSheetCommands
