/*
 * Runs LFS smudges as queue jobs and brings their progress and result to the main thread, and
 * holds the save and error dialogs as replaceable functions. scheduleSmudge does the job itself;
 * PaneSmudge adds the tie to one pane and the file it shows. That tie is a generation number:
 * nextFile raises it, and callbacks started under an older number no longer touch the pane.
 * Cancelling silences a job altogether, so whoever cancels has to restore the pane.
 */
#include "UI/FileContent/BinaryContentActions.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "UI/FileContent/BinaryContentView.h"

std::shared_ptr<Job> BinaryContentActions::scheduleSmudge(JobQueue& queue,
                                                          std::shared_ptr<const GitModule> gitModule,
                                                          const LfsPointer& pointer, Progress progress,
                                                          Completion completion) {
    auto job = Job::create(
        QString::fromLatin1(smudgeJobName), smudgeJobFlags,
        [gitModule = std::move(gitModule), pointer, progress = std::move(progress),
         completion = std::move(completion)](JobMonitor& monitor) {
            // Weak, because the monitor stores the action that captures it and would otherwise
            // keep itself alive.
            const std::weak_ptr<JobMonitor> weakMonitor = monitor.weak_from_this();
            // Runs under the monitor's lock: the value is read on the main thread.
            monitor.setProgressAction([weakMonitor, progress] {
                runOnMain([weakMonitor, progress] {
                    const std::shared_ptr<JobMonitor> alive = weakMonitor.lock();
                    // Checked on the main thread, where a cancel may have come in after this call
                    // was posted.
                    if (!alive || alive->state() == JobMonitorState::canceled)
                        return;
                    TARN_LOG_DEBUG("progress: {}", alive->progress().value_or(0));
                    if (progress)
                        progress(alive->progress());
                });
            });
            GitResult<QByteArray> result = GetLfsFileContentGitCommand::execute(*gitModule, pointer, monitor);
            // No progress is posted from here on, so none can follow the result and bring back a
            // progress bar that completion has hidden.
            monitor.setProgressAction({});
            // Held until the answer has been looked at: the queue may drop a finished job at once.
            runOnMain([held = monitor.shared_from_this(), completion, result = std::move(result)] {
                // A cancel that comes after git has finished but before this runs still suppresses
                // the completion.
                if (held->state() == JobMonitorState::canceled)
                    return;
                if (completion)
                    completion(result);
            });
        });
    queue.schedule(job);
    return job;
}

// Owned by PaneSmudge and held weakly by the job's callbacks, so a job that outlives its
// PaneSmudge finds no state instead of a dangling one.
struct BinaryContentActions::PaneSmudge::State {
    std::shared_ptr<Job> job;
    bool saving = false;
    // Raised by every file the pane shows.
    uint64_t generation = 0;
    // Reads as null once the pane is destroyed, which may happen while a smudge runs.
    QPointer<BinaryContentView> pane;
};

BinaryContentActions::PaneSmudge::PaneSmudge()
    : state_(std::make_shared<State>()) {}

BinaryContentActions::PaneSmudge::~PaneSmudge() {
    cancel();
}

void BinaryContentActions::PaneSmudge::start(JobQueue& queue, std::shared_ptr<const GitModule> gitModule,
                                             const LfsPointer& pointer, BinaryContentView& pane, bool saving,
                                             Done done) {
    // Starting again for the same file does not raise the generation, so this cancel is what keeps
    // the older job from reporting into the new one's progress.
    cancel();
    // Shows the bar and the Cancel button at once, before git reports anything.
    pane.setSmudgeProgress(0);
    state_->pane = &pane;
    state_->saving = saving;
    const std::weak_ptr<State> weakState = state_;
    const uint64_t generation = state_->generation;
    // The state while the pane still shows the file the job was started for.
    const auto currentState = [weakState, generation]() -> std::shared_ptr<State> {
        std::shared_ptr<State> state = weakState.lock();
        // A save started at generation 3 gets null here after nextFile has made it 4; its done
        // still runs, with current false, so the bytes can be written.
        return state && state->generation == generation ? state : nullptr;
    };
    state_->job = scheduleSmudge(
        queue, std::move(gitModule), pointer,
        [currentState](std::optional<double> percent) {
            if (const std::shared_ptr<State> state = currentState(); state && state->pane)
                state->pane->setSmudgeProgress(percent);
        },
        [currentState, done = std::move(done)](const GitResult<QByteArray>& bytes) {
            const std::shared_ptr<State> state = currentState();
            if (state) {
                // Let go before done runs, so that done sees no running job and may start another.
                state->job.reset();
                if (state->pane)
                    state->pane->setSmudgeProgress(std::nullopt);
            }
            if (done)
                done(bytes, state != nullptr);
        });
}

// Leaves the pane and the stored job as they are; no callback follows to reset the progress
// display.
void BinaryContentActions::PaneSmudge::cancel() {
    if (state_->job)
        state_->job->monitor().cancel();
}

void BinaryContentActions::PaneSmudge::nextFile() {
    ++state_->generation;
    if (state_->job && !state_->saving)
        state_->job->monitor().cancel();
    // Puts a save that goes on out of reach of later cancels, including those made by start and
    // the destructor.
    state_->job.reset();
}

const std::shared_ptr<Job>& BinaryContentActions::PaneSmudge::job() const {
    return state_->job;
}

GitResult<> BinaryContentActions::writeFile(const QString& path, const QByteArray& data) {
    QString reason;
    if (!writeFileAtomically(path, data, &reason, AtomicFileKind::userDocument)) {
        TARN_LOG_ERROR("Can't save '{}': {}", path, reason);
        return gitFailure(ResultError::bug(QStringLiteral("Can't save the file '") + path +
                                           QStringLiteral("': ") + reason));
    }
    return {};
}

QString BinaryContentActions::saveDirectory(const QStringList& sourceDirs) {
    return sourceDirs.isEmpty() ? QDir::homePath() : sourceDirs.front();
}

BinaryContentActions::SavePanel& BinaryContentActions::savePanel() {
    // A static returned by reference: assigning to it replaces the panel for the whole process.
    static SavePanel panel = [](QWidget* parent, const QString& directory,
                                const QString& name) -> std::optional<QString> {
        QFileDialog dialog(parent, QStringLiteral("Save As"), directory);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(name);
        // exec() runs its own event loop until the user answers, so other events are handled
        // before this returns.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front();
    };
    return panel;
}

BinaryContentActions::ErrorPresenter& BinaryContentActions::errorPresenter() {
    static ErrorPresenter presenter = [](QWidget* parent, const ResultError& error) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"), error.description(),
                                    QMessageBox::Ok, parent ? parent->window() : nullptr);
        // open() returns without waiting for the user, so the box lives on the heap and deletes
        // itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        box->open();
    };
    return presenter;
}
