/*
 * Gathers what each history sheet needs from the tab, presents the sheet on the host, and brings
 * the tab up to date when the sheet ends. The execute() methods test their preconditions first and
 * load the revisions and parents a sheet needs before creating it, so a failed lookup ends in an
 * error sheet and a null return. The end handlers hold the tab weakly, because it may be gone by
 * the time a sheet closes. Cherry-pick, revert and reset end through finish(), while merge and
 * rebase have handlers of their own that limit what is marked stale with movedByMergeOrRebase().
 */
#include "Commands/HistoryCommands.h"

#include "Commands/CheckoutSubmodules.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/TabLocalChanges.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/History/CherryPickController.h"
#include "Controllers/Sheets/History/MergeWindowController.h"
#include "Controllers/Sheets/History/RebaseController.h"
#include "Controllers/Sheets/History/ResetBranchWindowController.h"
#include "Controllers/Sheets/History/RevertController.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Revision/LoadRevisions.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositorySettings.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Platform/MainThread.h"

namespace {

// The shared precondition of the execute() methods: a module, loaded repository data, a commit
// store, and a host with a widget to show a sheet on. The code after it, revision() included,
// dereferences the module, the data and the store without testing them again, so a new command has
// to pass through here first.
bool usable(TabContext& controller, SheetHost* host) {
    return controller.gitModule() && controller.repositoryData() && controller.commitStore() && host &&
           host->sheetHostWidget();
}

// The configuration may be absent, so a missing configuration and a configuration without a key
// both come out as nullopt, and the sheets see no difference between them.
std::optional<QString> signingKey(const TabContext& controller) {
    const auto& config = controller.repositoryConfig();
    return config ? config->signingKey() : std::nullopt;
}

// Shows an error, then reads everything again, in the order the visible content wants: with the local
// changes shown, their status first.
void finish(const std::weak_ptr<TabContext>& weakController, const TarnSheetResult& result) {
    const auto controller = weakController.lock();
    // With the tab gone there is nothing to refresh and no window for the error, so the result is
    // dropped.
    if (!controller)
        return;
    showErrorThenRefresh(*controller, result, Subdomain::all, std::nullopt, std::nullopt);
}

// What a merge or a rebase can move: the branch and its commits, the working tree and the settings that
// live in the tree. Remotes and the repository's other settings stay as they were.
Subdomain movedByMergeOrRebase() {
    // Bug tracker settings and custom commands are listed because the working tree can carry them,
    // and a merge can bring in other versions. A domain left out of this mask keeps its old
    // contents in the tab after a rebase, so whatever else these operations come to change belongs
    // here too.
    return Subdomain::head | Subdomain::references | Subdomain::revisions | Subdomain::bugTrackerSettings |
           Subdomain::customCommands | Subdomain::repositoryStatus | Subdomain::changedFiles;
}

// Loads a single commit through the batch loader, as a list of one sha with its matching handle.
// Null has two meanings: the load failed and its error has been shown, or it succeeded with no
// revision, which passes silently. Call it only after usable() has passed.
std::shared_ptr<const Revision> revision(TabContext& controller, const Sha& sha) {
    const auto store = controller.commitStore();
    const OidHandle handle = store->oidHandle(sha);
    const auto loaded = loadRevisions(*controller.gitModule(), {sha}, {handle}, *store);
    if (!loaded || loaded->empty()) {
        if (!loaded)
            controller.showErrorSheet(loaded.error());
        return nullptr;
    }
    return loaded->front();
}

// A commit the rebase left out is no longer on the branch: the user hears of it, not only the job's log.
void tellLeftOutCommits(TabContext& controller, const QString& branch, const QString& onto,
                        const std::vector<LeftOutCommitsGitCommand::Commit>& commits) {
    // The notice goes to the window's own host, not to the one the rebase sheet was opened on.
    // Without a host it is dropped, which leaves the finished rebase as it is.
    SheetHost* host = controller.windowSheetHost();
    if (!host)
        return;
    const size_t count = commits.size();
    // One line for each commit: id "1a2b3c4" with subject "Fix typo" gives "1a2b3c4  Fix typo",
    // and an empty subject leaves the id alone, without trailing spaces.
    QStringList lines;
    for (const LeftOutCommitsGitCommand::Commit& commit : commits)
        lines.push_back(commit.subject.isEmpty() ? commit.shortId
                                                 : commit.shortId + QStringLiteral("  ") + commit.subject);
    // In the plural text the number is %1 and the branch %2, and chained arg() calls fill the
    // lowest marker first, so the count has to be passed before onto. A count of 3 on 'main' gives
    // "The rebase left out 3 commits that 'main' already has".
    const QString message =
        count == 1
            ? QStringLiteral("The rebase left out 1 commit that '%1' already has").arg(onto)
            : QStringLiteral("The rebase left out %1 commits that '%2' already has").arg(count).arg(onto);
    // The two-argument arg() replaces both markers in one pass, so a branch name that itself
    // contains "%2" is not expanded. The commit lines are joined on after the substitution for the
    // same reason: a subject such as "Use %1" stays as it was written.
    const QString informative =
        (count == 1 ? QStringLiteral("Its changes are on '%1' already, so '%2' no longer holds it:\n\n")
                    : QStringLiteral("Their changes are on '%1' already, so '%2' no longer holds them:\n\n"))
            .arg(onto, branch) +
        lines.join(QLatin1Char('\n'));
    host->showSheet(
        std::make_shared<AlertSheetController>(message, informative, QStringList{QStringLiteral("OK")}));
}

} // namespace

