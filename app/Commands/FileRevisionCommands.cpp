/*
 * Resolves which reference a blame should follow and passes the request to the tab's opener, and
 * puts files back to a revision once the user has agreed. Each command tests the tab's state when
 * it runs, because the repository data, git module or queue may be absent. A reset passes from
 * menu action to execute() to reset(), and whatever runs later reaches the tab through a weak
 * handle, so a closed tab turns it into a no-op. The text built by targetText() travels unchanged
 * through these steps, and messageText() reads its last character to choose the wording.
 */
#include "Commands/FileRevisionCommands.h"

#include <QMenu>
#include <QWidget>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/WorkingDirectory/ResetFilesAtRevisionGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/MainThread.h"

// Blame

Blame& Blame::shared() {
    return sharedCommand<Blame>();
}

void Blame::installLocalChangesItem(LocalChangesHooks& hooks) {
    // The working tree's version of the file: no commit, so no reference to follow.
    hooks.blame = [](TabContext& tab, const QString& path) {
        Blame::shared().execute(tab,
                                std::make_shared<const ChangedFile>(std::nullopt, path,
                                                                    ChangedFile::Status::none,
                                                                    ChangedFile::Status::modified, false),
                                std::nullopt);
    };
}

bool Blame::canExecute(const TabContext& controller) const {
    const auto& data = controller.repositoryData();
    // The order of the tests matters: data must be known before references() is called on it, and
    // references() before headOidHandle().
    return controller.commands().handOffs.openBlameWindow && controller.gitModule() &&
           controller.commitStore() && data && data->references() && data->references()->headOidHandle();
}

GitResult<std::shared_ptr<const Reference>> Blame::targetReference(const TabContext& controller,
                                                                   const Sha& sha) {
    const auto& data = controller.repositoryData();
    const auto store = controller.commitStore();
    // The method is static and can be called without canExecute(), so it tests the repository
    // state itself. The empty pointer returned here is a success without a reference; only a
    // failed walk yields an error.
    if (!controller.gitModule() || !store || !data || !data->references() ||
        !data->references()->headOidHandle())
        return std::shared_ptr<const Reference>();
    const RepositoryReferences& references = *data->references();
    const Sha head = store->sha(*references.headOidHandle());
    // HEAD goes in first and separately, which also covers a detached HEAD that is no branch's
    // tip. A checked-out branch adds the same id a second time; nothing here removes duplicates.
    std::vector<Sha> tips{head};
    for (const auto& branch : references.localBranches())
        tips.push_back(store->sha(branch->oidHandle()));
    for (const auto& branch : references.remoteBranches())
        tips.push_back(store->sha(branch->oidHandle()));
    const GitResult<Sha> tip = walkSubset(*controller.gitModule(), head, tips, sha, *store);
    if (!tip)
        return gitFailure(tip.error());
    // The walk answers with an id while references are compared by handle, so the tip is turned
    // back into a handle once, before the loop.
    const OidHandle handle = store->oidHandle(*tip);
    std::shared_ptr<const Reference> first;
    for (const auto& reference : references.items()) {
        if (reference->oidHandle() != handle)
            continue;
        // Example: topic and main both point at the tip, topic is listed first and main is checked
        // out. Topic is kept in first, the loop goes on, and main is returned; were neither
        // checked out, topic would be the result. A checked-out branch at another commit was
        // already passed over by the handle test.
        if (const auto* local = dynamic_cast<const LocalBranch*>(reference.get()); local && local->isActive())
            return reference;
        if (!first)
            first = reference;
    }
    // Still null when no listed reference points at the tip, for example when the walk chose a
    // detached HEAD.
    return first;
}

std::optional<Blame::Request> Blame::execute(TabContext& controller, std::shared_ptr<const ChangedFile> file,
                                             const std::optional<Sha>& sha) const {
    if (!file || !canExecute(controller))
        return std::nullopt;
    Request request{std::move(file), sha, nullptr};
    if (sha) {
        GitResult<std::shared_ptr<const Reference>> target = targetReference(controller, *sha);
        if (!target) {
            controller.showErrorSheet(target.error());
            return std::nullopt;
        }
        // A null reference is accepted here, and the window opens with it just as it does for the
        // working tree.
        request.targetReference = std::move(*target);
    }
    // canExecute() has tested this entry above; calling it unset would fail.
    controller.commands().handOffs.openBlameWindow(controller, request);
    return request;
}

// Reset file

ResetFileToStateAtRevision& ResetFileToStateAtRevision::shared() {
    return sharedCommand<ResetFileToStateAtRevision>();
}

QString ResetFileToStateAtRevision::targetText(const Sha& sha, bool beforeCommit) {
    // Git reads a trailing "~" as the first parent, so for a merge commit the state before is that
    // of its first parent.
    return sha.hexString() + (beforeCommit ? QStringLiteral("~") : QString());
}

