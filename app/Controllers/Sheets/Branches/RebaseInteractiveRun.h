#pragma once

// One interactive rebase as the rebase window runs it, without widgets: it listens on its own channel for
// tarn_ri, runs git's interactive rebase on a thread of its own with tarn_ri as editor, loads git's
// instruction list when tarn_ri asks (only the list of this repository's rebase), performs the opening
// action, and on submit writes the instruction file and the message archive, creates the backup branch
// when asked, and lets git go on; on cancel git stops with nothing to do. A rebase that stops at a conflict
// ends as a success: the repository state shows the conflict, which the usual conflict handling and
// "continue" take from there. The file-system monitor is paused while git runs, and a rebase that was not
// canceled updates the given submodules before it ends. Every signal comes on the thread that owns the
// run.

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include <QObject>
#include <QString>

#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/GitResult.h"
#include "Models/RebaseTodoList.h"
#include "Models/RepositoryReferences.h"

class FsMonitor;
class RebaseEditorChannel;

class RebaseInteractiveRun : public QObject {
    Q_OBJECT
public:
    struct Setup {
        std::shared_ptr<const GitModule> gitModule;
        // The branch being rebased (its short name, for the backup branch).
        QString branchName;
        // Absent: the rebase starts at the root.
        std::shared_ptr<const GitPoint> destination;
        RebaseInteractiveAction::Value initialAction = RebaseInteractiveAction::SelectFirst{};
        std::shared_ptr<const RepositoryReferences> references;
        std::optional<QString> signingKey;
        // The editor program git runs; the installed tarn_ri by default.
        QString editorPath;
        // Updated after a rebase that was not canceled.
        SubmodulesToUpdate submodulesToUpdate = {};
        // Paused for the repository while git runs; the application's shared monitor when null.
        FsMonitor* fsMonitor = nullptr;
    };

    explicit RebaseInteractiveRun(Setup setup, QObject* parent = nullptr);
    ~RebaseInteractiveRun() override;

    // Starts the channel and git; false (and finished with the error) when the channel cannot start.
    bool start();

    const std::shared_ptr<const GitModule>& gitModule() const { return setup_.gitModule; }
    const std::shared_ptr<const GitPoint>& destination() const { return setup_.destination; }
    TodoList& todoList() { return todoList_; }
    const TodoList& initialTodoList() const { return initialTodoList_; }
    bool isLoaded() const { return todoListPath_.has_value(); }
    bool isSubmitted() const { return submitted_; }
    bool isCanceled() const { return canceled_; }
    // Set when the run has ended.
    const std::optional<GitResult<>>& result() const { return result_; }
    bool hasChanges() const { return hasTodoListChanges(todoList_, initialTodoList_); }
    // The path git expects tarn_ri to ask for.
    QString expectedTodoListPath() const;
    QString socketPath() const;

    // Hands the edited list to git. Nothing before a list was loaded or after submit or cancel. A file
    // that cannot be written or a backup branch that cannot be made stops the rebase with that error.
    bool submit(bool includeUpdateRefs, bool createBackup);
    // Lets git stop with nothing to do.
    void cancel();

signals:
    // The list is loaded and the opening action performed; outcome says what the window should show.
    void todoListLoaded(const RebaseActionOutcome& outcome);
    // git has ended (or the run could not go on); result() has the outcome.
    void finished();

private:
    void handleMessage(const QString& message);
    void loadTodoList(const QString& path);
    void fail(const ResultError& error);
    void gitEnded(const GitResult<>& result);

    Setup setup_;
    std::unique_ptr<RebaseEditorChannel> channel_;
    std::thread gitThread_;
    TodoList todoList_;
    TodoList initialTodoList_;
    std::optional<QString> todoListPath_;
    std::optional<ResultError> failure_;
    std::optional<GitResult<>> result_;
    bool submitted_ = false;
    std::atomic<bool> canceled_ = false;
    bool ended_ = false;
};
