#include "Commands/Shared/RevealInTab.h"

#include <QWidget>

#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabViews.h"
#include "Controls/WindowFront.h"

void revealInTab(TabViews& tab, const Sha& sha, const std::optional<QString>& path) {
    QWidget* view = tab.view();
    if (!view || !view->window())
        return;
    // The tab may be one of several of its window, and not the one shown: it becomes the window's
    // current tab, else the commit would be selected out of sight.
    if (RepositoryTabHost* host = tab.windowController())
        host->bringTabToFront();
    else
        bringToFront(*view->window());
    tab.showRevisionList(false);
    tab.selectRevision(sha, path, true);
}
