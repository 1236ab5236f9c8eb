/*
 * Fills and preselects remote menus, ends a sheet that failed to load, and finds the tab a sheet
 * is shown on. A menu is filled first and its selection applied after, since filling clears it.
 */
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"

#include <QPointer>

#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/SheetParent.h"
#include "Platform/MainThread.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

namespace RemoteSheetSupport {

QIcon branchImage() {
    return NamedImage::image(Theme::shared().resourceBranch);
}

QIcon remoteImage(const Remote& remote) {
    return NamedImage::image(remoteTypeImage(remote.repositoryUrl().remoteType()));
}

void fillRemotes(QComboBox& box, const std::vector<Remote>& remotes) {
    box.clear();
    box.setIconSize(QSize(16, 16));
    for (const Remote& remote : remotes)
        box.addItem(remoteImage(remote), remote.name());
}

QString remoteNameToSelect(const std::vector<Remote>& remotes, const QStringList& candidates) {
    // Candidates form the outer loop, so their order beats the remotes' order: candidates
    // "upstream", "origin" pick "upstream" even if "origin" is listed first.
    for (const QString& name : candidates) {
        for (const Remote& remote : remotes) {
            if (remote.name() == name)
                return name;
        }
    }
    return remotes.empty() ? QString() : remotes.front().name();
}

void endWithError(TarnSheetController& sheet, ResultError error) {
    sheet.result = TarnSheetResult::error(std::move(error));
    // The sheet may be deleted before the posted function runs; the QPointer is then null and
    // nothing is ended.
    QPointer<TarnSheetController> weak(&sheet);
    runOnMain([weak] {
        if (weak)
            weak->endSheet();
    });
}

SheetHost* hostOf(const TarnSheetController& sheet) {
    SheetParent* parent = sheet.sheetParent();
    return parent ? dynamic_cast<SheetHost*>(&parent->host()) : nullptr;
}

} // namespace RemoteSheetSupport
