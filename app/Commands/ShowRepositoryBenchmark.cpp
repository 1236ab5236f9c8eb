#include "Commands/ShowRepositoryBenchmark.h"

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Sheets/Benchmark/BenchmarkController.h"
#include "Controllers/Sheets/SheetHost.h"

namespace ShowRepositoryBenchmark {

QString commandName() {
    return QStringLiteral("Benchmark\u2026");
}

std::shared_ptr<BenchmarkController> show(RepositoryController& controller, SheetHost* host) {
    if (!controller.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    auto sheet = std::make_shared<BenchmarkController>(controller.weak_from_this());
    if (!host->showSheet(sheet, false))
        return nullptr;
    return sheet;
}

void installHooks() {
    TarnWindowController::setActionHandler(
        TarnWindowController::Action::showBenchmarkSheet, [](TarnWindowController& tab, bool) {
            if (auto* controller = dynamic_cast<RepositoryController*>(tab.repositoryController()))
                show(*controller, &tab);
        });
}

} // namespace ShowRepositoryBenchmark
