#pragma once

// The sheet with the statistics of a tab's repository: its path on top, the statistics page below and one
// button "Close". The page computes the whole history as soon as the sheet's window is built.

#include <memory>

#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/GitModule.h"

class QLabel;
class RepositoryStatisticsViewController;

class RepositoryStatisticsController : public TarnSheetController {
public:
    // withWebView as for the page (false for hosts without a web engine).
    explicit RepositoryStatisticsController(std::shared_ptr<const GitModule> gitModule,
                                            bool withWebView = true);

    RepositoryStatisticsViewController* statisticsViewController() const;
    QLabel* repositoryPathLabel() const;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    bool withWebView_;
    QPointer<RepositoryStatisticsViewController> statisticsViewController_;
    QPointer<QLabel> repositoryPathLabel_;
};
