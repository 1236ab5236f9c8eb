/*
 * Checks the commit list against real repositories: git builds the histories, a job queue reads
 * the headers, and the tests compare cells, model signals, painted pixels and callbacks with what
 * git prints or what a gesture should do. Most tests go through show, which attaches a data
 * source, a controller and a table and then waits until the header reads have ended. Headers
 * arrive asynchronously, so text read before that wait may still be empty. Two tests build the
 * source and model by hand to watch the signals of a load from its start. After setup, control
 * runs from a simulated click, key, drop or scroll through the table to the controller, whose
 * callbacks record the request for the test to inspect.
 */
#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AvatarPixels.h"
#include "CommitListFixture.h"
#include "Extensions/Bt/LibraryReads.h"
#include "LinearHistory.h"
#include "Screenshot.h"
#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/RevisionListDelegate.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/SubjectHighlighting.h"
#include "WidgetEvents.h"

namespace {

using Strings::TextRange;
using tarn::test::CommitListFixture;
using tarn::test::waitUntil;
using tarn::test::WidgetEvents;

// The commit list of a repository over a real job queue, shown in its table.
class RevisionTableFixture : public CommitListFixture {
protected:
    // Opens the repository into a data source, a controller and a shown table, with every header loaded.
    void show(const std::string& repo, QStringList filter = {}, QStringList hidden = {}) {
        attach(repo, filter, hidden);
        // The height follows the row count, 22 * 5 + 4 = 114 pixels for five rows, so that the
        // rows later hit by clicks, drops and grabs lie inside the viewport without scrolling.
        table->resize(860, 22 * static_cast<int>(source->rowCount()) + 4);
        table->show();
        // Asks for the headers of all rows, not just those a paint would touch, because tests go
        // on to read cells anywhere in the list.
        for (int64_t row = 0; row < source->rowCount(); ++row)
            source->ensureRevisionLoaded(row);
        // A failed ASSERT leaves this helper but not the test that called it; the test is marked
        // as failed and runs on.
        ASSERT_TRUE(settled());
    }

    // Opens the repository into a data source and a controller attached to a table not shown yet. Headers
    // are read as the list reads them; a test that holds readGate keeps every read running until it lets go.
    void attach(const std::string& repo, QStringList filter = {}, QStringList hidden = {}) {
        // Tests may call this several times, once per history or filter; each call replaces the
        // queue, source, data, controller and table of the one before.
        opened = open(repo);
        queue = JobQueue::create();
        source = RevisionsDataSource::create();
        RepositoryData::Fields fields;
        fields.references = opened.references(filter, hidden);
        fields.revisionStorage = opened.page;
        fields.stashes = opened.stashes;
        fields.collapseState = CollapseState::empty();
        fields.worktrees = RepositoryWorktrees::empty();
        fields.remotes = RepositoryRemotes::empty();
        data = std::make_shared<const RepositoryData>(fields);
        // The controller gets a function rather than the snapshot itself, so a test that assigns a
        // new object to data is seen at the controller's next look.
        controller = std::make_unique<RevisionTableController>(source, [this] { return data; });
        // Installed before the reload so that header reads pass through the gate from the first
        // one. The lock is dropped before reading starts: with the gate free, reads don't hold
        // each other up, and with the gate held by a test they stop here.
        source->headerReader = [this](const GitModule& module, const std::vector<OidHandle>& handles,
                                      const CommitStore& store) {
            { std::lock_guard gate(readGate); }
            return getRevisionHeaders(module, handles, store);
        };
        // The source is filled from the same snapshot the controller is given, so both describe
        // one set of references, stashes and collapse state.
        source->reload(RevisionsDataSource::contentsOf(*data, queue, opened.module, opened.store));
        table = std::make_unique<RevisionTableView>();
        controller->attach(*table);
    }

    // An idle queue alone doesn't end the wait: a page may still be listed as requested, or be
    // deferred until a running read ends. Stopping in between would leave rows without their
    // headers.
    bool settled() {
        return waitUntil([&] {
            return !queue->hasRunningJobs() && source->activeRevisionHeaderPageRequests().empty() &&
                   !source->deferredRevisionHeaderPage();
        });
    }

