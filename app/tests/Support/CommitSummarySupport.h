#pragma once

// The changed files under the summary of the checked-out commit in the composed application, every file's
// diff open below its header.

#include <QTest>

#include "AppTestSupport.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"

namespace tarn::test {

// Shows the commit tab, selects HEAD, waits for HEAD's details (an earlier read's list would be replaced,
// its diffs with it) and clicks "Expand All". Null when the details do not come.
inline RevisionSummaryChangedFiles* expandedSummaryFilesOfHead(RepositoryController& repository) {
    RevisionDetailsController* pane = repository.revisionDetailsController();
    pane->showTab(RevisionDetailsController::commitTabIndex);
    repository.selectHead(false);
    RevisionSummaryChangedFiles* files = pane->summaryTab().changedFiles();
    if (!files || !waitUntil([&] {
            return !pane->loadFullRevisionDetailsJob() && pane->fullRevisionDetails() &&
                   !files->outlineView()->changedFiles().empty();
        }))
        return nullptr;
    QTest::mouseClick(files->expandAllFilesButton(), Qt::LeftButton);
    return files;
}

} // namespace tarn::test
