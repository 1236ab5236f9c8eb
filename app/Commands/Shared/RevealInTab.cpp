#include "Commands/Shared/RevealInTab.h"

#include <QWidget>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Shared/WindowHost.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controls/WindowFront.h"

void revealInTab(RepositoryControllerInterface& tab, const Sha& sha, const std::optional<QString>& path) {
    QWidget* view = tab.view();
    if (!view || !view->window())
        return;
    // The tab may be one of several of its window, and not the one shown: it becomes the window's
    // current tab, else the commit would be selected out of sight.
    auto* window = dynamic_cast<TarnWindowController*>(tab.windowController());
    if (window && window->windowManager())
        window->windowManager()->host().makeKeyAndOrderFront(*window);
    else
        bringToFront(*view->window());
    tab.showRevisionList(false);
    tab.selectRevision(sha, path, true);
}