    QString text(int row, int column) { return controller->model()->cell(row, column).text; }
    // Takes the centre of the cell in column 0, in viewport coordinates, which is what drop,
    // graphCellAt and the simulated mouse events are given.
    QPoint rowCenter(int row) { return table->visualRect(controller->model()->index(row, 0)).center(); }
    // Clears first, so the selection ends up as exactly the rows given. It goes through the
    // selection model, which keeps mouse handling out of tests that only need a starting
    // selection.
    void selectRows(std::initializer_list<int> rows) {
        table->selectionModel()->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(controller->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The order matters at the end of a test: members are destroyed in reverse, so the table goes
    // before the controller attached to it, and both go before this fixture lets go of the data,
    // source and queue.
    Opened opened;
    std::shared_ptr<JobQueue> queue;
    std::shared_ptr<RevisionsDataSource> source;
    // The snapshot is immutable. A test that needs another collapse state copies its fields,
    // changes the copy and stores a new object here.
    std::shared_ptr<const RepositoryData> data;
    std::unique_ptr<RevisionTableController> controller;
    std::unique_ptr<RevisionTableView> table;
    std::mutex readGate;
};

TEST_F(RevisionTableFixture, CellsAndLabelsAgreeWithGit) {
    for (const std::string& kind : histories) {
        SCOPED_TRACE(kind);
        const std::string repo = makeHistory(kind);
        show(repo);
        struct Logged {
            std::string author, subject;
            qint64 time;
        };
        std::map<std::string, Logged> log;
        // Tabs separate the fields and the subject comes last, so it is read to the end of the
        // line and a tab inside it would survive. Keying by full id means the content of rows is
        // compared, not their order.
        std::istringstream lines(git(repo, {"log", "--all", "--format=%H%x09%an%x09%at%x09%s"}));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string id, author, time, subject;
            std::getline(fields, id, '\t');
            std::getline(fields, author, '\t');
            std::getline(fields, time, '\t');
            std::getline(fields, subject);
            log[id] = Logged{author, subject, std::stoll(time)};
        }
        // Equal counts catch missing or extra rows. A row whose id git did not list makes log.at
        // throw below, which also fails the test.
        ASSERT_EQ(source->rowCount(), static_cast<int64_t>(log.size()));
        for (int row = 0; row < source->rowCount(); ++row) {
            const std::string id = opened.sha(source->visualGraph()->oidHandle(row));
            const Logged& expected = log.at(id);
            EXPECT_EQ(text(row, RevisionTableModel::sha).toStdString(), id.substr(0, 7));
            EXPECT_EQ(text(row, RevisionTableModel::author).toStdString(), expected.author);
            EXPECT_EQ(text(row, RevisionTableModel::subject).toStdString(), expected.subject);
            // Both sides use the model's own formatter, so this proves that the row carries the
            // right commit time; the wording of the date is compared with git's in the next test.
            EXPECT_EQ(text(row, RevisionTableModel::date),
                      RevisionTableModel::formatRevisionDate(QDateTime::fromSecsSinceEpoch(expected.time)));
            // The labels name the references that point at the commit.
            std::multiset<std::string> labels, references;
            // Multisets ignore the order of the labels but still count repeats, so a reference
            // shown twice on one row would not match git's single line for it.
            for (const DecoratedReference* label :
                 GraphColumnView::orderedLabels(source->decoratedRevision(row).references(), false))
                labels.insert(GraphColumnView::labelText(*label->reference).toStdString());
            std::istringstream refs(
                git(repo, {"for-each-ref", "--points-at", id, "--format=%(refname:short)"}));
            for (std::string name; std::getline(refs, name);)
                references.insert(name);
            EXPECT_EQ(labels, references) << "row " << row;
        }
        EXPECT_TRUE(tarn::test::saveScreenshot(*table, QString::fromStdString("commit-list-" + kind)).size() >
                    0);
    }
}

// Dates are shown in the local zone, as git shows them there, whatever the zone's offset from UTC.
TEST_F(RevisionTableFixture, DateCellsShowTheCommitsLocalTime) {
    const std::string repo = makeHistory("linear");
    // The zone belongs to the whole process, so the former value is kept to be put back after the
    // loop.
    const QByteArray zoneBefore = qgetenv("TZ");
    // The first zone is a whole number of hours behind UTC and changes with daylight saving; the
    // second is 5 hours 45 minutes ahead, so code that kept only the hours of an offset would show
    // minutes that differ from git's.
    for (const char* zone : {"America/New_York", "Asia/Kathmandu"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        // Makes the C library read TZ again. Without it, times converted in this process could
        // still use the zone of the previous round while git already prints in the new one.
        tzset();
        show(repo);
        // The format spells the cell's text out for git, such as "Jun 1, 2025 at 12:00 PM", with
        // no leading zero on day or hour. A tab ends the id, so the text to compare begins at
        // id.size() + 1.
        std::istringstream lines(
            git(repo, {"log", "--all", "--date=format-local:%b %-d, %Y at %-I:%M %p", "--format=%H%x09%ad"}));
        // Counts the log lines, so a run in which git printed nothing fails at the end instead of
        // passing without a comparison.
        int compared = 0;
        for (std::string line; std::getline(lines, line); ++compared) {
            const std::string id = line.substr(0, line.find('\t'));
            for (int row = 0; row < source->rowCount(); ++row) {
                if (opened.sha(source->visualGraph()->oidHandle(row)) == id) {
                    EXPECT_EQ(text(row, RevisionTableModel::date).toStdString(), line.substr(id.size() + 1));
                }
            }
        }
        EXPECT_EQ(compared, source->rowCount());
    }
    // A null value means TZ was not set, which is not the same as set but empty. The tests that
    // run later in this process depend on the right one of the two coming back.
    if (zoneBefore.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zoneBefore);
    tzset();
}

// A commit that could not be read has no date: its cell stays empty rather than show the start of 1970.
TEST(RevisionTableDates, AnUnknownDateShowsNoText) {
    EXPECT_EQ(RevisionTableModel::formatRevisionDate(QDateTime(), QDateTime(QDate(2025, 6, 1), QTime(12, 0))),
              QString());
    // Zero seconds is a valid time and has a text. The empty cell must therefore follow from an
    // invalid QDateTime, not from a time that happens to be 0.
    EXPECT_FALSE(RevisionTableModel::formatRevisionDate(QDateTime::fromSecsSinceEpoch(0)).isEmpty());
}

TEST_F(RevisionTableFixture, HeaderPagesChangeTheirRowsAndALongerPageOnlyInserts) {
    const std::string repo = makeHistory("merge");
    opened = open(repo);
    ASSERT_EQ(opened.page->rowCount(), 5u);
    queue = JobQueue::create();
    source = RevisionsDataSource::create();
    // The model exists before the source has contents, so the first reload reaches it as a reset
    // that the spies below can count.
    const auto model = RevisionTableModel::create(source);
    // The library fetches whole batches, far more than this history: the short page is cut from the whole.
    RevisionsDataSource::Contents contents;
    contents.revisionStorage = firstRows(*opened.page, 3);
    contents.references = opened.references();
    contents.stashes = opened.stashes;
    contents.jobQueue = queue;
    contents.gitModule = opened.module;
    contents.commitStore = opened.store;
    // The spies are connected before the reload; connected later they would miss the reset it
    // causes.
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(model.get(), &QAbstractItemModel::rowsInserted);
    source->reload(contents);
    ASSERT_EQ(resets.size(), 1);
    ASSERT_EQ(model->rowCount(), 3);
    // No header has been delivered at this point. The row is already there, and its subject is an
    // empty string until the read ends.
    EXPECT_EQ(model->data(model->index(0, RevisionTableModel::subject), Qt::DisplayRole).toString(), "");
    // Waits for the queue to go idle as well as for the first change. Otherwise a second signal
    // still on its way would escape the count that follows.
    ASSERT_TRUE(waitUntil([&] { return changes.size() > 0 && !queue->hasRunningJobs(); }));
    // One change over the page's rows, every column.
    ASSERT_EQ(changes.size(), 1);
    // The arguments of dataChanged are the top left and the bottom right index, so a page of three
    // rows spans (0, 0) to (2, date).
    EXPECT_EQ(changes[0][0].toModelIndex(), model->index(0, 0));
    EXPECT_EQ(changes[0][1].toModelIndex(), model->index(2, RevisionTableModel::date));
    EXPECT_EQ(model->data(model->index(0, RevisionTableModel::subject), Qt::DisplayRole).toString(),
              "Merge branch 'feature'");

    // The longer page begins with the rows already shown. The source has to recognise them, since
    // another reset would lose the view's selection and scroll position.
    source->updateRevisions(opened.page, std::nullopt);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(changes.size(), 1);
    ASSERT_EQ(inserts.size(), 1);
    // The arguments of rowsInserted are the parent, the first and the last row, both inclusive:
    // going from three rows to five inserts 3 through 4.
    EXPECT_EQ(inserts[0][1].toInt(), 3);
    EXPECT_EQ(inserts[0][2].toInt(), 4);
    EXPECT_EQ(model->rowCount(), 5);
    // The rows already shown keep their headers.
    EXPECT_EQ(model->data(model->index(0, RevisionTableModel::subject), Qt::DisplayRole).toString(),
              "Merge branch 'feature'");
}

// Scrolling fast while both header reads run leaves pages waiting: a page passed over, then two pages shown
// at once, the upper one pushed out of the wait by the lower. Once the reads end, every row shown gets its
// commit's subject and is redrawn with it, while the page only passed over is not read.
TEST_F(RevisionTableFixture, RowsShownAfterAFastScrollGetTheirHeadersAndPassedPagesAreNotRead) {
    constexpr int commits = 1200;
    const std::string repo = init_repository("long");
    ASSERT_EQ(tarn::test::importLinearHistory(repo, commits, git_environment()).exit_code, 0);
    // Locked before attach, so that not even the first page can finish early. As a unique_lock it
    // can be opened halfway through the test, and a failed ASSERT that returns before then
    // releases it too, so no reader stays blocked.
    std::unique_lock gate(readGate);
    attach(repo);
    ASSERT_EQ(source->rowCount(), commits);
    table->resize(860, 22 * 10 + 4);
    table->show();
    // Compares the whole state, the active pages in order and the one deferred page, and polls for
    // it because requests follow from events the table handles after a scroll.
    const auto requests = [&](std::vector<int64_t> pages, std::optional<int64_t> deferred) {
        return waitUntil([&] {
            return source->activeRevisionHeaderPageRequests() == pages &&
                   source->deferredRevisionHeaderPage() == deferred;
        });
    };
    const auto scrollTo = [&](int row) {
        table->scrollTo(controller->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    };
    // The numbers fit pages of 200 rows: row 0 is in page 0, row 400 starts page 2 and row 600
    // starts page 3. With the gate closed, pages 0 and 2 take both reads, so page 3 has to wait.
    ASSERT_TRUE(requests({0}, std::nullopt));
    scrollTo(400);
    ASSERT_TRUE(requests({0, 2}, std::nullopt));
    scrollTo(600);
    ASSERT_TRUE(requests({0, 2}, 3));
    scrollTo(995);
    // Rows 995 to 999 are in page 4 and row 1000 starts page 5, so both are on screen. The wait
    // holds a single page: 5 has displaced 4, and 3 is forgotten.
    ASSERT_TRUE(requests({0, 2}, 5));
    const int first = table->rowAt(0);
    // The last pixel row of the viewport gives the last row that is at least partly visible. It
    // must be 1000 or more, or the test would not have two pages on screen.
    const int last = table->rowAt(table->viewport()->height() - 1);
    ASSERT_EQ(first, 995);
    ASSERT_GE(last, 1000);

    // Created while reads are still held back, so the changes it records come after the gate opens
    // and the earlier scrolling leaves no trace in it.
    QSignalSpy changes(controller->model().get(), &QAbstractItemModel::dataChanged);
    gate.unlock();
    // The list shows the newest commit first while the messages count from the oldest: row 0 is
    // "change 1199" and row 995 is "change 204".
    const auto subject = [&](int row) { return "change " + QString::number(commits - 1 - row); };
    const auto headerShown = [&](int row) {
        const RevisionHeader* header = source->decoratedRevision(row).revisionHeader();
        return header && header->message == subject(row);
    };
    // Rows 995 to 999 are the hard part: their page was pushed out of the wait, so it is read only
    // if it is asked for again once the running reads end.
    EXPECT_TRUE(waitUntil([&] {
        for (int row = first; row <= last; ++row) {
            if (!headerShown(row))
                return false;
        }
        return true;
    }));
    // Lets all remaining reads finish before the check on row 600 below, so that a late read of
    // its page could not go unnoticed.
    ASSERT_TRUE(settled());
    for (int row = first; row <= last; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text(row, RevisionTableModel::subject), subject(row));
        EXPECT_EQ(text(row, RevisionTableModel::author), "Tester");
        // Having the header in the source is not enough, as a view repaints cells when dataChanged
        // names them. One signal has to cover the row and reach from column 0 to the date column.
        const bool redrawn = std::ranges::any_of(changes, [&](const QList<QVariant>& change) {
            const QModelIndex from = change[0].toModelIndex();
            const QModelIndex to = change[1].toModelIndex();
            return from.row() <= row && row <= to.row() && from.column() == 0 &&
                   to.column() == RevisionTableModel::date;
        });
        EXPECT_TRUE(redrawn);
    }
    // Row 600 is in page 3, which was deferred and then replaced, so it has no header even after
    // everything has settled.
    EXPECT_EQ(source->decoratedRevision(600).revisionHeader(), nullptr);
}

// A reload in some columns changes the span of those the table has, per run of rows; none left, nothing.
TEST_F(RevisionTableFixture, RowsReloadInTheColumnsAskedFor) {
    const std::string repo = makeHistory("merge");
    opened = open(repo);
    queue = JobQueue::create();
    source = RevisionsDataSource::create();
    const auto model = RevisionTableModel::create(source);
    RevisionsDataSource::Contents contents;
    contents.revisionStorage = opened.page;
    contents.references = opened.references();
    contents.stashes = opened.stashes;
    contents.jobQueue = queue;
    contents.gitModule = opened.module;
    contents.commitStore = opened.store;
    source->reload(contents);
    ASSERT_TRUE(waitUntil([&] { return !queue->hasRunningJobs(); }));
    // Delivers results that finished jobs may have left in the event loop, so that changes from
    // loading don't mix with those from the reloads counted below.
    QCoreApplication::processEvents();
    ASSERT_EQ(model->rowCount(), 5);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);

    // The rows arrive unsorted and are grouped into runs of neighbours: 3, 0, 1 becomes rows 0 to
    // 1 and row 3, hence two signals, the lower run first.
    model->reloadRowsInColumns({3, 0, 1}, revisionColumnIndexes());
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toModelIndex(), model->index(0, 0));
    EXPECT_EQ(changes[0][1].toModelIndex(), model->index(1, model->columnCount() - 1));
    EXPECT_EQ(changes[1][0].toModelIndex(), model->index(3, 0));
    changes.clear();
    // The table has columns 0 to 3, so 9 is dropped and the signal spans columns 1 to 2.
    model->reloadRowsInColumns({2}, {1, 2, 9});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), model->index(2, 1));
    EXPECT_EQ(changes[0][1].toModelIndex(), model->index(2, 2));
    changes.clear();
    // Neither column exists here. No signal is sent, rather than one with an invalid index.
    model->reloadRowsInColumns({2}, {4, 7});
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(model->columnCount(), int(revisionColumnIndexes().size()));
}

