// The file tree of a commit: its levels against git's tree listing, the submodule's commit, the selection
// across commits, copying paths, opening the commit's version, and dragging a file out.

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionFileTreeModel.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controls/FileListView/PromisedFilesMimeData.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "LoadedRepositorySupport.h"
#include "RevisionDetailsFixture.h"
#include "UI/Diff/FileContentView.h"

namespace {

using Entry = std::tuple<QString, FileTreeItemType, QString>;

// Builds a small repository with git, shows its commits in a file tree tab, and compares what the
// tab lists, selects, copies, opens and drags with what git holds. SetUp leaves three commits: the
// full tree, a change to src/deep/x.c, and the removal of src/deep. A test calls showCommit first,
// because the helpers below read the model and the outline that it fills. indexOf turns a path
// into a model index, and shownLevel and rowOf build on it. gitLevel gives the same kind of
// entries straight from git, so the two lists can be compared directly.
class RevisionFileTreeTabControllerTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        tarn::test::LoadedRepositoryTest::SetUp();
        repository_ = init_repository();
        write_file(repository_ + "/src/deep/x.c", "int x;\n");
        write_file(repository_ + "/src/B.txt", "bee\n");
        write_file(repository_ + "/src/a.txt", "a\n");
        write_file(repository_ + "/Zed.md", "zed\n");
        write_file(repository_ + "/apple.txt", "apple\n");
        std::filesystem::create_directories(repository_ + "/Docs");
        write_file(repository_ + "/Docs/guide.md", "guide\n");
        // The target is relative to the link itself, and git stores the link as an entry of its
        // own with mode 120000.
        std::filesystem::create_symlink("apple.txt", repository_ + "/link");
        git(repository_, {"add", "-A"});
        // Mode 160000 marks a submodule. --cacheinfo writes the entry straight into the index, so
        // neither a lib folder nor the commit it names has to exist. It comes after add -A, which
        // would stage its removal because the work tree has no lib.
        git(repository_,
            {"update-index", "--add", "--cacheinfo", "160000,1111111111111111111111111111111111111111,lib"});
        git(repository_, {"commit", "-q", "-m", "Tree"});
        first_ = head();
        write_file(repository_ + "/src/deep/x.c", "int x = 1;\n");
        git(repository_, {"commit", "-qam", "Change x"});
        second_ = head();
        // src keeps a.txt and B.txt, so the folder itself survives into the third commit. The test
        // of the selection across commits relies on that.
        git(repository_, {"rm", "-rq", "src/deep"});
        git(repository_, {"commit", "-qm", "No deep"});
        third_ = head();
        open(repository_);
        // Both functions look the controller up when they are called, and they are set before the
        // tab is constructed with the host.
        host_.repositoryData = [this] { return controller_->repositoryData(); };
        host_.commitStore = [this] { return controller_->commitStore(); };
        tab_ = std::make_unique<RevisionFileTreeTabController>(host_);
        tab_->view()->resize(900, 500);
    }

    // rev-parse ends its output with a newline, which has to go before the id is parsed as hex or
    // joined into an argument such as id:path.
    std::string head() { return tarn::test::trimmedLine(git(repository_, {"rev-parse", "HEAD"})); }

    // Without select the tab decides what stays selected; with it, that path is asked for. The
    // commit must be a full hex id, as the parsed result is dereferenced unchecked. Pending events
    // run before returning, so that a test can look at the tab at once.
    void showCommit(const std::string& commit, std::optional<QString> select = std::nullopt) {
        tab_->show(controller_->gitModule(), nullptr,
                   std::make_shared<const RevisionDiffTarget::Revision>(
                       *Sha::fromHexString(QString::fromStdString(commit))),
                   std::move(select));
        QCoreApplication::processEvents();
    }

    // git's listing of a folder, in the order the tree shows: folders, files, submodules, by name without
    // regard to case.
    std::vector<Entry> gitLevel(const std::string& commit, const std::string& folder) {
        std::vector<std::string> arguments{"ls-tree", commit};
        // The slash makes ls-tree list what is inside the folder; plain "src" would give the
        // single entry of src itself. The top level takes no path at all.
        if (!folder.empty())
            arguments.push_back(folder + "/");
        std::vector<Entry> entries;
        for (const QString& line :
             QString::fromStdString(git(repository_, arguments)).split('\n', Qt::SkipEmptyParts)) {
            // A line reads "100644 blob <id>", a tab, then "src/B.txt": fields[0] is the mode and
            // fields[2] the id.
            const QStringList fields = line.section('\t', 0, 0).split(' ');
            // ls-tree prints paths from the root even for a folder's listing, so the last part is
            // the name: src/B.txt gives B.txt.
            const QString name = line.section('\t', 1).section('/', -1);
            // Modes other than a folder's and a submodule's count as files, among them the link's
            // 120000.
            const FileTreeItemType type = fields[0] == "040000"   ? FileTreeItemType::directory
                                          : fields[0] == "160000" ? FileTreeItemType::submodule
                                                                  : FileTreeItemType::file;
            entries.emplace_back(name, type, fields[2]);
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& left, const Entry& right) {
            // This compares enumerator values, so the order described above holds only while
            // directory, file and submodule are declared in that order.
            if (std::get<1>(left) != std::get<1>(right))
                return std::get<1>(left) < std::get<1>(right);
            // git sorts by bytes and puts B.txt before a.txt; in lower case a.txt comes first. The
            // top level becomes Docs, src, apple.txt, link, Zed.md, lib.
            return std::get<0>(left).toLower() < std::get<0>(right).toLower();
        });
        return entries;
    }

    // Starts at the invalid index, which is the root in a Qt model, and goes down one name at a
    // time. An empty path therefore gives the root, which is how shownLevel("") lists the top
    // level.
    QModelIndex indexOf(const QString& path) {
        QModelIndex index;
        for (const QString& name : path.split('/', Qt::SkipEmptyParts))
            index = tab_->model()->child(index, name);
        return index;
    }

    std::vector<Entry> shownLevel(const QString& folder) {
        std::vector<Entry> entries;
        for (const auto& node : tab_->model()->children(indexOf(folder)))
            entries.emplace_back(node->item.fileName, node->item.itemType, node->item.treeSha.hexString());
        return entries;
    }

    // Expands the folders above the path first, since an item inside a closed folder has no row in
    // the outline. Expanding shifts the rows below, so a row number holds only until another
    // folder is opened or closed. Gives -1 when the item has no row.
    int rowOf(const QString& path) {
        const QModelIndex index = indexOf(path);
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tab_->outlineView()->expand(parent);
        return rowForItemIfPresent(*tab_->outlineView(), index).value_or(-1);
    }

    // Empty when nothing is selected, so a test can compare with QString() instead of handling a
    // null item.
    QString selectedPath() {
        const FileTreeItem* item = tab_->selectedItem();
        return item ? item->filePath : QString();
    }

    std::string repository_, first_, second_, third_;
    RevisionDetailsHost host_;
    // Declared after host_, so it is destroyed first.
    std::unique_ptr<RevisionFileTreeTabController> tab_;
};

