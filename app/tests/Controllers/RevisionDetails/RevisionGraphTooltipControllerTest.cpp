// The tooltip of a merge point: its rows against git's topological order, its height, HEAD drawn at the
// merge, the toggling of merges inside, a failed walk, and a tooltip that goes before its walk ends.

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QHeaderView>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionGraphTooltipController.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryReferences.h"
#include "RevisionDetailsFixture.h"
#include "Screenshot.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionVisualGraph.h"
#include "UI/RevisionList/RevisionsDataSource.h"

namespace {

using tarn::test::RevisionDetailsRepository;

// Creates tooltips for a merge and checks the commits they list against git's own walk. SetUp
// makes the repository, moves HEAD one commit past it, and fills a source whose functions hand
// over the loaded repository's objects. shown creates a tooltip and runs the event loop until its
// walk has ended, well or not, so a test checks the state before it looks at the rows. The last
// test skips shown, because it needs a tooltip that is still loading.
class RevisionGraphTooltipControllerTest
    : public RevisionDetailsRepository<tarn::test::LoadedRepositoryTest> {
protected:
    void SetUp() override {
        RevisionDetailsRepository<tarn::test::LoadedRepositoryTest>::SetUp();
        repository_ = init_repository();
        makeRepository(repository_);
        // HEAD elsewhere, so that the tooltip's own HEAD shows.
        ids["later"] = commit_file(repository_, "later.txt", "later\n", "Later work");
        open(repository_);
        // Each function asks the controller when called, and the last test replaces jobQueue to
        // take the queue away.
        source_.gitModule = [this] { return controller_->gitModule(); };
        source_.repositoryData = [this] { return controller_->repositoryData(); };
        source_.commitStore = [this] { return controller_->commitStore(); };
        source_.jobQueue = [this] { return controller_->jobQueue(); };
    }

    // The name must be one that SetUp put into ids, as the parsed id is dereferenced unchecked.
    OidHandle handle(const std::string& name) {
        return controller_->commitStore()->oidHandle(*Sha::fromHexString(QString::fromStdString(ids[name])));
    }

    // A tooltip whose walk has ended; its view is deleted with the test's pointer.
    std::unique_ptr<MouseTrackingView> shown(RevisionGraphTooltipController*& tooltip, OidHandle merge) {
        tooltip = RevisionGraphTooltipController::create(source_, merge);
        std::unique_ptr<MouseTrackingView> view(tooltip->view());
        // Events are processed in the condition itself, so that what the walk hands back to this
        // thread can arrive while waiting. EXPECT is used because gtest's ASSERT needs a function
        // that returns void.
        EXPECT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return tooltip->state() != RevisionGraphTooltipController::State::loading;
        }));
        return view;
    }

    // Fetches the visual graph anew on each call, so the result follows collapseMerge and
    // expandMerge.
    QStringList rows(const RevisionGraphTooltipController& tooltip) {
        QStringList shas;
        const auto& graph = *tooltip.revisionsDataSource()->visualGraph();
        for (int64_t row = 0; row < graph.rowCount(); ++row)
            shas.push_back(controller_->commitStore()->sha(graph.oidHandle(row)).hexString());
        return shas;
    }

    std::string repository_;
    RevisionGraphTooltipSource source_;
};

