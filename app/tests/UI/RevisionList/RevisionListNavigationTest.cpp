// Selection, navigation, history paging, keys and double click of a tab's commit list, on real
// repositories, with the tab's table shown on the offscreen platform.

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "AppTestSupport.h"
#include "Controls/ThemedSplitView.h"
#include "Extensions/Bt/CommitIterator.h"
#include "GitRunSupport.h"
#include "Jobs/Job.h"
#include "LinearHistory.h"
#include "Models/Reference.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaultsByKey.h"
#include "RefreshControllerSupport.h"
#include "UI/RevisionList/RevisionsDataSource.h"

using tarn::test::waitUntil;

namespace {

// The commit table's model as the list's own model will be: rows from the data source, each row read
// through ensureRevisionLoaded, which also asks for more history near the end.
class RowModel : public QAbstractTableModel, public RevisionTableUpdates {
public:
    // The model holds no revisions, just the source and a row count, which stays 0 until the
    // source reports its first contents through reloadData().
    explicit RowModel(std::shared_ptr<RevisionsDataSource> source)
        : source_(std::move(source)) {}

    // Answers from the cached count rather than from the source: Qt expects the count to change
    // between the begin and end calls below, while the source may already have grown. A valid
    // parent has no rows, as the list is flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    // Reading a cell has a side effect: painting the visible rows is what loads them and, once
    // wireFetchOnScroll() has been called, what starts the next history page.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        source_->ensureRevisionLoaded(index.row());
        return QString::number(index.row());
    }

    // A reset makes the view drop its selection, so whoever causes one has to select the rows
    // again, as repositoryDataDidChange() does.
    void reloadData() override {
        beginResetModel();
        rows_ = static_cast<int>(source_->rowCount());
        endResetModel();
    }
    // The end is exclusive here and inclusive in Qt: growing from 10000 to 20000 rows announces
    // 10000 to 19999. Taking end as the new count is right just for rows appended at the bottom,
    // and first must be below end.
    void insertRows(int64_t first, int64_t end) override {
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        rows_ = static_cast<int>(end);
        endInsertRows();
    }
    void reloadRows(const std::vector<int64_t>& rows) override {
        for (int64_t row : rows)
            emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), 0));
    }
    // The model has a single column, so the column set makes no difference.
    void reloadRowsInColumns(const std::vector<int64_t>& rows, const RevisionColumnIndexes&) override {
        reloadRows(rows);
    }

private:
    std::shared_ptr<RevisionsDataSource> source_;
    int rows_ = 0;
};

// A tab with the commit list, the details pane below it and the local-changes container, which records
// what it asks of its neighbours. It installs each snapshot in the list: a longer page of the same history
// grows the list, anything else rebuilds it.
class ListController : public tarn::test::TestRepositoryController {
public:
    // The base is constructed first, which is why the model can be built on its
    // revisionsDataSource_ in the initializer list. The defaults are kept by reference and must
    // outlive the controller.
    ListController(const tarn::test::OpenedRepository& opened, NotificationCenter* center,
                   UserDefaults& defaults)
        : TestRepositoryController(opened.module, opened.store, center)
        , defaults_(defaults)
        , model_(std::make_shared<RowModel>(revisionsDataSource_)) {
        // This widget owns the whole tree: the layout and splitter reparent what is added to them,
        // so the raw pointers below need no deletion. The model is the exception, as a view does
        // not own its model.
        root_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(root_.get());
        auto* split = new ThemedSplitView(Qt::Vertical, nullptr, &defaults);
        auto* table = new RevisionTableView;
        table->setModel(model_.get());
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        split->addWidget(table);
        auto* details = new QWidget;
        split->addWidget(details);
        auto* container = new QWidget;
        // The tab starts with the list shown and local changes hidden.
        container->hide();
        layout->addWidget(split);
        layout->addWidget(container);
        adoptContentViews(*table, *split, *details, *container);
        root_->resize(600, 800);

        // From here on the source's row updates reach the model, and through it the table.
        revisionsDataSource_->tableView = model_;
        // Both callbacks capture this, which holds because the table is destroyed with root_ in
        // the destructor, before the controller is gone.
        table->onKeyDown = [this](QKeyEvent& event) { return handleRevisionTableKeyDown(event); };
        table->onDoubleClick = [this](const QMouseEvent&, int row) { handleRevisionTableDoubleClick(row); };
    }
    // Running jobs are awaited first, while the controller and its widgets still exist to receive
    // their results. The widgets then go before model_, which the table still points to.
    ~ListController() override {
        EXPECT_TRUE(waitUntil([&] { return !jobQueue()->hasRunningJobs(); }));
        root_.reset();
    }

