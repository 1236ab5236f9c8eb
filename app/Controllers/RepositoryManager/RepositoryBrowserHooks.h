#pragma once

// What the repository browser starts but what lives in the commands layer above it: the rescan of every
// source folder, the scan of one dropped folder and the rescan sheet. The application installs the
// entries once at start-up; an entry that is not installed does nothing. Main thread, except where said.

#include <functional>

#include <QString>

class SheetHost;

struct RepositoryBrowserHooks {
    // Rescans every source folder of the shared list, with reset first emptying it; runs off the main
    // thread and queues its changes to the main thread before it returns.
    std::function<void(bool reset)> rescan;
    // Scans one folder, adds what it finds to the shared list and saves it.
    std::function<void(const QString& folder)> scanFolder;
    // Shows the rescan sheet on a tab.
    std::function<void(SheetHost&)> showRescanSheet;

    static RepositoryBrowserHooks& shared();
};