TEST_F(RevisionGraphTooltipControllerTest, ItsRowsAreGitsTopologicalOrderFromTheMergeToTheMergeBase) {
    RevisionGraphTooltipController* tooltip = nullptr;
    const auto view = shown(tooltip, handle("merge"));
    ASSERT_EQ(tooltip->state(), RevisionGraphTooltipController::State::shown);
    // The two parents of the merge are ^1 and ^2; their merge base is the last row the tooltip
    // should show.
    const std::string base =
        tarn::test::trimmedLine(git(repository_, {"merge-base", ids["merge"] + "^1", ids["merge"] + "^2"}));
    QStringList expected;
    // rev-list goes on to the root commit, so the list is cut by hand. Topological order puts a
    // commit after its children, so the base follows the commits that lead to it from either side.
    for (const QString& id :
         QString::fromStdString(git(repository_, {"rev-list", "--topo-order", ids["merge"]}))
             .split('\n', Qt::SkipEmptyParts)) {
        // Added before the comparison, so that the base itself is part of the list.
        expected.push_back(id);
        if (id.toStdString() == base)
            break;
    }
    EXPECT_EQ(rows(*tooltip), expected);
    // The height of a row times the number of rows, plus 10: five rows of 20 pixels would give
    // 110.
    EXPECT_EQ(tooltip->scrollViewHeight(), tooltip->tableView()->verticalHeader()->defaultSectionSize() *
                                                   static_cast<int>(expected.size()) +
                                               10);
    EXPECT_EQ(tooltip->tableView()->height(), tooltip->scrollViewHeight());
    // The view has not been shown on screen, so isVisible would be false for each widget in it.
    // isVisibleTo tells whether the field would show once the view does.
    EXPECT_FALSE(tooltip->textField()->isVisibleTo(view.get()));
    // HEAD is drawn at the merge, whatever is checked out.
    EXPECT_EQ(tooltip->repositoryData()->references()->headOidHandle(), handle("merge"));
    EXPECT_FALSE(tooltip->repositoryData()->references()->activeBranch());
    // No window lays the view out here, so it gets its preferred size before the picture is taken.
    view->resize(view->sizeHint());
    EXPECT_FALSE(tarn::test::saveScreenshot(*view, QStringLiteral("graph-tooltip")).isEmpty());

    // Collapsing the merge inside hides what it merged; the height stays.
    const int height = tooltip->tableView()->height();
    tooltip->collapseMerge(handle("merge"));
    EXPECT_LT(rows(*tooltip).size(), expected.size());
    tooltip->expandMerge(handle("merge"));
    EXPECT_EQ(rows(*tooltip), expected);
    EXPECT_EQ(tooltip->tableView()->height(), height);
}

TEST_F(RevisionGraphTooltipControllerTest, AWalkThatFailsShowsTheErrorAndNoTable) {
    RevisionGraphTooltipController* tooltip = nullptr;
    // A well-formed id that the repository has no commit for: a handle can be made for it, and the
    // failure comes with the walk.
    const OidHandle missing = controller_->commitStore()->oidHandle(
        *Sha::fromHexString(QStringLiteral("1234567890123456789012345678901234567890")));
    const auto view = shown(tooltip, missing);
    ASSERT_EQ(tooltip->state(), RevisionGraphTooltipController::State::failed);
    EXPECT_TRUE(tooltip->textField()->text().startsWith(QStringLiteral("Error: ")));
    // "Error: " has 7 characters, so a longer text means that a reason follows.
    EXPECT_GT(tooltip->textField()->text().size(), 7);
    EXPECT_FALSE(tooltip->tableView()->isVisibleTo(view.get()));
}

TEST_F(RevisionGraphTooltipControllerTest, ATooltipThatGoesCancelsItsWalk) {
    auto* tooltip = RevisionGraphTooltipController::create(source_, handle("merge"));
    // The shared pointer keeps the job alive, so that its state can be read after the tooltip is
    // gone.
    const std::shared_ptr<Job> job = tooltip->job();
    ASSERT_TRUE(job);
    delete tooltip->view();
    EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
    // Lets the canceled job end and then runs what it may have posted, while the tooltip no longer
    // exists.
    waitForIdle();
    QCoreApplication::processEvents();

    // Without a job queue nothing is walked and the spinner stays.
    source_.jobQueue = [] { return std::shared_ptr<JobQueue>(); };
    auto* waiting = RevisionGraphTooltipController::create(source_, handle("merge"));
    std::unique_ptr<MouseTrackingView> view(waiting->view());
    EXPECT_FALSE(waiting->job());
    EXPECT_EQ(waiting->state(), RevisionGraphTooltipController::State::loading);
}

} // namespace