TEST_F(RevisionFileTreeTabControllerTest, EveryLevelIsGitsTreeListingInTheTreesOrder) {
    showCommit(first_);
    // The top level is not counted: the loop below visits four levels, yet the count ends at 3.
    EXPECT_EQ(tab_->model()->readCount(), 0);
    for (const std::string folder : {"", "src", "src/deep", "Docs"}) {
        SCOPED_TRACE(folder);
        const auto expected = gitLevel(first_, folder);
        // Two empty lists would compare equal, so the expected one must hold something.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(shownLevel(QString::fromStdString(folder)), expected);
    }
    // Three folders were read, each once.
    shownLevel(QStringLiteral("src"));
    EXPECT_EQ(tab_->model()->readCount(), 3);
    // The link is a file; the submodule cannot be opened.
    EXPECT_EQ(tab_->model()->node(indexOf("link"))->item.itemType, FileTreeItemType::file);
    EXPECT_FALSE(tab_->model()->hasChildren(indexOf("lib")));
    EXPECT_TRUE(tab_->model()->hasChildren(indexOf("src")));
}

TEST_F(RevisionFileTreeTabControllerTest, ASelectedSubmoduleShowsItsCommitAndAFileItsContent) {
    showCommit(first_);
    tab_->selectPath(QStringLiteral("lib"));
    auto* text = dynamic_cast<TextContentView*>(tab_->fileContentView()->subView());
    ASSERT_TRUE(text);
    // The text is the id written into the index in SetUp; no repository stands behind it.
    EXPECT_EQ(text->codeTextView->toPlainText(), QStringLiteral("1111111111111111111111111111111111111111"));
    // Under a submodule's header, without the menu of a file.
    FileViewHeaderController& header = tab_->fileContentView()->header();
    EXPECT_TRUE(header.isSubmodule);
    EXPECT_EQ(header.filepath, QStringLiteral("lib"));
    EXPECT_FALSE(text->contextMenu);
    tab_->selectPath(QStringLiteral("src/B.txt"));
    // Looked up again because a new selection may bring another sub view.
    text = dynamic_cast<TextContentView*>(tab_->fileContentView()->subView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->codeTextView->toPlainText().trimmed(), QStringLiteral("bee"));
    // header is a reference taken while the submodule was shown, so this also checks that the same
    // header object was updated.
    EXPECT_FALSE(header.isSubmodule);
    EXPECT_TRUE(text->contextMenu);
    // The same text view shows the submodule again, and drops the file's menu.
    tab_->selectPath(QStringLiteral("lib"));
    EXPECT_EQ(tab_->fileContentView()->subView(), text);
    EXPECT_TRUE(header.isSubmodule);
    EXPECT_FALSE(text->contextMenu);
}

