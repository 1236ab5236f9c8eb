/*
 * Drives a FileListView through reloads, selection calls, key presses and mouse clicks, and checks
 * what it selects, what text its rows show and what it reports to its delegate. The fixture gives
 * each test a fresh list over its own defaults file in a temporary folder, with a recording
 * delegate attached. A test usually sets a layout mode and loads paths through show(), finds rows
 * by their visible title, acts on the list, then reads back the selected titles or the recorded
 * reports. Initial loads pass false, false to reloadItems, while the tests about carrying a
 * selection over pass true, true.
 */
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Controls/FileListView/FileListView.h"
#include "FileListTestSupport.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Theme.h"
#include "WidgetEvents.h"

namespace {

using namespace tarn::test;
using Mode = ChangedFileOutlineView::LayoutMode;

// Writes down every report as a line.
class RecordingDelegate : public FileListViewDelegate {
public:
    // Kept in order of arrival and never cleared by the delegate itself, so a test that reads it
    // clears it just before the step it checks.
    std::vector<std::string> reports;

    // The flag is kept apart in the text, so a plain copy and a copy with the option set cannot be
    // mistaken for each other.
    void fileListViewCopy(FileListView*, bool option) override {
        reports.push_back(option ? "copy full" : "copy");
    }
    void fileListViewSelectionDidChange(FileListView*) override { reports.push_back("selection"); }
    void fileListViewColumnDidResize(FileListView*) override { reports.push_back("resize"); }
    // The row number is part of the report: a double click on the second row gives "double 1".
    void fileListViewDidDoubleClickRow(FileListView*, int row) override {
        reports.push_back("double " + std::to_string(row));
    }
    void fileListViewOpenExternalDiff(FileListView*) override { reports.push_back("diff"); }
    void fileListViewOpenFile(FileListView*) override { reports.push_back("open"); }
    void fileListViewCommandUpArrow(FileListView*) override { reports.push_back("up"); }
    void fileListViewCommandDownArrow(FileListView*) override { reports.push_back("down"); }
    // The drag and drop calls from here on refuse or return nothing and leave no report, so they
    // cannot disturb the tests that compare the whole list of reports.
    bool fileListViewWriteRows(FileListView*, const QList<int>&, PromisedFilesMimeData&) override {
        return false;
    }
    QStringList
    fileListViewNamesOfPromisedFilesDroppedAt(FileListView*, const QString&,
                                              const std::vector<const FileListViewItem*>&) override {
        return {};
    }
    Qt::DropAction fileListViewValidateDrop(FileListView*, const QMimeData&, const FileListViewItem*,
                                            int) override {
        return Qt::IgnoreAction;
    }
    bool fileListViewAcceptDrop(FileListView*, const QMimeData&, const FileListViewItem*, int) override {
        return false;
    }
};

// Members are destroyed in reverse order of declaration. The list holds a plain pointer to the
// defaults, so defaults_ has to stay declared before list_, and the folder with the file before
// both.
class FileListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the set-up at once if there is no temporary folder, as the defaults file is to
        // live in it.
        ASSERT_TRUE(folder_.isValid());
        defaults_ = std::make_unique<UserDefaults>(folder_.filePath(QStringLiteral("defaults.json")));
        list_ = std::make_unique<FileListView>(nullptr, defaults_.get());
        // A fixed size gives the rows a real geometry, which pointOfRow() depends on for its
        // clicks.
        list_->resize(400, 600);
        list_->setDelegate(&delegate_);
    }

    // Sets the mode first and loads the files after it, so the rows are built in the layout under
    // test. All files are unstaged, and the reload does not ask for the old selection to be
    // carried over.
    void show(Mode mode, const std::vector<QString>& paths) {
        list_->outlineView()->setLayoutMode(mode);
        list_->reloadItems(unstagedFiles(paths), false, false);
    }
    // Finds a row by the text of its first column: the leading indentation is dropped, then
    // everything from " | " on. Both "  in.txt" in a tree and "in.txt | d" in the combined list
    // are found as "in.txt". The first match wins, so titles should be unique in a test, and an
    // unknown title gives -1.
    int rowOf(const std::string& title) {
        const auto rows = visibleRows(*list_->outlineView());
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string name = rows[i].substr(rows[i].find_first_not_of(' '));
            if (name.substr(0, name.find(" | ")) == title)
                return static_cast<int>(i);
        }
        return -1;
    }
    std::vector<std::string> selected() { return selectedTitles(*list_->outlineView()); }
    // The point is in viewport coordinates, as visualRect() returns them, so clicks at it must be
    // sent to the viewport and not to the outline view.
    QPoint pointOfRow(int row) {
        return list_->outlineView()->visualRect(itemAtRow(*list_->outlineView(), row)).center();
    }

    QTemporaryDir folder_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<FileListView> list_;
    RecordingDelegate delegate_;
};

