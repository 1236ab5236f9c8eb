/*
 * Builds the input for an AI review window and shows that window among the tab's sub-windows. Both
 * the commit-list items and the branch review end in execute(): the items pass a range of two
 * shas, while the branch review first computes a merge base in a job and returns to the main
 * thread with it. An untrusted repository makes execute() return without a window and call itself
 * again from the trust callback. Callbacks that outlive the call hold the tab weakly and do
 * nothing once it is gone.
 */
#include "Commands/ShowAiCodeReview.h"

#include <algorithm>

#include <QPointer>

#include "Commands/Shared/SharedCommand.h"
#include "Commands/ShowRevisionInSeparateWindow.h"
#include "Controllers/AiReview/AiCodeReviewController.h"
#include "Controllers/Preferences/IntegrationPreferencesModel.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/RepositoryTrustConfirmation.h"
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"
#include "Git/Commands/Merge/MergeBaseGitCommand.h"
#include "Git/RepositoryConfig.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"
#include "Services/RepositoryManager.h"

namespace {

// The main branch's upstream of the tab's snapshot; none without settings, main branch or upstream.
std::optional<QString> mainUpstreamName(const TabContext& controller) {
    // Each step depends on the one before: references and configuration must be loaded, then a
    // local main branch found, then its upstream. Any gap gives none, which the review input
    // carries as a missing name and not as a failure.
    const auto& data = controller.repositoryData();
    const auto& config = controller.repositoryConfig();
    if (!data || !data->references() || !config)
        return std::nullopt;
    const auto main =
        LeanBranchingMainBranch::localMain(*data->references(), config->leanBranchingMainBranch());
    if (!main)
        return std::nullopt;
    const auto upstream = LeanBranchingMainBranch::upstream(*data->references(), *main);
    if (!upstream)
        return std::nullopt;
    return upstream->name();
}

} // namespace

ShowAiCodeReview& ShowAiCodeReview::shared() {
    return sharedCommand<ShowAiCodeReview>();
}

AiCodeReviewController* ShowAiCodeReview::execute(TabContext& controller, const AiCodeReviewTarget& target,
                                                  AiAgent agent) {
    // Tested before the trust question, so a tab without a window neither asks nor opens anything.
    RepositoryTabHost* tab = controller.windowController();
    if (!tab)
        return nullptr;
    const auto gitModule = controller.gitModule();
    // An agent works on the folder's content: a repository the user has not trusted is asked about first.
    if (gitModule && !RepositoryTrustConfirmation::trusted(*gitModule)) {
        // The question is answered later, perhaps after the tab has closed, so the callback keeps
        // a weak handle and copies of target and agent. It runs execute() from the start, so the
        // window is built from the tab's state at that moment and not from the state when the
        // question was asked.
        const std::weak_ptr<TabContext> weak = controller.weakHandle().lock();
        RepositoryTrustConfirmation::runWhenTrusted(
            controller.windowSheetHost(), gitModule, AiAgents::displayName(agent), [weak, target, agent] {
                if (const auto asked = weak.lock())
                    ShowAiCodeReview::shared().execute(*asked, target, agent);
            });
        return nullptr;
    }
    // The input is filled completely before create() takes it by move. With no repository open,
    // the name and the run context keep their initial values and the window is still created.
    AiCodeReviewController::Input input;
    input.host = detachedRevisionDetailsHost(controller.weakHandle().lock());
    input.gitModule = gitModule;
    input.jobQueue = controller.jobQueue();
    input.target = target;
    input.agent = agent;
    input.mainUpstreamName = mainUpstreamName(controller);
    if (gitModule)
        input.repositoryName = RepositoryManager::shared()
                                   .displayName(gitModule->path())
                                   .value_or(RepositoryManager::defaultName(gitModule->path()));
    input.requestTemplate = IntegrationPreferencesModel::currentAiRequest(
        UserDefaults::standard(), IntegrationPreferencesModel::AiRequest::codeReview);
    if (gitModule)
        input.runContext = AiAgents::runContext(gitModule);
    input.notificationService = notificationService;
    // The pane is optional, so its handler is connected only when the review has one. The close
    // handler is set before the window is shown, so that a close finds it in place.
    auto* review = AiCodeReviewController::create(std::move(input));
    if (RevisionDetailsController* pane = review->revisionDetailsController())
        opensSeparateWindowsForTab(controller, *pane);
    QWidget* window = review->window();
    review->onClose = tab->keepSubWindowUntilClosed(window);
    review->showWindow();
    return review;
}