QString ResetFileToStateAtRevision::messageText(const QString& target, size_t count) {
    // Relies on targetText() adding "~" for the state before and nothing otherwise. With a target
    // ending in "~" and a count of 3 the text reads "Do you want to reset 3 files to the state
    // they were before the commit?".
    const bool before = target.endsWith(QLatin1Char('~'));
    if (count < 2)
        return before ? QStringLiteral("Do you want to reset the file to the state it was before the commit?")
                      : QStringLiteral("Do you want to reset the file to the state it is at the commit?");
    return (before ? QStringLiteral("Do you want to reset %1 files to the state they were before the commit?")
                   : QStringLiteral("Do you want to reset %1 files to the state they are at the commit?"))
        .arg(count);
}

QString ResetFileToStateAtRevision::informativeText() {
    return QStringLiteral("The current changes will be discarded.");
}

QStringList ResetFileToStateAtRevision::buttons(size_t count) {
    // The reset button must stay first, since execute() takes firstButtonReturn as consent.
    return {count < 2 ? QStringLiteral("Reset File") : QStringLiteral("Reset Files"),
            QStringLiteral("Cancel")};
}

std::shared_ptr<AlertSheetController>
ResetFileToStateAtRevision::execute(TabContext& controller,
                                    const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                    const QString& target, SheetHost* window) const {
    SheetHost* host = window ? window : controller.windowSheetHost();
    if (!controller.gitModule() || !host || !host->sheetHostWidget() || files.empty())
        return nullptr;
    auto alert = AlertSheetController::destructive(messageText(target, files.size()), informativeText(),
                                                   buttons(files.size()));
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    // The answer arrives after execute() has returned, so files and target are captured as copies;
    // references to the parameters would dangle by then.
    const bool shown = host->showSheet(alert, false, [weak, files, target](AlertSheetController& ended) {
        const auto owner = weak.lock();
        if (owner && ended.response() == AlertSheetController::firstButtonReturn)
            ResetFileToStateAtRevision::shared().reset(*owner, files, target);
    });
    return shown ? alert : nullptr;
}

std::shared_ptr<Job>
ResetFileToStateAtRevision::reset(TabContext& controller,
                                  const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                  const QString& target) const {
    const auto module = controller.gitModule();
    const auto queue = controller.jobQueue();
    if (!module || !queue)
        return nullptr;
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const QString name = files.size() < 2 ? QStringLiteral("Reset File") : QStringLiteral("Reset Files");
    const Job::Flags flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};
    // The job holds module itself but the tab only weakly, so a reset that has begun can finish
    // after the tab has closed.
    auto job = Job::create(name, flags, [weak, module, files, target](JobMonitor& monitor) {
        GitResult<> result;
        {
            // Everything is read again below.
            const auto pause = FsMonitor::PauseGuard::pauseShared(module);
            result = ResetFilesAtRevisionGitCommand::execute(*module, files, target, monitor);
        }
        // A cancel can show in the monitor's state or as the command's error, and either one keeps
        // the error sheet away. It is worked out here because monitor is a reference belonging to
        // the job and is not carried over to the main thread.
        const bool canceled = monitor.state() == JobMonitorState::canceled ||
                              (!result && result.error().is(ResultError::Kind::canceled));
        // Posted after the inner block has ended, so the pause of the file watching is over before
        // the refresh is requested.
        runOnMain([weak, result = std::move(result), canceled] {
            const auto owner = weak.lock();
            if (!owner)
                return;
            if (!result && !canceled)
                owner->showErrorSheet(result.error());
            owner->refresh(Subdomain::all);
        });
    });
    queue->schedule(job);
    return job;
}

QAction* ResetFileToStateAtRevision::addMenuItem(QMenu& menu, TabContext& controller, const Sha& sha,
                                                 std::shared_ptr<const ChangedFile> file) const {
    auto* submenu = new QMenu(QStringLiteral("Reset File To"), &menu);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    // False comes first, which puts "State At Commit…" above "State Before Commit…". The submenu
    // belongs to menu and the items to the submenu, so Qt deletes them together with the menu.
    for (const bool before : {false, true}) {
        const QString target = targetText(sha, before);
        submenu->addAction(new MenuItemWithActionHandler(
            before ? QStringLiteral("State Before Commit\u2026") : QStringLiteral("State At Commit\u2026"),
            true, QString(),
            [weak, file, target] {
                if (const auto owner = weak.lock())
                    ResetFileToStateAtRevision::shared().execute(*owner, {file}, target);
            },
            submenu));
    }
    QAction* item = menu.addMenu(submenu);
    return item;
}
