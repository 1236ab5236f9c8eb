/*
 * Carries one rebase from launch to result as a conversation between two threads. start() opens
 * the channel and runs git on a worker thread, passing the channel's address and secret in git's
 * environment. The editor's messages reach handleMessage(), which loads the list; git then waits
 * until submit() or cancel() sends FINISH or CANCEL. When git returns, the worker queues
 * gitEnded() back to the owner's thread, which settles the result and emits finished(). The
 * submitted_, canceled_ and ended_ flags keep a late call from answering twice or ending the run
 * again.
 */
#include "Controllers/Sheets/Branches/RebaseInteractiveRun.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"
#include "Git/Commands/Rebase/RebaseInteractiveGitCommand.h"
#include "Git/Commands/Rebase/RebaseTodoFiles.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Platform/Log.h"
#include "Platform/RebaseEditorChannel.h"

namespace {

const QString kInstructionToken = QStringLiteral("#!_");

QString canonical(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + '/' + info.fileName();
}

} // namespace

RebaseInteractiveRun::RebaseInteractiveRun(Setup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup))
    , channel_(std::make_unique<RebaseEditorChannel>()) {
    if (setup_.editorPath.isEmpty())
        setup_.editorPath = bundledRebaseHelperPath();
    channel_->onMessage = [this](const QString& message) { handleMessage(message); };
}

// The worker uses this object's canceled_ and posts to it, so it must be joined before the members
// go; destroying a joinable std::thread would also terminate the program.
RebaseInteractiveRun::~RebaseInteractiveRun() {
    // Without its window tarn_ri empties the list, so git stops and the thread ends.
    channel_->stop();
    if (gitThread_.joinable())
        gitThread_.join();
}

QString RebaseInteractiveRun::expectedTodoListPath() const {
    return setup_.gitModule->worktreeOrCommonGitDir() + QStringLiteral("/rebase-merge/git-rebase-todo");
}

QString RebaseInteractiveRun::socketPath() const {
    return channel_->socketPath();
}

bool RebaseInteractiveRun::start() {
    if (!channel_->startListening()) {
        fail(ResultError::generic(
            QStringLiteral("The interactive rebase cannot talk to its editor program.")));
        // No thread exists yet, so finished() is emitted here directly, before start() returns
        // false. The empty success passed in is overridden by the failure just recorded.
        gitEnded({});
        return false;
    }
    const EnvPairs environment{{RebaseEditorChannel::socketEnvironmentName, channel_->socketPath()},
                               {RebaseEditorChannel::secretEnvironmentName, channel_->secret()}};
    // The setup is copied so that the worker never reads setup_ while the owner's thread uses it.
    // canceled_ is read through this from both threads, which is why it is atomic.
    gitThread_ = std::thread([this, setup = setup_, environment] {
        // git's own changes to the repository raise no refresh: the tab refreshes everything when the
        // sheet ends. The pause lasts until the result is on its way to the owner's thread.
        FsMonitor* monitor = setup.fsMonitor ? setup.fsMonitor : FsMonitor::shared();
        const std::unique_ptr<FsMonitor::PauseGuard> pause =
            monitor ? std::make_unique<FsMonitor::PauseGuard>(*monitor, setup.gitModule) : nullptr;
        GitResult<> result =
            RebaseInteractiveGitCommand::execute(*setup.gitModule, setup.destination.get(), setup.signingKey,
                                                 kInstructionToken, setup.editorPath, environment);
        TARN_LOG_INFO("RI process finished");
        // A failed rebase skips the submodules and keeps its own error; after a successful one,
        // the submodule update's result replaces git's, so a failure there becomes the run's
        // failure.
        if (result && !canceled_ && !setup.submodulesToUpdate.submodules.empty())
            result = UpdateSubmodulesGitCommand::execute(*setup.gitModule, setup.submodulesToUpdate,
                                                         std::nullopt, *JobMonitor::standalone());
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { gitEnded(result); }, Qt::QueuedConnection);
    });
    return true;
}