TEST_F(FileListViewTest, AVanishedSelectionMovesToTheFileThatNowStandsInItsPlace) {
    // One reload that takes the selected file away. The title is what the row shows and is used to
    // find it, while the path tells which file that must be; the two differ as soon as a folder is
    // shown elsewhere, such as "b.txt" for d/b.txt.
    struct Case {
        const char* name;
        Mode mode;
        std::vector<QString> before;
        QString selectedPath;
        std::string selectedTitle;
        std::vector<QString> after;
        std::string expected;
    };
    // The selection goes to the file that followed the lost one in row order, even across folders:
    // with a/b/x.txt gone along with its folder, a/c/z.txt is next. When the lost file was the
    // last, there is no next one and the selection steps back, as from c.txt to b.txt in {a, b,
    // c}.
    const Case cases[] = {
        {"tree, sibling",
         Mode::tree,
         {"a/b/x.txt", "a/b/y.txt", "a/c/z.txt"},
         "a/b/x.txt",
         "x.txt",
         {"a/b/y.txt", "a/c/z.txt"},
         "y.txt"},
        {"tree, folder gone",
         Mode::tree,
         {"a/b/x.txt", "a/c/z.txt"},
         "a/b/x.txt",
         "x.txt",
         {"a/c/z.txt"},
         "z.txt"},
        {"tree, last goes", Mode::tree, {"a/x.txt", "b/y.txt"}, "b/y.txt", "y.txt", {"a/x.txt"}, "x.txt"},
        {"list, next path",
         Mode::list,
         {"a.txt", "b.txt", "c.txt"},
         "b.txt",
         "b.txt",
         {"a.txt", "c.txt"},
         "c.txt"},
        {"list, last goes",
         Mode::list,
         {"a.txt", "b.txt", "c.txt"},
         "c.txt",
         "c.txt",
         {"a.txt", "b.txt"},
         "b.txt"},
        {"combined, next path",
         Mode::combinedList,
         {"d/a.txt", "d/b.txt", "e/c.txt"},
         "d/b.txt",
         "b.txt",
         {"d/a.txt", "e/c.txt"},
         "c.txt"},
    };
    for (const Case& c : cases) {
        show(c.mode, c.before);
        list_->selectRows({rowOf(c.selectedTitle)});
        // Checks the starting point before the reload. Without it a wrong row picked here would
        // look like a fault in how the selection moves, and front() below needs one element.
        ASSERT_EQ(list_->selectedFiles().size(), 1u) << c.name;
        EXPECT_EQ(list_->selectedFiles().front()->path(), c.selectedPath) << c.name;
        // The result must be exactly one title, so a reload that kept nothing, or selected a
        // neighbour on both sides, fails as well.
        list_->reloadItems(unstagedFiles(c.after), true, true);
        EXPECT_EQ(selected(), std::vector<std::string>{c.expected}) << c.name;
    }
}

TEST_F(FileListViewTest, AKeptPathKeepsItsSelectionWhateverItsStatus) {
    show(Mode::list, {"a.txt", "b.txt"});
    list_->selectRows({rowOf("b.txt")});
    // The path b.txt comes back as two entries, one unstaged and deleted, one staged and added.
    // The selection is matched by path and not by status, so the single selected row turns into
    // two.
    list_->reloadItems(sorted({unstaged("a.txt"), unstaged("b.txt", ChangedFile::Status::deleted),
                               staged("b.txt", ChangedFile::Status::added)}),
                       true, true);
    EXPECT_EQ(selected(), (std::vector<std::string>{"b.txt", "b.txt"}));
    // Nothing selected stays nothing; an empty list selects nothing.
    list_->selectRows({});
    // Here b.txt vanishes too, but it was not selected, so no replacement may be chosen for it.
    list_->reloadItems(unstagedFiles({"a.txt", "c.txt"}), true, true);
    EXPECT_TRUE(selected().empty());
    list_->reloadItems({}, true, true);
    EXPECT_TRUE(list_->selectedFiles().empty());
}

