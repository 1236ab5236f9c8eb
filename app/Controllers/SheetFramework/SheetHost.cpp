/*
 * Passes every sheet of a tab, error sheets included, through presentSheet() to the tab's one
 * presenter. Operation sheets add a completion that reads the controller's result once the sheet
 * has ended, and sends an error on to showErrorSheet().
 */
#include "Controllers/SheetFramework/SheetHost.h"

#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Platform/Log.h"

SheetHost::SheetHost() = default;

SheetHost::~SheetHost() = default;

SheetPresenter& SheetHost::sheetPresenter() {
    if (!presenter_)
        presenter_ = std::make_unique<SheetPresenter>(*this);
    return *presenter_;
}

bool SheetHost::presentSheet(std::shared_ptr<TarnSheetController> sheet, bool critical,
                             Completion completion) {
    return sheetPresenter().present(std::move(sheet), critical, std::move(completion));
}

bool SheetHost::showSheet(std::shared_ptr<TarnSheetController> sheet, bool critical) {
    return presentSheet(std::move(sheet), critical, {});
}

bool SheetHost::showOperationSheet(std::shared_ptr<TarnSheetController> sheet,
                                   std::function<void(const TarnSheetResult&)> afterwards) {
    return presentSheet(std::move(sheet), false,
                        [this, afterwards = std::move(afterwards)](TarnSheetController& controller) {
                            // A copy: afterwards may present the same controller again.
                            const TarnSheetResult result = controller.result;
                            // The error is presented before afterwards runs, so an ordinary sheet
                            // that afterwards presents queues behind it. afterwards runs for
                            // errors too.
                            if (result.isError())
                                showErrorSheet(*result.resultError(), result.suggestion());
                            if (afterwards)
                                afterwards(result);
                        });
}

std::shared_ptr<TarnSheetController> SheetHost::showErrorSheet(const ResultError& error,
                                                               std::optional<ErrorSuggestion> suggestion) {
    // Holding the pointer keeps the provider alive for this call even if setShared() replaces it
    // meanwhile.
    const std::shared_ptr<ErrorSheetProvider> provider = ErrorSheetProvider::shared();
    if (!provider) {
        TARN_LOG_ERROR("No error window to show the error: {}", error.description());
        return nullptr;
    }
    std::shared_ptr<TarnSheetController> sheet = provider->makeErrorSheet(error, std::move(suggestion));
    // Passed as a copy, because the caller gets the same sheet back. A sheet the presenter refuses
    // is reported as null, like a missing provider, but without the log line above.
    if (!sheet || !presentSheet(sheet, false, {}))
        return nullptr;
    return sheet;
}
