#include "Controllers/Revision/CheckoutRevisionController.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

#include "Git/Commands/Repository/CheckoutRevisionGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

QWidget* CheckoutRevisionController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("CheckoutRevisionSheet"));
    auto* message = new QLabel(window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    message->setTextFormat(Qt::PlainText);
    messageLabel = message;
    auto* informative = new QLabel(window);
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(true);
    informativeLabel = informative;
    discardChanges_ = new QCheckBox(QStringLiteral("Discard local changes"), window);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addWidget(discardChanges_);
    column->addStretch(1);
    window->setMinimumWidth(420);
    return window;
}

void CheckoutRevisionController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Checkout"));
    const QString name = gitPoint ? gitPoint->friendlyName() : gitPointSha.shortHexString();
    messageLabel->setText(QStringLiteral("Checkout '") + name + QStringLiteral("'"));
    informativeLabel->setText(QStringLiteral("HEAD will be detached at ") + gitPointSha.shortHexString() +
                              QStringLiteral("."));
    discardChanges_->setVisible(workingDirectoryIsDirty);
}

void CheckoutRevisionController::submit() {
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!gitModule || !queue || isOperationInProgress)
        return;
    const bool force = workingDirectoryIsDirty && discardChanges_ && discardChanges_->isChecked();
    setStatus(SheetStatus::inProgress, QStringLiteral("Checking out..."));
    const QString name = gitPoint ? gitPoint->friendlyName() : gitPointSha.shortHexString();
    QPointer<CheckoutRevisionController> weakSelf(this);
    queue->schedule(Job::create(
        QStringLiteral("Checkout '") + name + QStringLiteral("'"),
        Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
        [weakSelf, module = gitModule, sha = gitPointSha, force,
         submodules = submodulesToUpdate](JobMonitor& monitor) {
            GitResult<> result = CheckoutRevisionGitCommand::execute(*module, sha, force, monitor);
            if (result && !submodules.submodules.empty())
                result = UpdateSubmodulesGitCommand::execute(*module, submodules, std::nullopt, monitor);
            runOnMain([weakSelf, result = std::move(result)] {
                if (!weakSelf)
                    return;
                weakSelf->setStatus(SheetStatus::idle);
                weakSelf->endSheet(result ? TarnSheetResult::success() : TarnSheetResult::error(result.error()));
            });
        }));
}
