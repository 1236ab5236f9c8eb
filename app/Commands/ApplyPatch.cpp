#include "Commands/ApplyPatch.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "Commands/SharedCommand.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Patch/ApplyPatchGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Services/PreferencesStore.h"

namespace {

const QString recentPatchDirectoryKey = QStringLiteral("recentPatchDirectory");

std::shared_ptr<Job> applyPatchFile(RepositoryController& controller, const QString& patchPath) {
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!module || !queue) {
        TARN_LOG_ERROR("Cannot apply patch '{}': the tab shows no repository", patchPath.toStdString());
        return nullptr;
    }
    const std::weak_ptr<RepositoryController> weakController = controller.weak_from_this();
    auto job = Job::create(
        QStringLiteral("Apply patch"), {Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
        [module, patchPath, weakController](JobMonitor& monitor) {
            std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
            const GitResult<> result = ApplyPatchGitCommand::applyToWorkingTree(*module, patchPath, monitor);
            pause.reset();
            runOnMain([weakController, result] {
                const auto controller = weakController.lock();
                if (!controller)
                    return;
                if (!result)
                    controller->showErrorSheet(result.error());
                controller->refresh(Subdomain::all);
            });
        });
    queue->schedule(job);
    return job;
}

} // namespace

ApplyPatch& ApplyPatch::shared() {
    return sharedCommand<ApplyPatch>();
}

std::shared_ptr<Job> ApplyPatch::execute(RepositoryController& controller,
                                         const std::optional<QUrl>& patchFile, UserDefaults& defaults) {
    if (patchFile)
        return applyPatchFile(controller, patchFile->toLocalFile());

    auto* panel = new QFileDialog(controller.view());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Apply Patch"));
    const std::optional<QString> recent = defaults.stringForKey(recentPatchDirectoryKey);
    panel->setDirectory(recent ? *recent : QDir::homePath());
    const std::weak_ptr<RepositoryController> weakController = controller.weak_from_this();
    QObject::connect(panel, &QFileDialog::fileSelected, panel,
                     [weakController, &defaults](const QString& path) {
                         const auto controller = weakController.lock();
                         if (!controller || path.isEmpty())
                             return;
                         setRecentPatchDirectory(QFileInfo(path).absolutePath(), defaults);
                         applyPatchFile(*controller, path);
                     });
    panel->open();
    return nullptr;
}
