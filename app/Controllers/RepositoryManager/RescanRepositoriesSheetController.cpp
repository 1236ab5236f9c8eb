#include "Controllers/RepositoryManager/RescanRepositoriesSheetController.h"

#include <QLabel>
#include <QThreadPool>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Platform/MainThread.h"
#include "Platform/NotificationCenter.h"
#include "UI/NotificationNames.h"

namespace {

QString quoted(const QStringList& sourceDirs) {
    QStringList parts;
    for (const QString& folder : sourceDirs)
        parts.push_back(QLatin1Char('\'') + folder + QLatin1Char('\''));
    return parts.join(QStringLiteral(", "));
}

} // namespace

RescanRepositoriesSheetController::RescanRepositoriesSheetController(QStringList sourceDirs,
                                                                     std::function<void(bool)> rescan)
    : sourceDirs_(std::move(sourceDirs))
    , rescan_(std::move(rescan)) {}

QString RescanRepositoriesSheetController::question(const QStringList& sourceDirs) {
    return QStringLiteral("Do you want to rescan repositories in ") + quoted(sourceDirs) + QLatin1Char('?');
}

QString RescanRepositoriesSheetController::progressText(const QStringList& sourceDirs) {
    return QStringLiteral("Scanning repositories in ") + quoted(sourceDirs) + QStringLiteral("…");
}

QWidget* RescanRepositoriesSheetController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("RescanRepositoriesSheet"), 480);
    messageLabel->setText(QStringLiteral("Rescan Repositories"));
    resetDeletedCheckbox = new QCheckBox(
        QStringLiteral("Empty the repository list and its ignored folders first"), frame.window);
    resetDeletedCheckbox->setObjectName(QStringLiteral("ResetDeletedCheckbox"));
    frame.rows->addWidget(resetDeletedCheckbox);
    return frame.window;
}

void RescanRepositoriesSheetController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    informativeLabel->setText(question(sourceDirs_));
    submitButton().setText(QStringLiteral("Rescan"));
}

void RescanRepositoriesSheetController::submit() {
    if (importInProgress)
        return;
    const bool reset = resetDeletedCheckbox && resetDeletedCheckbox->isChecked();
    importInProgress = true;
    updateSubmitButton();
    if (progressIndicator) {
        progressIndicator->show();
        progressIndicator->startAnimation();
    }
    setSubviewsEnabled(contentView(), false);
    informativeLabel->setText(progressText(sourceDirs_));
    QPointer<QWidget> window(contentView());
    TarnSheetController* self = this;
    QThreadPool::globalInstance()->start([rescan = rescan_, reset, window, self] {
        if (rescan)
            rescan(reset);
        // Queued after the rescan's own changes: the sheet ends once they are in the list.
        runOnMain([window, self] {
            if (window)
                self->endSheet(TarnSheetResult::success());
            NotificationCenter::defaultCenter().post(NotificationName::repositoryManagerDataUpdated());
        });
    });
}