// The author cell paints the author's avatar at its leading edge; the name begins after it.
TEST_F(RevisionTableFixture, AuthorCellsShowTheAvatarBeforeTheName) {
    show(makeHistory("linear"));
    const auto author = controller->model()->cell(1, RevisionTableModel::author).author;
    ASSERT_TRUE(author);
    EXPECT_EQ(author->email(), QString("ada@example.com"));
    const QImage image = table->viewport()->grab().toImage();
    const QRect cell = table->visualRect(controller->model()->index(1, RevisionTableModel::author));
    // QRect::bottom is the last pixel inside the cell, so 1 is added to get the edge below it. For
    // a cell from 22 to 43 the avatar starts at 44 - 3 - 16 = 25 and leaves three pixels free
    // beneath it.
    const QRect avatar(cell.left(), cell.bottom() + 1 - 3 - 16, 16, 16);
    EXPECT_TRUE(tarn::test::showsPlaceholderAvatar(image, avatar, *author));
    // The same comparison 20 pixels to the right has to fail; this shows that it tells the avatar
    // from the rest of the cell.
    EXPECT_FALSE(tarn::test::showsPlaceholderAvatar(image, avatar.translated(20, 0), *author));
}

TEST(SubjectHighlighting, PrefixesMatchesAndBodyMark) {
    using SubjectHighlighting::subjectPrefixRanges;
    // Ranges are start and length. A bracketed tag counts with its brackets, "[ABC-12]" being 8
    // characters, and a word prefix without its colon, "feat" being 4. A space before the colon,
    // nothing before it, no space after it or an unclosed bracket gives no range.
    const std::vector<std::pair<QString, QList<TextRange>>> prefixes = {
        {"[ABC-12] Fix crash", {{0, 8}}},
        {"feat: add x", {{0, 4}}},
        {"feat(ui): new button", {{0, 8}}},
        {"add feature: x", {}},
        {":x y", {}},
        {" x: y", {}},
        {"[no close: x", {}},
        {"[no close y: x", {}},
        {"Merge branch 'x'", {}},
        {"nospace:", {}},
    };
    for (const auto& [subject, expected] : prefixes)
        EXPECT_EQ(subjectPrefixRanges(subject), expected) << subject.toStdString();

    using SubjectHighlighting::searchMatchRanges;
    // Matching ignores case, and the ranges refer to the subject as written.
    EXPECT_EQ(searchMatchRanges("Fix fix FIX", QStringLiteral("fix")),
              (QList<TextRange>{{0, 3}, {4, 3}, {8, 3}}));
    // Matches don't overlap: the search goes on after the end of the last one, so "aaaa" gives 0
    // and 2 but not 1.
    EXPECT_EQ(searchMatchRanges("aaaa", QStringLiteral("aa")), (QList<TextRange>{{0, 2}, {2, 2}}));
    // An empty search text matches nothing, just like no search at all, instead of matching at
    // each position.
    EXPECT_TRUE(searchMatchRanges("abc", QString()).isEmpty());
    EXPECT_TRUE(searchMatchRanges("abc", std::nullopt).isEmpty());

    using SubjectHighlighting::highlightedSubject;
    // With no prefix, no match and no body there is nothing to style, and the result is empty
    // rather than a styled copy of the plain text.
    EXPECT_FALSE(highlightedSubject("plain words", QStringLiteral("zz"), false));
    // The mark stands for a message that has a body. "plain words" is 11 characters long and a
    // space follows, which puts the mark at index 12.
    const auto withBody = highlightedSubject("plain words", std::nullopt, true);
    ASSERT_TRUE(withBody);
    EXPECT_EQ(withBody->string(), QStringLiteral("plain words \u21A9"));
    EXPECT_EQ(withBody->attributes(12).foreground(),
              SubjectHighlighting::subjectBodyMarkerAttributes().foreground());
    // The tag and a match over it: both the semibold font and the search colours on the shared part.
    const auto both = highlightedSubject("[ABC] abc", QStringLiteral("abc"), false);
    ASSERT_TRUE(both);
    // The tag covers 0 to 4 and the matches cover 1 to 3 and 6 to 8. Index 2 is therefore in both,
    // index 0 in the tag alone and index 7 in a match alone.
    const QTextCharFormat shared = both->attributes(2);
    EXPECT_EQ(shared.fontWeight(), QFont::DemiBold);
    EXPECT_EQ(shared.background(), SubjectHighlighting::searchHighlightAttributes().background());
    EXPECT_EQ(both->attributes(0).background(), QBrush());
    EXPECT_EQ(both->attributes(7).fontWeight(), QFont::Normal);
    EXPECT_EQ(both->attributes(7).background(),
              SubjectHighlighting::searchHighlightAttributes().background());
}

