#pragma once

// The one way errors reach the user: the error window, shown as a sheet over the tab where the error
// happened (SheetHost::showErrorSheet()). Commands and sheets never show an error themselves. The error
// window implements this interface and is installed once at start-up; until one is installed an error
// only goes to the log. Main thread only.

#include <memory>

#include "Models/ErrorSuggestion.h"
#include "Models/ResultError.h"

class TarnSheetController;

class ErrorSheetProvider {
public:
    virtual ~ErrorSheetProvider();

    // A new sheet that shows error, with the suggestion of the code that met it above it (none: the
    // window's own rules alone).
    virtual std::shared_ptr<TarnSheetController>
    makeErrorSheet(const ResultError& error, std::optional<ErrorSuggestion> suggestion) = 0;

    // The installed provider; none before one is installed.
    static std::shared_ptr<ErrorSheetProvider> shared();
    // Installs provider in place of the one before (none uninstalls).
    static void setShared(std::shared_ptr<ErrorSheetProvider> provider);
};
