// The folder chooser on real folders: it lists folders only, takes several at once and makes none.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Cocoa/FolderChooser.h"

namespace {

TEST(FolderChooserTest, SeveralFoldersAreChosenAndNoFileIsListed) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkdir("one") && dir.mkdir("two"));
    QFile file(dir.filePath("file.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const auto dialog = makeFolderChooser(nullptr, "Add Repository", root.path());
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
    dialog->show();
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(root.path());
    // The two folders and not the file.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return model->rowCount(folder) == 2; }));

    // Chosen as a click and a Ctrl-click on the rows choose them.
    list->selectionModel()->select(model->index(dir.filePath("one")),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(model->index(dir.filePath("two")),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    QStringList chosen = dialog->selectedFiles();
    chosen.sort();
    EXPECT_EQ(chosen, QStringList({dir.filePath("one"), dir.filePath("two")}));
}

} // namespace
