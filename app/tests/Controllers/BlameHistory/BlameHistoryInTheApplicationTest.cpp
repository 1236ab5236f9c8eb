// The blame and history windows of the composed application, opened as a user opens them: from the menu of a
// commit's changed file in the tab.

#include <map>
#include <set>
#include <string>

#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/BlameHistory/BlameModel.h"
#include "Controllers/BlameHistory/BlameWindowController.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "UI/Blame/BlameGutterView.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "UI/Search/RevisionTimelineView.h"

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

    // The controller of kind among tab's sub-windows; null when none is open. The controllers declare no
    // meta-object of their own, so they are told apart by their types.
    template <typename Kind> static Kind* subWindow(Window& tab) {
        for (const QPointer<QWidget>& sub : tab.subWindowControllers())
            if (sub)
                for (QObject* child : sub->findChildren<QObject*>())
                    if (auto* found = dynamic_cast<Kind*>(child))
                        return found;
        return nullptr;
    }

    // The blame window among tab's sub-windows once it shows its rows; null when none opened.
    static BlameWindowController* blameWindow(Window& tab) {
        BlameWindowController* window = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            window = subWindow<BlameWindowController>(tab);
            return window && !window->blameItems().empty() && !window->isBusy();
        }));
        return window;
    }

    // Commits file with content under the given author and committer dates (ISO 8601).
    void commitAt(const std::string& file, const std::string& content, const std::string& authored,
                  const std::string& committed) {
        write_file(path_ + "/" + file, content);
        git(path_, {"add", "--", file});
        std::map<std::string, std::string> environment = git_environment();
        environment["GIT_AUTHOR_DATE"] = authored;
        environment["GIT_COMMITTER_DATE"] = committed;
        const tarn::test::ProcessOutput done =
            tarn::test::run_process({"git", "commit", "--quiet", "-m", content}, path_, environment);
        EXPECT_EQ(done.exit_code, 0) << done.err;
    }

    // The time strip of window, once it has its revisions.
    static RevisionTimelineView* timelineOf(QWidget& window) {
        for (QWidget* child : window.findChildren<QWidget*>())
            if (auto* timeline = dynamic_cast<RevisionTimelineView*>(child))
                return timeline;
        return nullptr;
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

// The blame column shows each commit's subject as the commit list does: a leading tag emphasised, a plain
// subject left plain. (Blame reads no message bodies, so no row carries the body mark.)
TEST_F(BlameHistoryInTheApplicationTest, BlameRowsHighlightTheSubjectAsTheCommitListDoes) {
    path_ = init_repository("repo");
    const std::string plain = commit_file("repo", "notes.txt", "1\n2\n", "plain subject");
    const std::string tagged = commit_file("repo", "notes.txt", "1\ntwo\n", "feat(ui): new button");

    Window& tab = open("repo");
    chooseForHeadsFile(tab, QStringLiteral("notes.txt"), QStringLiteral("Blame/Timeline\u2026"));
    BlameWindowController* window = blameWindow(tab);
    ASSERT_TRUE(window);
    const auto rowOf = [&](const std::string& sha) -> const BlameGutterRow* {
        const QString id = BlameModel::shortId(*Sha::fromHexString(QString::fromStdString(sha)));
        for (const BlameGutterRow& row : window->gutter()->rows())
            if (row.shortId == id)
                return &row;
        return nullptr;
    };
    const BlameGutterRow* taggedRow = rowOf(tagged);
    const BlameGutterRow* plainRow = rowOf(plain);
    ASSERT_TRUE(taggedRow && plainRow);
    const AttributedString taggedText = BlameGutterView::subjectText(*taggedRow);
    EXPECT_EQ(taggedText.string(), QStringLiteral("feat(ui): new button"));
    EXPECT_EQ(taggedText.attributes(0).fontWeight(), QFont::DemiBold);
    EXPECT_EQ(taggedText.attributes(7).fontWeight(), QFont::DemiBold);
    EXPECT_NE(taggedText.attributes(8).fontWeight(), QFont::DemiBold);
    // A row whose commit has a body gets the mark after its subject.
    BlameGutterRow withBody = *taggedRow;
    withBody.hasBody = true;
    EXPECT_EQ(BlameGutterView::subjectText(withBody).string(), QStringLiteral("feat(ui): new button \u21A9"));
    const AttributedString plainText = BlameGutterView::subjectText(*plainRow);
    EXPECT_EQ(plainText.string(), QStringLiteral("plain subject"));
    EXPECT_EQ(plainText.runs().size(), 1);
    EXPECT_TRUE(plainText.attributes(0).properties().isEmpty());
    window->closeWindow();
}

// The time strip of both windows spans the file's whole history, from the month of its oldest author date
// to the month after its newest, also when the oldest is not the commit git lists last (an author date
// older than its commit's parent, as git's own history has): every revision lies on the strip.
TEST_F(BlameHistoryInTheApplicationTest, TheTimeStripsStartAtTheOldestRevision) {
    path_ = init_repository("repo");
    commitAt("notes.txt", "first\n", "2005-04-07T22:13:13Z", "2005-04-07T22:13:13Z");
    commitAt("notes.txt", "second\n", "2004-12-01T12:00:00Z", "2006-02-01T12:00:00Z");
    commitAt("notes.txt", "third\n", "2007-05-01T12:00:00Z", "2007-05-01T12:00:00Z");
    ASSERT_EQ(git("repo", {"log", "--format=%s", "--", "notes.txt"}), "third\nsecond\nfirst\n");
    const QDateTime oldest = QDateTime::fromString("2004-12-01T00:00:00Z", Qt::ISODate);
    const QDateTime end = QDateTime::fromString("2007-06-01T00:00:00Z", Qt::ISODate);
    const double hours = static_cast<double>(oldest.secsTo(end)) / 3600.0;

    Window& tab = open("repo");
    chooseForHeadsFile(tab, QStringLiteral("notes.txt"), QStringLiteral("Blame/Timeline\u2026"));
    BlameWindowController* blame = blameWindow(tab);
    ASSERT_TRUE(blame);
    chooseForHeadsFile(tab, QStringLiteral("notes.txt"), QStringLiteral("History\u2026"));
    FileHistoryWindowController* history = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        history = subWindow<FileHistoryWindowController>(tab);
        return history && history->isLoaded();
    }));
    for (QWidget* window : {blame->window(), history->window()}) {
        SCOPED_TRACE(window->objectName().toStdString());
        RevisionTimelineView* timeline = timelineOf(*window);
        ASSERT_TRUE(timeline);
        timeline->timeZone = QTimeZone::utc();
        ASSERT_EQ(timeline->revisions().size(), 3u);
        ASSERT_GT(timeline->width(), 0);
        const RevisionTimelineDrawing drawing = timeline->drawing();
        EXPECT_NEAR(drawing.hoursPerPoint * timeline->width(), hours, 1e-6);
        ASSERT_EQ(drawing.revisionTicks.size(), 3u);
        for (const RevisionTimelineDrawing::Line& tick : drawing.revisionTicks) {
            EXPECT_GE(tick.from.x(), 0);
            EXPECT_LE(tick.from.x(), timeline->width());
        }
    }

    // The history marks its selected revision; a Ctrl-click that leaves nothing selected marks none.
    RevisionTimelineView& strip = *timelineOf(*history->window());
    QTreeWidget& list = *history->outlineView();
    QTreeWidgetItem* newest = list.topLevelItem(0);
    ASSERT_TRUE(newest);
    list.scrollToItem(newest);
    const QPoint at = list.visualItemRect(newest).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(waitUntil([&] { return strip.drawing().markerTips.size() == 1; }));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_TRUE(list.selectedItems().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return strip.drawing().markerTips.empty(); }));
    blame->closeWindow();
    history->closeWindow();
}

} // namespace
