#include "Commands/Shared/RevealInTab.h"

#include <QWidget>

#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controls/WindowFront.h"

void revealInTab(RepositoryControllerInterface& tab, const Sha& sha, const std::optional<QString>& path) {
    QWidget* view = tab.view();
    if (!view || !view->window())
        return;
    bringToFront(*view->window());
    tab.showRevisionList(false);
    tab.selectRevision(sha, path, true);
}
