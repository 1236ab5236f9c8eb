/*
 * Feeds file lists to the data source of a real list view and checks what a reload leaves behind
 * and how it got there: the visible rows, and the row signals sent on the way. A small animated
 * reload moves from the old rows to the new ones by single inserts and removals, a large one by a
 * reset. Meanwhile a model tester watches the model; its complaints pass through a message handler
 * into the fixture and fail the test in TearDown().
 */
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Controls/FileListView/FileListView.h"
#include "Controls/FileListView/FileStatusIconService.h"
#include "FileListTestSupport.h"
#include "Platform/NamedImage.h"
#include "Platform/UserDefaults.h"
#include "Services/ThemeImages.h"

namespace {

using namespace tarn::test;
using Mode = ChangedFileOutlineView::LayoutMode;

// What the model tester complains about, collected instead of aborting the run.
std::vector<std::string>* modelTestMessages = nullptr;

// Qt takes a plain function as message handler, with no place for a fixture pointer, hence the
// global above. The category may be null and is checked before it is compared. Messages that do
// not match are dropped while this handler is installed.
void collectModelTestMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (modelTestMessages && context.category && std::string(context.category) == "qt.modeltest" &&
        type != QtDebugMsg)
        modelTestMessages->push_back(message.toStdString());
}

// Holds a list view with its model, the tester and a log of the model's signals. defaults_ is
// declared before list_, which is given a pointer to it, so the settings outlive the view.
class ChangedFilesDataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Settings live in a file of the temporary folder, so a layout chosen in one test does not
        // carry over to another or touch the user's own settings.
        defaults_ = std::make_unique<UserDefaults>(folder_.filePath(QStringLiteral("defaults.json")));
        list_ = std::make_unique<FileListView>(nullptr, defaults_.get());
        list_->resize(400, 2000);
        // The target and the handler must be in place before the tester is created, since it
        // checks the model as soon as it is constructed.
        modelTestMessages = &messages_;
        previousHandler_ = qInstallMessageHandler(collectModelTestMessages);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            source(), QAbstractItemModelTester::FailureReportingMode::Warning);
        // An entry names the parent and the first row, such as "insert a#0". The last row is left
        // out, so a block of rows inserted at once would also count as one entry.
        QObject::connect(source(), &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex& parent, int first, int) {
                             signals_.push_back("insert " + title(parent) + "#" + std::to_string(first));
                         });
        QObject::connect(source(), &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex& parent, int first, int) {
                             signals_.push_back("remove " + title(parent) + "#" + std::to_string(first));
                         });
        QObject::connect(source(), &QAbstractItemModel::modelReset, [this] { signals_.push_back("reset"); });
    }
    void TearDown() override {
        // The tester goes first, while its messages can still be collected; then the old handler
        // returns, and only then is the target cleared. front() is evaluated only if the check
        // fails, when there is at least one message.
        tester_.reset();
        qInstallMessageHandler(previousHandler_);
        modelTestMessages = nullptr;
        EXPECT_TRUE(messages_.empty()) << messages_.front();
    }

    static std::string title(const QModelIndex& index) {
        return index.isValid() ? index.data().toString().toStdString() : "root";
    }
    ChangedFilesDataSource* source() { return list_->dataSource(); }
    // Animated by default, because the tests that look at signals need the row by row path; the
    // first load of a test often passes false.
    void reload(const FileVector& files, bool animated = true, const QString& filter = {}) {
        source()->reload(files, filter, animated);
    }
    void setMode(Mode mode) {
        list_->outlineView()->setLayoutMode(mode);
        // Loads the same files again without a filter, so that the rows are rebuilt in the new
        // shape.
        reload(source()->changedFiles(), false);
    }
    std::vector<std::string> rows() { return visibleRows(*list_->outlineView()); }
    // Returns the log and empties it, so each call covers just the signals since the one before.
    std::vector<std::string> takeSignals() { return std::exchange(signals_, {}); }

    QTemporaryDir folder_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<FileListView> list_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    std::vector<std::string> messages_;
    std::vector<std::string> signals_;
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(ChangedFilesDataSourceTest, EachLayoutShapesTheRows) {
    const FileVector files =
        unstagedFiles({"Zeta.txt", "alpha.txt", "src/b/y.c", "src/a.c", "docs/readme.md"});
    struct Case {
        Mode mode;
        std::vector<std::string> rows;
    };
    // In the tree folders stand before files, and two spaces mark one level of depth. Upper case
    // sorts before lower case, so Zeta.txt precedes alpha.txt in each layout. The combined list
    // splits a path into name and folder, and a file at the top has nothing after the bar.
    const Case cases[] = {
        {Mode::tree, {"docs", "  readme.md", "src", "  b", "    y.c", "  a.c", "Zeta.txt", "alpha.txt"}},
        {Mode::list, {"Zeta.txt", "alpha.txt", "docs/readme.md", "src/a.c", "src/b/y.c"}},
        {Mode::combinedList, {"Zeta.txt | ", "alpha.txt | ", "readme.md | docs", "a.c | src", "y.c | src/b"}},
    };
    reload(files, false);
    for (const Case& c : cases) {
        setMode(c.mode);
        EXPECT_EQ(rows(), c.rows) << ChangedFileOutlineView::rawValue(c.mode).toStdString();
        EXPECT_EQ(source()->columnCount(), c.mode == Mode::combinedList ? 2 : 1);
    }
}

