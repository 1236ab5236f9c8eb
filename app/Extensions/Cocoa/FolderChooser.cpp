/*
 * Builds Qt's own file dialog in directory mode and opens its lists to multiple selection;
 * chooseFolders runs that dialog modally and frees it once the paths are read.
 */
#include "Extensions/Cocoa/FolderChooser.h"

#include <QAbstractItemView>

std::unique_ptr<QFileDialog> makeFolderChooser(QWidget* parent, const QString& title, const QString& start) {
    auto dialog = std::make_unique<QFileDialog>(parent, title, start);
    dialog->setFileMode(QFileDialog::Directory);
    // The desktop's own dialogs choose one folder only; read-only leaves out making new folders.
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    // No file mode takes several folders, so the dialog's inner views are looked up by object
    // name. This must follow DontUseNativeDialog above: a native dialog has no such child views.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        if (view->objectName() == QLatin1String("listView") ||
            view->objectName() == QLatin1String("treeView"))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    return dialog;
}

QStringList chooseFolders(QWidget* parent, const QString& title, const QString& start) {
    const std::unique_ptr<QFileDialog> dialog = makeFolderChooser(parent, title, start);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}
