#pragma once

// What a tab gives its sheets. A sheet belongs to one tab: it shows over that tab's page and blocks only
// that page (the other tabs and the tab bar stay usable). Each tab queues its sheets: a second sheet
// waits until the first has ended, except a critical one (the credential prompt), which goes on top at
// once. Alerts are sheets too, and so is the error window.
//
// The repository tab of the main window implements this interface; so may any other window that shows
// sheets. Presenting is main thread only.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Controllers/SheetFramework/SheetContainer.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/ResultError.h"
#include "Models/TarnSheetResult.h"

class SheetPresenter;

class SheetHost : public SheetContainer {
public:
    using Completion = std::function<void(TarnSheetController&)>;

    SheetHost();
    ~SheetHost() override;
    SheetHost(const SheetHost&) = delete;
    SheetHost& operator=(const SheetHost&) = delete;

    // The page, job queue and menu lock that the sheets use are the SheetContainer's.

    // Presents sheet on this tab, critical only for the credential prompt. completion receives the same
    // controller (as Sheet&) once the sheet has ended, exactly once; it reads the controller's result.
    // Until then the tab keeps the controller alive. A controller without a window is not presented and
    // its completion never runs (an error in the log says so); so is one that is already presented.
    // Returns whether the sheet was taken.
    template <typename Sheet, typename SheetCompletion>
    bool showSheet(std::shared_ptr<Sheet> sheet, bool critical, SheetCompletion completion) {
        static_assert(std::is_base_of_v<TarnSheetController, Sheet>,
                      "sheets derive from TarnSheetController");
        return presentSheet(std::move(sheet), critical,
                            [completion = std::move(completion)](TarnSheetController& controller) mutable {
                                completion(static_cast<Sheet&>(controller));
                            });
    }
    // The same, for callers that need nothing after the sheet.
    bool showSheet(std::shared_ptr<TarnSheetController> sheet, bool critical = false);

    // Presents sheet (not critical); when it ends with an error, shows that error with showErrorSheet()
    // before afterwards runs with the result. The way commands open their sheets, so that errors always
    // take the error window's path.
    bool showOperationSheet(std::shared_ptr<TarnSheetController> sheet,
                            std::function<void(const TarnSheetResult&)> afterwards = {});

    // Shows error in the error window, as a sheet of this tab, with suggestion above it; returns that
    // sheet, or none when no error window is installed (the error is logged then).
    std::shared_ptr<TarnSheetController>
    showErrorSheet(const ResultError& error, std::optional<ErrorSuggestion> suggestion = std::nullopt);

    // The tab's presenter, made on first use.
    SheetPresenter& sheetPresenter();

private:
    bool presentSheet(std::shared_ptr<TarnSheetController> sheet, bool critical, Completion completion);

    std::unique_ptr<SheetPresenter> presenter_;
};
