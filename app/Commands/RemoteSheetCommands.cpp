#include "Commands/RemoteSheetCommands.h"

#include <algorithm>

#include <QWidget>

#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Remotes/CheckoutAndSyncController.h"
#include "Controllers/Sheets/Remotes/FetchWindowController.h"
#include "Controllers/Sheets/Remotes/PullJobs.h"
#include "Controllers/Sheets/Remotes/PullSheetModel.h"
#include "Controllers/Sheets/Remotes/PullWindowController.h"
#include "Controllers/Sheets/Remotes/PushMultipleBranchesWindowController.h"
#include "Controllers/Sheets/Remotes/PushSheetModel.h"
#include "Controllers/Sheets/Remotes/PushTagController.h"
#include "Controllers/Sheets/Remotes/PushWindowController.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoveRemoteBranchController.h"
#include "Git/GitConfigFile.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStatus.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace RemoteSheetCommands {

namespace {

bool canPresent(const TabContext& controller, const SheetHost* host) {
    return controller.gitModule() && host && host->sheetHostWidget();
}

// The end of the sheets whose operation is the whole model's business: the error, then every part.
void finishSheetOperation(const TarnSheetController& sheet, TabContext& controller,
                          std::optional<RevisionSelectionRequest> select) {
    showErrorThenRefresh(controller, sheet.result, Subdomain::all, std::move(select), std::nullopt);
}

template <typename Sheet>
std::shared_ptr<Sheet> present(SheetHost& host, std::shared_ptr<Sheet> sheet,
                               std::function<void(Sheet&)> completion = {}) {
    const bool shown = host.showSheet(sheet, false, [completion = std::move(completion)](Sheet& ended) {
        if (completion)
            completion(ended);
    });
    return shown ? sheet : nullptr;
}

} // namespace

std::shared_ptr<PushWindowController> showPushSheet(TabContext& repositoryController, SheetHost* host,
                                                    std::optional<Remote> remote,
                                                    std::shared_ptr<const LocalBranch> localBranch,
                                                    UserDefaults* defaults) {
    if (!canPresent(repositoryController, host))
        return nullptr;
    return present(*host, std::make_shared<PushWindowController>(repositoryController.weakHandle(),
                                                                 std::move(remote), std::move(localBranch),
                                                                 defaults));
}

bool pushWithoutSheet(TabContext& repositoryController) {
    const auto& data = repositoryController.repositoryData();
    const auto queue = repositoryController.jobQueue();
    if (!repositoryController.gitModule() || !data || !data->references() || !data->remotes() || !queue)
        return false;
    const auto& branch = data->references()->activeBranch();
    if (!branch)
        return false;
    const auto& remoteBranches = data->references()->remoteBranches();
    const auto& remotes = data->remotes()->items();
    const Remote* remote = nullptr;
    if (branch->upstreamFullReference()) {
        // Pushed where its upstream is; an upstream whose branch or remote is gone leaves it to the sheet.
        const auto upstream = PushSheetModel::upstreamRemoteBranch(remoteBranches, *branch);
        if (!upstream)
            return false;
        const auto found = std::find_if(remotes.begin(), remotes.end(), [&](const Remote& item) {
            return item.name() == upstream->remote();
        });
        if (found == remotes.end())
            return false;
        remote = &*found;
    } else if (remotes.size() == 1) {
        // A new branch goes to the only remote there is and tracks what it made there.
        remote = &remotes.front();
    } else {
        return false;
    }
    const bool allTags = repositoryController.settingsDefaults().value(Settings::pushSheetPushAllTags);
    PushRequest request = PushSheetModel::request(repositoryController.gitModule(), *remote, branch,
                                                  PushDestination::toUpstream(), true, allTags, false,
                                                  remoteBranches, repositoryController.commitStore().get());
    queue->schedule(RemoteJobs::pushJob(std::move(request), repositoryController.weakHandle()));
    return true;
}

bool fetchWithoutSheet(TabContext& repositoryController, std::optional<Remote> remote) {
    const auto& module = repositoryController.gitModule();
    if (!module)
        return false;
    if (!remote) {
        // The remotes as configured now, not as the last snapshot read them.
        const auto remotes = readRepositoryRemotes(*module);
        if (!remotes || (*remotes)->items().empty())
            return false;
        const auto& items = (*remotes)->items();
        const auto origin = std::find_if(items.begin(), items.end(), [](const Remote& item) {
            return item.name() == QStringLiteral("origin");
        });
        remote = origin != items.end() ? *origin : items.front();
    }
    const std::shared_ptr<JobQueue> queue = repositoryController.jobQueue();
    if (!queue)
        return true;
    const UserDefaults& defaults = repositoryController.settingsDefaults();
    const QString name = remote->name();
    FetchTarget target = defaults.value(Settings::fetchSheetFetchAllRemotes)
                             ? FetchTarget::all()
                             : FetchTarget::ofRemote(std::move(*remote));
    queue->schedule(RemoteJobs::fetchJob(module, std::move(target), defaults.value(Settings::fetchAllTags),
                                         name, repositoryController.weakHandle()));
    return true;
}

