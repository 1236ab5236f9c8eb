/*
 * Builds the sheet in two steps: loadWindow() lays out the path label alone, then windowDidLoad()
 * adds the statistics page below it, reduces the buttons to "Close" and hands the page its
 * repository.
 */
#include "Controllers/Statistics/RepositoryStatisticsController.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Controllers/Statistics/RepositoryStatisticsViewController.h"

RepositoryStatisticsController::RepositoryStatisticsController(std::shared_ptr<const GitModule> gitModule,
                                                               bool withWebView)
    : gitModule_(std::move(gitModule))
    , withWebView_(withWebView) {}

// Null until windowDidLoad() has run, and again once the page is destroyed, because the field is a
// QPointer.
RepositoryStatisticsViewController* RepositoryStatisticsController::statisticsViewController() const {
    return statisticsViewController_.data();
}

QLabel* RepositoryStatisticsController::repositoryPathLabel() const {
    return repositoryPathLabel_.data();
}

QWidget* RepositoryStatisticsController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("RepositoryStatisticsController"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(20, 20, 20, 20);
    repositoryPathLabel_ = new QLabel(window);
    repositoryPathLabel_->setObjectName(QStringLiteral("repositoryPathLabel"));
    repositoryPathLabel_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(repositoryPathLabel_);
    window->resize(900, 700);
    return window;
}

void RepositoryStatisticsController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    auto* page = new RepositoryStatisticsViewController(window(), withWebView_);
    // The cast relies on loadWindow() having installed a QVBoxLayout; stretch 1 gives the page the
    // height the label leaves over.
    static_cast<QVBoxLayout*>(window()->layout())->addWidget(page, 1);
    setupStandardLayout();
    if (cancelButton)
        cancelButton->hide();
    submitButton().setText(QStringLiteral("Close"));
    if (gitModule_)
        repositoryPathLabel_->setText(gitModule_->path());
    statisticsViewController_ = page;
    // Must be set before the page's delayed refresh fires, as refresh() computes nothing without a
    // repository.
    page->gitModule = gitModule_;
    page->clearDateRange();
}
