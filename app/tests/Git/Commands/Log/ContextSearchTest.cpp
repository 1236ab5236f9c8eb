#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "Extensions/Bt/LibraryRepository.h"
#include "Git/Commands/Log/RevisionContextSearchGitCommand.h"
#include "Jobs/Job.h"
#include "SearchFixture.h"
#include "UI/Search/ContextSearchBarView.h"

namespace {

namespace ContextSearch = RevisionContextSearchGitCommand;
using tarn::test::FakeSearchHost;
using tarn::test::SearchFixture;
using tarn::test::waitUntil;

class ContextSearchTest : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        makeHistory();
        host = makeHost();
    }

    std::vector<OidHandle> rowHandles() const {
        std::vector<OidHandle> handles;
        const auto& graph = host->dataSource->visualGraph();
        for (int64_t row = 0; row < graph->rowCount(); ++row)
            handles.push_back(graph->oidHandle(row));
        return handles;
    }

    // What the library answers for the rows and the reference handles, called directly.
    std::unordered_set<OidHandle> libraryMatches(const std::string& text,
                                                 const std::vector<OidHandle>& references) {
        const std::vector<OidHandle> handles = rowHandles();
        BtBuffer out{};
        const BtResult code =
            bt_search_commits(btRepoPath(*opened.module), handles.data(), handles.size(), text.c_str(),
                              references.data(), references.size(), opened.store->handle(), nullptr, &out);
        EXPECT_EQ(code, BT_RESULT_SUCCESS);
        const auto* begin = static_cast<const OidHandle*>(out.ptr);
        std::unordered_set<OidHandle> matches(begin, begin + out.len);
        bt_buffer_free(&out);
        return matches;
    }

    std::shared_ptr<FakeSearchHost> host;
};

TEST_F(ContextSearchTest, TheCommandFindsTheCommitsThatHoldTheTextOrWereMatchedByReference) {
    const std::vector<OidHandle> handles = rowHandles();
    ASSERT_EQ(handles.size(), 5u);
    std::set<std::string> messages;
    for (const std::string& id :
         gitLines({"log", "--all", "--regexp-ignore-case", "--grep=fix", "--format=%H"}))
        messages.insert(id);
    JobMonitor monitor;
    const OidHandle rootHandle = opened.store->oidHandle(*Sha::fromHexString(QString::fromStdString(root)));
    const auto found =
        ContextSearch::execute(*opened.module, "FIX", handles, {rootHandle}, *opened.store, monitor);
    ASSERT_TRUE(found.has_value()) << found.error().description().toStdString();
    std::set<std::string> ids;
    for (const OidHandle handle : *found)
        ids.insert(opened.sha(handle));
    messages.insert(root);
    EXPECT_EQ(ids, messages);
    EXPECT_FALSE(monitor.cancelationAction());
    EXPECT_EQ(ContextSearch::stopwatchTarget("fix"), QString("bt_search_commits 'fix'"));
}

TEST_F(ContextSearchTest, TheCommandFailsWhenCanceledOrWithoutTheLibrary) {
    JobMonitor monitor;
    monitor.cancel();
    const auto canceled =
        ContextSearch::execute(*opened.module, "fix", rowHandles(), {}, *opened.store, monitor);
    ASSERT_FALSE(canceled.has_value());
    EXPECT_TRUE(canceled.error().is(ResultError::Kind::canceled));
    EXPECT_FALSE(monitor.cancelationAction());

    const GitModule plain(opened.module->path(), opened.module->commonGitDir());
    JobMonitor fresh;
    const auto unsupported = ContextSearch::execute(plain, "fix", rowHandles(), {}, *opened.store, fresh);
    ASSERT_FALSE(unsupported.has_value());
    EXPECT_TRUE(unsupported.error().is(ResultError::Kind::unsupported));
}

class ContextSearchBarTest : public ContextSearchTest {
protected:
    void SetUp() override {
        ContextSearchTest::SetUp();
        bar = std::make_unique<ContextSearchBarView>();
        bar->host = host;
        bar->setup();
        bar->resize(600, ContextSearchBarView::kTotalHeight);
        bar->setBarVisible(true);
    }

    void type(const QString& text) {
        bar->searchTextField()->setText(text);
        bar->searchTextDidChange();
    }
    bool settled() {
        const bool done = waitUntil([&] {
            return !bar->isSearchPending() && !bar->activeSearchJob() && !host->queue->hasRunningJobs();
        });
        // What a canceled job sent just before it ended is delivered too.
        QCoreApplication::processEvents();
        return done;
    }
    std::unordered_set<OidHandle> marks() const {
        const auto& search = host->dataSource->contextSearch();
        return search ? search->matches : std::unordered_set<OidHandle>{};
    }

    std::unique_ptr<ContextSearchBarView> bar;
};