// The command classes have no fields, so one shared instance can serve every tab: what a single
// run needs lives in its sheet and its end handler.
Merge& Merge::shared() {
    return sharedCommand<Merge>();
}

// Hands both ends of the merge to the sheet. Its end handler sorts the endings in a fixed order:
// first an error, then a successful squash or uncommitted merge, then whatever is left. The first
// two return early and so skip the full refresh, relying on invalidate() to have marked the stale
// parts.
std::shared_ptr<MergeWindowController> Merge::execute(TabContext& repositoryController, SheetHost* host,
                                                      std::shared_ptr<const GitPoint> source,
                                                      std::shared_ptr<const LocalBranch> destination) const {
    if (!usable(repositoryController, host) || !source || !destination)
        return nullptr;
    auto sheet = std::make_shared<MergeWindowController>();
    sheet->gitModule = repositoryController.gitModule();
    sheet->source = std::move(source);
    sheet->destination = std::move(destination);
    sheet->submodulesToUpdate = checkoutSubmodules(repositoryController);
    sheet->signingKey = signingKey(repositoryController);
    // The sheet borrows the tab's defaults through a plain pointer and does not own them, so they
    // have to outlive it.
    sheet->defaults = &repositoryController.settingsDefaults();
    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weakController](MergeWindowController& ended) {
        const auto controller = weakController.lock();
        if (!controller)
            return;
        // Whatever the ending, the next refresh reads what a merge can have moved.
        controller->invalidate(movedByMergeOrRebase());
        // A merge that stopped waits in the local changes, to be resolved.
        if (ended.result.isError()) {
            // The view is switched before the error sheet opens, so the stopped merge is already
            // on show behind it. The argument asks for focus in the message field: false here,
            // where conflicts come first, and true for the squash ending below.
            controller->views().showLocalChanges(false);
            if (ended.result.resultError())
                controller->showErrorSheet(*ended.result.resultError());
            return;
        }
        // The result of a squash or uncommitted merge waits in the local changes, ready for its message.
        const std::optional<MergeType> type = ended.submittedMergeType();
        // The type is optional, and an empty optional compared with a value is false, so an ending
        // without a submitted type falls through to the full refresh.
        if (ended.result.isSuccess() && (type == MergeType::squash || type == MergeType::noCommit)) {
            controller->views().showLocalChanges(true);
            return;
        }
        controller->refresh(Subdomain::all, RevisionSelectionRequest::headCommit());
    });
    // A null return also covers a host that did not present the sheet, even though the sheet had
    // been built and filled.
    return shown ? sheet : nullptr;
}