std::shared_ptr<PullWindowController> showPullSheet(TabContext& repositoryController, SheetHost* host,
                                                    std::shared_ptr<const RemoteBranch> remoteBranch,
                                                    UserDefaults* defaults) {
    if (!canPresent(repositoryController, host))
        return nullptr;
    return present(*host, std::make_shared<PullWindowController>(repositoryController.weakHandle(),
                                                                 std::move(remoteBranch), defaults));
}

bool pullWithoutSheet(TabContext& repositoryController, std::shared_ptr<const RemoteBranch> remoteBranch,
                      UserDefaults* defaults) {
    const auto& module = repositoryController.gitModule();
    const auto status = repositoryController.repositoryStatus();
    const auto store = repositoryController.commitStore();
    if (!module || !status || !store)
        return false;
    const GitResult<PushSheetModel::Contents> contents = PushSheetModel::read(*module, *store);
    if (!contents)
        return false;
    const auto& data = repositoryController.repositoryData();
    const LocalBranch* snapshotActive =
        data && data->references() ? data->references()->activeBranch().get() : nullptr;
    std::optional<PullSheetModel::QuickPullTarget> target =
        PullSheetModel::quickPullTarget(*contents, remoteBranch, snapshotActive);
    if (!target)
        return false;
    UserDefaults& settings = defaults ? *defaults : UserDefaults::standard();
    PullRequest request;
    request.gitModule = module;
    request.remote = std::move(target->remote);
    request.targetBranch = std::move(target->targetBranch);
    request.branchArgument = std::move(target->branchArgument);
    request.rebase = settings.value(Settings::pullSheetRebase);
    request.stashAndReapply = settings.value(Settings::pullSheetStashAndReapply);
    request.fetchTags = settings.value(Settings::fetchAllTags);
    request.hasLocalChanges = status->hasTrackedChanges();
    request.submodules = PullJobs::submodulesToUpdate(repositoryController);
    if (const auto queue = repositoryController.jobQueue())
        queue->schedule(PullJobs::pullJob(std::move(request), repositoryController.weakHandle()));
    return true;
}

void fastForwardPull(TabContext& repositoryController,
                     const std::shared_ptr<const LocalBranch>& localBranch) {
    const auto& data = repositoryController.repositoryData();
    if (!localBranch || !repositoryController.gitModule() || !data || !data->references() ||
        !data->remotes() || !localBranch->upstreamFullReference())
        return;
    const auto& remoteBranches = data->references()->remoteBranches();
    const auto upstream = std::find_if(remoteBranches.begin(), remoteBranches.end(), [&](const auto& branch) {
        return branch->fullReference() == *localBranch->upstreamFullReference();
    });
    if (upstream == remoteBranches.end())
        return;
    const auto& remotes = data->remotes()->items();
    const auto remote = std::find_if(remotes.begin(), remotes.end(), [&](const Remote& item) {
        return item.name() == (*upstream)->remote();
    });
    const auto queue = repositoryController.jobQueue();
    if (remote == remotes.end() || !queue)
        return;
    PullOperations::FastForwardRequest request{repositoryController.gitModule(), *remote, *upstream,
                                               localBranch,
                                               PullJobs::submodulesToUpdate(repositoryController)};
    queue->schedule(PullJobs::fastForwardPullJob(std::move(request), repositoryController.weakHandle()));
}

std::shared_ptr<CheckoutAndSyncController>
showCheckoutAndSyncSheet(TabContext& repositoryController, SheetHost* host,
                         std::shared_ptr<const LocalBranch> localBranch,
                         std::shared_ptr<const RemoteBranch> remoteBranch) {
    if (!canPresent(repositoryController, host) || !localBranch || !remoteBranch ||
        !repositoryController.commitStore())
        return nullptr;
    auto sheet = std::make_shared<CheckoutAndSyncController>();
    sheet->gitModule = repositoryController.gitModule();
    sheet->localBranch = std::move(localBranch);
    sheet->remoteBranch = std::move(remoteBranch);
    sheet->submodulesToUpdate = PullJobs::submodulesToUpdate(repositoryController);
    const auto status = repositoryController.repositoryStatus();
    sheet->workingDirectoryIsDirty = status && status->hasTrackedChanges();
    if (const auto& config = repositoryController.repositoryConfig())
        sheet->signingKey = config->signingKey();
    sheet->commitStore = repositoryController.commitStore();
    sheet->defaults = &repositoryController.settingsDefaults();
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    return present<CheckoutAndSyncController>(*host, sheet, [weak](CheckoutAndSyncController& ended) {
        if (const auto controller = weak.lock())
            finishSheetOperation(ended, *controller, std::nullopt);
    });
}

std::shared_ptr<FetchWindowController> showFetchSheet(TabContext& repositoryController, SheetHost* host,
                                                      std::optional<Remote> remote, UserDefaults* defaults) {
    if (!canPresent(repositoryController, host))
        return nullptr;
    return present(*host, std::make_shared<FetchWindowController>(repositoryController.weakHandle(),
                                                                  std::move(remote), defaults));
}

