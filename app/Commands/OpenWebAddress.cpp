/*
 * Tries the desktop first and falls back to an alert with the address to copy.
 */
#include "Commands/OpenWebAddress.h"

#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Pasteboard.h"

namespace OpenWebAddress {

std::shared_ptr<AlertSheetController> open(const QUrl& address, SheetHost* host) {
    // The page is tried before host is looked at, so a missing host costs only the alert.
    if (DesktopOpen::openUrl(address) || !host)
        return nullptr;
    const QString text = address.toString();
    auto alert = std::make_shared<AlertSheetController>(
        QStringLiteral("The web page cannot be opened"),
        QStringLiteral("No web browser on this computer opens the address. Copy it and open it in a browser "
                       "yourself:\n\n") +
            text,
        QStringList{QStringLiteral("Copy Address"), QStringLiteral("Close")});
    // The text is captured by value because the sheet may end after open() has returned.
    const bool shown = host->showSheet(alert, false, [text](AlertSheetController& ended) {
        if (ended.response() == AlertSheetController::firstButtonReturn)
            copyToPasteboard(text);
    });
    return shown ? alert : nullptr;
}

} // namespace OpenWebAddress