// A stash's row shows the message its user wrote, without git's "On <branch>: " before it.
TEST_F(RevisionTableFixture, AStashRowShowsTheMessageItsUserWrote) {
    const std::string repo = makeHistory("linear");
    // Changes a file of the history so that git has something to stash; with a clean work tree it
    // would create no entry and the row would be missing.
    write_file("linear/a.txt", "dirty\n");
    git(repo, {"stash", "push", "--quiet", "-m", "try layout"});
    show(repo);
    // Collects the subjects of all rows, because the test makes no assumption about where the
    // stash is listed.
    QStringList subjects;
    for (int row = 0; row < static_cast<int>(source->rowCount()); ++row)
        subjects.append(text(row, RevisionTableModel::subject));
    EXPECT_TRUE(subjects.contains(QStringLiteral("try layout"))) << subjects.join(u'|').toStdString();
    EXPECT_FALSE(subjects.contains(QStringLiteral("On main: try layout")));
}

TEST_F(RevisionTableFixture, ShortIdSearchAndSearchTabHighlights) {
    const std::string repo = makeHistory("linear");
    show(repo);
    // Row 2 is "[ABC-12] Fix crash on start".
    ASSERT_EQ(text(2, RevisionTableModel::subject), "[ABC-12] Fix crash on start");
    const QString shortId = text(2, RevisionTableModel::sha);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{7}$").match(shortId).hasMatch());
    EXPECT_FALSE(controller->model()->cell(2, RevisionTableModel::sha).attributedText);
    // Three characters in upper case still match the lower-case id, so the cell gains styled text
    // it did not have without a search.
    source->setContextSearch(RevisionContextSearch{shortId.left(3).toUpper(), {}});
    EXPECT_TRUE(controller->model()->cell(2, RevisionTableModel::sha).attributedText);
    // Ended here so that the highlights checked below can come from the search tab alone.
    source->setContextSearch(std::nullopt);

    // A search-tab search marks the date cells of its matches; only a message search highlights subjects.
    const Sha id = opened.store->sha(source->visualGraph()->oidHandle(2));
    for (const RevisionSearchType type : {RevisionSearchType::message, RevisionSearchType::author}) {
        // The result names just the commit of row 2, which is why row 1 must stay unmarked. The
        // text "crash" is the same for both types, so a difference in the subject comes from the
        // type.
        source->sidebarSearch = RevisionSearch{RevisionSearchQuery{type, {}, "crash"}, {id}};
        const auto subject = controller->model()->cell(2, RevisionTableModel::subject).attributedText;
        ASSERT_TRUE(subject);
        // Index 13 is the "c" of "crash": the tag takes 0 to 7, "Fix" 9 to 11. For an author
        // search the subject still has styled text because of its tag, but no search colour at
        // this place.
        EXPECT_EQ(subject->attributes(13).background() ==
                      SubjectHighlighting::searchHighlightAttributes().background(),
                  type == RevisionSearchType::message);
        EXPECT_TRUE(controller->model()->cell(2, RevisionTableModel::date).isSearchMatch);
        EXPECT_FALSE(controller->model()->cell(1, RevisionTableModel::date).isSearchMatch);
    }
}

