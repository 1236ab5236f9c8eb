/*
 * Gathers commit messages from three sources, namely recent history, the prepare-commit-msg hook
 * and an AI agent, and passes the chosen text to the produced hook. Each source follows the same
 * path: the main thread collects what the job needs, the job does the slow work, and runOnMain
 * brings the result back. The jobs and menu actions hold a weak pointer to lifetime_ and test it
 * before they touch this, because they can outlive the object. Hook and agent runs also pass
 * through the trust question first when started from the menu. setMenu has to come before
 * showRecentMessagesMenu, which does nothing without a menu.
 */
#include "Controllers/Commit/CommitMessageSources.h"

#include "Controllers/Commit/CommitAreaRules.h"
#include "Controllers/Preferences/IntegrationPreferencesModel.h"
#include "Controllers/Sheets/RepositoryTrustConfirmation.h"
#include "Controls/CommitMessageTextViews.h"
#include "Git/Commands/Log/CommitMessages.h"
#include "Git/Commands/Repository/PrepareCommitMsgHookGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"

namespace {

// Logged, shown in the status bar and prominent.
constexpr Job::Flags kMessageJobFlags{7};

} // namespace

CommitMessageSources::CommitMessageSources(Hooks hooks)
    : hooks_(std::move(hooks)) {}

// Both are kept as QPointers, so they turn null by themselves when the view deletes its widgets;
// this class owns neither.
void CommitMessageSources::setMenu(QToolButton* button, QMenu* menu) {
    button_ = button;
    menu_ = menu;
}

void CommitMessageSources::showRecentMessagesMenu() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue() || !menu_)
        return;
    const auto module = controller->gitModule();
    const auto& data = controller->repositoryData();
    const auto& references = data ? data->references() : nullptr;
    // Stays null when there is no repository data, no references or no active branch; the job then
    // passes a null branch on. The shared pointer is captured by the job, which keeps the branch
    // alive while branch.get() is in use.
    const std::shared_ptr<const LocalBranch> branch = references ? references->activeBranch() : nullptr;
    const bool hook = module->hasPrepareCommitMsgHook();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(
        Job::create(QStringLiteral("Recent Commit Messages"), Job::Flags{}, [=, this](JobMonitor&) {
            const QStringList messages = recentCommitMessages(*module, branch.get());
            // Looked up at every opening: an agent may have been installed or removed meanwhile.
            const std::vector<AiAgent> agents = AiAgents::installedAgents();
            runOnMain([=, this] {
                // The lifetime test must come first: menu_ and button_ are members, so reading
                // them after this object has gone would touch freed memory. They are tested again
                // because the view may have been destroyed while the job ran.
                if (alive.expired() || !menu_ || !button_)
                    return;
                // The menu is filled even when popsUpMenu says no; only the opening depends on
                // that hook.
                fillRecentMessagesMenu(*menu_, messages, hook, agents);
                if (hooks_.popsUpMenu())
                    menu_->popup(button_->mapToGlobal(QPoint(0, button_->height())));
            });
        }));
}

void CommitMessageSources::fillRecentMessagesMenu(QMenu& menu, const QStringList& messages, bool hasHook,
                                                  const std::vector<AiAgent>& agents) {
    // Clearing also deletes the old actions that the menu owns, and their connections with them,
    // so a refill leaves no duplicate items. With two agents, a hook and three messages the menu
    // ends up with nine entries: two, the hook, a separator, the header, a separator and three.
    menu.clear();
    const std::weak_ptr<int> alive = lifetime_;
    // The amend switch as the menu opens: it decides what the agent is asked to describe.
    const bool amend = hooks_.amending();
    // Read once per fill, so the agent items keep this state until the menu is filled again.
    const bool hasStagedFiles = hooks_.hasStagedFiles();
    for (const AiAgent agent : agents) {
        QAction* generate =
            menu.addAction(QStringLiteral("Generate commit message with ") + AiAgents::displayName(agent));
        generate->setEnabled(hasStagedFiles);
        QObject::connect(generate, &QAction::triggered, &menu, [this, alive, agent, amend] {
            if (alive.expired())
                return;
            // An agent works on the folder's content: a repository the user has not trusted is asked about
            // first.
            const auto controller = lockHost();
            RepositoryTrustConfirmation::runWhenTrusted(
                hooks_.sheetHost(), controller ? controller->gitModule() : nullptr,
                AiAgents::displayName(agent), [this, alive, agent, amend] {
                    // Tested a second time because this object may have gone while the user was
                    // being asked.
                    if (!alive.expired())
                        generateCommitMessage(agent, amend);
                });
        });
    }
    if (hasHook) {
        QAction* hook = menu.addAction(QStringLiteral("Run prepare-commit-msg hook"));
        QObject::connect(hook, &QAction::triggered, &menu, [this, alive] {
            if (!alive.expired())
                runPrepareCommitMsgHook();
        });
        menu.addSeparator();
    }
    QAction* header = menu.addAction(QStringLiteral("  Recent Commit Messages"));
    header->setEnabled(false);
    menu.addSeparator();
    for (const QString& message : messages) {
        QAction* item = menu.addAction(CommitAreaRules::recentMessageTitle(message));
        // The action captures the whole message, so picking it produces the full text and not the
        // title shown in the menu.
        QObject::connect(item, &QAction::triggered, &menu, [this, alive, message] {
            if (!alive.expired())
                hooks_.produced(message);
        });
    }
}