TEST_F(FileListViewTest, AFolderRowStandsForEveryFileBelowIt) {
    show(Mode::tree, {"a/b/x.txt", "a/y.txt", "z.txt"});
    // The row "a" covers a/y.txt directly and a/b/x.txt through the nested folder, while z.txt at
    // the top stays out.
    list_->selectRows({rowOf("a")});
    std::vector<std::string> paths;
    for (const auto& file : list_->selectedFiles())
        paths.push_back(file->path().toStdString());
    // Sorting keeps the check free of the order in which selectedFiles() returns the files.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"a/b/x.txt", "a/y.txt"}));
    // The row shows only "b", yet its component carries the whole path "a/b", so folders of the
    // same name in different places stay distinct.
    const auto components = list_->components({rowOf("b")});
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components.front(), FileListView::Component::folder(QStringLiteral("a/b")));
}

TEST_F(FileListViewTest, ARightClickOutsideTheSelectionActsOnThatRowAlone) {
    show(Mode::list, {"a.txt", "b.txt", "c.txt"});
    list_->show();
    std::vector<QList<int>> menus;
    // Asks for the affected rows while the menu callback runs, with the row that was clicked, and
    // ignores the rows passed in.
    list_->outlineView()->onContextMenu = [&](const QList<int>&, const QPoint&) {
        menus.push_back(list_->selectedItemIndexes(list_->outlineView()->clickedRow()));
    };
    list_->selectRows({0, 1});
    WidgetEvents events;
    QWidget* viewport = list_->outlineView()->viewport();
    // Row 2 lies outside the selected rows 0 and 1, so the menu acts on row 2 alone. The second
    // click, on row 1, hits the selection and gets both rows.
    events.rightClick(viewport, pointOfRow(2));
    events.pause();
    events.rightClick(viewport, pointOfRow(1));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], QList<int>{2});
    EXPECT_EQ(menus[1], (QList<int>{0, 1}));
    // A clicked row that does not exist, -1 or 7 in a list of three, falls back to the selection.
    EXPECT_EQ(list_->selectedItemIndexes(-1), (QList<int>{0, 1}));
    EXPECT_EQ(list_->selectedItemIndexes(7), (QList<int>{0, 1}));
    // The right click left the selection alone.
    EXPECT_EQ(list_->selectedRows(), (QList<int>{0, 1}));
}

TEST_F(FileListViewTest, KeysAndDoubleClicksAreReported) {
    show(Mode::list, {"a.txt", "b.txt"});
    list_->show();
    // A key with its modifiers and the one report it must cause.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* report; // empty: not handled by the list
    };
    // The last case presses C without Control: it must leave no report, which shows that the
    // modifier matters and not just the key.
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier, "copy"},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, "copy full"},
        {Qt::Key_Up, Qt::ControlModifier, "up"},
        {Qt::Key_Down, Qt::ControlModifier, "down"},
        {Qt::Key_D, Qt::ControlModifier, "diff"},
        {Qt::Key_O, Qt::ControlModifier, "open"},
        {Qt::Key_C, Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        delegate_.reports.clear();
        WidgetEvents::key(list_->outlineView(), c.key, c.modifiers);
        // An empty report text stands for an empty list of reports, not for a list with one empty
        // string. Comparing whole lists also catches a key that reports twice.
        const std::vector<std::string> expected =
            *c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{};
        EXPECT_EQ(delegate_.reports, expected) << c.key;
    }
    delegate_.reports.clear();
    WidgetEvents events;
    events.doubleClick(list_->outlineView()->viewport(), pointOfRow(1));
    // Searches for the report instead of comparing the whole list, since the clicks may also bring
    // others, such as a change of selection.
    EXPECT_NE(std::find(delegate_.reports.begin(), delegate_.reports.end(), "double 1"),
              delegate_.reports.end());
}