TEST_F(RevisionTableFixture, DropsComeOnlyFromThisTableAndNameOneOfItsRows) {
    show(makeHistory("linear"));
    ASSERT_EQ(source->rowCount(), 4);
    std::vector<RevisionTableController::RebaseRequest> requests;
    controller->onShowInteractiveRebase = [&](const auto& request) { requests.push_back(request); };
    QWidget other;
    struct Payload {
        QString text;
        const QObject* source;
        std::optional<int> row;
    };
    // With four rows the valid numbers are 0 to 3. "+3" parses as 3, while 4, -1, trailing
    // letters, an empty text and a number too large for an int give no row. A valid number from
    // another widget, or from no widget, is refused as well.
    const std::vector<Payload> payloads = {
        {"1", table.get(), 1},   {"+3", table.get(), 3}, {"1", &other, {}},
        {"1", nullptr, {}},      {"4", table.get(), {}}, {"-1", table.get(), {}},
        {"1x", table.get(), {}}, {"", table.get(), {}},  {"99999999999", table.get(), {}},
    };
    for (const Payload& payload : payloads) {
        QMimeData mime;
        mime.setText(payload.text);
        EXPECT_EQ(table->draggedRow(&mime, payload.source), payload.row) << payload.text.toStdString();
    }

    // Row 1 dropped onto row 2: a fixup of row 2, replayed from row 2's parent.
    std::unique_ptr<QMimeData> row1(RevisionTableView::rowDragData(1));
    EXPECT_EQ(row1->text(), "1");
    // The source is checked both while hovering and on the drop itself, so a foreign drag shows no
    // move cursor and raises no request.
    EXPECT_EQ(table->dragAction(row1.get(), &other, rowCenter(2)), Qt::IgnoreAction);
    EXPECT_FALSE(table->drop(row1.get(), &other, rowCenter(2)));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(table->dragAction(row1.get(), table.get(), rowCenter(2)), Qt::MoveAction);
    ASSERT_TRUE(table->drop(row1.get(), table.get(), rowCenter(2)));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, RevisionTableController::RebaseRequest::Action::fixup);
    EXPECT_EQ(requests[0].sha, *controller->sha(1));
    EXPECT_EQ(requests[0].initialDst, *controller->sha(2));
    // Row 2 is the older of the two commits, so the replay starts from its parent, the commit in
    // row 3.
    EXPECT_EQ(requests[0].destination, controller->sha(3));
    EXPECT_EQ(requests[0].sourceBranch->name(), "main");

    // Onto itself, or between it and the row below, changes nothing.
    const QPoint row2Top = table->visualRect(controller->model()->index(2, 0)).topLeft() + QPoint(10, 1);
    // row2Top lies one pixel inside the upper edge of row 2, which means the gap above that row.
    // Row 1 already sits directly above this gap, so a drop there moves nothing.
    EXPECT_FALSE(table->drop(row1.get(), table.get(), rowCenter(1)));
    EXPECT_FALSE(table->drop(row1.get(), table.get(), row2Top));
    // Row 0 dropped into the same gap does pass row 1. It is a move and not a fixup because the
    // point is at a row's edge rather than its centre.
    std::unique_ptr<QMimeData> row0(RevisionTableView::rowDragData(0));
    ASSERT_TRUE(table->drop(row0.get(), table.get(), row2Top));
    EXPECT_EQ(requests.back().action, RevisionTableController::RebaseRequest::Action::move);
    EXPECT_EQ(requests.back().initialDst, *controller->sha(2));

    // Only a single selected row with its header can be dragged.
    selectRows({1});
    EXPECT_TRUE(controller->canDragRow(1));
    // Row 1 is still selected, but together with another row, and a drag carries the number of one
    // row only.
    selectRows({1, 2});
    EXPECT_FALSE(controller->canDragRow(1));
}

// A drop replays from the parent of the older of the two commits on the active branch: the target when the
// dragged commit is main's and listed above it, the dragged commit otherwise, also when that one is on
// another branch and listed above main's commits.
TEST_F(RevisionTableFixture, ADropReplaysFromTheParentOfTheOlderCommitOnTheActiveBranch) {
    const std::string repo = makeHistory("criss-cross");
    show(repo);
    std::vector<RevisionTableController::RebaseRequest> requests;
    controller->onShowInteractiveRebase = [&](const auto& request) { requests.push_back(request); };
    // The output of rev-parse ends with a line break, which has to go before the text can be
    // compared with an id.
    const auto id = [&](const std::string& revision) {
        std::string hex = git(repo, {"rev-parse", revision});
        hex.pop_back();
        return QString::fromStdString(hex);
    };
    // A row may have no id, so the optional is tested before it is read. An unlisted revision is
    // reported as a failure and gives -1.
    const auto rowOf = [&](const std::string& revision) {
        for (int row = 0; row < source->rowCount(); ++row)
            if (controller->sha(row) && controller->sha(row)->hexString() == id(revision))
                return row;
        ADD_FAILURE() << revision;
        return -1;
    };
    // In the first case the target main~1 is the older, so its parent main~2 is the base. In the
    // second the dragged main~1 is the older, with the same base. In the third side is not on
    // main, so its own parent is used.
    const struct {
        const char* dragged;
        const char* target;
        const char* destination;
    } cases[] = {
        {"main", "main~1", "main~2"},
        {"main~1", "main", "main~2"},
        {"side", "main", "side~1"},
    };
    for (const auto& drop : cases) {
        SCOPED_TRACE(std::string(drop.dragged) + " on " + drop.target);
        requests.clear();
        // Hands over the rows directly, without drag data or pixel positions, so the outcome
        // depends only on which commits are involved.
        ASSERT_TRUE(table->acceptDrop(rowOf(drop.dragged),
                                      {rowOf(drop.target), RevisionTableView::DropOperation::on}));
        ASSERT_EQ(requests.size(), 1u);
        ASSERT_TRUE(requests[0].destination);
        EXPECT_EQ(requests[0].destination->hexString(), id(drop.destination));
    }
}

