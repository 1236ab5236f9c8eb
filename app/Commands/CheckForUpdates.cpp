#include "Commands/CheckForUpdates.h"

#include "Commands/OpenWebAddress.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Services/Updater.h"

namespace CheckForUpdates {

std::shared_ptr<AlertSheetController> showResult(const UpdateCheckResult& result, SheetHost* host) {
    if (!host)
        return nullptr;
    std::shared_ptr<AlertSheetController> alert;
    std::optional<QUrl> page;
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::newerVersion: {
        QString text = result.title.isEmpty() ? QString() : result.title + QStringLiteral("\n\n");
        text += QStringLiteral("You have Tarn %1. Tarn does not download or install updates itself: ")
                    .arg(result.runningVersion);
        text += result.page ? QStringLiteral("the release's web page tells how to get it.")
                            : QStringLiteral("your package manager or the Tarn website has it.");
        page = result.page;
        alert = std::make_shared<AlertSheetController>(
            QStringLiteral("Tarn %1 is available").arg(result.version), text,
            page ? QStringList{QStringLiteral("Open Web Page"), QStringLiteral("Close")}
                 : QStringList{QStringLiteral("Close")});
        break;
    }
    case UpdateCheckResult::Outcome::upToDate:
        alert = std::make_shared<AlertSheetController>(
            QStringLiteral("Tarn is up to date"),
            QStringLiteral("Tarn %1 is the newest version available.").arg(result.runningVersion),
            QStringList{QStringLiteral("OK")});
        break;
    case UpdateCheckResult::Outcome::failed:
        alert = std::make_shared<AlertSheetController>(QStringLiteral("The update check failed"),
                                                       result.error, QStringList{QStringLiteral("OK")});
        break;
    }
    const bool shown = host->showSheet(alert, false, [page, host](AlertSheetController& ended) {
        if (page && ended.response() == AlertSheetController::firstButtonReturn)
            OpenWebAddress::open(*page, host);
    });
    return shown ? alert : nullptr;
}

} // namespace CheckForUpdates