// Gives one entry per installed agent whatever the selection, so the menu keeps its shape: with
// one or three commits selected the same titles appear, only disabled.
std::vector<MenuEntry> ShowAiCodeReview::commitItems(const std::weak_ptr<TabContext>& tab,
                                                     const std::vector<Sha>& shas) const {
    std::vector<MenuEntry> items;
    for (const AiAgent agent : AiAgents::installedAgents()) {
        const QString title =
            QStringLiteral("Code Review with ") + AiAgents::displayName(agent) + QStringLiteral("\u2026");
        if (shas.size() != 2) {
            items.push_back(MenuEntry::off(title));
            // Going on here keeps the indexing below to lists of exactly two. For rows {C, A},
            // with C the newer, shas[1] is A and shas[0] is C, so the range runs from A to C.
            continue;
        }
        // The rows come in list order, newest first: the second is the older end.
        const AiCodeReviewTarget target = AiCodeReviewTarget::shaRange(shas[1], shas[0]);
        items.push_back(MenuEntry::item(title, [tab, target, agent] {
            if (const auto controller = tab.lock())
                ShowAiCodeReview::shared().execute(*controller, target, agent);
        }));
    }
    return items;
}

// Returns at once; the window or an error sheet follows when the job is done. If the repository,
// store, queue or either reference is missing, nothing is scheduled and nothing is shown.
void ShowAiCodeReview::reviewBranch(TabContext& controller, const std::shared_ptr<const Reference>& reference,
                                    const std::shared_ptr<const Reference>& mainUpstream, AiAgent agent) {
    const auto gitModule = controller.gitModule();
    const auto store = controller.commitStore();
    const auto queue = controller.jobQueue();
    if (!gitModule || !store || !queue || !reference || !mainUpstream)
        return;
    // Everything the job needs is read from the tab here, on the main thread, and captured by
    // value. The job itself touches only the module and the two shas, and the weak handle is
    // locked only back on the main thread.
    const Sha tip = store->sha(reference->oidHandle());
    const Sha main = store->sha(mainUpstream->oidHandle());
    const std::weak_ptr<TabContext> weak = controller.weakHandle().lock();
    const QString name = reference->name();
    const QString fullReference = reference->fullReference();
    queue->schedule(Job::create(
        QStringLiteral("Merge Base"), Job::Flags(),
        [weak, gitModule, tip, main, name, fullReference, agent](JobMonitor&) {
            GitResult<Sha> base = MergeBaseGitCommand::execute(*gitModule, tip, main);
            // The result moves to the main thread because the sheet and the window belong there.
            // The tab may have closed while git ran, in which case the result is dropped.
            runOnMain([weak, base = std::move(base), tip, name, fullReference, agent] {
                const auto controller = weak.lock();
                if (!controller)
                    return;
                // A failed merge base ends here, since *base below is valid only on success. The
                // error sheet needs a window, so a tab that has left its window in the meantime
                // shows nothing.
                if (!base) {
                    if (SheetHost* host = controller->windowSheetHost())
                        host->showErrorSheet(base.error());
                    return;
                }
                // The review spans from the merge base to the tip read before the job, so commits
                // added to the branch while the job ran are not included. The trust question is
                // asked inside execute(), after the merge base is known.
                ShowAiCodeReview::shared().execute(
                    *controller, AiCodeReviewTarget::branch(*base, tip, name, fullReference), agent);
            });
        }));
}