TEST_F(RevisionTableFixture, RightClickOutsideTheSelectionActsOnThatRowAndKeepsTheSelection) {
    show(makeHistory("merge"));
    QList<int> menuRows;
    table->onContextMenu = [&](const QList<int>& rows, const QPoint&) { menuRows = rows; };
    // Selects a row other than the one clicked; otherwise the menu's rows and the kept selection
    // could not be told apart.
    selectRows({0});
    WidgetEvents events;
    events.rightClick(table->viewport(), rowCenter(3));
    EXPECT_EQ(menuRows, QList<int>{3});
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{0});
    // Select All is not offered: it would select the whole history.
    table->setFocus();
    WidgetEvents::key(table.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{0});
}

TEST_F(RevisionTableFixture, OnlyTheSubjectColumnWidens) {
    show(makeHistory("linear"));
    table->setupColumns();
    ASSERT_EQ(controller->model()->columnCount(), 4);
    // Listed in the order of columns 1 to 3, author, id and date, so column n is compared with
    // entry n - 1.
    const int fixed[] = {RevisionTableView::authorWidth, RevisionTableView::shaWidth(),
                         RevisionTableView::dateWidth()};
    // The width before resizing is the base: all 200 extra pixels have to go to column 0, leaving
    // none for the others.
    const int subject = table->columnWidth(0);
    table->resize(table->width() + 200, table->height());
    // The hidden header lays its sections out again from the event loop.
    EXPECT_TRUE(waitUntil([&] { return table->columnWidth(0) == subject + 200; }));
    for (int column = 1; column < 4; ++column)
        EXPECT_EQ(table->columnWidth(column), fixed[column - 1]);
    EXPECT_EQ(table->rowHeight(0), RevisionTableView::rowHeightPoints);
}

TEST_F(RevisionTableFixture, IdAndDateColumnsHoldTheirWidestTexts) {
    show(makeHistory("linear"));
    // Makes sure the list has a checked-out commit, since its row is the reason the second font is
    // measured below.
    ASSERT_TRUE(controller->model()->cell(0, RevisionTableModel::sha).isHead);
    struct Column {
        int column;
        int insets;
        QStringList texts;
    };
    // Every row's own id, and dates of every month at two-digit days and hours.
    Column columns[] = {{RevisionTableModel::sha, RevisionListDelegate::shaInsets, {}},
                        {RevisionTableModel::date, RevisionListDelegate::dateInsets, {}}};
    for (int row = 0; row < source->rowCount(); ++row)
        columns[0].texts.append(text(row, RevisionTableModel::sha));
    // Month names differ in width, so all twelve are tried. Day 28 and 22:58, which is 10:58 in
    // the evening, give two digits to both day and hour.
    for (int month = 1; month <= 12; ++month)
        columns[1].texts.append(RevisionTableModel::formatRevisionDate(
            QDateTime(QDate(2024, month, 28), QTime(22, 58)), QDateTime(QDate(2025, 6, 1), QTime(12, 0))));
    for (const Column& column : columns) {
        // The insets are the part of the column the delegate keeps free, so a text has to fit into
        // the rest or it would be cut off.
        const int room = table->columnWidth(column.column) - column.insets;
        // Every text is measured in both fonts, as a commit's id may be drawn in either one
        // depending on what is checked out.
        for (const QFont* font : {&SubjectHighlighting::commitListFont(), &SubjectHighlighting::headFont()}) {
            for (const QString& shown : column.texts)
                EXPECT_LE(QFontMetricsF(*font).horizontalAdvance(shown), room) << shown.toStdString();
        }
    }
}

