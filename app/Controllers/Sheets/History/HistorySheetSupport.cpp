/*
 * Supplies the parent choice and job flags for history sheets. fillParentPopUp() sets the order of
 * the items, and parentNumber() relies on it: an item's position alone tells which parent is
 * meant, so items must not be sorted or mixed with others.
 */
#include "Controllers/Sheets/History/HistorySheetSupport.h"

#include "Git/Commands/Revision/LoadRevisions.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"

GitResult<> HistorySheets::fillParentPopUp(QComboBox& popUp, const GitModule& gitModule,
                                           const CommitStore& commitStore, const std::vector<Sha>& parents) {
    popUp.clear();
    // One handle per parent at the same index, as loadRevisions() takes both lists side by side.
    std::vector<OidHandle> handles;
    handles.reserve(parents.size());
    for (const Sha& parent : parents)
        handles.push_back(commitStore.oidHandle(parent));
    popUp.setIconSize(QSize(16, 16));
    const auto revisions = loadRevisions(gitModule, parents, handles, commitStore);
    // The pop-up was cleared above, so after a failure it is empty and parentNumber() gives none.
    if (!revisions)
        return gitFailure(revisions.error());
    for (const auto& revision : *revisions)
        popUp.addItem(NamedImage::image(Theme::shared().resourceRevision),
                      revision->sha().shortHexString() + ' ' + revision->header().message);
    if (popUp.count() > 0)
        popUp.setCurrentIndex(0);
    return {};
}

std::optional<int> HistorySheets::parentNumber(const QComboBox& popUp, bool isMerge) {
    // An empty pop-up has the current index -1. Git counts parents from 1, so index 0 becomes
    // parent 1.
    if (!isMerge || popUp.currentIndex() < 0)
        return std::nullopt;
    return popUp.currentIndex() + 1;
}

Job::Flags HistorySheets::prominentFlags() {
    return Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};
}
