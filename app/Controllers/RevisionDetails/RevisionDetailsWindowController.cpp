/*
 * Assembles a window around a details pane: create makes the controller and its window, puts the
 * pane's view in a layout without margins, restores the frame and finally hands the target to the
 * pane. The pane reports its title back through a callback set before that hand-over.
 */
#include "Controllers/RevisionDetails/RevisionDetailsWindowController.h"

#include <QVBoxLayout>

#include "Controls/ClosingReportWindow.h"
#include "Platform/UserDefaults.h"

RevisionDetailsWindowController*
RevisionDetailsWindowController::create(RevisionDetailsHost host, std::shared_ptr<const GitModule> gitModule,
                                        std::shared_ptr<const RevisionDiffTarget> target,
                                        std::optional<QString> fileToSelect, UserDefaults* defaults,
                                        NotificationCenter* center) {
    // Resolved once, so the pane and the window's frame use the same defaults.
    UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
    auto* controller = new RevisionDetailsWindowController(std::move(target), std::move(fileToSelect));
    auto* window = &controller->makeWindow(QStringLiteral("RevisionDetailsWindow"));
    controller->revisionDetailsController_ = std::make_unique<RevisionDetailsController>(
        std::move(host), RevisionDetailsControllerMode::detachedWindow, nullptr, &store, center);
    RevisionDetailsController& details = *controller->revisionDetailsController_;
    // The guarded pointer lets a title that arrives after the window is gone be dropped.
    details.onSetWindowTitle = [window = QPointer<QWidget>(window)](const QString& title) {
        if (window)
            window->setWindowTitle(title);
    };
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(details.view());
    controller->closeWithCloseKey();
    // The size of 1000 by 700 applies only when keepFrame reports false.
    if (!window->keepFrame(store, frameAutosaveName()))
        window->resize(1000, 700);
    // Without a module the window stays empty.
    if (gitModule)
        details.show(std::move(gitModule), controller->target_, controller->fileToSelect_);
    return controller;
}

// Only stores the arguments; the pane is made in create, and revisionDetailsController must not be
// called before that.
RevisionDetailsWindowController::RevisionDetailsWindowController(
    std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> fileToSelect)
    : target_(std::move(target))
    , fileToSelect_(std::move(fileToSelect)) {}

// The reset runs before the base class destructor, while the rest of this object is still whole.
RevisionDetailsWindowController::~RevisionDetailsWindowController() {
    // The pane's view is inside the window, which is going too.
    revisionDetailsController_.reset();
}