Rebase& Rebase::shared() {
    return sharedCommand<Rebase>();
}

// Unlike the other commands, a rebase needs the loaded status as well, because the sheet has to be
// told whether there are tracked changes in the working directory. Until a status is there the
// command does nothing.
std::shared_ptr<RebaseController> Rebase::execute(TabContext& repositoryController, SheetHost* host,
                                                  std::shared_ptr<const LocalBranch> branch,
                                                  std::shared_ptr<const GitPoint> onto) const {
    const auto& status = repositoryController.repositoryStatus();
    if (!usable(repositoryController, host) || !branch || !onto || !status)
        return nullptr;
    auto sheet = std::make_shared<RebaseController>();
    sheet->gitModule = repositoryController.gitModule();
    sheet->srcBranch = std::move(branch);
    sheet->rebaseOn = std::move(onto);
    sheet->commitStore = repositoryController.commitStore();
    sheet->submodulesToUpdate = checkoutSubmodules(repositoryController);
    sheet->workingDirectoryIsDirty = status->hasTrackedChanges();
    sheet->signingKey = signingKey(repositoryController);
    sheet->defaults = &repositoryController.settingsDefaults();
    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weakController](RebaseController& ended) {
        const auto controller = weakController.lock();
        if (!controller)
            return;
        // Whatever the ending (a stopped rebase has moved HEAD too), the selected commit stays selected.
        showErrorThenRefresh(*controller, ended.result, movedByMergeOrRebase());
        // The notice follows the error and refresh step and is limited to a successful rebase that
        // left something out. Branch and target are read from the ended sheet, since execute()
        // moved its own pointers into it, and both are tested before they are dereferenced.
        if (ended.result.isSuccess() && !ended.leftOutCommits().empty() && ended.srcBranch && ended.rebaseOn)
            tellLeftOutCommits(*controller, ended.srcBranch->name(),
                               RebaseController::ontoShortName(*ended.rebaseOn), ended.leftOutCommits());
    });
    return shown ? sheet : nullptr;
}

CherryPick& CherryPick::shared() {
    return sharedCommand<CherryPick>();
}

// Prepares the sheet in three lookups: put the commits in history order, load their revisions, and
// read the parents of the first. If any of them fails, its error is shown and no sheet appears.
// With A older than C, a selection of C, A is handed over as A, C.
std::shared_ptr<CherryPickController> CherryPick::execute(TabContext& repositoryController, SheetHost* host,
                                                          const std::vector<Sha>& commits) const {
    // An empty selection has to stop here, because ordered->front() below relies on at least one
    // commit.
    if (!usable(repositoryController, host) || commits.empty())
        return nullptr;
    const auto module = repositoryController.gitModule();
    const auto store = repositoryController.commitStore();
    // History order, not the order of the selection: a later commit builds on the earlier ones.
    const auto ordered = HistoryOperations::historyOrder(*module, QList<Sha>(commits.begin(), commits.end()));
    if (!ordered) {
        repositoryController.showErrorSheet(ordered.error());
        return nullptr;
    }
    // Handle i belongs to commit i of the ordered list. loadRevisions() gets the two lists side by
    // side, so they must keep the same length and order.
    std::vector<OidHandle> handles;
    for (const Sha& sha : *ordered)
        handles.push_back(store->oidHandle(sha));
    const auto revisions = loadRevisions(*module, {ordered->begin(), ordered->end()}, handles, *store);
    const auto parents = HistoryOperations::parents(*module, ordered->front());
    // Both lookups have already run at this point. If both failed, the revisions' error is the one
    // shown and the parents' error is dropped.
    if (!revisions || !parents) {
        repositoryController.showErrorSheet(!revisions ? revisions.error() : parents.error());
        return nullptr;
    }
    auto sheet = std::make_shared<CherryPickController>();
    sheet->gitModule = module;
    sheet->commitStore = store;
    sheet->revisions = *revisions;
    sheet->firstRevisionParents = *parents;
    // Two or more parents make a merge commit: 2 gives true, while 1, or 0 for a root commit,
    // gives false. The flag speaks for the oldest picked commit only, not for the rest of the
    // list.
    sheet->isMergeRevision = parents->size() > 1;
    sheet->submodulesToUpdate = checkoutSubmodules(repositoryController);
    sheet->signingKey = signingKey(repositoryController);
    sheet->defaults = &repositoryController.settingsDefaults();
    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weakController](CherryPickController& ended) {
        finish(weakController, ended.result);
    });
    return shown ? sheet : nullptr;
}

