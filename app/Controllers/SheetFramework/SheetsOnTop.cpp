/*
 * Hands a further sheet to the presenter that carries the sheet below, as a critical one; an error
 * first becomes a sheet through the shared provider and then takes the same way.
 */
#include "Controllers/SheetFramework/SheetsOnTop.h"

#include <utility>

#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Platform/Log.h"

bool presentOnTop(TarnSheetController& below, std::shared_ptr<TarnSheetController> sheet,
                  std::function<void(TarnSheetController&)> completion) {
    // sheetParent() is null once the sheet has no presenter, and the cast of null stays null, so
    // that case ends in the log line too.
    auto* presenter = dynamic_cast<SheetPresenter*>(below.sheetParent());
    if (!presenter) {
        TARN_LOG_ERROR("A sheet that is on no tab cannot show another one on top");
        return false;
    }
    return presenter->present(std::move(sheet), true, std::move(completion));
}

void showErrorOnTop(TarnSheetController& below, const ResultError& error,
                    std::function<void(TarnSheetController&)> completion) {
    const std::shared_ptr<ErrorSheetProvider> provider = ErrorSheetProvider::shared();
    if (!provider) {
        TARN_LOG_ERROR("No error window to show the error: {}", error.description());
        return;
    }
    // When no sheet is made, completion is dropped without being run.
    if (std::shared_ptr<TarnSheetController> sheet = provider->makeErrorSheet(error, std::nullopt))
        presentOnTop(below, std::move(sheet), std::move(completion));
}