TEST_F(RevisionTableFixture, ClickingAMergeRingCollapsesAndExpandsItWithoutSelecting) {
    const std::string repo = makeHistory("merge");
    // Only main: collapsing its merge hides the feature branch with the commits it merged.
    show(repo, {"refs/heads/main"});
    ASSERT_EQ(source->rowCount(), 5);
    // The tab stores the new state and rebuilds the list; here the rebuild waits until the click is over.
    std::shared_ptr<const CollapseState> pending;
    controller->onUpdateCollapseState = [&](auto state) { pending = state; };
    // Taking the state out with exchange leaves pending null. A later click that reports a state
    // is then noticed, and so is one that reports none.
    const auto rebuild = [&] {
        RepositoryData::Fields fields = data->fields();
        fields.collapseState = std::exchange(pending, nullptr);
        data = std::make_shared<const RepositoryData>(fields);
        source->reload(RevisionsDataSource::contentsOf(*data, queue, opened.module, opened.store));
    };
    const auto shownIds = [&] {
        std::vector<std::string> ids;
        for (int64_t row = 0; row < source->rowCount(); ++row)
            ids.push_back(opened.sha(source->visualGraph()->oidHandle(row)));
        return ids;
    };
    // Looked up again before each click, because a rebuild may lay the graph out differently and
    // move the ring.
    const auto ringOfTopRow = [&] {
        const auto cell = table->graphCellAt(rowCenter(0));
        const auto ring = GraphColumnView::graphPointRect(cell->rect, cell->row);
        EXPECT_TRUE(ring);
        return ring ? ring->center().toPoint() : QPoint();
    };
    // The handle identifies the commit and not its row, so it can still be looked up in the
    // collapse state after the list has been rebuilt.
    const OidHandle merge = source->visualGraph()->oidHandle(0);
    GraphColumnPointer& pointer = table->graphPointer();
    QWidget* viewport = table->viewport();
    WidgetEvents events;

    // Hovering the ring paints it in another colour, moving off it paints it as before; resting on it
    // opens the merge's tool tip.
    const QPoint ring = ringOfTopRow();
    // Samples the pixel six above the centre, where the colour of the ring changes with hovering,
    // from a fresh grab each time.
    const auto ringColor = [&] { return viewport->grab().toImage().pixelColor(ring - QPoint(0, 6)); };
    const QColor plain = ringColor();
    events.move(viewport, ring, Qt::NoButton);
    EXPECT_TRUE(pointer.isGraphPointMouseOver(0));
    EXPECT_NE(ringColor(), plain);
    // Nine pixels below the centre is off the ring, although the pointer is still near it.
    events.move(viewport, ring + QPoint(0, 9), Qt::NoButton);
    EXPECT_FALSE(pointer.isGraphPointMouseOver(0));
    EXPECT_EQ(ringColor(), plain);
    events.move(viewport, ring, Qt::NoButton);
    // Brings the tool tip in line with the current hover state at once, so the test doesn't have
    // to rest the pointer and wait.
    pointer.refreshPopover();
    ASSERT_TRUE(pointer.popover());
    EXPECT_TRUE(pointer.popover()->text().startsWith("2 merged commits"));

    // Clicking it collapses the merge and leaves the selection alone.
    selectRows({4});
    events.click(viewport, ring);
    ASSERT_TRUE(pending);
    // The mode stays "expanded unless toggled", and in that mode the merge's presence in the
    // toggled set means it is collapsed.
    EXPECT_FALSE(pending->collapseAllMode());
    EXPECT_TRUE(pending->toggledHandles().contains(merge));
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{4});
    rebuild();
    // A collapsed merge leaves the first-parent chain of main. Here the order counts too, as the
    // two lists are compared unsorted.
    EXPECT_EQ(shownIds(), revList(repo, {"--first-parent", "main"}));
    // After a rebuild the hovered row number may stand for another commit, so hover and tool tip
    // are dropped until the pointer moves again.
    EXPECT_FALSE(pointer.hoveredRow());
    EXPECT_FALSE(pointer.popover());

    // Clicking it again expands it.
    events.pause();
    selectRows({2});
    events.move(viewport, ringOfTopRow(), Qt::NoButton);
    events.click(viewport, ringOfTopRow());
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->toggledHandles().contains(merge));
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{2});
    rebuild();
    // Both lists are sorted because only the set of commits matters here; the table and git may
    // order the two branches differently.
    std::vector<std::string> ids = shownIds(), all = revList(repo, {"main"});
    std::ranges::sort(ids);
    std::ranges::sort(all);
    EXPECT_EQ(ids, all);

    // A click beside the ring is the table's: it selects the row. Leaving the table ends the hover.
    events.pause();
    events.move(viewport, ringOfTopRow() + QPoint(40, 0), Qt::NoButton);
    events.click(viewport, ringOfTopRow() + QPoint(40, 0));
    // Still null since the last rebuild took it, so this click did not reach the collapse
    // handling.
    EXPECT_FALSE(pending);
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{0});
    // Hovering is tracked for the whole row, while being over the ring is a separate question. The
    // row therefore counts as hovered 40 pixels away from the ring.
    EXPECT_EQ(pointer.hoveredRow(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(pointer.hoveredRow());
}

TEST_F(RevisionTableFixture, ScrollingUnderARestingPointerMovesTheHoverToTheRowNowUnderIt) {
    const std::string repo = makeHistory("merge");
    show(repo, {"refs/heads/main"});
    ASSERT_EQ(source->rowCount(), 5);
    const int rowHeight = table->rowHeight(0);
    // Room for three of the five rows, so that there is something to scroll.
    table->resize(table->width(), 3 * rowHeight);
    QCoreApplication::processEvents();
    // The scroll bar counts pixels, and its range must exceed one row; otherwise
    // setValue(rowHeight) would be clamped and the list would move by less than a row.
    ASSERT_GT(table->verticalScrollBar()->maximum(), rowHeight);
    GraphColumnPointer& pointer = table->graphPointer();
    QWidget* viewport = table->viewport();
    const auto cell = table->graphCellAt(rowCenter(0));
    ASSERT_TRUE(cell);
    const auto ringRect = GraphColumnView::graphPointRect(cell->rect, cell->row);
    ASSERT_TRUE(ringRect);
    const QPoint ring = ringRect->center().toPoint();
    const OidHandle merge = source->visualGraph()->oidHandle(0);

    WidgetEvents events;
    // Moves the real cursor in addition to sending the event: scrolling brings no mouse event, so
    // the table has to find the pointer from the cursor's position.
    QCursor::setPos(viewport->mapToGlobal(ring));
    events.move(viewport, ring, Qt::NoButton);
    pointer.refreshPopover();
    ASSERT_TRUE(pointer.popover());
    EXPECT_EQ(pointer.activeMergePointHandle(), merge);
    // Confirms that the platform did move the cursor; without that the checks after scrolling
    // would say nothing about the table.
    ASSERT_EQ(viewport->mapFromGlobal(QCursor::pos()), ring);

    // The wheel or the scroll bar moves the next commit under the pointer, which has not moved.
    table->verticalScrollBar()->setValue(rowHeight);
    // The hover follows from the scroll itself, with no mouse event in between. Row 1 takes over
    // the place of row 0, but not its state of being over a merge's ring.
    EXPECT_EQ(pointer.hoveredRow(), 1);
    EXPECT_FALSE(pointer.isGraphPointMouseOver(0));
    EXPECT_FALSE(pointer.isGraphPointMouseOver(1));
    EXPECT_FALSE(pointer.activeMergePointHandle());
    pointer.refreshPopover();
    EXPECT_FALSE(pointer.popover());

    // Back where it was, the pointer rests on the merge's ring again.
    table->verticalScrollBar()->setValue(0);
    // Scrolling back restores the row, the ring and the active merge, again without the pointer
    // having moved.
    EXPECT_EQ(pointer.hoveredRow(), 0);
    EXPECT_TRUE(pointer.isGraphPointMouseOver(0));
    EXPECT_EQ(pointer.activeMergePointHandle(), merge);
}

TEST_F(RevisionTableFixture, DoubleClickingABranchLabelChecksItOutAndATagFallsThrough) {
    show(makeHistory("merge"));
    std::vector<std::string> checkouts;
    controller->onBranchCheckout = [&](std::shared_ptr<const Branch> branch) {
        checkouts.push_back(branch->fullReference().toStdString());
    };
    std::vector<int> tableDoubleClicks;
    table->onDoubleClick = [&](const QMouseEvent&, int row) { tableDoubleClicks.push_back(row); };
    // Asks for the same placements that decide where labels are, so the click follows the layout.
    // The full name keeps a branch and a tag of the same short name apart.
    const auto labelCentre = [&](int row, const QString& fullReference) {
        const auto cell = table->graphCellAt(rowCenter(row));
        for (const auto& placement : GraphColumnView::labelPlacements(cell->rect, cell->row, cell->options)) {
            if (placement.label->reference->fullReference() == fullReference)
                return placement.rect.center().toPoint();
        }
        ADD_FAILURE() << "no label " << fullReference.toStdString();
        return QPoint();
    };
    WidgetEvents events;
    events.doubleClick(table->viewport(), labelCentre(0, "refs/heads/main"));
    EXPECT_EQ(checkouts, std::vector<std::string>{"refs/heads/main"});
    EXPECT_TRUE(tableDoubleClicks.empty());
    // The first click of the two selected the row as any click does.
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{0});
    events.pause();
    // The oldest commit is in the last row, and it carries the tag v1 that the next double click
    // aims at.
    const int base = static_cast<int>(source->rowCount()) - 1;
    events.doubleClick(table->viewport(), labelCentre(base, "refs/tags/v1"));
    // The count is still the 1 from main: a tag starts no checkout, and the double click goes on
    // to the table's own handler instead.
    EXPECT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(tableDoubleClicks, std::vector<int>{base});
}

