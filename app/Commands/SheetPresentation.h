#pragma once

// The end of a tab's sheet the way most commands end it, and presenting a sheet with that end: an error
// result goes to the tab's error window, then the chosen parts of the repository are read again, however
// the sheet ended. Nothing happens at the end once the tab is gone. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Models/RevisionSelectionRequest.h"
#include "Models/Subdomain.h"
#include "Models/TarnSheetResult.h"

// Shows result's error, if any, then reloads the parts in refresh; select is what the commit list selects
// afterwards (none keeps the selection), dataFirst reads the repository data before the status (none: in
// the order the visible content wants).
inline void showErrorThenRefresh(TabContext& controller, const TarnSheetResult& result, Subdomain refresh,
                                 std::optional<RevisionSelectionRequest> select = std::nullopt,
                                 std::optional<bool> dataFirst = true) {
    if (result.isError() && result.resultError())
        controller.showErrorSheet(*result.resultError(), result.suggestion());
    if (dataFirst)
        controller.refresh(refresh, std::move(select), *dataFirst);
    else
        controller.refresh(refresh, std::move(select));
}

// Presents sheet on host, not critical, ending it with showErrorThenRefresh (with refresh, select and
// dataFirst). The sheet when host showed it, else none.
template <typename Sheet>
std::shared_ptr<Sheet> presentRefreshingSheet(TabContext& controller, SheetHost& host,
                                              std::shared_ptr<Sheet> sheet,
                                              Subdomain refresh = Subdomain::all,
                                              std::optional<RevisionSelectionRequest> select = std::nullopt,
                                              std::optional<bool> dataFirst = true) {
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host.showSheet(
        sheet, false, std::function<void(Sheet&)>([weak, refresh, select, dataFirst](Sheet& ended) {
            if (const auto owner = weak.lock())
                showErrorThenRefresh(*owner, ended.result, refresh, select, dataFirst);
        }));
    return shown ? sheet : nullptr;
}

// The same on the tab's own window, for a menu item that opens a sheet: none while the tab has no
// repository open or is in no window.
template <typename Sheet>
std::shared_ptr<Sheet> presentRefreshingSheet(TabContext& controller, std::shared_ptr<Sheet> sheet,
                                              Subdomain refresh = Subdomain::all,
                                              std::optional<RevisionSelectionRequest> select = std::nullopt,
                                              std::optional<bool> dataFirst = true) {
    SheetHost* host = controller.windowSheetHost();
    if (!controller.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    return presentRefreshingSheet(controller, *host, std::move(sheet), refresh, std::move(select), dataFirst);
}