    // A separate step, so that in the other tests painting the last rows does not load history and
    // the row counts stay predictable.
    void wireFetchOnScroll() {
        revisionsDataSource_->onFetchRevisionsNeeded = [this] { fetchNextPage(); };
    }

    QWidget& root() { return *root_; }
    using RepositoryController::selectedRevisionRows;

    // The log of the overrides below, in call order. Tests compare it whole, so they clear it
    // before each step whose calls they check.
    std::vector<std::string> actions;
    // Null until local changes are first asked for. It is created without a parent; showing it
    // puts it into the container, which then owns it.
    QWidget* commitView = nullptr;

protected:
    void repositoryDataDidChange(const std::optional<RevisionSelectionRequest>& select) override {
        TestRepositoryController::repositoryDataDidChange(select);
        const auto& data = repositoryData();
        const auto& graph = revisionsDataSource_->visualGraph();
        const auto& shown = graph->revisionStorage();
        // A snapshot grows the list when the list already shows history with the same timestamp,
        // references and stashes, as after loading a page. The first snapshot finds the empty
        // storage and so takes the rebuilding path.
        if (shown != RevisionStorage::empty() && shown->timestamp() == data->revisionStorage()->timestamp() &&
            revisionsDataSource_->references() == data->references() && graph->stashes() == data->stashes()) {
            // The current search is passed back in, so growing the list does not lose it.
            revisionsDataSource_->updateRevisions(data->revisionStorage(),
                                                  revisionsDataSource_->contextSearch());
            // Rows already listed keep their numbers when history is appended, so the selection
            // needs no restoring.
            return;
        }
        // The selection is remembered by commit, not by row, and read before the reload: after a
        // new commit, what was row 2 is row 3.
        std::unordered_set<OidHandle> selected;
        for (int64_t row : selectedRevisionRows())
            selected.insert(graph->oidHandle(row));
        revisionsDataSource_->reload(
            RevisionsDataSource::contentsOf(*data, jobQueue(), gitModule(), commitStore()));
        // The graph is asked for again, since reload() has replaced the one the handles were read
        // from. A handle that is no longer listed yields no row and drops out of the selection.
        selectTableRows(revisionsDataSource_->visualGraph()->rows(selected).rows);
    }

    // The same widget is returned on every call, so switching back and forth keeps one view with
    // its contents.
    QWidget* localChangesView() override {
        if (!commitView) {
            commitView = new QWidget;
            new QLineEdit(commitView);
        }
        return commitView;
    }
    // This and the following overrides record the request instead of carrying it out, so a test
    // sees which action was chosen without the repository changing.
    void focusLocalChanges(bool commitMessage) override {
        actions.push_back(commitMessage ? "focus message" : "focus files");
    }
    void saveCommitMessageDraft() override { actions.push_back("save draft"); }
    void showCommitInRevisionDetails(const Sha& sha) override { actions.push_back("details " + hex(sha)); }
    void selectFileInRevisionDetails(const QString& path) override {
        actions.push_back("details file " + path.toStdString());
    }
    void applyStash(const StashRevision& stash) override {
        actions.push_back("apply " + stash.reflogName().toStdString());
    }
    void checkoutBranch(const Reference& branch) override {
        actions.push_back("checkout " + branch.fullReference().toStdString());
    }
    void checkoutRevision(const Revision& revision) override {
        actions.push_back("checkout revision " + hex(revision.sha()));
    }
    void deleteRevisionRows(const std::vector<int64_t>& rows) override {
        actions.push_back("delete" + list(rows));
    }
    void collapseRevisionRow(int64_t row) override { actions.push_back("collapse" + list({row})); }
    void expandRevisionRow(int64_t row) override { actions.push_back("expand" + list({row})); }
    void toggleRevisionPopup(const std::vector<int64_t>& rows) override {
        actions.push_back("popup" + list(rows));
    }
    void openRevisionsInWindow(const std::vector<int64_t>& rows) override {
        actions.push_back("open" + list(rows));
    }
    // The same defaults as the splitter was given, so a test can read back what the controller
    // stored.
    UserDefaults& userDefaults() const override { return defaults_; }

private:
    static std::string hex(const Sha& sha) { return sha.hexString().toStdString(); }
    // Each number brings its own leading space: "delete" and rows 1 and 2 give "delete 1 2", and
    // no rows leave the bare word.
    static std::string list(const std::vector<int64_t>& rows) {
        std::string text;
        for (int64_t row : rows)
            text += " " + std::to_string(row);
        return text;
    }