Revert& Revert::shared() {
    return sharedCommand<Revert>();
}

std::shared_ptr<RevertController> Revert::execute(TabContext& repositoryController, SheetHost* host,
                                                  const Sha& commit) const {
    if (!usable(repositoryController, host))
        return nullptr;
    const auto module = repositoryController.gitModule();
    const auto parents = HistoryOperations::parents(*module, commit);
    if (!parents) {
        repositoryController.showErrorSheet(parents.error());
        return nullptr;
    }
    auto loaded = revision(repositoryController, commit);
    // revision() has already shown its error, so reporting here would show it twice.
    if (!loaded)
        return nullptr;
    auto sheet = std::make_shared<RevertController>();
    sheet->gitModule = module;
    sheet->commitStore = repositoryController.commitStore();
    sheet->revision = std::move(loaded);
    // The whole parent list goes along because git has to be told which parent is the mainline
    // when the reverted commit is a merge.
    sheet->revisionParents = *parents;
    sheet->submodulesToUpdate = checkoutSubmodules(repositoryController);
    sheet->signingKey = signingKey(repositoryController);
    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const bool shown = host->showSheet(
        sheet, false, [weakController](RevertController& ended) { finish(weakController, ended.result); });
    return shown ? sheet : nullptr;
}

ResetBranch& ResetBranch::shared() {
    return sharedCommand<ResetBranch>();
}

std::shared_ptr<ResetBranchWindowController> ResetBranch::execute(TabContext& repositoryController,
                                                                  SheetHost* host, const Sha& commit) const {
    if (!usable(repositoryController, host))
        return nullptr;
    auto loaded = revision(repositoryController, commit);
    if (!loaded)
        return nullptr;
    auto sheet = std::make_shared<ResetBranchWindowController>();
    sheet->gitModule = repositoryController.gitModule();
    // The caller names only the commit; the branch comes from the references loaded in the tab.
    // usable() has vouched for the repository data dereferenced here.
    sheet->activeLocalBranch = repositoryController.repositoryData()->references()->activeBranch();
    sheet->revision = std::move(loaded);
    sheet->submodulesToUpdate = checkoutSubmodules(repositoryController);
    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weakController](ResetBranchWindowController& ended) {
        // The error and the refresh come first for every ending; only what follows depends on
        // whether the reset ran.
        finish(weakController, ended.result);
        // The commits the message was written for may be gone: after a reset that ran, the commit view
        // starts afresh, without amend, and the saved draft goes too. A cancelled sheet or a reset git
        // refused moved nothing, so the message being written stays.
        if (!ended.resetRan())
            return;
        // The block is handed to the main thread and may run after this handler has returned, so
        // it captures the weak handle and locks the tab anew instead of using a pointer from here.
        runOnMain([weakController] {
            const auto controller = weakController.lock();
            if (!controller)
                return;
            // The local changes view may not exist. The saved draft is stored apart from it and is
            // emptied either way, otherwise the old message could come back from the settings.
            if (TabLocalChanges* commit = controller->views().localChanges())
                commit->pressAmendOffAndEmptyMessage();
            controller->repositorySettings().saveDraftMessage(QString());
        });
    });
    return shown ? sheet : nullptr;
}