TEST_F(ContextSearchBarTest, MarksExactlyTheCommitsTheLibraryReturns) {
    // "side" matches the branch name and the commit texts that hold it.
    for (const std::string text : {"fix", "SIDE", "nothing-like-this"}) {
        SCOPED_TRACE(text);
        type(QString::fromStdString(text));
        ASSERT_TRUE(settled());
        std::vector<OidHandle> references;
        for (const auto& reference : host->data->references()->items()) {
            if (reference->name().contains(QString::fromStdString(text), Qt::CaseInsensitive))
                references.push_back(reference->oidHandle());
        }
        const auto expected = libraryMatches(text, references);
        ASSERT_TRUE(host->dataSource->contextSearch().has_value());
        EXPECT_EQ(host->dataSource->contextSearch()->searchString.toStdString(), text);
        EXPECT_EQ(marks(), expected);
        const QString count =
            QString::number(expected.size()) + (expected.size() == 1 ? " match" : " matches");
        EXPECT_EQ(bar->matchesCountLabel()->text(), count);
        EXPECT_TRUE(bar->busyIndicator()->isHidden());
        EXPECT_FALSE(bar->busyIndicator()->isAnimating());
        EXPECT_EQ(host->nextMatchRequests.back(), true);
    }
    EXPECT_TRUE(host->errors.empty());
}

TEST_F(ContextSearchBarTest, TypingWithinTheDelayStartsOneSearchForTheLatestText) {
    const uint64_t before = bar->searchNumber();
    type("fix");
    type("fixe");
    ASSERT_TRUE(settled());
    EXPECT_EQ(bar->searchNumber(), before + 1);
    EXPECT_EQ(host->dataSource->contextSearch()->searchString, QString("fixe"));
}

TEST_F(ContextSearchBarTest, BlanksOrHidingEndTheSearchAtOnce) {
    for (const bool hide : {false, true}) {
        type("fix");
        ASSERT_TRUE(settled());
        ASSERT_FALSE(marks().empty());
        // A search is running (or about to) when the text is taken away.
        type("needle");
        bar->startContextSearch(QString("needle"));
        if (hide)
            bar->setBarVisible(false);
        else
            type("   ");
        EXPECT_FALSE(bar->activeSearchJob());
        EXPECT_TRUE(bar->busyIndicator()->isHidden());
        EXPECT_FALSE(host->dataSource->contextSearch().has_value());
        EXPECT_TRUE(bar->matchesCountLabel()->text().isEmpty());
        ASSERT_TRUE(settled());
        // What the canceled search still sends changes nothing.
        EXPECT_FALSE(host->dataSource->contextSearch().has_value());
        EXPECT_TRUE(bar->busyIndicator()->isHidden());
        EXPECT_EQ(bar->isHidden(), hide);
        bar->setBarVisible(true);
    }
    EXPECT_GE(host->commitListFocusCount, 1);
}

TEST_F(ContextSearchBarTest, ALibraryFailureShowsItsErrorAndNoCount) {
    host->module = std::make_shared<const GitModule>(opened.module->path(), opened.module->commonGitDir());
    type("fix");
    ASSERT_TRUE(settled());
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_TRUE(bar->matchesCountLabel()->text().isEmpty());
    EXPECT_FALSE(host->dataSource->contextSearch().has_value());
    EXPECT_TRUE(bar->busyIndicator()->isHidden());
}

TEST_F(ContextSearchBarTest, KeysAndButtonsStepThroughTheMatchesOrHideTheBar) {
    QTest::keyClick(bar->searchTextField(), Qt::Key_Return);
    QTest::keyClick(bar->searchTextField(), Qt::Key_Return, Qt::ShiftModifier);
    emit bar->jumpControl()->segmentClicked(0);
    emit bar->jumpControl()->segmentClicked(1);
    EXPECT_EQ(host->nextMatchRequests, (std::vector<bool>{false, false}));
    EXPECT_EQ(host->previousMatchRequests, 2);
    QTest::keyClick(bar->searchTextField(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isBarVisible());
    EXPECT_EQ(bar->maximumHeight(), 0);
    EXPECT_EQ(host->commitListFocusCount, 1);
    bar->setBarVisible(true);
    bar->doneButton()->click();
    EXPECT_FALSE(bar->isBarVisible());
}

TEST_F(ContextSearchBarTest, TheCountReadsInTheSingularForOneMatch) {
    const struct {
        int64_t count;
        bool hide;
        const char* text;
    } cases[] = {{1, false, "1 match"}, {0, false, "0 matches"}, {12, false, "12 matches"}, {3, true, ""}};
    for (const auto& entry : cases) {
        bar->setMatchesCount(entry.count, entry.hide);
        EXPECT_EQ(bar->matchesCountLabel()->text(), QString(entry.text));
    }
}

} // namespace