TEST_F(FileListViewTest, FirstAndNextFileSkipFolders) {
    show(Mode::tree, {});
    delegate_.reports.clear();
    // With no rows there is nothing to select, but the delegate must still hear exactly one
    // selection report.
    list_->selectFirstFile();
    EXPECT_EQ(delegate_.reports, std::vector<std::string>{"selection"});

    // The rows are a, x.txt, b, c, y.txt, z.txt. The first file is therefore row 1, and the step
    // from x.txt to y.txt passes the two folder rows b and c.
    show(Mode::tree, {"a/x.txt", "b/c/y.txt", "z.txt"});
    list_->selectFirstFile();
    EXPECT_EQ(selected(), std::vector<std::string>{"x.txt"});
    list_->selectNextFile();
    EXPECT_EQ(selected(), std::vector<std::string>{"y.txt"});
    // The first call reaches z.txt, the last file; the second has nowhere to go and must leave the
    // selection there instead of wrapping round or clearing it.
    list_->selectNextFile();
    list_->selectNextFile();
    EXPECT_EQ(selected(), std::vector<std::string>{"z.txt"});
    list_->selectFile(QStringLiteral("b/c/y.txt"));
    EXPECT_EQ(selected(), std::vector<std::string>{"y.txt"});
}

TEST_F(FileListViewTest, LayoutModesReshapeTheTree) {
    ChangedFileOutlineView& view = *list_->outlineView();
    show(Mode::tree, {"top.txt", "d/in.txt"});
    EXPECT_EQ(view.indentation(), ChangedFileOutlineView::kIndentation);
    EXPECT_TRUE(view.isHeaderHidden());
    // Entering the same mode twice must change nothing more: a second pass that added the folder
    // column again would break the count of two below.
    for (int twice = 0; twice < 2; ++twice)
        show(Mode::combinedList, {"top.txt", "d/in.txt"});
    EXPECT_EQ(view.indentation(), 0);
    EXPECT_FALSE(view.isHeaderHidden());
    EXPECT_EQ(view.header()->height(), 20);
    EXPECT_EQ(view.header()->count(), 2);
    EXPECT_EQ(view.autosaveName(), QStringLiteral("FileListOutlineView_CombinedMode"));
    // The folder moves to a second column, which is empty for a file at the top. Rows follow the
    // full path, so d/in.txt comes before top.txt.
    EXPECT_EQ(visibleRows(view), (std::vector<std::string>{"in.txt | d", "top.txt | "}));
    // Going back to the plain list must undo what the combined mode set up: the extra column, the
    // visible header and the saving of column widths.
    show(Mode::list, {"top.txt", "d/in.txt"});
    EXPECT_EQ(view.indentation(), 0);
    EXPECT_TRUE(view.isHeaderHidden());
    EXPECT_EQ(view.header()->count(), 1);
    EXPECT_FALSE(view.autosaveTableColumns());

    struct Stored {
        QVariant value;
        Mode mode;
    };
    // Only an exact match of the stored name counts, upper and lower case included; a missing or
    // unknown value gives the tree. The two bad names come after "combinedList", so a value left
    // over from an earlier step would show.
    const Stored stored[] = {{QVariant(), Mode::tree},
                             {QStringLiteral("list"), Mode::list},
                             {QStringLiteral("combinedList"), Mode::combinedList},
                             {QStringLiteral("CombinedList"), Mode::tree},
                             {QStringLiteral("combined"), Mode::tree}};
    for (const Stored& s : stored) {
        byKey(*defaults_).set(Settings::fileListLayout.key, s.value);
        EXPECT_EQ(ChangedFileOutlineView::storedLayoutMode(*defaults_), s.mode)
            << s.value.toString().toStdString();
    }
}

