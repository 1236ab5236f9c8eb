#pragma once

// Presenting a tab's sheet the way most commands do: on host, not critical; when it ends, an error
// result goes to the tab's error window and the repository is read again (refresh), however it ended.
// Nothing happens at the end once the tab is gone. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Controllers/Repository/RepositoryControllerInterface.h"
#include "Controllers/Sheets/SheetHost.h"

// The sheet when host showed it, else none.
template <typename Sheet>
std::shared_ptr<Sheet> presentRefreshingSheet(RepositoryControllerInterface& controller, SheetHost& host,
                                              std::shared_ptr<Sheet> sheet,
                                              Subdomain refresh = Subdomain::all) {
    std::weak_ptr<RepositoryControllerInterface> weak = controller.weakHandle();
    const bool shown =
        host.showSheet(sheet, false, std::function<void(Sheet&)>([weak, refresh](Sheet& ended) {
                           const auto owner = weak.lock();
                           if (!owner)
                               return;
                           if (ended.result.isError() && ended.result.resultError())
                               owner->showErrorSheet(*ended.result.resultError());
                           owner->refresh(refresh, std::nullopt, true);
                       }));
    return shown ? sheet : nullptr;
}