    // Of these members the widgets are declared last, so they would be destroyed before the model
    // even without the explicit reset in the destructor.
    UserDefaults& defaults_;
    std::shared_ptr<RowModel> model_;
    std::unique_ptr<QWidget> root_;
};

// Opens the repository in a tab and waits for its first snapshot.
class NavigationTest : public tarn::test::GitRunTest {
protected:
    void open(const std::string& repository) {
        controller_ =
            std::make_shared<ListController>(tarn::test::openRepository(repository), &center_, defaults());
        // Set before the first refresh, so that settings a fixture has stored, such as the page
        // size in LongHistoryTest, are in place when the first page is read.
        controller_->repositoryRefresh().setUserDefaults(&defaults());
        refreshAndWait();
    }
    void TearDown() override {
        // Destroying the controller waits for its jobs, so this comes before the base fixture's
        // own teardown.
        controller_.reset();
        GitRunTest::TearDown();
    }
    void refreshAndWait() {
        controller_->refresh(Subdomain::all, std::nullopt, true);
        waitForIdle();
    }
    void waitForIdle() {
        // A failed assertion here returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        // Delivers what was still posted when the queue became idle, so that the list is up to
        // date before a test looks at it.
        QCoreApplication::processEvents();
    }

    RevisionsDataSource& list() { return *controller_->revisionsDataSource(); }
    // Handles have meaning within one store, so they are looked up in the current controller's
    // store and should be asked for again after reopening.
    OidHandle handle(const std::string& sha) {
        return controller_->commitStore()->oidHandle(Sha::parsing(QString::fromStdString(sha)));
    }
    // Returns -1 for a commit that is not in the list, which includes one in history that is not
    // loaded yet.
    int64_t rowOf(const std::string& sha) {
        const auto rows = list().visualGraph()->rows({handle(sha)}).rows;
        return rows.empty() ? -1 : rows.front();
    }
    std::vector<int64_t> selected() { return controller_->selectedRevisionRows(); }

    NotificationCenter center_;
    std::shared_ptr<ListController> controller_;
};

// A refresh that names the commits to select scrolls to the first of them as named, not to the topmost.
TEST_F(NavigationTest, ARefreshScrollsToTheFirstOfTheCommitsItSelects) {
    const std::string repository = init_repository();
    const auto imported = tarn::test::importLinearHistory(repository, 80, git_environment());
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    open(repository);
    // Small enough that rows 3 and 71 cannot be in view together; otherwise the two checks at the
    // end could not tell which one was scrolled to.
    controller_->root().resize(500, 300);
    controller_->root().show();
    // The first 40 characters are the id without the newline that git prints after it.
    const std::string lower = git(repository, {"rev-parse", "main~70"}).substr(0, 40);
    const std::string upper = git(repository, {"rev-parse", "main~2"}).substr(0, 40);
    // A new commit, so that the list is rebuilt; both commits move one row down.
    commit_file(repository, "a.txt", "a\n", "newest");
    // The lower commit is named first on purpose. The selection is reported in row order, 3 before
    // 71, so the scroll position is what shows that the order of the request was respected.
    controller_->refresh(Subdomain::all,
                         RevisionSelectionRequest{{Sha::parsing(QString::fromStdString(lower)),
                                                   Sha::parsing(QString::fromStdString(upper))}},
                         true);
    waitForIdle();
    // main~70 was row 70 and the new commit above it makes that 71; likewise 2 becomes 3.
    ASSERT_EQ(rowOf(lower), 71);
    ASSERT_EQ(rowOf(upper), 3);
    EXPECT_EQ(selected(), (std::vector<int64_t>{3, 71}));
    RevisionTableView& table = *controller_->tableView();
    // True when the whole cell lies in the viewport. The rectangle is in viewport coordinates, so
    // a row scrolled off the top has a negative top, and bottom() is the last pixel inside, hence
    // the strict comparison.
    const auto shown = [&](int64_t row) {
        const QRect cell = table.visualRect(table.model()->index(static_cast<int>(row), 0));
        return cell.isValid() && cell.top() >= 0 && cell.bottom() < table.viewport()->height();
    };
    EXPECT_TRUE(shown(71));
    EXPECT_FALSE(shown(3));
}

// ---- History paging, on one long history made once ----

// 25,500 commits on main, the newest first in the list: the list's row r shows "commit (25499 - r)".
// One commit's message holds "needle"; the branch "zebra-branch" points at another.
constexpr int longHistoryCommits = 25500;
// Both this row and the branch's lie past the first page of 10000 and within the second batch,
// which ends at row 19999.
constexpr int needleRow = 15000;
constexpr int zebraRow = 18000;
// In the third and last batch, rows 20000 to 25499, so reaching it takes two loads after the first
// page.
constexpr int deepRow = 22000;