TEST_F(RevisionFileTreeTabControllerTest, TheSelectionStaysOnThePathAcrossCommits) {
    showCommit(first_, QStringLiteral("src/deep/x.c"));
    EXPECT_EQ(selectedPath(), QStringLiteral("src/deep/x.c"));
    // No path is passed, so the selection has to be carried over from the commit shown before.
    showCommit(second_);
    EXPECT_EQ(selectedPath(), QStringLiteral("src/deep/x.c"));
    auto* text = dynamic_cast<TextContentView*>(tab_->fileContentView()->subView());
    ASSERT_TRUE(text);
    // The first commit holds "int x;" here, so this text shows that the content was read again and
    // not just the path kept.
    EXPECT_EQ(text->codeTextView->toPlainText().trimmed(), QStringLiteral("int x = 1;"));
    // A selected folder comes back selected and open.
    showCommit(first_, QStringLiteral("src/deep"));
    showCommit(second_);
    EXPECT_EQ(selectedPath(), QStringLiteral("src/deep"));
    EXPECT_TRUE(tab_->outlineView()->isExpanded(indexOf(QStringLiteral("src/deep"))));
    // The deepest folder on the path that still exists.
    showCommit(third_);
    // src/deep was selected and is gone from this commit, so the selection moves up to its parent.
    EXPECT_EQ(selectedPath(), QStringLiteral("src"));
    // A path that does not exist selects nothing.
    showCommit(third_, QStringLiteral("src/nothing.txt"));
    // A path asked for explicitly does not fall back to src, unlike the carried selection above.
    EXPECT_EQ(selectedPath(), QString());
}

