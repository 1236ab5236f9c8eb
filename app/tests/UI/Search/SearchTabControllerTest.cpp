/*
 * Runs the search tab against a real git repository and, where git can answer the same question,
 * compares the tab's list with git log. The fixture builds a history, a fake host and the tab. A
 * test starts a search through the text field or by a direct call, lets it settle, and then reads
 * the result model, the label and what the host recorded. Searches run as jobs whose results
 * arrive through a queue, so a test must wait for settled() before it reads the results of a
 * search it started.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "AvatarPixels.h"
#include "GitRunSupport.h"
#include "Jobs/Job.h"
#include "Screenshot.h"
#include "SearchFixture.h"
#include "UI/RevisionList/RevisionTableModel.h"
#include "UI/Search/SearchResultModel.h"
#include "UI/Search/SearchTabController.h"
#include "UI/Search/SearchTextField.h"

namespace {

using tarn::test::FakeSearchHost;
using tarn::test::SearchFixture;
using tarn::test::waitUntil;
using Type = RevisionSearchType;
using Scope = RevisionSearchScope;

class SearchTabControllerTest : public SearchFixture {
protected:
    // The history exists before the host is made, and the host has its config before the tab is
    // built on it. Keep this order, because the tests expect the tab to find both in place.
    void SetUp() override {
        SearchFixture::SetUp();
        makeHistory();
        host = makeHost();
        // Loaded from disk rather than made up, so a test can load the same module again and
        // compare what was saved with what the host holds in memory.
        host->config = RepositoryConfig::loadFromDisk(*host->module).config;
        tab = std::make_unique<SearchTabController>(host);
        // A fixed size keeps the row geometry, which the pixel tests read, independent of a
        // default widget size.
        tab->resize(320, 400);
    }

    // Takes the path of a user: choose the type, fill the field, press Return. With text in the
    // field it comes back while the search is still running, so call settled() before looking at
    // results. With an empty text it clears the tab instead, and there is nothing to wait for.
    void enter(Type type, const QString& text) {
        tab->chooseSearchType(type);
        tab->searchTextField()->textField()->setText(text);
        QTest::keyClick(tab->searchTextField()->textField(), Qt::Key_Return);
    }
    // Returns false when the wait gives up. Callers assert the value, since a list read too early
    // could be half filled and fail a later comparison with a misleading message.
    bool settled() {
        // The end of a search is queued after all of its results.
        return waitUntil([&] { return !tab->isSearchInProgress() && !host->queue->hasRunningJobs(); });
    }
    // The full ids in the order of the list. Comparing this vector with gitIds() therefore checks
    // the order and the absence of duplicates as well as the set of commits.
    std::vector<std::string> listed() const {
        std::vector<std::string> ids;
        for (const auto& item : tab->results().revisions())
            ids.push_back(item->revision->revision()->sha().hexString().toStdString());
        return ids;
    }
    // Puts the log command and its format before the given arguments, so {"--author=a"} becomes
    // log --format=%H --author=a and gives one full id per line. Without a revision among the
    // arguments git starts from HEAD.
    std::vector<std::string> gitIds(std::vector<std::string> args) {
        args.insert(args.begin(), {"log", "--format=%H"});
        return gitLines(args);
    }
    // With file left at -1 this is the commit's own row, otherwise a file row beneath it: row(1,
    // 0) is the first file of the second commit. Ask for a new index after rows were removed
    // instead of keeping an old one.
    QModelIndex row(int commit, int file = -1) const {
        const QModelIndex top = tab->results().index(commit, 0);
        return file < 0 ? top : tab->results().index(file, 0, top);
    }

    // Declared before the tab because members are destroyed in reverse order: the tab goes first,
    // while the fixture still holds the host.
    std::shared_ptr<FakeSearchHost> host;
    std::unique_ptr<SearchTabController> tab;
};

TEST_F(SearchTabControllerTest, ReturnListsAndMarksWhatGitFindsAndRemembersTheQuery) {
    enter(Type::message, "fix");
    // Read right after the key press and before any wait: the tab and its field must report the
    // search as soon as Return has been handled.
    EXPECT_TRUE(tab->isSearchInProgress());
    EXPECT_TRUE(tab->searchTextField()->isBusy());
    ASSERT_TRUE(settled());
    // Repository scope means what can be reached from HEAD and from branches, remotes and tags.
    // Git lists a commit once even when several of these lead to it, and so must the tab.
    const std::vector<std::string> expected =
        gitIds({"--regexp-ignore-case", "--grep=fix", "HEAD", "--branches", "--remotes", "--tags"});
    // The fixed count keeps two empty lists from passing as equal, and it makes expected.front()
    // below valid.
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(tab->resultsLabel()->text(), QString("2 results"));
    EXPECT_FALSE(tab->searchTextField()->isBusy());
    // The job can still be read after its search has ended; it is not reset on completion.
    EXPECT_EQ(tab->activeSearchJob()->name(), QString("Search fix"));

    ASSERT_TRUE(host->dataSource->sidebarSearch.has_value());
    // The marks are compared as sets, since their order carries no meaning while the order of the
    // list does.
    std::set<std::string> marked;
    for (const Sha& sha : host->dataSource->sidebarSearch->matches)
        marked.insert(sha.hexString().toStdString());
    EXPECT_EQ(marked, std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(host->summarySearchStrings.back(), std::optional<QString>("fix"));
    // The first result is selected and shown.
    ASSERT_FALSE(host->selectedRevisions.empty());
    EXPECT_EQ(host->selectedRevisions.back().front().hexString().toStdString(), expected.front());

    // Read from disk again, which shows that the query was saved and not just kept in memory. The
    // newest query comes first.
    const auto stored = RepositoryConfig::loadFromDisk(*host->module).config->recentRevisionSearchQueries();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front(), (RevisionSearchQuery{Type::message, Scope::repository, "fix"}));
    EXPECT_EQ(host->config->recentRevisionSearchQueries(), stored);
    EXPECT_TRUE(host->configUpdateTime.has_value());
}

TEST_F(SearchTabControllerTest, AnAuthorSearchOverTheCurrentBranchClearsTheSummaryHighlight) {
    // The scope is set before Return is pressed, so the search that starts there already uses it.
    tab->chooseSearchScope(Scope::currentBranch);
    enter(Type::author, "a");
    ASSERT_TRUE(settled());
    // No revision is passed, so git walks from HEAD, which is the current branch.
    EXPECT_EQ(listed(), gitIds({"--regexp-ignore-case", "--author=a"}));
    // A search by author has no text to highlight in the summaries. The host must be given an
    // explicit nullopt, otherwise the highlight of an earlier message search would stay.
    EXPECT_EQ(host->summarySearchStrings.back(), std::nullopt);
    EXPECT_EQ(tab->searchTypePopUpButton()->text(), QString("Author"));
    EXPECT_EQ(tab->searchTextField()->placeholderString(), std::optional<QString>("Author or email"));
}

TEST_F(SearchTabControllerTest, ResultsOfAReplacedSearchAreDropped) {
    tab->search(RevisionSearchQuery{Type::diffPath, Scope::repository, "*"});
    const std::shared_ptr<Job> replaced = tab->activeSearchJob();
    ASSERT_TRUE(replaced);
    // The first search has ended and queued all of its results, none delivered yet.
    ASSERT_TRUE(tarn::test::eventually([&] { return replaced->status() == Job::Status::finished; }));
    tab->search(RevisionSearchQuery{Type::message, Scope::repository, "root"});
    ASSERT_TRUE(settled());
    // A late result of the "*" search would show up here as an extra row, and in the next check as
    // an extra mark.
    EXPECT_EQ(listed(), std::vector<std::string>{root});
    EXPECT_EQ(host->dataSource->sidebarSearch->matches.size(), 1u);
    // The label has no singular form, so one result reads "1 results".
    EXPECT_EQ(tab->resultsLabel()->text(), QString("1 results"));
}

TEST_F(SearchTabControllerTest, AFailedSearchShowsItsErrorAndStopsTheIndicator) {
    // An opening parenthesis without its partner is an invalid regular expression, so the search
    // fails instead of finding nothing. It must still settle like any other search.
    enter(Type::diffContent, "(");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(tab->isSearchInProgress());
    EXPECT_FALSE(tab->searchTextField()->isBusy());
    // A failure must not look like a search without hits, which is what "0 results" stands for in
    // the second half of this test.
    EXPECT_NE(tab->resultsLabel()->text(), QString("0 results"));
    EXPECT_TRUE(tab->resultsLabel()->text().contains("regex", Qt::CaseInsensitive))
        << tab->resultsLabel()->text().toStdString();

    // The next search replaces the error text with its own count, even when that count is zero.
    enter(Type::message, "no such words");
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->resultsLabel()->text(), QString("0 results"));
}

TEST_F(SearchTabControllerTest, ReturnInAnEmptyFieldClearsEverythingAndStoresTheEmptyQuery) {
    enter(Type::message, "fix");
    ASSERT_TRUE(settled());
    enter(Type::message, "");
    // Checked without settled(), because clearing is finished within the key press and starts no
    // job.
    EXPECT_FALSE(tab->activeSearchJob());
    EXPECT_FALSE(tab->isSearchInProgress());
    EXPECT_TRUE(tab->results().revisions().empty());
    EXPECT_TRUE(tab->resultsLabel()->text().isEmpty());
    EXPECT_FALSE(host->dataSource->sidebarSearch.has_value());
    const auto stored = host->config->recentRevisionSearchQueries();
    // The empty query is remembered too, in front of "fix".
    ASSERT_EQ(stored.size(), 2u);
    // Qt treats a null and an empty string as equal, so either form passes.
    EXPECT_EQ(stored[0].searchString, QString());
    // Escape clears the field and the results without remembering anything.
    enter(Type::message, "fix");
    ASSERT_TRUE(settled());
    QTest::keyClick(tab->searchTextField()->textField(), Qt::Key_Escape);
    EXPECT_TRUE(tab->results().revisions().empty());
    // Still two: searching for "fix" again added no third entry, and neither did Escape.
    EXPECT_EQ(host->config->recentRevisionSearchQueries().size(), 2u);
}

TEST_F(SearchTabControllerTest, PathResultsListTheirFilesAndSelectionKeepsRowKindsApart) {
    enter(Type::diffPath, "*.txt");
    ASSERT_TRUE(settled());
    // Two commits are needed, as row(1, 0) is used below.
    ASSERT_GE(tab->results().revisions().size(), 2u);
    EXPECT_EQ(tab->outlineView()->indentation(), 4);
    auto* selection = tab->outlineView()->selectionModel();
    // The first result is selected without any click, so the selection starts out as a commit row.
    EXPECT_TRUE(selection->isSelected(row(0)));

    // A commit row and a file row together are refused.
    selection->select(row(0, 0), QItemSelectionModel::Select);
    // The row that was selected first stays, and the file row, being of the other kind, is taken
    // out again.
    EXPECT_TRUE(selection->isSelected(row(0)));
    EXPECT_FALSE(selection->isSelected(row(0, 0)));

    // File rows of two commits select the first one's commit and file, by row in the list.
    selection->select(row(1, 0), QItemSelectionModel::ClearAndSelect);
    // The file of commit 0 is added last and still is the one reported: the position in the list
    // decides, not the order of selection.
    selection->select(row(0, 0), QItemSelectionModel::Select);
    ASSERT_FALSE(host->selectedRows.empty());
    const auto& first = *tab->results().revisions()[0];
    EXPECT_EQ(host->selectedRows.back().sha, first.revision->revision()->sha());
    EXPECT_EQ(host->selectedRows.back().path, first.subItems[0]->changedFile->path());
    EXPECT_TRUE(host->selectedRows.back().row.has_value());

    // After the repository was opened again the commit is selected by its id.
    host->store = std::make_shared<CommitStore>(*host->module);
    selection->select(row(1, 0), QItemSelectionModel::ClearAndSelect);
    // Exactly one call: the selections made before the store was replaced went through
    // selectedRows.
    ASSERT_EQ(host->selectedBySha.size(), 1u);
    EXPECT_EQ(host->selectedBySha[0].first, tab->results().revisions()[1]->revision->revision()->sha());
}

TEST_F(SearchTabControllerTest, DeleteRemovesRowsAndReturnFocusesTheCommitList) {
    enter(Type::diffPath, "*.txt");
    ASSERT_TRUE(settled());
    const size_t commits = tab->results().revisions().size();
    // Taken before any row is removed, to show at the end that deleting rows from the list leaves
    // the sidebar's marks alone.
    const size_t marks = host->dataSource->sidebarSearch->matches.size();
    auto* selection = tab->outlineView()->selectionModel();
    // The only file row of a commit goes; the commit row stays.
    selection->select(row(0, 0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(tab->outlineView(), Qt::Key_Delete);
    ASSERT_EQ(tab->results().revisions().size(), commits);
    EXPECT_TRUE(tab->results().revisions()[0]->subItems.empty());

    // Selects the commit rows 0 to n - 1 in one range, so a single key press has to remove several
    // rows without skipping any as the others move up.
    selection->select(QItemSelection(row(0), row(static_cast<int>(commits) - 1)),
                      QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(tab->outlineView(), Qt::Key_Backspace);
    EXPECT_TRUE(tab->results().revisions().empty());
    EXPECT_EQ(tab->resultsLabel()->text(), QString("0 results"));
    EXPECT_EQ(host->dataSource->sidebarSearch->matches.size(), marks);

    // Control with Return moves the focus even though the list is empty by now.
    QTest::keyClick(tab->outlineView(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(host->commitListFocusCount, 1);
}

TEST_F(SearchTabControllerTest, MenusChooseTypeAndScopeAndOfferRecentQueries) {
    // Chosen through the menu's own items, which stay alive while they run.
    const QList<QAction*> items = tab->searchTypePopUpButton()->menu()->actions();
    // Type and scope share one menu but are separate choices, so triggering an item of one kind
    // must leave the other kind's check mark in place.
    for (QAction* item : items) {
        if (item->text() == "Diff Content" || item->text() == "Current Branch")
            item->trigger();
    }
    QStringList checked;
    for (QAction* item : items) {
        if (item->isChecked())
            checked << item->text();
    }
    // One type and one scope are checked; the earlier choices have lost their marks.
    EXPECT_EQ(checked, (QStringList{"Diff Content", "Current Branch"}));
    EXPECT_EQ(tab->searchTextField()->placeholderString(), std::optional<QString>("Source code"));

    tab->addRecentQuery({Type::author, Scope::repository, "eve"});
    tab->addRecentQuery({Type::diffPath, Scope::currentBranch, "src/*"});
    tab->updateRecentQueryMenu();
    QStringList titles;
    for (QAction* item : tab->searchTextField()->dropdownButton()->menu()->actions()) {
        if (!item->isSeparator() && !item->text().isEmpty())
            titles << item->text();
    }
    // Newest first. The scope is not part of a title, so the two entries differ just by type and
    // text, although their scopes differ too.
    EXPECT_EQ(titles, (QStringList{"Path \"src/*\"", "Author \"eve\"", "Clear Recents"}));

    host->config = nullptr;
    tab->updateRecentQueryMenu();
    // Without a config there are no queries to offer, and the menu shrinks to one action.
    EXPECT_EQ(tab->searchTextField()->dropdownButton()->menu()->actions().size(), 1);

    // Choosing a query starts its search at once and moves the tab to its type and scope, away
    // from the Diff Content and Current Branch chosen above.
    tab->chooseRecentQuery({Type::author, Scope::repository, "forger"});
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->revisionSearchType(), Type::author);
    EXPECT_EQ(tab->revisionSearchScope(), Scope::repository);
    EXPECT_EQ(listed().size(), 1u);
    tab->clearRecentQueries();
    // Reads the file again, so the clearing has to reach the disk.
    EXPECT_TRUE(RepositoryConfig::loadFromDisk(*host->module).config->recentRevisionSearchQueries().empty());
}

TEST_F(SearchTabControllerTest, TheFieldsMagnifierFollowsItsText) {
    SearchTextField& field = *tab->searchTextField();
    // The passes build on each other: the first types "x", the second types nothing and removes
    // that "x" with Backspace. Swapping them would break the second.
    for (const QString& text : {QString("x"), QString()}) {
        field.textField()->setFocus();
        QTest::keyClicks(field.textField(), text);
        if (text.isEmpty())
            QTest::keyClick(field.textField(), Qt::Key_Backspace);
        const bool hasText = !field.textField()->text().isEmpty();
        EXPECT_EQ(hasText, !text.isEmpty());
        // isVisibleTo() asks whether the button would show if the field did. The tab is never
        // shown in this test, so isVisible() would be false in both passes.
        EXPECT_EQ(field.cancelButton()->isVisibleTo(&field), hasText);
        EXPECT_EQ(field.dropdownButton()->searchImageTintColor.has_value(), hasText);
        EXPECT_EQ(field.dropdownButton()->searchImageName,
                  hasText ? QString("SidebarSearchOnIcon") : QString("SidebarSearchIcon"));
    }
}

TEST_F(SearchTabControllerTest, CommitRowsShowTheAuthorsAvatar) {
    enter(Type::author, "Bob");
    ASSERT_TRUE(settled());
    ASSERT_EQ(tab->results().revisions().size(), 1u);
    // The view must be shown and its events handled before the grab, so that the rows are laid out
    // and painted.
    tab->show();
    QCoreApplication::processEvents();
    const QImage image = tab->outlineView()->viewport()->grab().toImage();
    const QRect cell = tab->outlineView()->visualRect(row(0));
    const UserIdentity bob(QStringLiteral("Bob Builder"), QStringLiteral("bob@example.com"));
    // visualRect() and the grab both use the viewport's coordinates. The avatar is expected as a
    // 16 by 16 square, 4 pixels right of and 2 below the cell's corner.
    EXPECT_TRUE(
        tarn::test::showsPlaceholderAvatar(image, QRect(cell.left() + 4, cell.top() + 2, 16, 16), bob));
}

// A commit row that lists files has a line along its top, which keeps its files apart from the commit
// above; a commit row without file rows has none.
TEST_F(SearchTabControllerTest, ACommitRowThatListsFilesHasALineAlongItsTop) {
    // Compares two pixels of one column: for a cell whose top is 44, those at y 44 and 47.
    // Different colours mean a line, whatever the palette. The column lies 2 pixels in, left of
    // the avatar, which begins at 4.
    const auto lineAlongTheTop = [&](int commit) {
        tab->show();
        QCoreApplication::processEvents();
        const QImage image = tab->outlineView()->viewport()->grab().toImage();
        const QRect cell = tab->outlineView()->visualRect(row(commit));
        return image.pixel(cell.left() + 2, cell.top()) != image.pixel(cell.left() + 2, cell.top() + 3);
    };
    enter(Type::diffPath, "*.txt");
    ASSERT_TRUE(settled());
    ASSERT_GE(tab->results().revisions().size(), 2u);
    ASSERT_FALSE(tab->results().revisions()[1]->subItems.empty());
    EXPECT_TRUE(lineAlongTheTop(1));
    // An author search lists no files, so the same kind of row must now come without the line.
    enter(Type::author, "Bob");
    ASSERT_TRUE(settled());
    ASSERT_EQ(tab->results().revisions().size(), 1u);
    EXPECT_FALSE(lineAlongTheTop(0));
}

TEST_F(SearchTabControllerTest, CommitRowsShowTheAuthorDateAsTheCommitListDoesWithoutTime) {
    enter(Type::author, "Bob");
    ASSERT_TRUE(settled());
    ASSERT_EQ(tab->results().revisions().size(), 1u);
    const QDateTime authorDate = tab->results().revisions()[0]->revision->revision()->header().authorDate;
    ASSERT_TRUE(authorDate.isValid());
    const QString shown = row(0).data(SearchResultModel::authorDateRole).toString();
    // The commit list's date of a commit older than yesterday: its medium date, then the time.
    const QString listed = RevisionTableModel::formatRevisionDate(authorDate, authorDate.addDays(30));
    EXPECT_FALSE(shown.isEmpty());
    // If the tab shows D, the commit list's text has to begin with "D at ", so both use the same
    // date format.
    EXPECT_TRUE(listed.startsWith(shown + " at ")) << listed.toStdString() << " / " << shown.toStdString();
    EXPECT_FALSE(shown.contains(':'));
}

// The search tab with the results of a path search, saved beside the build for a look by eye.
TEST_F(SearchTabControllerTest, Screenshot) {
    // Nothing in the picture is compared; beyond the search settling, the returned string just
    // must not be empty.
    enter(Type::diffPath, "*");
    ASSERT_TRUE(settled());
    tab->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tarn::test::saveScreenshot(*tab, "search-tab-screenshot").isEmpty());
}

} // namespace