TEST_F(RevisionTableFixture, RowKeysAndCollapseState) {
    show(makeHistory("merge"));
    std::vector<std::shared_ptr<const CollapseState>> states;
    controller->onUpdateCollapseState = [&](auto state) { states.push_back(state); };
    std::vector<std::shared_ptr<const RevisionDiffTarget>> popUps;
    controller->onToggleRevisionPopUp = [&](auto target) { popUps.push_back(target); };
    std::vector<std::shared_ptr<const Reference>> removed;
    controller->onRemoveReferences = [&](auto references) { removed = references; };
    const OidHandle merge = source->visualGraph()->oidHandle(0);

    // Collapse and expand in both modes: the toggled set holds the exceptions to the mode.
    struct Case {
        bool collapseAll;
        int key;
        bool toggled;
    };
    // Left collapses and Right expands. When the mode is expanded, Left makes the merge an
    // exception; when it is collapsed, Right does. Right on a merge already expanded leaves the
    // set empty, yet the state is still reported.
    for (const Case& c : {Case{false, Qt::Key_Left, true}, Case{true, Qt::Key_Right, true},
                          Case{false, Qt::Key_Right, false}}) {
        // Each case starts from a new snapshot with an empty toggled set, so an exception made by
        // the case before cannot carry over.
        RepositoryData::Fields fields = data->fields();
        fields.collapseState =
            std::make_shared<const CollapseState>(c.collapseAll, std::unordered_set<OidHandle>{});
        data = std::make_shared<const RepositoryData>(fields);
        selectRows({0});
        states.clear();
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        ASSERT_TRUE(controller->handleKey(key));
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back()->collapseAllMode(), c.collapseAll);
        EXPECT_EQ(states.back()->toggledHandles().contains(merge), c.toggled);
    }

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // With three rows selected the key is still consumed but opens nothing, since the pop-up shows
    // a single commit.
    selectRows({0, 1, 2});
    EXPECT_TRUE(controller->handleKey(space));
    EXPECT_TRUE(popUps.empty());
    selectRows({1});
    controller->handleKey(space);
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0]->sha(), *controller->sha(1));

    // Delete on the merge offers its branch for removal.
    selectRows({0});
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(controller->handleKey(del));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->fullReference(), "refs/heads/main");
}

// The reference filter may hide the checked-out branch's tip; the older of the two commits is still decided
// on the branch's whole history, so the rebase starts below the target.
TEST_F(RevisionTableFixture, AFilteredListStillReplaysFromBelowTheOlderCommit) {
    const std::string repo = makeHistory("linear");
    const auto id = [&](const std::string& revision) {
        std::string hex = git(repo, {"rev-parse", revision});
        hex.pop_back();
        return QString::fromStdString(hex);
    };
    // Two ways to the same list: showing only another branch, or hiding main itself. Either one
    // leaves main checked out while its tip has no row.
    const struct {
        QStringList filter;
        QStringList hidden;
    } cases[] = {{{"refs/heads/topic"}, {}}, {{}, {"refs/heads/main"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.filter + c.hidden).join(u' ').toStdString());
        show(repo, c.filter, c.hidden);
        // main's tip is not listed: the rows start at main~1.
        ASSERT_EQ(source->rowCount(), 3);
        ASSERT_EQ(controller->sha(0)->hexString(), id("main~1"));
        std::vector<RevisionTableController::RebaseRequest> requests;
        controller->onShowInteractiveRebase = [&](const auto& request) { requests.push_back(request); };

        // main~1 dropped onto main~2: main~2 is the older, so the rebase starts from its parent.
        std::unique_ptr<QMimeData> row0(RevisionTableView::rowDragData(0));
        // The centre of row 1 means onto main~2, the second of the rows main~1, main~2 and main~3.
        ASSERT_TRUE(table->drop(row0.get(), table.get(), rowCenter(1)));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].sourceBranch->name(), "main");
        ASSERT_TRUE(requests[0].destination);
        // The parent of main~2 is the base even though the walk down the branch begins at a tip
        // that is not in the list.
        EXPECT_EQ(requests[0].destination->hexString(), id("main~3"));
        EXPECT_EQ(requests[0].sha.hexString(), id("main~1"));
        EXPECT_EQ(requests[0].initialDst.hexString(), id("main~2"));
    }
}

TEST_F(RevisionTableFixture, StatusBarTellsReflogModeAndFilter) {
    const std::string repo = makeHistory("linear");
    // The address is never contacted: the remote-tracking reference is written directly below, so
    // no fetch is needed.
    git(repo, {"config", "remote.origin.url", root() + "/nowhere"});
    git(repo, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
    // These two settings make origin/main the upstream of main. The HEAD filter relies on it, as
    // it stands for the current branch together with its upstream.
    git(repo, {"config", "branch.main.remote", "origin"});
    git(repo, {"config", "branch.main.merge", "refs/heads/main"});
    git(repo, {"update-ref", "refs/remotes/origin/main", "HEAD"});
    opened = open(repo);
    struct Case {
        QStringList filter;
        bool reflog;
        QString header;
        QString status;
    };
    // HEAD is shown as the names it resolves to, a tag by its short name. In the last case reflog
    // mode wins over the filter, and the status text is empty.
    const std::vector<Case> cases = {
        {{"refs/heads/main", "refs/remotes/origin/main"}, false, "Filtered by:", "'main', 'origin/main'"},
        {{"HEAD"}, false, "Filtered by:", "'main', 'origin/main'"},
        {{"refs/tags/v1.0"}, false, "Filtered by:", "'v1.0'"},
        {{"refs/heads/main"}, true, "Reflog mode enabled", ""},
    };
    RevisionListStatusBar bar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.join(u' ').toStdString());
        RepositoryData::Fields fields;
        fields.references = opened.references(c.filter);
        fields.reflog = c.reflog;
        // One bar serves all cases in turn, so each update has to replace both texts left by the
        // case before.
        bar.update(RepositoryData(fields));
        EXPECT_EQ(bar.headerLabel()->text(), c.header);
        EXPECT_EQ(bar.statusLabel()->text(), c.status);
        EXPECT_EQ(bar.height(), RevisionListStatusBar::shownHeight);
    }
    // The prefix is removed wherever it occurs and not just at the start, so
    // "refs/heads/x/refs/heads/y" becomes 'x/y'.
    EXPECT_EQ(RevisionListStatusBar::statusText({"refs/heads/x/refs/heads/y"}), "'x/y'");
    // No filter: the bar collapses and keeps its texts.
    RepositoryData::Fields fields;
    fields.references = opened.references();
    bar.update(RepositoryData(fields));
    EXPECT_EQ(bar.height(), 0);
    // The text is left over from the last case of the loop, the one in reflog mode; a bar of
    // height 0 does not show it.
    EXPECT_EQ(bar.headerLabel()->text(), "Reflog mode enabled");

    // With a detached HEAD there is no current branch to name, so the filter keeps the word HEAD
    // instead of resolving it to main and its upstream.
    git(repo, {"checkout", "--quiet", "--detach", "main"});
    opened = open(repo);
    fields.references = opened.references({"HEAD"});
    EXPECT_EQ(RevisionListStatusBar::shownReferences(RepositoryData(fields)), QStringList{"HEAD"});
}

} // namespace