TEST_F(RevisionFileTreeTabControllerTest, PathsAreCopiedAndTheCommitsVersionIsOpened) {
    QStringList opened;
    // Stands in for the desktop's lookup, so the result does not depend on the machine: .txt files
    // have an application, Zed.md has none.
    tab_->desktop.defaultApplication = [](const QString& path) -> std::optional<QString> {
        return path.endsWith(".txt") ? std::optional<QString>(QStringLiteral("Editor")) : std::nullopt;
    };
    // Records the path, so that no application is started.
    tab_->desktop.openWithDefaultApplication = [&](const QString& path) { opened.push_back(path); };
    showCommit(first_);
    EXPECT_TRUE(tab_->contextMenuItems(-1).empty());
    const int row = rowOf(QStringLiteral("src/B.txt"));
    ASSERT_GE(row, 0);
    const auto items = tab_->contextMenuItems(row);
    const auto* open = RevisionChangesMenuModel::find(items, {QStringLiteral("Open")});
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->enabled);
    // The item is still in the menu here, but disabled; for the submodule below it is missing
    // altogether.
    EXPECT_FALSE(RevisionChangesMenuModel::find(tab_->contextMenuItems(rowOf(QStringLiteral("Zed.md"))),
                                                {QStringLiteral("Open")})
                     ->enabled);
    // The submodule offers neither Open nor Blame.
    EXPECT_FALSE(RevisionChangesMenuModel::find(tab_->contextMenuItems(rowOf(QStringLiteral("lib"))),
                                                {QStringLiteral("Open")}));

    tab_->runMenuAction(RevisionChangesMenuItem::of(RevisionChangesMenuItem::Action::open), row);
    ASSERT_EQ(opened.size(), 1);
    QFile saved(opened.front());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // What was opened is a file on disk, compared byte for byte with the blob git holds at that
    // commit and path.
    EXPECT_EQ(saved.readAll().toStdString(), git(repository_, {"cat-file", "blob", first_ + ":src/B.txt"}));

    // The key handler copies the path of the selection, so the file must be selected first.
    tab_->selectPath(QStringLiteral("src/B.txt"));
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    EXPECT_TRUE(tab_->keyDown(copy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("src/B.txt"));
    // With Alt added the path is copied in full, starting with the repository's own path.
    QKeyEvent full(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("c"));
    EXPECT_TRUE(tab_->keyDown(full));
    EXPECT_EQ(QApplication::clipboard()->text(),
              controller_->gitModule()->path() + QStringLiteral("/src/B.txt"));
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    // False means the key was not handled, so a plain letter is left to others.
    EXPECT_FALSE(tab_->keyDown(plain));
}

TEST_F(RevisionFileTreeTabControllerTest, ADraggedFileIsTheCommitsVersionAndAFailedDragIsReported) {
    showCommit(first_);
    // A folder gives no drag data at all, unlike a file that cannot be written, which gives data
    // without URLs.
    EXPECT_EQ(tab_->dragData(rowOf(QStringLiteral("src"))), nullptr);
    std::unique_ptr<QMimeData> data(tab_->dragData(rowOf(QStringLiteral("src/B.txt"))));
    ASSERT_TRUE(data);
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_TRUE(urls.front().toLocalFile().endsWith(QStringLiteral("/B.txt")));
    QFile written(urls.front().toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("bee\n"));

    QTemporaryDir folder;
    FileTreeItem item{QStringLiteral("B.txt"), QStringLiteral("src/B.txt"), Sha(), FileTreeItemType::file};
    // Without a repository there is nothing to read from, and the result is an error, not a crash.
    // The message names the path in the commit and the target file before the cause.
    const auto gone = RevisionFileTreeTabController::writeFileVersion(nullptr, Sha(), item, folder.path());
    ASSERT_FALSE(gone.has_value());
    EXPECT_TRUE(gone.error().description().contains(QStringLiteral("Cannot copy src/B.txt to ") +
                                                    folder.path() + QStringLiteral("/B.txt. Error: '")));
    const auto missing = RevisionFileTreeTabController::writeFileVersion(
        controller_->gitModule().get(), *Sha::fromHexString(QString::fromStdString(third_)),
        FileTreeItem{QStringLiteral("x.c"), QStringLiteral("src/deep/x.c"), Sha(), FileTreeItemType::file},
        folder.path());
    EXPECT_FALSE(missing.has_value());
    // A failed copy must not leave an empty or partial file at the target.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.c"))));

    // The drag of a file the commit does not hold offers nothing and says so.
    QStringList failures;
    tab_->onDragFailure = [&](const QString& message) { failures.push_back(message); };
    showCommit(third_);
    // Puts a file of the earlier commits into the tree while the third commit is shown, so that
    // row 0 is an item whose content cannot be found.
    tab_->model()->reset(
        {FileTreeItem{QStringLiteral("x.c"), QStringLiteral("src/deep/x.c"), Sha(), FileTreeItemType::file}});
    std::unique_ptr<QMimeData> failing(tab_->dragData(0));
    ASSERT_TRUE(failing);
    EXPECT_TRUE(failing->urls().isEmpty());
    EXPECT_EQ(failures.size(), 1);
}

} // namespace