TEST_F(ChangedFilesDataSourceTest, AnIdenticalReloadChangesNothingAndAChangedTypeReplacesTheRow) {
    reload(unstagedFiles({"a.txt", "b.txt"}), false);
    // Throws away the signals of the first load, so that the next ones belong to the reload under
    // test.
    takeSignals();
    reload(unstagedFiles({"a.txt", "b.txt"}));
    EXPECT_TRUE(takeSignals().empty());

    const FileVector deleted = sorted({unstaged("a.txt", ChangedFile::Status::deleted), unstaged("b.txt")});
    reload(deleted);
    // The new entry goes after the old one of the same path (modified before deleted), then the old goes.
    EXPECT_EQ(takeSignals(), (std::vector<std::string>{"insert root#1", "remove root#0"}));
    // rows() prints paths only, and the path is the same before and after, so the change type has
    // to be read from the file behind the row.
    const auto first = source()->file(*source()->root().children()[0]);
    EXPECT_EQ(first->changeType(), ChangedFile::ChangeType::deleted);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(ChangedFilesDataSourceTest, FoldersAppearExpandedAndGoWithTheirLastFile) {
    reload({}, false);
    takeSignals();
    reload(unstagedFiles({"a/b/c.txt"}));
    // Inserted from the top down: each row goes under a parent that is already in the model.
    EXPECT_EQ(takeSignals(), (std::vector<std::string>{"insert root#0", "insert a#0", "insert b#0"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "  b", "    c.txt"}));

    reload(unstagedFiles({"a/b/c.txt", "a/d.txt"}));
    takeSignals();
    // Removing a file whose folder the user collapsed opens that folder first.
    list_->outlineView()->collapse(source()->indexOf(source()->root().children()[0].get()));
    reload(unstagedFiles({"a/d.txt"}));
    // Removed from the bottom up: c.txt leaves b, then the empty b leaves a. The folder a stays
    // because d.txt is still in it.
    EXPECT_EQ(takeSignals(), (std::vector<std::string>{"remove b#0", "remove a#0"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "  d.txt"}));
    reload({});
    EXPECT_EQ(takeSignals(), (std::vector<std::string>{"remove a#0", "remove root#0"}));
    EXPECT_TRUE(source()->root().children().empty());
}

TEST_F(ChangedFilesDataSourceTest, TheFilterMatchesPathsCaseInsensitivelyAndClearingItReinsertsRows) {
    // Set directly and not through setMode(), because the load that follows builds the rows
    // anyway.
    list_->outlineView()->setLayoutMode(Mode::list);
    const FileVector files = unstagedFiles({"docs/readme.md", "src/main.c"});
    reload(files, false, QStringLiteral("READ"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"docs/readme.md"}));
    // The filter hides rows but drops no files: both are still held, though only one is shown.
    EXPECT_EQ(source()->changedFiles().size(), 2u);
    takeSignals();
    reload(files, true);
    // The row that matched stays untouched, and only src/main.c comes in, at row 1.
    EXPECT_EQ(takeSignals(), (std::vector<std::string>{"insert root#1"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"docs/readme.md", "src/main.c"}));
}

