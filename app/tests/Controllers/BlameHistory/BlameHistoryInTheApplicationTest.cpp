// The blame and history windows of the composed application, opened as a user opens them: from the menu of a
// commit's changed file in the tab.

#include <set>
#include <string>

#include <QMenu>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/BlameHistory/BlameModel.h"
#include "Controllers/BlameHistory/BlameWindowController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "UI/Blame/BlameGutterView.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"

namespace {

using tarn::test::findItem;
using tarn::test::waitUntil;

class BlameHistoryInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    std::string head(const std::string& repository) {
        std::string id = git(repository, {"rev-parse", "HEAD"});
        return id.substr(0, 40);
    }

    // Selects HEAD in tab's commit list and chooses the item titled title in the menu of its changed file
    // named path, under the commit's summary.
    void chooseForHeadsFile(Window& tab, const QString& path, const QString& title) {
        RevisionDetailsController* pane = controller(tab).revisionDetailsController();
        ASSERT_TRUE(pane);
        pane->showTab(RevisionDetailsController::commitTabIndex);
        controller(tab).selectHead(false);
        const Sha sha = *Sha::fromHexString(QString::fromStdString(head(path_)));
        RevisionChangedFilesOutlineView* outline = pane->summaryTab().changedFiles()->outlineView();
        int row = -1;
        ASSERT_TRUE(waitUntil([&] {
            if (!pane->target() || pane->target()->sha() != sha || pane->loadFullRevisionDetailsJob())
                return false;
            const auto& files = outline->changedFiles();
            for (size_t k = 0; k < files.size(); ++k)
                if (files[k].changedFileObject->path() == path)
                    row = static_cast<int>(k);
            return row >= 0;
        }));
        mainWindow(tab).show();
        QMenu menu;
        outline->fillContextMenu(outline->nameRect(row).center(), menu);
        QAction* item = findItem(menu, title);
        ASSERT_TRUE(item) << title.toStdString();
        item->trigger();
    }

    // The blame window among tab's sub-windows once it shows its rows; null when none opened.
    static BlameWindowController* blameWindow(Window& tab) {
        BlameWindowController* window = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (const QPointer<QWidget>& sub : tab.subWindowControllers())
                if (sub && !window)
                    window = sub->findChild<BlameWindowController*>();
            return window && !window->blameItems().empty() && !window->isBusy();
        }));
        return window;
    }

    std::string path_;
};

// After a merge of a branch that changed line 3, while the main line changed line 1, Blame of the merge's
// notes.txt names the branch's commit for line 3, as git does, and the main line's commit for line 1; the
// merge itself wrote none of the lines.
TEST_F(BlameHistoryInTheApplicationTest, BlameOfAMergeNamesTheBranchsCommitForTheLineItBroughtIn) {
    path_ = init_repository("repo");
    const std::string base = commit_file("repo", "notes.txt", "1\n2\n3\n4\n5\n", "base");
    git("repo", {"checkout", "--quiet", "-b", "topic"});
    const std::string topic = commit_file("repo", "notes.txt", "1\n2\nthree\n4\n5\n", "line three");
    git("repo", {"checkout", "--quiet", "main"});
    const std::string main = commit_file("repo", "notes.txt", "one\n2\n3\n4\n5\n", "line one");
    git("repo", {"merge", "--quiet", "--no-edit", "topic"});
    const std::string merge = head(path_);
    ASSERT_NE(git("repo", {"blame", "--porcelain", "-L", "3,3", "HEAD", "--", "notes.txt"}).find(topic),
              std::string::npos);

    Window& tab = open("repo");
    chooseForHeadsFile(tab, QStringLiteral("notes.txt"), QStringLiteral("Blame/Timeline\u2026"));
    BlameWindowController* window = blameWindow(tab);
    ASSERT_TRUE(window);
    // The window shows the merge's change of the file.
    EXPECT_EQ(window->undoManager().items().back().sha.hexString().toStdString(), merge);
    std::set<QString> named;
    for (const BlameGutterRow& row : window->gutter()->rows())
        named.insert(row.shortId);
    const auto shortId = [](const std::string& sha) {
        return BlameModel::shortId(*Sha::fromHexString(QString::fromStdString(sha)));
    };
    EXPECT_TRUE(named.count(shortId(topic)));
    EXPECT_TRUE(named.count(shortId(main)));
    EXPECT_TRUE(named.count(shortId(base)));
    EXPECT_FALSE(named.count(shortId(merge)));
    window->closeWindow();
}

} // namespace
