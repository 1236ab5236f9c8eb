/*
 * Leads both kinds of patch to the same sheet. A file goes through showSheet, which remembers its
 * folder first, while pasted text goes straight to PatchCommands as UTF-8 bytes and changes no
 * setting. Without a file, execute only opens a dialog and returns; its fileSelected signal
 * continues with showSheet later.
 */
#include "Commands/ApplyPatch.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "Commands/PatchCommands.h"
#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Sheets/Patches/PatchSheets.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Services/PreferencesStore.h"

namespace {

// A patch file chosen or dropped: its folder is where the next file dialog starts.
std::shared_ptr<ApplyPatchController> showSheet(TabContext& controller, const QString& patchPath,
                                                UserDefaults& defaults) {
    // Stored before the sheet is tried, so the folder is remembered even when no sheet opens.
    setRecentPatchDirectory(QFileInfo(patchPath).absolutePath(), defaults);
    std::shared_ptr<ApplyPatchController> sheet =
        PatchCommands::showApplyPatchSheet(controller, controller.windowSheetHost(), patchPath, &defaults);
    if (!sheet)
        TARN_LOG_ERROR("Cannot apply patch '{}': the tab shows no repository", patchPath.toStdString());
    return sheet;
}

} // namespace

ApplyPatch& ApplyPatch::shared() {
    return sharedCommand<ApplyPatch>();
}

std::shared_ptr<ApplyPatchController>
ApplyPatch::execute(TabContext& controller, const std::optional<QUrl>& patchFile, UserDefaults& defaults) {
    if (patchFile)
        return showSheet(controller, patchFile->toLocalFile(), defaults);

    auto* panel = new QFileDialog(controller.dialogParent());
    // Nothing keeps the pointer after execute returns, so the dialog deletes itself on accept and
    // cancel alike.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Apply Patch"));
    const std::optional<QString> recent = defaults.value(Settings::recentPatchDirectory);
    panel->setDirectory(recent ? *recent : QDir::homePath());
    // The tab may close while the dialog is open, hence the weak handle. defaults is captured by
    // reference and must outlive the dialog.
    const std::weak_ptr<TabContext> weakController = controller.weakHandle();
    QObject::connect(panel, &QFileDialog::fileSelected, panel,
                     [weakController, &defaults](const QString& path) {
                         const auto controller = weakController.lock();
                         if (!controller || path.isEmpty())
                             return;
                         showSheet(*controller, path, defaults);
                     });
    // Unlike exec, open returns at once.
    panel->open();
    return nullptr;
}

std::shared_ptr<ApplyPatchController> ApplyPatch::execute(TabContext& controller, const QString& patchText) {
    return PatchCommands::showApplyPatchSheet(controller, controller.windowSheetHost(), patchText.toUtf8());
}