void RebaseInteractiveRun::handleMessage(const QString& message) {
    static const QString kEditTodo = QStringLiteral("EDIT_TODO:");
    static const QString kContinue = QStringLiteral("CONTINUE_REBASE:");
    if (message.startsWith(kEditTodo)) {
        loadTodoList(message.mid(kEditTodo.size()));
    } else if (message.startsWith(kContinue)) {
        TARN_LOG_DEBUG("continueRebase received");
        channel_->send(QStringLiteral("FINISH"));
    }
}

void RebaseInteractiveRun::loadTodoList(const QString& path) {
    TARN_LOG_DEBUG("prepareTodoListForRebase received");
    if (submitted_ || ended_)
        return;
    // Only this repository's own list: a path elsewhere would let any program have a file rewritten.
    if (canonical(path) != canonical(expectedTodoListPath())) {
        TARN_LOG_ERROR("Refused the instruction list '{}' of another repository", path);
        channel_->dropConnection();
        return;
    }
    // Canceled before git asked: the answer git waits for is that there is nothing to do.
    if (canceled_) {
        channel_->send(QStringLiteral("CANCEL"));
        return;
    }
    if (!setup_.references) {
        fail(ResultError::bug(QStringLiteral("repositoryReferences is not initialized")));
        channel_->send(QStringLiteral("CANCEL"));
        return;
    }
    GetRebaseTodoListCommand reader;
    GitResult<GetRebaseTodoListCommand::Items> items =
        reader.execute(*setup_.gitModule, path, *setup_.references);
    if (!items) {
        fail(items.error());
        channel_->send(QStringLiteral("CANCEL"));
        return;
    }
    todoListPath_ = path;
    // git writes its instructions oldest first, while this list is newest first: commits A, B, C
    // in the file become C, B, A here.
    todoList_.assign(items->rbegin(), items->rend());
    updateSquashGraph(todoList_);
    const RebaseActionOutcome outcome = performRebaseAction(todoList_, setup_.initialAction, true);
    updateSquashGraph(todoList_);
    // Taken after the opening action, so what that action changed does not count as an edit in
    // hasChanges().
    initialTodoList_ = todoListSnapshot(todoList_);
    emit todoListLoaded(outcome);
}

// Returns whether the call was accepted, not whether it worked: after a failed write or backup it
// still returns true, and the error arrives through result() once git has ended.
bool RebaseInteractiveRun::submit(bool includeUpdateRefs, bool createBackup) {
    if (!todoListPath_ || submitted_ || canceled_ || ended_)
        return false;
    submitted_ = true;
    updateSquashGraph(todoList_);
    if (GitResult<> written = writeRebaseTodoFiles(*todoListPath_, todoList_, includeUpdateRefs); !written) {
        fail(written.error());
        channel_->send(QStringLiteral("CANCEL"));
        return true;
    }
    // git is still waiting for its answer here, so the backup branch exists before any instruction
    // is carried out.
    if (createBackup) {
        if (GitResult<QString> backup = createRebaseBackupBranch(*setup_.gitModule, setup_.branchName);
            !backup) {
            fail(backup.error());
            channel_->send(QStringLiteral("CANCEL"));
            return true;
        }
    }
    channel_->send(QStringLiteral("FINISH"));
    return true;
}

void RebaseInteractiveRun::cancel() {
    if (submitted_ || ended_ || canceled_)
        return;
    canceled_ = true;
    // Without tarn_ri connected yet, the answer goes out when it asks for the list.
    if (isLoaded())
        channel_->send(QStringLiteral("CANCEL"));
}

// Keeps the first error. A later one, or git's own result after the CANCEL that follows a failure,
// does not hide the original cause.
void RebaseInteractiveRun::fail(const ResultError& error) {
    if (!failure_)
        failure_ = error;
}

void RebaseInteractiveRun::gitEnded(const GitResult<>& result) {
    if (ended_)
        return;
    ended_ = true;
    // The worker's last act was to queue this call, so the join is short. It also makes sure the
    // monitor's pause is released before finished() is emitted.
    if (gitThread_.joinable())
        gitThread_.join();
    channel_->stop();
    if (failure_)
        result_ = gitFailure(*failure_);
    else
        result_ = result;
    emit finished();
}