std::shared_ptr<PushMultipleBranchesWindowController>
pushMultipleBranches(TabContext& repositoryController, SheetHost* host, const Remote& remote,
                     std::vector<std::shared_ptr<const LocalBranch>> branches) {
    const auto& data = repositoryController.repositoryData();
    if (!canPresent(repositoryController, host) || !data || !data->references())
        return nullptr;
    return present(*host, std::make_shared<PushMultipleBranchesWindowController>(
                              repositoryController.weakHandle(), repositoryController.gitModule(), remote,
                              std::move(branches), data->references()->remoteBranches()));
}

std::shared_ptr<RemoveRemoteBranchController>
showRemoveRemoteBranchSheet(TabContext& repositoryController, SheetHost* host,
                            std::vector<std::shared_ptr<const RemoteBranch>> branches,
                            std::vector<std::shared_ptr<const LocalBranch>> localBranches) {
    const auto& data = repositoryController.repositoryData();
    if (!canPresent(repositoryController, host) || !data)
        return nullptr;
    auto sheet = std::make_shared<RemoveRemoteBranchController>(
        repositoryController.weakHandle(), repositoryController.gitModule(), branches, data->remotes(),
        std::move(localBranches), data->references());
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    return present<RemoveRemoteBranchController>(
        *host, sheet, [weak, branches](RemoveRemoteBranchController& ended) {
            if (const auto controller = weak.lock())
                removeRemoteBranchSheetDidEnd(ended, *controller, branches);
        });
}

void removeRemoteBranchSheetDidEnd(const TarnSheetController& sheet, TabContext& repositoryController,
                                   const std::vector<std::shared_ptr<const RemoteBranch>>& branches) {
    std::optional<RevisionSelectionRequest> select;
    if (!branches.empty())
        select = RevisionSelectionRequest{{branches.front()->oidHandle()}};
    finishSheetOperation(sheet, repositoryController, std::move(select));
}

std::shared_ptr<PushTagController> showPushTagSheet(TabContext& repositoryController, SheetHost* host,
                                                    std::shared_ptr<const Tag> tag,
                                                    std::optional<Remote> defaultRemote) {
    if (!canPresent(repositoryController, host) || !tag)
        return nullptr;
    auto sheet = std::make_shared<PushTagController>(repositoryController.weakHandle(),
                                                     repositoryController.gitModule(), std::move(tag),
                                                     std::move(defaultRemote));
    std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    return present<PushTagController>(*host, sheet, [weak](PushTagController& ended) {
        if (const auto controller = weak.lock())
            finishSheetOperation(ended, *controller, std::nullopt);
    });
}

std::shared_ptr<PushMultipleTagsController> pushMultipleTags(TabContext& repositoryController,
                                                             SheetHost* host, const Remote& remote,
                                                             std::vector<std::shared_ptr<const Tag>> tags) {
    if (!canPresent(repositoryController, host))
        return nullptr;
    auto sheet = std::make_shared<PushMultipleTagsController>(
        repositoryController.weakHandle(), repositoryController.gitModule(), std::move(tags), remote);
    // Held strongly until the sheet has ended, so that its end always reaches the tab.
    std::shared_ptr<TabContext> strong = repositoryController.weakHandle().lock();
    return present<PushMultipleTagsController>(*host, sheet, [strong](PushMultipleTagsController& ended) {
        pushMultipleTagsSheetDidEnd(ended, *strong);
    });
}

void pushMultipleTagsSheetDidEnd(const TarnSheetController& sheet, TabContext& repositoryController) {
    finishSheetOperation(sheet, repositoryController, std::nullopt);
}

bool performTabAction(RepositoryTabHost& tab, TabAction action, bool quick) {
    using Action = TabAction;
    if (action != Action::showFetchSheet && action != Action::showPushSheet &&
        action != Action::showPullSheet)
        return false;
    auto* controller = tab.tabContext();
    if (!controller)
        return true;
    if (action == Action::showFetchSheet) {
        if (!quick || !fetchWithoutSheet(*controller))
            showFetchSheet(*controller, &tab);
        return true;
    }
    if (action == Action::showPullSheet) {
        if (!quick || !pullWithoutSheet(*controller))
            showPullSheet(*controller, &tab);
        return true;
    }
    if (!quick || !pushWithoutSheet(*controller))
        showPushSheet(*controller, &tab);
    return true;
}

void installHooks(TabCommands& commands) {
    RepositoryCommandHooks& hooks = commands.repository;
    hooks.push = [](TabContext& tab) { return pushWithoutSheet(tab); };
    hooks.showPushSheet = [](TabContext& tab) { showPushSheet(tab, tab.windowSheetHost()); };
    hooks.pull = [](TabContext& tab) {
        if (!pullWithoutSheet(tab))
            showPullSheet(tab, tab.windowSheetHost());
    };
    // The window's fetch, pull and push (menu items and toolbar segments) are enabled by these handlers.
    using Action = TabAction;
    for (const Action action : {Action::showFetchSheet, Action::showPullSheet, Action::showPushSheet}) {
        commands.actions.set(
            action, [action](RepositoryTabHost& tab, bool quick) { performTabAction(tab, action, quick); });
    }
}

} // namespace RemoteSheetCommands