class LongHistoryTest : public NavigationTest {
protected:
    // Runs once for the suite, so the tests share this repository and must leave it unchanged. A
    // failed assertion ends just this function; SetUp() notices by the number of ids.
    static void SetUpTestSuite() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/tarn-long-history-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        repository_ = folder_ + "/repo";
        // Keeps the git configuration of the user and the machine out of the run.
        const std::map<std::string, std::string> env{
            {"HOME", folder_}, {"XDG_CONFIG_HOME", folder_}, {"GIT_CONFIG_NOSYSTEM", "1"}};
        ASSERT_EQ(
            tarn::test::run_process({"git", "init", "-q", "-b", "main", repository_}, folder_, env).exit_code,
            0);
        std::string stream;
        for (int i = 0; i < longHistoryCommits; ++i) {
            // Commits are written oldest first and listed newest first: i = 0 is row 25499 and i =
            // 25499 is row 0. The needle at row 15000 is therefore "commit 10499 needle".
            const int row = longHistoryCommits - 1 - i;
            std::string message = "commit " + std::to_string(i) + (row == needleRow ? " needle" : "") + "\n";
            // Marks are numbered from 1, as fast-import does not accept mark 0, so commit i has
            // mark i + 1 and its parent has mark i.
            stream += "commit refs/heads/main\nmark :" + std::to_string(i + 1) + "\n";
            stream +=
                "committer Tester <tester@example.com> " + std::to_string(1700000000 + i * 60) + " +0000\n";
            // The length counts the message's bytes with its newline; a wrong count would make
            // fast-import misread everything after it.
            stream += "data " + std::to_string(message.size()) + "\n" + message;
            if (i > 0)
                stream += "from :" + std::to_string(i) + "\n";
            stream += "\n";
            // Creates the branch at the commit just written: row 18000 is i = 7499, mark 7500.
            if (row == zebraRow)
                stream += "reset refs/heads/zebra-branch\nfrom :" + std::to_string(i + 1) + "\n\n";
        }
        // With --done, fast-import fails if this line is missing, so a stream cut short is
        // reported instead of passing as a shorter history.
        stream += "done\n";
        const auto imported =
            tarn::test::run_process({"git", "fast-import", "--quiet", "--done"}, repository_, env, stream);
        ASSERT_EQ(imported.exit_code, 0) << imported.err;
        shas_.clear();
        // Newest first, so an id's index is also its row in the fully loaded list.
        const auto listed = tarn::test::run_process({"git", "rev-list", "main"}, repository_, env);
        // The loop counts on a newline after every id, the last one included, which is how
        // rev-list prints them.
        for (size_t start = 0; start < listed.out.size();) {
            const size_t end = listed.out.find('\n', start);
            shas_.push_back(listed.out.substr(start, end - start));
            start = end + 1;
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    void SetUp() override {
        NavigationTest::SetUp();
        // Stops each test if the shared repository was not made completely.
        ASSERT_EQ(shas_.size(), size_t(longHistoryCommits));
        // A first page of one batch, so that most of the history is left to the paging jobs.
        byKey(defaults()).set(QStringLiteral("maxCommitCount"), qint64(10000));
        reopen();
    }

    // A new tab on the first page alone.
    void reopen() {
        // Released before the new tab is built. Assigning in open() alone would keep the old
        // controller and its jobs alive until the new one had been constructed.
        controller_.reset();
        open(repository_);
        ASSERT_EQ(list().rowCount(), 10000);
    }

    // The id of the commit that the full list shows at row.
    static const std::string& shaAt(int row) { return shas_[size_t(row)]; }

    static inline std::string folder_;
    static inline std::string repository_;
    static inline std::vector<std::string> shas_;
};

TEST_F(LongHistoryTest, ReadingTheEndOfTheListLoadsTheNextBatchUntilTheHistoryEnds) {
    controller_->wireFetchOnScroll();
    controller_->root().show();
    const OidHandle firstRow = list().visualGraph()->oidHandle(0);
    // The first step adds a full batch of 10000, the second the remaining 5500.
    for (const int64_t expected : {20000, longHistoryCommits}) {
        // Scrolling is enough to start a load: the last rows are painted, their data is read
        // through ensureRevisionLoaded(), and that calls the callback wired above.
        controller_->tableView()->scrollToBottom();
        ASSERT_TRUE(waitUntil([&] { return list().rowCount() == expected; })) << list().rowCount();
        EXPECT_EQ(list().visualGraph()->oidHandle(0), firstRow);
        // The model learns of new rows through insertRows(), so its count shows that the table was
        // told, not just that the source grew.
        EXPECT_EQ(controller_->tableView()->model()->rowCount(), expected);
        waitForIdle();
        EXPECT_EQ(controller_->activeFetchRevisionsNextPageJob(), nullptr);
    }
    // A commit from the last batch stands at the row git gives it, so the batches were joined
    // without a gap or a repeat up to there.
    EXPECT_EQ(list().visualGraph()->oidHandle(deepRow), handle(shaAt(deepRow)));
    EXPECT_FALSE(controller_->repositoryData()->commitIterator()->hasMore());
    // The history is exhausted: nothing more is scheduled.
    controller_->fetchNextPage();
    EXPECT_EQ(controller_->activeFetchRevisionsNextPageJob(), nullptr);
}

TEST_F(LongHistoryTest, SelectingACommitBeyondThePageLoadsHistoryUntilItIsListed) {
    struct Case {
        bool fetchMissing;
        std::vector<int64_t> selectedRows;
    };
    // Without fetching, the commit that is not loaded is left out and row 5 alone is selected.
    // With it, a job loads batches until row 22000 exists and then both are selected.
    for (const Case& c : {Case{false, {5}}, Case{true, {5, deepRow}}}) {
        SCOPED_TRACE(c.fetchMissing);
        reopen();
        controller_->selectRevisionHandles({handle(shaAt(deepRow)), handle(shaAt(5))}, c.fetchMissing, true);
        // Checked before waiting, as the job is gone once it has finished.
        EXPECT_EQ(controller_->activeFetchRevisionsUntilShaJob() != nullptr, c.fetchMissing);
        waitForIdle();
        EXPECT_EQ(selected(), c.selectedRows);
        EXPECT_EQ(controller_->activeFetchRevisionsUntilShaJob(), nullptr);
    }
    // The loop ended with the fetching case, so the list still holds what that job loaded.
    EXPECT_GT(list().rowCount(), deepRow);
}

TEST_F(LongHistoryTest, ARefreshOrANewSelectionCancelsTheHistoryJobs) {
    // An empty selection is enough to cancel: it is the new request that ends the old job, not the
    // commits in it.
    const std::vector<std::pair<const char*, std::function<void()>>> cancels = {
        {"refresh", [&] { controller_->refresh(Subdomain::revisions, std::nullopt, true); }},
        {"cancel", [&] { controller_->cancelRevisionFetchJobs(); }},
        {"new selection", [&] { controller_->selectRevisionHandles({}, true, false); }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        controller_->fetchNextPage();
        // Holding the job keeps its state readable after the controller has let go of it.
        const std::shared_ptr<Job> job = controller_->activeFetchRevisionsNextPageJob();
        ASSERT_NE(job, nullptr);
        cancel();
        EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
        EXPECT_EQ(controller_->activeFetchRevisionsNextPageJob(), nullptr);
        waitForIdle();
        // The canceled page must not arrive late, and canceling must not be reported to the user
        // as an error.
        EXPECT_EQ(list().rowCount(), 10000);
        EXPECT_TRUE(controller_->errors.empty());
    }
}

TEST_F(LongHistoryTest, TheSearchContinuesIntoHistoryNotLoadedYet) {
    struct Case {
        const char* text;
        std::vector<int64_t> selectedRows;
        // How far loading went. Matches at rows 15000 and 18000 end it after the second batch,
        // while a text found nowhere loads all 25500 rows and leaves row 3 selected.
        int64_t rowsLoaded;
    };
    const Case cases[] = {
        {"needle", {needleRow}, 20000},
        // Only the branch's name holds the text.
        {"ZEBRA", {zebraRow}, 20000},
        {"nowhere-at-all", {3}, longHistoryCommits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reopen();
        controller_->selectRows({3}, false);
        list().setContextSearch(RevisionContextSearch{QString::fromLatin1(c.text), {}});
        // No row of the first page below row 3 matches, so the search has to start a page job
        // instead of giving up at the end of the list.
        controller_->selectNextSearchMatch(false);
        EXPECT_NE(controller_->activeFetchRevisionsNextPageJob(), nullptr);
        waitForIdle();
        EXPECT_EQ(selected(), c.selectedRows);
        EXPECT_EQ(list().rowCount(), c.rowsLoaded);
        // The search must survive the growing of the list, or the continued search would have no
        // text left to look for.
        EXPECT_EQ(list().contextSearch()->searchString, QString::fromLatin1(c.text));
    }
}

TEST_F(LongHistoryTest, APageLoadedForAnotherSearchTextIsDropped) {
    list().setContextSearch(RevisionContextSearch{QStringLiteral("needle"), {}});
    controller_->fetchNextPage();
    // The text changes before the wait, with the page for "needle" still pending. The whole page
    // is then discarded, not just its matches, so the list stays at 10000 rows.
    list().setContextSearch(RevisionContextSearch{QStringLiteral("other"), {}});
    waitForIdle();
    EXPECT_EQ(list().rowCount(), 10000);
    EXPECT_EQ(controller_->activeFetchRevisionsNextPageJob(), nullptr);
}

// ---- Selection, keys and double click, on a small repository ----

// main: a1 .. a4 (HEAD), topic at a2, origin/main at a4, origin/old at a3, a stash on a4 and a commit
// no reference reaches.
class SmallHistoryTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        repo_ = init_repository();
        for (const char* name : {"a1", "a2", "a3", "a4"})
            shas_[name] = commit_file(repo_, "file.txt", name, name);
        git(repo_, {"branch", "topic", shas_["a2"]});
        git(repo_, {"update-ref", "refs/remotes/origin/main", shas_["a4"]});
        git(repo_, {"update-ref", "refs/remotes/origin/old", shas_["a3"]});
        // Committed on main and then left behind by the reset to a4, so the object exists in the
        // repository but the list does not show it.
        unlisted_ = commit_file(repo_, "file.txt", "gone", "gone");
        git(repo_, {"reset", "-q", "--hard", shas_["a4"]});
        // A stash needs a change to a tracked file; without one git would create none.
        write_file("repo/file.txt", "changed");
        git(repo_, {"stash", "-q"});
        open(repo_);
        // Row 0 is the stash, then a4, a3, a2 and a1 at rows 1 to 4. The abandoned commit is not
        // counted.
        ASSERT_EQ(list().rowCount(), 5);
        // Every row's header, as the shown list has them.
        list().ensureRevisionLoaded(0);
        // Headers arrive after the rows do. The tests need them, for instance for the subjects
        // copied to the clipboard, so the last row's header is awaited too.
        ASSERT_TRUE(waitUntil([&] {
            return list().decoratedCount() == 5 && list().decoratedRevision(4).revisionHeader() != nullptr;
        }));
    }

    int64_t row(const char* name) { return rowOf(shas_[name]); }

    std::string repo_;
    std::map<std::string, std::string> shas_;
    std::string unlisted_;
};

TEST_F(SmallHistoryTest, CommitsAreSelectedByHandleShaRevisionOrHead) {
    const auto revision = [&](const char* name) {
        return Revision(Sha::parsing(QString::fromStdString(shas_[name])), 0, RevisionHeader{});
    };
    // The same repository's other store: its handles mean nothing here, the ids do.
    const auto otherStore = std::make_shared<CommitStore>(*controller_->gitModule());
    struct Case {
        const char* name;
        std::function<void()> select;
        std::vector<int64_t> expected;
    };
    // The cases run in order on one selection, and the last depends on it: a commit that is not
    // listed changes nothing, so a4 and a1 stay selected from the case before. The whole history
    // is loaded, so allowing a fetch starts no job.
    const Case cases[] = {
        {"head", [&] { controller_->selectHead(true); }, {row("a4")}},
        {"sha",
         [&] {
             controller_->selectRevision(Sha::parsing(QString::fromStdString(shas_["a2"])), std::nullopt,
                                         false);
         },
         {row("a2")}},
        {"handles, all rows, in row order",
         [&] {
             // Given as a1 then a3, rows 4 and 2, and expected back as rows 2 and 4.
             controller_->selectRevisionHandles({handle(shas_["a1"]), handle(shas_["a3"])}, true, false);
         },
         {row("a3"), row("a1")}},
        {"revisions of another store",
         [&] {
             controller_->selectRevisions({revision("a1"), revision("a4")}, *otherStore, false);
         },
         {row("a4"), row("a1")}},
        {"not listed: kept",
         [&] { controller_->selectRevisionHandles({handle(unlisted_)}, true, false); },
         {row("a4"), row("a1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        EXPECT_EQ(controller_->activeFetchRevisionsUntilShaJob(), nullptr);
        EXPECT_EQ(selected(), c.expected);
    }
    EXPECT_TRUE(controller_->actions.empty());
}

TEST_F(SmallHistoryTest, ACommitOutsideTheListIsShownInTheDetailsAlone) {
    controller_->selectRows({row("a3")}, false);
    const Sha unlisted = Sha::parsing(QString::fromStdString(unlisted_));
    // A commit without a row goes straight to the details pane. The listed a1 that follows is
    // selected in the table instead, so it logs its file but no "details" entry of its own.
    controller_->selectRevision(unlisted, std::nullopt, false);
    controller_->selectRevision(Sha::parsing(QString::fromStdString(shas_["a1"])), QStringLiteral("file.txt"),
                                false);
    EXPECT_EQ(selected(), std::vector<int64_t>{row("a1")});
    EXPECT_EQ(controller_->actions,
              (std::vector<std::string>{"details " + unlisted_, "details file file.txt"}));
}

TEST_F(SmallHistoryTest, SearchMatchesAreVisitedDownAndUp) {
    // The refresh selected HEAD; the search starts from no selection.
    controller_->tableView()->selectionModel()->clearSelection();
    // The matches are handed over with the search, so the steps depend on these two handles and
    // not on whether the text occurs in a message.
    list().setContextSearch(
        RevisionContextSearch{QStringLiteral("x"), {handle(shas_["a4"]), handle(shas_["a2"])}});
    struct Step {
        const char* name;
        std::function<void()> move;
        int64_t expected;
    };
    // Each step starts where the one before ended. With matches at rows 1 and 3 the selection goes
    // 1, 3, 3, then 4 by hand, 1 by wrapping, 1, 4 by hand and 3. Without wrapping or a further
    // match, the selection stays where it is.
    const Step steps[] = {
        {"next from no selection", [&] { controller_->selectNextSearchMatch(false); }, row("a4")},
        {"next", [&] { controller_->selectNextSearchMatch(false); }, row("a2")},
        {"next without a further match", [&] { controller_->selectNextSearchMatch(false); }, row("a2")},
        {"down to the last row", [&] { controller_->selectRows({row("a1")}, false); }, row("a1")},
        {"next wrapping to the top", [&] { controller_->selectNextSearchMatch(true); }, row("a4")},
        {"previous without a match above", [&] { controller_->selectPreviousSearchMatch(); }, row("a4")},
        {"down again", [&] { controller_->selectRows({row("a1")}, false); }, row("a1")},
        {"previous", [&] { controller_->selectPreviousSearchMatch(); }, row("a2")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.move();
        // The whole history is loaded: the search never loads more.
        EXPECT_EQ(controller_->activeFetchRevisionsNextPageJob(), nullptr);
        EXPECT_EQ(selected(), std::vector<int64_t>{step.expected});
    }
}

TEST_F(SmallHistoryTest, TheContentSwitchesBetweenLocalChangesAndTheList) {
    QWidget* split = controller_->contentSplitView();
    QWidget* container = controller_->commitViewContainer();
    controller_->selectRows({row("a2")}, false);
    struct Step {
        const char* name;
        std::function<void()> action;
        bool localChanges;
        std::vector<std::string> actions;
        int64_t selectedRow;
    };
    // The steps build on each other, because the same call does something different when its view
    // is already showing: local changes move the focus from the files to the message, and the list
    // selects HEAD. Leaving local changes saves the draft, also when selecting a row is what
    // brings the list back.
    const Step steps[] = {
        {"local changes", [&] { controller_->showLocalChanges(false); }, true, {"focus files"}, row("a2")},
        {"again: the message",
         [&] { controller_->showLocalChanges(false); },
         true,
         {"focus message"},
         row("a2")},
        {"list, HEAD not selected",
         [&] { controller_->showRevisionList(true); },
         false,
         {"save draft"},
         row("a2")},
        {"list again: HEAD", [&] { controller_->showRevisionList(true); }, false, {}, row("a4")},
        {"asked for the message",
         [&] { controller_->showLocalChanges(true); },
         true,
         {"focus message"},
         row("a4")},
        {"selecting rows shows the list",
         [&] { controller_->selectRows({row("a1")}, false); },
         false,
         {"save draft"},
         row("a1")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        controller_->actions.clear();
        step.action();
        waitForIdle();
        // isHidden() reports the widget's own flag. The root is not shown in this test, so
        // isVisible() would be false for both views at every step.
        EXPECT_EQ(container->isHidden(), !step.localChanges);
        EXPECT_EQ(split->isHidden(), step.localChanges);
        EXPECT_EQ(controller_->actions, step.actions);
        EXPECT_EQ(selected(), std::vector<int64_t>{step.selectedRow});
    }
    EXPECT_EQ(controller_->commitView->parentWidget(), container);
    EXPECT_TRUE(controller_->errors.empty());
}

TEST_F(SmallHistoryTest, TheDetailsPaneCollapsesToAStripAndExpandsAgain) {
    auto* split = controller_->contentSplitView();
    QWidget* details = controller_->commitDetailsContainer();
    // Ends collapsed, so that showRevisionDetails() after the loop has something to expand.
    for (const bool collapsed : {true, false, true}) {
        SCOPED_TRACE(collapsed);
        controller_->setRevisionDetailsCollapsed(collapsed);
        // Collapsed, minimum and maximum are the same height, which fixes the strip's size.
        // Expanded, QWIDGETSIZE_MAX lifts the upper limit.
        EXPECT_EQ(details->maximumHeight(),
                  collapsed ? RepositoryController::revisionDetailsCollapsedHeight : QWIDGETSIZE_MAX);
        EXPECT_EQ(details->minimumHeight(), collapsed ? RepositoryController::revisionDetailsCollapsedHeight
                                                      : RepositoryController::revisionDetailsMinimumHeight);
        // The splitter has its autosave name just while the pane is expanded, so expanding has to
        // put it back.
        EXPECT_EQ(split->autosaveName().isEmpty(), collapsed);
        EXPECT_EQ(byKey(defaults()).boolForKey(QStringLiteral("revisionDetailsPaneCollapsed")), collapsed);
    }
    controller_->showRevisionDetails();
    EXPECT_FALSE(controller_->isRevisionDetailsCollapsed());
    EXPECT_EQ(details->minimumHeight(), RepositoryController::revisionDetailsMinimumHeight);
}

TEST_F(SmallHistoryTest, KeysRunTheirActionsOnTheSelectedRows) {
    const std::string a4 = shas_["a4"], a3 = shas_["a3"];
    controller_->selectRows({row("a4"), row("a3")}, false);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        std::string action;
        std::string clipboard;
    };
    // Copying joins the rows with newlines and adds none at the end; with Alt, a line is the first
    // 7 characters of the id and the subject. Left and Right act on the first selected row, 1,
    // while delete, popup and open take both. An unhandled key, such as Down, must leave the log
    // and the clipboard alone.
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier, true, "", a4 + "\n" + a3},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, true, "",
         a4.substr(0, 7) + " - a4\n" + a3.substr(0, 7) + " - a3"},
        {Qt::Key_C, Qt::NoModifier, false, "", "before"},
        {Qt::Key_Backspace, Qt::NoModifier, true, "delete 1 2", "before"},
        {Qt::Key_Left, Qt::NoModifier, true, "collapse 1", "before"},
        {Qt::Key_Right, Qt::NoModifier, true, "expand 1", "before"},
        {Qt::Key_Space, Qt::NoModifier, true, "popup 1 2", "before"},
        {Qt::Key_Return, Qt::NoModifier, true, "open 1 2", "before"},
        {Qt::Key_Down, Qt::NoModifier, false, "", "before"},
    };
    ASSERT_EQ(row("a4"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers.toInt());
        // Reset for each case, or text copied by an earlier key would hide a key that copies
        // nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        controller_->actions.clear();
        // The event goes to the handler directly, so the result does not depend on which widget
        // has the focus.
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(controller_->handleRevisionTableKeyDown(event), c.handled);
        EXPECT_EQ(controller_->actions,
                  c.action.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.action});
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboard);
    }
}

TEST_F(SmallHistoryTest, DoubleClickAppliesAStashOrChecksOutABranchOrTheCommit) {
    ASSERT_EQ(row("a4"), 1);
    struct Case {
        const char* name;
        int row;
        std::vector<std::string> actions;
    };
    // The cases follow the order of preference: a stash is applied, a local branch wins over a
    // remote one on the same commit, a remote one is taken when it is alone, and a commit without
    // branches is checked out itself. Row -1 stands for a click below the last row and does
    // nothing.
    const Case cases[] = {
        {"no row", -1, {}},
        {"stash", 0, {"apply stash@{0}"}},
        {"local and remote branch: the local one", int(row("a4")), {"checkout refs/heads/main"}},
        {"remote branch only", int(row("a3")), {"checkout refs/remotes/origin/old"}},
        {"local branch", int(row("a2")), {"checkout refs/heads/topic"}},
        {"no branch", int(row("a1")), {"checkout revision " + shas_["a1"]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller_->actions.clear();
        controller_->handleRevisionTableDoubleClick(c.row);
        EXPECT_EQ(controller_->actions, c.actions);
    }
}

} // namespace
