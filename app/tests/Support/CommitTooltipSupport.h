#pragma once

// The commit tooltip of a commit details pane as the user meets it: the popover that resting on a link to
// a commit in the pane's summary shows, and its "Open in Separate Window" button.

#include <optional>

#include <QPushButton>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "Controls/Tooltips/TooltipTextView.h"
#include "Models/Sha.h"

namespace tarn::test {

// Presses "Open in Separate Window" in the tooltip of a link to sha in pane's summary; false when the
// summary shows no tooltip for it or the tooltip has no visible button.
inline bool pressTooltipsOpenButton(RevisionDetailsController& pane, const Sha& sha) {
    RevisionSummaryTabController& summary = pane.summaryTab();
    summary.view();
    TooltipTextView* links = summary.parentsTextView;
    if (!links || !links->tooltipContent)
        return false;
    const std::optional<TooltipContent> content = links->tooltipContent(sha);
    if (!content || !content->view)
        return false;
    // Kept by content's owner, which deletes the view when it goes, at the end of this call.
    MouseTrackingView* view = content->view;
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Open in Separate Window") && button->isVisibleTo(view)) {
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace tarn::test