TEST_F(ChangedFilesDataSourceTest, ThreeHundredChangesRebuildTheRowsAndExpandEveryFolder) {
    // The two counts stand on either side of the limit: 299 files still go row by row, 300 rebuild
    // the model.
    for (const size_t count : {size_t(299), size_t(300)}) {
        // Each round has to start from an empty model, or the second would add to the rows of the
        // first and the counts would not fit.
        reload({}, false);
        std::vector<QString> paths;
        // File i goes into folder i % 3, so there are three folders: i = 4 gives dir1/f004.txt.
        for (size_t i = 0; i < count; ++i)
            paths.push_back(QStringLiteral("dir%1/f%2.txt").arg(i % 3).arg(i, 3, 10, QLatin1Char('0')));
        takeSignals();
        reload(unstagedFiles(paths));
        const std::vector<std::string> seen = takeSignals();
        if (count == 300) {
            EXPECT_EQ(seen, (std::vector<std::string>{"reset"}));
        } else {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), "reset"), 0);
            EXPECT_EQ(seen.size(), count + 3); // every file and its three folders
        }
        // A reset makes a tree view forget what was expanded, so after 300 files the folders have
        // to be opened again; after 299 they were opened as they were inserted.
        for (const auto& folder : source()->root().children())
            EXPECT_TRUE(list_->outlineView()->isExpanded(source()->indexOf(folder.get())));
        // Files under a closed folder would not be counted, so 303 rows for 300 files also show
        // that the folders are open.
        EXPECT_EQ(rows().size(), count + 3);
    }
}

TEST_F(ChangedFilesDataSourceTest, SamePathEntriesStandTogetherByChangeType) {
    list_->outlineView()->setLayoutMode(Mode::list);
    reload(sorted({unstaged("a.txt"), staged("a.txt", ChangedFile::Status::added), unstaged("B.txt")}),
           false);
    // Both entries of a.txt keep a row of their own, as the staged and the unstaged change are
    // separate files to the model. Their rows look alike, so the types are compared below.
    EXPECT_EQ(rows(), (std::vector<std::string>{"B.txt", "a.txt", "a.txt"}));
    const auto& children = source()->root().children();
    EXPECT_EQ(source()->file(*children[1])->changeType(), ChangedFile::ChangeType::modified);
    EXPECT_EQ(source()->file(*children[2])->changeType(), ChangedFile::ChangeType::added);
}

TEST_F(ChangedFilesDataSourceTest, RemovedFilesStayReadableUntilTheirRowsAreGone) {
    reload(unstagedFiles({"a.txt", "b.txt"}), false);
    // Copied out, because the node that holds it is gone after the next reload.
    const auto handle = *source()->root().children()[0]->handle();
    std::vector<std::string> readDuringRemoval;
    // While this signal is sent the row still exists and a view may ask for its data, so the slot
    // must still hold the file.
    QObject::connect(source(), &QAbstractItemModel::rowsAboutToBeRemoved, [&] {
        readDuringRemoval.push_back(source()->changedFilesVec()[handle]->path().toStdString());
    });
    reload(unstagedFiles({"b.txt"}));
    EXPECT_EQ(readDuringRemoval, (std::vector<std::string>{"a.txt"}));
    // The slot of a.txt is free again once no view holds it, and the next new file takes it.
    reload(unstagedFiles({"b.txt", "c.txt"}));
    reload(unstagedFiles({"b.txt", "c.txt", "d.txt"}));
    bool reused = false;
    // It does not matter which of the new files got the slot, only that some row now carries the
    // handle of a.txt.
    for (const auto& child : source()->root().children())
        reused = reused || child->handle() == handle;
    EXPECT_TRUE(reused);
}

TEST(FileStatusIconServiceTest, TheImageFollowsTheChangeTypeAlone) {
    using Type = ChangedFile::ChangeType;
    EXPECT_EQ(FileStatusIconService::imageName(Type::ignored), FileStatusIconService::imageName(Type::added));
    EXPECT_EQ(FileStatusIconService::imageName(Type::unmerged), QStringLiteral("NSCaution"));
    EXPECT_EQ(FileStatusIconService::imageName(Type::modified), statusImageName(Type::modified));
    // The result is dereferenced unchecked, so each raw value from 0 to 8 must name a change type.
    // Both the image name and the finished icon are tested, since a name alone does not prove that
    // an image can be made from it.
    for (int raw = 0; raw <= 8; ++raw) {
        const auto type = *ChangedFile::changeTypeFromRawValue(raw);
        EXPECT_TRUE(NamedImage::exists(FileStatusIconService::imageName(type))) << raw;
        EXPECT_FALSE(FileStatusIconService::shared().icon(type).isNull()) << raw;
    }
}

} // namespace