// A renamed or copied file's row says where it came from, in each layout: by its old name when it stayed in
// its folder and the row shows a name, else by its old path. Other rows, and a rename without an old path,
// show their name alone.
TEST_F(FileListViewTest, ARenamedFilesRowNamesWhereItCameFrom) {
    using Status = ChangedFile::Status;
    // Builds a file with an optional old path, so that a rename without one can be made as well.
    const auto file = [](std::optional<QString> old, const QString& path, Status status) {
        return std::make_shared<const ChangedFile>(std::move(old), path, status, Status::none, false);
    };
    const FileVector files =
        sorted({file("long.txt", "story.txt", Status::renamed), file("d/a.txt", "d/b.txt", Status::copied),
                file("docs/guide.txt", "notes/guide.txt", Status::renamed),
                file(std::nullopt, "lost.txt", Status::renamed),
                file(std::nullopt, "d/plain.txt", Status::modified)});
    struct Case {
        Mode mode;
        std::vector<std::string> rows;
    };
    // d/a.txt to d/b.txt stays in its folder, so rows that show names say "a.txt", while the plain
    // list shows paths and says "d/a.txt". guide.txt changes folder and keeps its name, so only
    // the old path tells anything. The order follows the new paths: docs/guide.txt stands under
    // notes, after lost.txt in the flat layouts.
    const Case cases[] = {
        {Mode::tree,
         {"d", "  a.txt\u2192b.txt", "  plain.txt", "notes", "  docs/guide.txt\u2192guide.txt", "lost.txt",
          "long.txt\u2192story.txt"}},
        {Mode::list,
         {"d/a.txt\u2192d/b.txt", "d/plain.txt", "lost.txt", "docs/guide.txt\u2192notes/guide.txt",
          "long.txt\u2192story.txt"}},
        {Mode::combinedList,
         {"a.txt\u2192b.txt | d", "plain.txt | d", "lost.txt | ", "docs/guide.txt\u2192guide.txt | notes",
          "long.txt\u2192story.txt | "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ChangedFileOutlineView::rawValue(c.mode).toStdString());
        list_->outlineView()->setLayoutMode(c.mode);
        list_->reloadItems(files, false, false);
        EXPECT_EQ(visibleRows(*list_->outlineView()), c.rows);
    }
}

TEST_F(FileListViewTest, WithoutADelegateDragsDoNotStartAndDropsAreNotTaken) {
    show(Mode::list, {"a.txt"});
    list_->setDelegate(nullptr);
    ChangedFilesDataSource& source = *list_->dataSource();
    const QModelIndex row = itemAtRow(*list_->outlineView(), 0);
    // Qt starts no drag when the model returns no mime data.
    EXPECT_EQ(source.mimeData({row}), nullptr);
    QMimeData data;
    data.setData(QStringLiteral("x"), "0");
    // Row -1 with an invalid parent is a drop on the view itself and not between rows. Without a
    // delegate the hovering drag is still accepted, but the drop that follows is refused.
    EXPECT_TRUE(source.canDropMimeData(&data, Qt::MoveAction, -1, 0, QModelIndex()));
    EXPECT_FALSE(source.dropMimeData(&data, Qt::MoveAction, -1, 0, QModelIndex()));
    // Keys the list knows are still taken.
    EXPECT_TRUE(WidgetEvents::key(list_->outlineView(), Qt::Key_C, Qt::ControlModifier));
}

TEST(TableHeaderViewTest, TheBottomLineIsGreyInTheDarkAndTheSeparatorColourInTheLight) {
    EXPECT_EQ(TableHeaderView::bottomLineColor(true), QColor(66, 66, 66));
    EXPECT_EQ(TableHeaderView::bottomLineColor(false), Theme::shared().separatorColor.light());
}

// The delegate is attached to the first list only, so the resize reports counted here cannot come
// from the other one.
TEST_F(FileListViewTest, CombinedColumnWidthsAreSharedThroughTheDefaults) {
    FileListView other(nullptr, defaults_.get());
    other.resize(400, 300);
    for (FileListView* list : {list_.get(), &other}) {
        list->outlineView()->setLayoutMode(Mode::combinedList);
        list->reloadItems(unstagedFiles({"d/a.txt"}), false, false);
        list->show();
    }
    // Lets events left from showing and laying out both lists run before the reports are cleared;
    // a late one would otherwise spoil the counts.
    QCoreApplication::processEvents();
    delegate_.reports.clear();
    list_->outlineView()->header()->resizeSection(0, 123);
    // The new width does not reach an open list by itself. The other list takes it over from the
    // shared defaults only when updateColumnAutosave() is called.
    EXPECT_NE(other.outlineView()->header()->sectionSize(0), 123);
    other.updateColumnAutosave();
    EXPECT_EQ(other.outlineView()->header()->sectionSize(0), 123);
    // The report comes from the event loop, after the resize.
    EXPECT_EQ(std::count(delegate_.reports.begin(), delegate_.reports.end(), "resize"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(std::count(delegate_.reports.begin(), delegate_.reports.end(), "resize"), 1);
}

} // namespace
