/*
 * Checks which rows the commit list shows for a page of commits, mostly against what git itself
 * lists. The fixture builds one repository; a test opens it, makes a filter from chosen and hidden
 * references, builds a graph and runs it through a helper that checks the row order and returns
 * the commit ids, which are then usually compared as sets with rev-list output. The last two tests
 * make their pages by hand, for handle lookup and for the row limit. The two flags a graph takes
 * are stash rows first, then reflog mode.
 */
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "CommitListFixture.h"
#include "UI/RevisionList/RevisionVisualGraph.h"

namespace {

using tarn::test::CommitListFixture;

// The expected sets rest on this exact shape: main 3, the merge, main 2, main 1 and base along
// first parents, feature 1 and 2 behind the merge, then topic 1, the tagged commit and the other
// root, ten commits without the stashes. A commit added to main shifts names such as main~1 in the
// tests.
class RevisionVisualGraphFixture : public CommitListFixture {
protected:
    // main with a merged branch (deleted), an unmerged topic, an upstream one commit behind with its
    // remote HEAD, a commit only a tag reaches, an unrelated history on "other", and two stashes on main.
    void SetUp() override {
        CommitListFixture::SetUp();
        repo = init_repository();
        commit_file(repo, "a.txt", "0", "base");
        commit_file(repo, "a.txt", "1", "main 1");
        git(repo, {"checkout", "--quiet", "-b", "feature"});
        commit_file(repo, "f.txt", "1", "feature 1");
        commit_file(repo, "f.txt", "2", "feature 2");
        git(repo, {"checkout", "--quiet", "main"});
        commit_file(repo, "a.txt", "2", "main 2");
        git(repo, {"merge", "--quiet", "--no-ff", "-m", "merge feature", "feature"});
        // From here on only the merge's second parent reaches feature 1 and 2, so collapsing the
        // merge can hide them.
        git(repo, {"branch", "--quiet", "-D", "feature"});
        git(repo, {"checkout", "--quiet", "-b", "topic", "HEAD~1"});
        commit_file(repo, "t.txt", "1", "topic 1");
        // The commit made here sits on the merge and belongs to no branch. The tag alone keeps it
        // in the list, so hiding tags removes it.
        git(repo, {"checkout", "--quiet", "--detach", "main"});
        commit_file(repo, "g.txt", "1", "tagged");
        git(repo, {"tag", "-a", "-m", "v1", "v1"});
        git(repo, {"checkout", "--quiet", "--orphan", "other"});
        commit_file(repo, "o.txt", "1", "other root");
        git(repo, {"checkout", "--quiet", "main"});
        commit_file(repo, "a.txt", "3", "main 3");
        git(repo, {"update-ref", "refs/remotes/origin/main", "main~1"});
        git(repo, {"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
        git(repo, {"config", "remote.origin.url", root() + "/nowhere"});
        git(repo, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
        git(repo, {"config", "branch.main.remote", "origin"});
        git(repo, {"config", "branch.main.merge", "refs/heads/main"});
        // A note is stored in a commit under refs/notes, which no expected list starts from. If
        // that commit got into the page, the page size check would fail.
        git(repo, {"notes", "add", "-m", "a note", "main~2"});
        // Each stash needs a changed file, since git makes no entry for a clean tree. The second
        // one becomes stash@{0}.
        write_file("repo/a.txt", "dirty 1");
        git(repo, {"stash", "--quiet"});
        write_file("repo/a.txt", "dirty 2");
        git(repo, {"stash", "--quiet"});
    }

    struct Mode {
        const char* name;
        QStringList filter;
        QStringList hidden;
        bool hideTags = false;
        bool collapseAll = false;
        std::vector<std::string> revList;
    };

    // The commit ids of the rows, checking on the way that the rows keep the page's order, put every
    // commit above its parents and place the stash rows directly above their commit.
    std::vector<std::string> rowIds(const Opened& opened, const RevisionVisualGraph& graph,
                                    std::vector<std::string>* stashRows = nullptr) {
        std::vector<std::string> ids;
        std::map<OidHandle, int64_t> rowOf;
        int64_t lastIndex = -1;
        for (int64_t row = 0; row < graph.rowCount(); ++row) {
            const RevisionStorage::Handle item = graph.visibleItems()[static_cast<size_t>(row)];
            if (item.isStash()) {
                if (stashRows)
                    stashRows->push_back(opened.sha(graph.oidHandle(row)));
                // Stashes of one commit are stacked, so the stash rows in between are skipped:
                // with stashes at rows 0 and 1, both must find their commit at row 2.
                int64_t commitRow = row + 1;
                while (commitRow < graph.rowCount() && graph.isStash(commitRow))
                    ++commitRow;
                EXPECT_LT(commitRow, graph.rowCount());
                if (commitRow < graph.rowCount()) {
                    EXPECT_EQ(graph.parentHandles(row)[0], graph.oidHandle(commitRow)) << row;
                }
                continue;
            }
            // The index is the commit's place in the page. Requiring it to grow strictly lets a
            // filter leave commits out but catches swapped or repeated ones.
            EXPECT_GT(static_cast<int64_t>(item.index()), lastIndex);
            lastIndex = item.index();
            rowOf[graph.oidHandle(row)] = row;
            ids.push_back(opened.sha(graph.oidHandle(row)));
        }
        for (const auto& [handle, row] : rowOf) {
            for (const OidHandle parent : graph.parentHandles(row)) {
                // A parent may have no row, such as the merged side of a collapsed merge, so only
                // shown parents are compared. As the key exists, the bracket lookup adds nothing
                // to the map being walked.
                if (rowOf.contains(parent)) {
                    EXPECT_LT(row, rowOf[parent]);
                }
            }
        }
        return ids;
    }

    std::string repo;
};

std::set<std::string> asSet(const std::vector<std::string>& ids) {
    return std::set<std::string>(ids.begin(), ids.end());
}

TEST_F(RevisionVisualGraphFixture, RowsAgreeWithGitInEachFilterMode) {
    const Opened opened = open(repo);
    // The page is every commit of the references the list starts from, each once, parents below children.
    const auto all = revList(repo, {"--branches", "--remotes", "--tags", "HEAD"});
    ASSERT_EQ(opened.page->rowCount(), all.size());
    std::map<OidHandle, size_t> indexOf;
    for (size_t index = 0; index < opened.page->rowCount(); ++index)
        indexOf[opened.page->handles()[index]] = index;
    // Looking parents up with at also checks that the page is closed: a parent that is not listed
    // throws.
    for (size_t index = 0; index < opened.page->rowCount(); ++index) {
        for (const OidHandle parent : opened.page->parents(static_cast<int64_t>(index)))
            EXPECT_LT(index, indexOf.at(parent));
    }

    // Of the ten commits these modes keep 10, 7, 4, 9, 7, 9, 8 and 10. Hiding refs/heads/, for
    // one, keeps the merge's six commits and the tagged one; main 3, topic 1 and the other root
    // go, although HEAD is on main. Collapsing all drops feature 1 and 2.
    const Mode modes[] = {
        {"no filter", {}, {}, false, false, all},
        {"filter HEAD", {"HEAD"}, {}, false, false, revList(repo, {"main", "main@{u}"})},
        {"filter topic", {"refs/heads/topic"}, {}, false, false, revList(repo, {"topic"})},
        {"hide topic",
         {},
         {"refs/heads/topic"},
         false,
         false,
         revList(repo, {"main", "other", "refs/remotes/origin/main", "v1"})},
        {"hide local folder",
         {},
         {"refs/heads/"},
         false,
         false,
         revList(repo, {"refs/remotes/origin/main", "v1"})},
        {"hide tags", {}, {}, true, false, revList(repo, {"--branches", "--remotes", "HEAD"})},
        {"collapse all",
         {},
         {},
         false,
         true,
         revList(repo, {"--first-parent", "--branches", "--remotes", "--tags", "HEAD"})},
        {"filter matching nothing", {"refs/heads/none"}, {}, false, false, all},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        const auto references = opened.references(mode.filter, mode.hidden, mode.hideTags);
        const auto collapse =
            std::make_shared<const CollapseState>(mode.collapseAll, std::unordered_set<OidHandle>{});
        const RevisionVisualGraph graph(opened.page, *opened.storage, *references->filter(), opened.stashes,
                                        true, false, collapse);
        EXPECT_EQ(asSet(rowIds(opened, graph)), asSet(mode.revList));

        // In reflog mode every commit of the page is a row, whatever the settings say.
        const RevisionVisualGraph reflog(opened.page, *opened.storage, *references->filter(), opened.stashes,
                                         false, true, collapse);
        EXPECT_EQ(reflog.rowCount(), static_cast<int64_t>(all.size()));
    }
}

TEST_F(RevisionVisualGraphFixture, StashRowsSitAboveTheirCommitInListOrder) {
    const Opened opened = open(repo);
    // The unsorted form keeps the order of the arguments; plain --no-walk would sort by commit
    // time.
    const auto stashIds = revList(repo, {"--no-walk=unsorted", "stash@{0}", "stash@{1}"});
    const auto references = opened.references();
    const RevisionVisualGraph graph(opened.page, *opened.storage, *references->filter(), opened.stashes, true,
                                    false, CollapseState::empty());
    std::vector<std::string> stashRows;
    rowIds(opened, graph, &stashRows);
    EXPECT_EQ(stashRows, stashIds);
    EXPECT_EQ(graph.rowCount(), static_cast<int64_t>(opened.page->rowCount() + 2));
    // A stash row's parents are its commit alone.
    EXPECT_EQ(graph.visibleParentHandles(0).size(), 1u);

    // Without the stash setting, and when their commit is filtered out, stashes have no rows.
    const RevisionVisualGraph hidden(opened.page, *opened.storage, *references->filter(), opened.stashes,
                                     false, false, CollapseState::empty());
    EXPECT_EQ(hidden.rowCount(), static_cast<int64_t>(opened.page->rowCount()));
    // topic leaves main at main 2, so main 3, on which both stashes were made, is not in this
    // list.
    const auto topic = opened.references({"refs/heads/topic"});
    const RevisionVisualGraph filtered(opened.page, *opened.storage, *topic->filter(), opened.stashes, true,
                                       false, CollapseState::empty());
    stashRows.clear();
    rowIds(opened, filtered, &stashRows);
    EXPECT_TRUE(stashRows.empty());
}

// Neither setting leaves a reference to start from, so the list falls back to HEAD with its four
// commits: topic 1, main 2, main 1 and base. With a branch checked out, a filter that matches
// nothing shows the whole page instead.
TEST_F(RevisionVisualGraphFixture, ADetachedHeadIsTheTipWhenTheFilterMatchesNothing) {
    git(repo, {"checkout", "--quiet", "--detach", "topic"});
    const Opened opened = open(repo);
    for (const auto& [filter, hidden] : {std::pair<QStringList, QStringList>{{"refs/heads/none"}, {}},
                                         std::pair<QStringList, QStringList>{{}, {"refs/"}}}) {
        const auto references = opened.references(filter, hidden);
        const RevisionVisualGraph graph(opened.page, *opened.storage, *references->filter(), opened.stashes,
                                        true, false, CollapseState::empty());
        EXPECT_EQ(asSet(rowIds(opened, graph)), asSet(revList(repo, {"HEAD"})));
    }
}

TEST_F(RevisionVisualGraphFixture, CollapsingOneMergeHidesOnlyWhatItMerged) {
    const Opened opened = open(repo);
    const auto references = opened.references();
    // rev-parse ends its output with a newline, so the 40 hex digits are cut out. The cut string
    // is a temporary that lives to the end of this expression, long enough for the view to be
    // parsed.
    const OidHandle merge = opened.store->oidHandle(
        Sha::parsing(std::string_view(git(repo, {"rev-parse", "main~1"}).substr(0, 40))));
    const auto collapsed = std::make_shared<const CollapseState>(false, std::unordered_set<OidHandle>{merge});
    const RevisionVisualGraph graph(opened.page, *opened.storage, *references->filter(), opened.stashes,
                                    false, false, collapsed);
    // What the second parent reaches and the first does not: feature 1 and 2. Main 1 and base are
    // behind both parents and must stay.
    const auto merged = asSet(revList(repo, {"main~1^2", "^main~1^1"}));
    const auto expected = [&] {
        std::set<std::string> ids = asSet(revList(repo, {"--branches", "--remotes", "--tags", "HEAD"}));
        for (const std::string& id : merged)
            ids.erase(id);
        return ids;
    }();
    EXPECT_EQ(asSet(rowIds(opened, graph)), expected);
    const int64_t mergeRow = graph.rows({merge}).rows.at(0);
    EXPECT_TRUE(graph.isCollapsed(mergeRow));
    EXPECT_EQ(graph.parentHandles(mergeRow).size(), 2u);
    EXPECT_EQ(graph.visibleParentHandles(mergeRow).size(), 1u);

    // The same state over a list of every commit (nothing collapses without tips) changes nothing.
    const RevisionVisualGraph plain(opened.page, *opened.storage, *references->filter(), opened.stashes,
                                    false, true, collapsed);
    EXPECT_EQ(plain.visibleParentHandles(plain.rows({merge}).rows.at(0)).size(), 2u);
}

// A page given as rows of a commit followed by its parents.
std::shared_ptr<const RevisionStorage> page(std::initializer_list<std::vector<OidHandle>> rows) {
    std::vector<OidHandle> handles, parents;
    std::vector<uint32_t> starts;
    for (const auto& row : rows) {
        handles.push_back(row.front());
        // A row's parents start where the vector ends so far, and the next row's start closes the
        // range. Rows {5, 4}, {4, 3}, {3} give parents 4 3 and starts 0 1 2, so the root's range
        // is empty.
        starts.push_back(static_cast<uint32_t>(parents.size()));
        parents.insert(parents.end(), row.begin() + 1, row.end());
    }
    return std::make_shared<const RevisionStorage>(std::move(handles), std::move(parents), std::move(starts),
                                                   false, 0);
}

TEST(RevisionVisualGraph, RowsForHandlesReportsTheMissingOnes) {
    const auto storage = page({{5, 4}, {4, 3}, {3}});
    const RevisionVisualGraph graph(storage, *ReferenceStorage::empty(), *ReferenceFilter::empty(),
                                    RepositoryStashes::empty(), true, false, CollapseState::empty());
    // Rows come back in list order, not in the order asked: handle 3 is at row 2 and handle 5 at
    // row 0.
    const auto found = graph.rows({3, 5, 9});
    EXPECT_EQ(found.rows, (std::vector<int64_t>{0, 2}));
    EXPECT_EQ(found.missing, (std::unordered_set<OidHandle>{9}));
    EXPECT_TRUE(graph.rows({}).rows.empty());
    EXPECT_EQ(RevisionVisualGraph::empty()->rows({1}).missing, (std::unordered_set<OidHandle>{1}));
    EXPECT_TRUE(graph.visibleParentHandles(2).empty());
    EXPECT_EQ(RevisionVisualGraph::empty()->rowCount(), 0);
}

TEST(RevisionVisualGraph, APagePastTheRowIndexIsCutWithALogLine) {
    // One row more than the limit, all with the same handle. Starts of 0 over an empty parent list
    // make each row a root.
    const std::vector<OidHandle> roots(RevisionStorage::maxRowCount + 1, 1);
    const auto storage = std::make_shared<const RevisionStorage>(
        roots, std::vector<OidHandle>{}, std::vector<uint32_t>(roots.size(), 0), true, 0);
    tarn::test::LogCapture log;
    const RevisionVisualGraph graph(storage, *ReferenceStorage::empty(), *ReferenceFilter::empty(),
                                    RepositoryStashes::empty(), true, false, CollapseState::empty());
    EXPECT_EQ(graph.rowCount(), static_cast<int64_t>(RevisionStorage::maxRowCount));
    EXPECT_EQ(graph.visibleItems().back().index(), RevisionStorage::maxRowCount - 1);
    EXPECT_EQ(log.linesContaining("shows the first 8388607").size(), 1u);
}

} // namespace
