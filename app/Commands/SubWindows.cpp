#include "Commands/SubWindows.h"

#include <algorithm>

#include <QPointer>
#include <QWidget>

#include "Controllers/MainWindow/TarnWindowController.h"

std::function<void()> keepSubWindowUntilClosed(TarnWindowController& tab, QWidget* window) {
    tab.subWindowControllers().push_back(window);
    return [tab = QPointer<TarnWindowController>(&tab), window] {
        if (!tab)
            return;
        auto& windows = tab->subWindowControllers();
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [window](const QPointer<QWidget>& entry) { return entry == window; });
        if (found != windows.end())
            windows.erase(found);
    };
}