void CommitMessageSources::runPrepareCommitMsgHook() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    // The hook is a program of the repository's own folder: one the user has not trusted is asked about
    // first, as git itself runs none of its hooks until then.
    RepositoryTrustConfirmation::runWhenTrusted(
        hooks_.sheetHost(), module, QStringLiteral("its prepare-commit-msg hook"), [=, this] {
            // The host is looked up afresh instead of reusing the pointer from before the
            // question, since the tab may have closed in between.
            const auto trustedController = lockHost();
            if (alive.expired() || !trustedController || !trustedController->jobQueue())
                return;
            trustedController->jobQueue()->schedule(
                Job::create(QStringLiteral("Run prepare-commit-msg hook"), kMessageJobFlags,
                            [=, this](JobMonitor& monitor) {
                                const GitResult<QString> message =
                                    PrepareCommitMsgHookGitCommand::execute(*module, monitor);
                                runOnMain([=, this] {
                                    if (alive.expired())
                                        return;
                                    if (!message) {
                                        hooks_.showError(message.error());
                                        return;
                                    }
                                    hooks_.produced(*message);
                                });
                            }));
        });
}

// Asks no trust question itself; the menu item does that before calling. Settings, limits and
// context are read here on the main thread and captured by value, so a change made while the agent
// runs does not affect this request.
void CommitMessageSources::generateCommitMessage(AiAgent agent, bool amend) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const UserDefaults& defaults = controller->settingsDefaults();
    const QString request = IntegrationPreferencesModel::currentAiRequest(
        defaults, IntegrationPreferencesModel::AiRequest::commitMessage);
    const CommitHeaderTextView::SubjectLimits subject = CommitHeaderTextView::subjectLimits(defaults);
    AiAgents::CommitMessageLimits limits;
    limits.lowLimit = subject.low;
    limits.highLimit = subject.high;
    // Without a wrap column, guideLine keeps the default that CommitMessageLimits gives it.
    if (const std::optional<int> column = hooks_.wrapColumn())
        limits.guideLine = *column;
    const AiAgents::RunContext context = AiAgents::runContext(module);
    // Only the answer last asked for reaches the editors.
    if (generateJob_)
        generateJob_->monitor().cancel();
    const std::weak_ptr<int> alive = lifetime_;
    // The job itself, filled in once made, so that its end can tell whether it is still the latest.
    const auto self = std::make_shared<std::weak_ptr<Job>>();
    // The job's closure holds self, and self holds only a weak pointer to the job; a strong one
    // would form a cycle that keeps the job alive for good.
    auto job = Job::create(
        QStringLiteral("Generate commit message"), kMessageJobFlags, [=, this](JobMonitor& monitor) {
            const GitResult<QString> message =
                AiAgents::generateCommitMessage(agent, amend, request, limits, context, monitor);
            const bool canceled = monitor.state() == JobMonitorState::canceled;
            runOnMain([=, this] {
                if (alive.expired())
                    return;
                // If request B replaces A, generateJob_ already points to B when A ends, so A is
                // not the latest: it neither resets B's pointer nor delivers its text or error.
                const bool latest = generateJob_ && generateJob_ == self->lock();
                if (latest)
                    generateJob_.reset();
                // A canceled request (by the user, or by a newer one) changes nothing.
                if (!latest || canceled || (!message && message.error().is(ResultError::Kind::canceled)))
                    return;
                if (!message) {
                    hooks_.showError(message.error());
                    return;
                }
                hooks_.produced(*message);
            });
        });
    *self = job;
    // Both pointers are set before the job is scheduled, so its end can compare them however
    // quickly it finishes.
    generateJob_ = job;
    controller->jobQueue()->schedule(job);
}
