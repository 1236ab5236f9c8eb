/*
 * Drives the repository overview window over small git repositories made for each test. The
 * fixture writes commits with chosen authors and dates, opens the repository and shows the window.
 * The history is read in the background, so the tests wait for the data or for the error before
 * they check results. From then on the path selected in the treemap and the date range decide what
 * the commits and authors tabs list. The headers of the commit rows arrive later still, page by
 * page, and need a wait of their own.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "Controllers/Overview/RepositoryOverviewController.h"
#include "Controls/DateRange/DateRangeButton.h"
#include "DrawnText.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "GitRunSupport.h"
#include "Jobs/JobQueue.h"
#include "LinearHistory.h"
#include "OperationTestSupport.h"
#include "Screenshot.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/Overview/OverviewCommitRowDelegate.h"
#include "UI/Overview/OverviewCommitsModel.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

// Keeps the opened module and the commit store that the window works with. The window itself
// belongs to the test, so it is destroyed before these members are.
class RepositoryOverviewControllerTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        repo_ = init_repository("repo");
    }
    // Commits everything in the working tree under the given author. The name also makes the
    // email, so each name counts as a separate author. An empty commit is allowed, so a call
    // without changed files succeeds too.
    void commitAs(const std::string& name, long seconds, const std::string& message) {
        auto environment = git_environment();
        environment["GIT_AUTHOR_NAME"] = name;
        environment["GIT_AUTHOR_EMAIL"] = name + "@example.com";
        // The @ sign makes git read the number as seconds since 1970, and the fixed offset keeps
        // the machine's time zone out of it. Author and committer date are equal, so ordering by
        // either gives the same result.
        environment["GIT_AUTHOR_DATE"] = environment["GIT_COMMITTER_DATE"] =
            "@" + std::to_string(seconds) + " +0000";
        git(repo_, {"add", "-A"});
        ASSERT_EQ(tarn::test::run_process({"git", "commit", "-q", "--allow-empty", "-m", message}, repo_,
                                          environment)
                      .exit_code,
                  0);
    }
    // src/ui/view.c changed in four commits, src/ui/model.c in two, docs/readme.md in one, a.txt in one.
    void makeHistory() {
        // A file counts for a commit only if its content changes, so each write uses a new text:
        // view.c goes through 1, 2, 3 and 4, model.c only through 1 and 3.
        write_file("repo/src/ui/view.c", "1\n");
        write_file("repo/src/ui/model.c", "1\n");
        commitAs("Ann", 1704103200, "first"); // 1 January 2024, 10:00
        write_file("repo/src/ui/view.c", "2\n");
        write_file("repo/docs/readme.md", "docs\n");
        commitAs("Bob", 1706781600, "second"); // 1 February 2024
        write_file("repo/src/ui/view.c", "3\n");
        write_file("repo/src/ui/model.c", "3\n");
        commitAs("Ann", 1709287200, "third"); // 1 March 2024
        write_file("repo/src/ui/view.c", "4\n");
        write_file("repo/a.txt", "a\n");
        // The blank line separates the subject from the body, which makes this the one commit with
        // hasBody set.
        commitAs("Cid", 1711965600, "fourth\n\nwith a body"); // 1 April 2024
    }
    std::unique_ptr<RepositoryOverviewController>
    openWindow(RepositoryOverviewCommitsTabController::Actions actions = {}) {
        module_ = open();
        store_ = std::make_shared<CommitStore>(*module_);
        auto window = std::make_unique<RepositoryOverviewController>(
            RepositoryOverviewController::Input{module_, store_, QStringLiteral("main")}, std::move(actions));
        // The caller owns the window through the unique_ptr, so closing must not delete it as
        // well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1000, 760);
        window->show();
        window->windowDidLoad();
        return window;
    }
    // Tries up to 2000 times with 10 ms between, about 20 seconds in all. qWait() runs the event
    // loop, without which results from other threads would not be delivered. The condition is
    // evaluated once more at the end, so it must be one that stays true.
    static bool waitUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i)
            QTest::qWait(10);
        return condition();
    }
    std::string repo_;
    std::shared_ptr<const GitModule> module_;
    std::shared_ptr<CommitStore> store_;
};

TEST_F(RepositoryOverviewControllerTest, ReadsTheHistoryAndSelectsTheLargestFile) {
    makeHistory();
    // The actions keep references to this vector and to the one for copied entries, so both are
    // declared before the window and outlive it.
    std::vector<std::pair<std::string, QString>> revealed;
    RepositoryOverviewCommitsTabController::Actions actions;
    actions.revealInMainWindow = [&](const Revision& revision, const QString& path) {
        revealed.emplace_back(revision.sha().hexString().toStdString(), path);
    };
    std::vector<std::pair<QString, QString>> copied;
    // Both copy actions write to the same list with a label, which shows which one ran and in what
    // order.
    actions.copySha = [&](const Revision& revision) {
        copied.emplace_back(QStringLiteral("sha"), revision.header().message);
    };
    actions.copyInfo = [&](const Revision& revision) {
        copied.emplace_back(QStringLiteral("info"), revision.header().message);
    };
    const auto window = openWindow(std::move(actions));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("repo - Repository Treemap"));
    // Checked before the first wait, since it is the wait that lets the loaded data in.
    EXPECT_EQ(window->placeholder()->title(), QStringLiteral("Loading"));
    ASSERT_TRUE(waitUntil([&] { return window->repositoryOverviewData().has_value(); }));
    EXPECT_FALSE(window->placeholder());
    EXPECT_TRUE(window->hintLabel()->isVisible());
    EXPECT_EQ(window->targetReferenceLabel()->text(), QStringLiteral("main"));

    // The button shows the oldest to the newest author date; the tree covers whole days.
    const QDateTime oldest = QDateTime::fromSecsSinceEpoch(1704103200);
    const QDateTime newest = QDateTime::fromSecsSinceEpoch(1711965600);
    EXPECT_EQ(window->dateRangeButton()->text(),
              mediumDateText(oldest) + QStringLiteral(" - ") + mediumDateText(newest));
    const auto& source = *window->dataSource();
    // A folder counts each commit once, however many files it touched. The files' own counts add
    // up to 4 + 2 + 1 + 1 = 8, yet the root has 4.
    EXPECT_EQ(source.items[0].sizeValue, 4);
    // The largest path: src (4) → ui (4) → view.c (4).
    EXPECT_EQ(window->treemap()->selectedIndexPath(), source.largestItemPath());
    EXPECT_EQ(source.path(*window->treemap()->selectedIndexPath()), QStringLiteral("src/ui/view.c"));
    EXPECT_EQ(window->selectedFileNameLabel()->text(), QStringLiteral("view.c"));
    EXPECT_EQ(window->selectedFilePathLabel()->text(), QStringLiteral("src/ui"));

    // The rows' headers arrive from a read off the main thread.
    const OverviewCommitsModel& commits = *window->commitsTabController()->model();
    // The selected view.c changed in all four commits. The number of rows is known from the ids
    // alone, before any header has been read.
    ASSERT_EQ(commits.rowCount(), 4);
    ASSERT_TRUE(waitUntil([&] { return commits.header(0) != nullptr; }));
    EXPECT_EQ(commits.header(0)->message, QStringLiteral("fourth"));
    EXPECT_TRUE(commits.header(0)->hasBody);
    const auto& authors = window->authorsTabController()->authors();
    // Ann has two commits, Bob and Cid one each, so Ann comes first. The total of 4 is what the
    // shares are measured against.
    ASSERT_EQ(authors.size(), 3u);
    EXPECT_EQ(authors[0].author.name(), QStringLiteral("Ann"));
    EXPECT_EQ(authors[0].commitsCount, 2);
    EXPECT_EQ(window->authorsTabController()->allCommitsCount(), 4);
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    // The tab is brought to the front so that its list is laid out when the rows are grabbed.
    tabs->setCurrentWidget(window->authorsTabController());
    EXPECT_FALSE(tarn::test::saveScreenshot(*window->authorsTabController(),
                                            QStringLiteral("repository-overview-authors"))
                     .isEmpty());
    // Each row's bar shows the author's share: Ann's two of the four commits twice Cid's one.
    QListView* authorList = window->authorsTabController()->tableView();
    // Paints one row into an image and measures the longest unbroken run of the highlight colour,
    // which is the length of the bar.
    const auto barLength = [&](int row) {
        const QImage picture = authorList->viewport()
                                   ->grab(authorList->visualRect(authorList->model()->index(row, 0)))
                                   .toImage();
        return tarn::test::drawnIn(picture, authorList->palette().color(QPalette::Highlight)).longestRun;
    };
    // Makes sure that a bar is drawn at all: with no bars, the comparison below would hold as 0
    // against 0. Its tolerance of 3 pixels allows for rounding.
    EXPECT_GT(barLength(1), 20);
    EXPECT_NEAR(barLength(0), 2 * barLength(1), 3);
    tabs->setCurrentWidget(window->commitsTabController());
    tarn::test::saveScreenshot(*window, QStringLiteral("repository-overview-treemap"));

    // The tooltip names the file, its folder and its commits; the root's counts every commit in range.
    const std::unique_ptr<QWidget> tip(window->tooltipView(source.largestItemPath()));
    // The caller owns the returned widget, so it is held in a unique_ptr.
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("filenameLabel"))->text(), QStringLiteral("view.c"));
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("pathLabel"))->text(), QStringLiteral("src/ui"));
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("descriptionLabel"))->text(),
              QStringLiteral("4 commits"));
    const std::unique_ptr<QWidget> rootTip(window->tooltipView({0}));
    EXPECT_EQ(rootTip->findChild<QLabel*>(QStringLiteral("descriptionLabel"))->text(),
              QStringLiteral("4 commits"));

    // A double click reveals the commit with the selected path.
    window->commitsTabController()->revealRow(1);
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0].second, QStringLiteral("src/ui/view.c"));
    EXPECT_EQ(revealed[0].first, commits.shas()[1].hexString().toStdString());
    // The menu of a row: the two window items, a separator and the copy item; none below the rows.
    const auto menu = window->commitsTabController()->menuForRow(0);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Open in Separate Window"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Reveal in Tarn"));
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Copy Commit SHA"));
    // While the menu is open, holding Alt shows the commit's information in place of its id.
    QTest::keyPress(menu.get(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Copy Commit Info"));
    // Triggered while Alt is held, so the information is copied; the same entry triggered after
    // the release copies the id. Hence "info" comes before "sha" in the list.
    menu->actions()[3]->trigger();
    QTest::keyRelease(menu.get(), Qt::Key_Alt);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Copy Commit SHA"));
    menu->actions()[3]->trigger();
    EXPECT_EQ(copied,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("info"), QStringLiteral("fourth")},
                                                        {QStringLiteral("sha"), QStringLiteral("fourth")}}));
    // Row -1 stands for the space below the rows. The result is a menu without entries, not a null
    // pointer.
    EXPECT_TRUE(window->commitsTabController()->menuForRow(-1)->isEmpty());

    // Selecting the root shows the whole repository; a folder everything below it.
    window->treemap()->setSelectedIndexPath(IndexPath{0});
    EXPECT_EQ(window->commitsTabController()->model()->rowCount(), 4);
    EXPECT_EQ(window->selectedFileNameLabel()->text(), QStringLiteral("repo"));

    // A range in which no commit lies: only the root, with 0, selected; both tabs empty.
    window->dateRangeButton()->setDateRange(
        {QDateTime::fromSecsSinceEpoch(1000000000), QDateTime::fromSecsSinceEpoch(1000000001)});
    EXPECT_EQ(window->dataSource()->items[0].sizeValue, 0);
    // The selected view.c is no longer in the tree, so the selection falls back to the root, the
    // only item left.
    EXPECT_EQ(window->treemap()->selectedIndexPath(), (IndexPath{0}));
    EXPECT_EQ(window->commitsTabController()->model()->rowCount(), 0);
    EXPECT_TRUE(window->authorsTabController()->authors().empty());

    // February only: the day range keeps Bob's commit.
    window->dateRangeButton()->setDateRange(
        {QDateTime::fromSecsSinceEpoch(1706781600), QDateTime::fromSecsSinceEpoch(1706781600)});
    EXPECT_EQ(window->dataSource()->items[0].sizeValue, 1);
}

TEST_F(RepositoryOverviewControllerTest, CommitRowsShowTheSubjectAsTheCommitListDoes) {
    write_file("repo/a.txt", "1\n");
    commitAs("Ann", 1704103200, "plain subject");
    write_file("repo/a.txt", "2\n");
    commitAs("Ann", 1706781600, "feat: tagged subject\n\nwith a body");
    const auto window = openWindow();
    ASSERT_TRUE(waitUntil([&] { return window->repositoryOverviewData().has_value(); }));
    window->treemap()->setSelectedIndexPath(IndexPath{0});
    // The list is looked up by its object name.
    auto* table = window->commitsTabController()->findChild<QListView*>(QStringLiteral("tableView"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->model()->rowCount(), 2);
    // The rows the list paints ask for their headers, which arrive later.
    ASSERT_TRUE(waitUntil([&] { return window->commitsTabController()->model()->hasHeader(1); }));
    const auto subjectOf = [&](int row) {
        return OverviewCommitRowDelegate::subjectText(table->model()->index(row, 0));
    };
    // The list paints the subject: the first row holds text once its header is there.
    const auto textPixels = [&](int row) {
        const QImage picture =
            table->viewport()->grab(table->visualRect(table->model()->index(row, 0))).toImage();
        return tarn::test::drawnIn(picture, table->palette().color(QPalette::Text)).pixels;
    };
    EXPECT_GT(textPixels(0), 20);
    // Resting on a row's avatar names its author.
    QStyleOptionViewItem row;
    row.rect = table->visualRect(table->model()->index(0, 0));
    row.font = table->font();
    const QPoint avatar = OverviewCommitRowDelegate::areas(row, table->model()->index(0, 0)).avatar.center();
    QHelpEvent help(QEvent::ToolTip, avatar, table->viewport()->mapToGlobal(avatar));
    // An item view handles tooltips in the events of its viewport, so the event goes there, with
    // the position in viewport coordinates.
    QApplication::sendEvent(table->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ann <Ann@example.com>"));
    // The tooltip is global to the application and would otherwise still be there for later tests.
    QToolTip::hideText();
    // The newest first: its tag semibold and the return arrow after it, drawn as the commit list draws it.
    const AttributedString tagged = subjectOf(0);
    EXPECT_EQ(tagged.string(), QStringLiteral("feat: tagged subject \u21A9"));
    // Compares the whole attributed string, so fonts and colours have to match as well as the
    // text.
    EXPECT_EQ(tagged, *SubjectHighlighting::highlightedSubject(QStringLiteral("feat: tagged subject"),
                                                               std::nullopt, true));
    EXPECT_EQ(tagged.attributes(0).fontWeight(), SubjectHighlighting::subjectPrefixAttributes().fontWeight());
    // Position 0 is the f of "feat" and position 7 the first a of "tagged", so the tag and the
    // rest must differ in weight.
    EXPECT_NE(tagged.attributes(7).fontWeight(), tagged.attributes(0).fontWeight());
    EXPECT_FALSE(tarn::test::saveScreenshot(*window->commitsTabController(),
                                            QStringLiteral("repository-overview-commit-subjects"))
                     .isEmpty());
    // A subject without tag or body is plain text.
    const AttributedString plain = subjectOf(1);
    EXPECT_EQ(plain.string(), QStringLiteral("plain subject"));
    // A single run means that the same attributes hold for the whole text.
    EXPECT_EQ(plain.runs().size(), 1);
}

// A selection of many commits lists them all at once but reads only the headers of the rows on screen;
// the others arrive as the list is scrolled to them.
TEST_F(RepositoryOverviewControllerTest, ALongSelectionReadsTheHeadersOfTheRowsShownOnly) {
    // Five pages leave some in the middle that neither the top nor the bottom of the list touches.
    const int count = 5 * OverviewCommitsModel::pageSize;
    ASSERT_EQ(tarn::test::importLinearHistory(repo_, count, git_environment(), {}, "a.txt").exit_code, 0);
    // Brings the index and the working tree in line with the imported HEAD.
    git(repo_, {"reset", "--hard", "--quiet"});
    const auto window = openWindow();
    ASSERT_TRUE(waitUntil([&] { return window->repositoryOverviewData().has_value(); }));
    window->treemap()->setSelectedIndexPath(IndexPath{0});
    OverviewCommitsModel& commits = *window->commitsTabController()->model();
    ASSERT_EQ(commits.rowCount(), count);
    auto* list = window->commitsTabController()->tableView();
    // Row 0 having its header is not enough: another page could still be on its way and change the
    // count checked next.
    ASSERT_TRUE(waitUntil([&] { return commits.hasHeader(0) && commits.pendingPageCount() == 0; }));
    EXPECT_EQ(commits.loadedPageCount(), 1);
    // The changes are numbered from 0 upwards and listed newest first, so row 0 is change count -
    // 1 and the last row is change 0.
    EXPECT_EQ(commits.index(0).data().toString(), QStringLiteral("change %1").arg(count - 1));
    EXPECT_FALSE(commits.hasHeader(count - 1));

    list->scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return commits.hasHeader(count - 1) && commits.pendingPageCount() == 0; }));
    // Page 0 stays loaded and the last page is added. One more is allowed, as the rows on screen
    // may reach across a page border.
    EXPECT_LE(commits.loadedPageCount(), 3);
    // The first row of the third of five pages, which jumping from top to bottom passes over.
    EXPECT_FALSE(commits.hasHeader(2 * OverviewCommitsModel::pageSize));
    EXPECT_EQ(commits.index(count - 1).data().toString(), QStringLiteral("change 0"));
    // The only commit without a parent is the oldest one and must be the last row. The first 40
    // characters are its id without the line end.
    EXPECT_EQ(commits.revision(count - 1)->sha().hexString().toStdString(),
              git(repo_, {"rev-list", "--max-parents=0", "HEAD"}).substr(0, 40));

    // A new selection replaces the rows; what was read for the old ones is gone.
    window->treemap()->setSelectedIndexPath(IndexPath{0});
    EXPECT_EQ(commits.loadedPageCount(), 0);
}

TEST_F(RepositoryOverviewControllerTest, ARepositoryWithoutCommitsShowsTheError) {
    const auto window = openWindow();
    // The placeholder remains here and goes from "Loading" to "Error", with git's own message
    // below it.
    ASSERT_TRUE(waitUntil([&] { return window->placeholder()->title() == QStringLiteral("Error"); }));
    EXPECT_TRUE(window->placeholder()->subtitle()->contains(QStringLiteral("does not have any commits")));
    EXPECT_FALSE(window->repositoryOverviewData());
}

TEST(RepositoryOverviewWholeDaysTest, RangesCoverWholeDays) {
    // From 3 May 17:00 to 5 May 09:00 becomes 3 May 00:00 to 6 May 00:00: the start goes back to
    // its midnight and the end moves on to the next one.
    const DateRange range{QDateTime(QDate(2024, 5, 3), QTime(17, 0)),
                          QDateTime(QDate(2024, 5, 5), QTime(9, 0))};
    EXPECT_EQ(RepositoryOverviewController::expandToWholeDays(range),
              (DateRange{QDate(2024, 5, 3).startOfDay(), QDate(2024, 5, 6).startOfDay()}));
}

} // namespace
