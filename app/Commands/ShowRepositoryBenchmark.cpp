/*
 * Creates the benchmark sheet for a tab and hands it to a sheet host, returning the sheet only if
 * the host accepted it. The window action reaches the same function with the tab itself as the
 * host.
 */
#include "Commands/ShowRepositoryBenchmark.h"

#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Benchmark/BenchmarkController.h"

namespace ShowRepositoryBenchmark {

QString commandName() {
    return QStringLiteral("Benchmark\u2026");
}

std::shared_ptr<BenchmarkController> show(TabContext& controller, SheetHost* host) {
    // The host must have a widget as well as exist, and this is tested before the sheet is
    // constructed.
    if (!controller.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    auto sheet = std::make_shared<BenchmarkController>(controller.weakHandle());
    if (!host->showSheet(sheet, false))
        return nullptr;
    return sheet;
}

void installHooks(TabCommands& commands) {
    // The action's bool is ignored, as is the returned sheet.
    commands.actions.set(TabAction::showBenchmarkSheet, [](RepositoryTabHost& tab, bool) {
        if (auto* controller = tab.tabContext())
            show(*controller, &tab);
    });
}

} // namespace ShowRepositoryBenchmark
