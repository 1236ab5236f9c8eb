/*
 * Drives the blame window and the file history window directly, without the rest of the
 * application around them, against the small repository that the fixture prepares. Two helpers
 * build a controller from an input and a set of actions, show its window and keep that window for
 * deletion at the end of the test. The actions store their arguments in the test's fields, so a
 * test can tell which commit and path a click asked for. Both windows read their data in jobs, so
 * a test waits for the rows or the loaded state before it looks at them, and waits again after a
 * choice that starts another read.
 */
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "BlameHistoryFixture.h"
#include "Controllers/BlameHistory/BlameWindowController.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controls/FilepathLabel.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Platform/NamedImage.h"
#include "Platform/NotificationCenter.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Theme.h"
#include "UI/Blame/BlameGutterView.h"
#include "UI/Blame/FileHistoryRowDelegate.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

// Fixture for both windows. In the tests sha(n) names a commit of the fixture's repository, with a
// higher n for a newer one. Not every commit touches g.txt: its newest revision is sha(5), and the
// third in the list is sha(2), because sha(3) changes docs/other.txt instead.
class BlameHistoryWindowsTest : public tarn::test::BlameHistoryFixture {
protected:
    // The windows go before the base fixture is torn down, since their controllers were given its
    // git module, its commit store and its defaults.
    void TearDown() override {
        // A window that is already gone has left a null QPointer here, and deleting null does
        // nothing, so a test may close or destroy a window itself.
        for (const QPointer<QWidget>& window : windows_)
            delete window.data();
        BlameHistoryFixture::TearDown();
    }

    // Opens a blame of g.txt. Without from, the blame starts at the file's newest revision; with
    // it, at the last change of the file as of that commit. The returned controller lives among
    // its window's children, so the pointer must not be used after the window is deleted.
    BlameWindowController* blameWindow(const std::optional<Sha>& from = std::nullopt) {
        BlameWindowController::Input input;
        input.gitModule = gitModule_;
        input.commitStore = commitStore_;
        input.changedFile = std::make_shared<const ChangedFile>(
            std::nullopt, "g.txt", ChangedFile::Status::modified, ChangedFile::Status::none, false);
        input.sha = from;
        BlameWindowController::Actions actions;
        actions.tabWidth = [] { return 4; };
        // The actions capture this and write to the fixture's fields, so they must not run once
        // the fixture is gone. Deleting the windows in TearDown keeps to that.
        actions.revealInMainWindow = [this](const Sha& sha, const QString& path) { revealed_ = {sha, path}; };
        actions.openInSeparateWindow = [this](const Sha& sha, const QString& path) { opened_ = {sha, path}; };
        auto* controller = BlameWindowController::create(std::move(input), std::move(actions), &defaults());
        windows_.push_back(controller->window());
        // The tests measure rows and click at positions taken from the layout, so the window gets
        // a fixed size and is shown before it is handed back.
        controller->window()->resize(1000, 560);
        controller->window()->show();
        return controller;
    }

    // Opens a history of a file, a folder or a range of lines, depending on mode. The commit in
    // select is the one to be selected after loading.
    FileHistoryWindowController*
    historyWindow(const FileHistoryMode& mode, const std::optional<Sha>& select = std::nullopt,
                  const std::function<void(FileHistoryWindowController::Input&)>& adjust = {}) {
        FileHistoryWindowController::Input input;
        input.gitModule = gitModule_;
        input.commitStore = commitStore_;
        input.mode = mode;
        input.revisionToSelect = select;
        // Runs after the defaults are filled in, so adjust can override any of them. The check is
        // needed because calling an empty std::function throws.
        if (adjust)
            adjust(input);
        FileHistoryWindowController::Actions actions;
        actions.tabWidth = [] { return 4; };
        actions.fillMenuInput = [](FileHistoryModel::MenuInput& menu, const QString&) {
            menu.hasRepositoryData = true;
        };
        // Unlike in the blame window, the path is optional here, which is why this action has a
        // field of its own, historyOpened_, instead of sharing opened_.
        actions.openInSeparateWindow = [this](const Sha& sha, const std::optional<QString>& path) {
            historyOpened_ = {sha, path};
        };
        actions.revealInMainWindow = [this](const Sha& sha, const QString& path) { revealed_ = {sha, path}; };
        auto* controller =
            FileHistoryWindowController::create(std::move(input), std::move(actions), &defaults());
        windows_.push_back(controller->window());
        controller->window()->resize(1000, 560);
        controller->window()->show();
        return controller;
    }

    // The menu's texts in order, with "-" for a separator, so that one comparison covers the
    // items, their order and their grouping.
    static QStringList titlesOf(const QMenu& menu) {
        QStringList titles;
        for (QAction* action : menu.actions())
            titles.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    // QPointer turns null when its widget is destroyed, so an entry cannot dangle before TearDown
    // reaches it.
    std::vector<QPointer<QWidget>> windows_;
    // The arguments of the last call of each action. An empty value means that the action has not
    // run in this test, which is how the tests check that a click did not trigger the wrong one.
    std::optional<std::pair<Sha, QString>> revealed_;
    std::optional<std::pair<Sha, QString>> opened_;
    std::optional<std::pair<Sha, std::optional<QString>>> historyOpened_;
};

TEST_F(BlameHistoryWindowsTest, TheBlameWindowShowsEachRunOfLinesBesideTheDiff) {
    BlameWindowController* controller = blameWindow();
    // The history is read in a job, not while the window is made.
    EXPECT_TRUE(controller->revisions().empty());
    EXPECT_EQ(controller->window()->windowTitle(), QString("g.txt - Blame"));
    // Waiting for the blame items also covers the revisions: the blame needs a revision to start
    // from, and the checks below read both.
    ASSERT_TRUE(waitUntil([&] { return !controller->blameItems().empty(); }));

    EXPECT_EQ(controller->revisions().size(), 5u);
    QComboBox& popUp = *controller->revisionsPopUp();
    ASSERT_EQ(popUp.count(), 5);
    EXPECT_TRUE(popUp.isEnabled());
    EXPECT_EQ(popUp.currentIndex(), 0);
    // An entry of the pop-up is the short id, a tab, then the subject. Only the start is compared,
    // so whatever follows the subject is left open.
    EXPECT_TRUE(popUp.itemText(0).startsWith(BlameModel::shortId(sha(5)) + "\tnewline again"));
    EXPECT_EQ(BlameModel::shortId(sha(5)).size(), 6);
    EXPECT_FALSE(controller->isBusy());
    EXPECT_TRUE(controller->notice()->isHidden());

    // The column holds one row per run, painted on the text's lines.
    BlameGutterView& gutter = *controller->gutter();
    ASSERT_EQ(gutter.rows().size(), controller->blameItems().size());
    EXPECT_EQ(gutter.rows()[0].shortId, BlameModel::shortId(controller->blameItems()[0].revision->sha()));
    const auto visible = gutter.visibleRows();
    ASSERT_FALSE(visible.empty());
    // A visible row is a pair of the row's index and its rectangle. The window has not been
    // scrolled, so the first pair must be row 0; the click further down relies on this when it
    // expects the commit of blameItems()[0].
    EXPECT_EQ(visible.front().first, 0u);
    // Rows come from top to bottom and none may start above the bottom of the one before it.
    for (size_t k = 1; k < visible.size(); ++k)
        EXPECT_GE(visible[k].second.top(), visible[k - 1].second.bottom());
    EXPECT_FALSE(tarn::test::saveScreenshot(*controller->window(), "blame-window").isEmpty());

    // The button at the end of a row's first line opens the row's commit in a window of its own.
    const Sha firstRow = controller->blameItems()[0].revision->sha();
    EXPECT_EQ(gutter.rows()[0].buttonToolTip,
              "Open '" + BlameModel::shortId(firstRow) + "' in separate window");
    EXPECT_TRUE(gutter.rows()[0].author.has_value());
    // The button's place is computed from the row's first line, not from its whole rectangle,
    // because a run can span several lines of text. The click must reach the open action and leave
    // the reveal action alone.
    tarn::test::WidgetEvents().click(
        &gutter, BlameGutterView::openButtonRect(gutter.firstLine(visible.front().second)).center());
    ASSERT_TRUE(opened_);
    EXPECT_EQ(opened_->first, firstRow);
    EXPECT_EQ(opened_->second, QString("g.txt"));
    EXPECT_FALSE(revealed_);

    // A double click shows the row's commit in the tab.
    gutter.onDoubleClicked(0);
    ASSERT_TRUE(revealed_);
    EXPECT_EQ(revealed_->second, QString("g.txt"));
    // The commit's information takes the place of its id while Alt is held.
    const auto menu = controller->menuForRow(0);
    EXPECT_EQ(titlesOf(*menu), (QStringList{"Open in Separate Window", "Reveal in Tarn", "-", "Save as\u2026",
                                            "-", "Copy Commit SHA"}));
    // The key goes straight to the menu, which is not shown here. The same menu object swaps its
    // last item on the press and swaps it back on the release, so its titles are read again after
    // each.
    QTest::keyPress(menu.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(titlesOf(*menu).back(), "Copy Commit Info");
    EXPECT_FALSE(titlesOf(*menu).contains("Copy Commit SHA"));
    QTest::keyRelease(menu.get(), Qt::Key_Alt);
    EXPECT_EQ(titlesOf(*menu).back(), "Copy Commit SHA");
    // An index beyond the last row gives an empty menu, not a null one, so the caller can use the
    // result without a check.
    EXPECT_TRUE(controller->menuForRow(99)->isEmpty());
}

// A history row's subject reads as in the commit list: a mark follows a subject whose message has a body.
// An author's picture that arrives after the runs were drawn (from a hosting service) is drawn at once.
TEST_F(BlameHistoryWindowsTest, TheBlameColumnPaintsAnAvatarThatArrivesLater) {
    BlameWindowController* controller = blameWindow();
    ASSERT_TRUE(waitUntil([&] { return !controller->blameItems().empty(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    // Counts the paint events of the widget it is installed on. Returning false passes each event
    // on, so the widget still paints as usual.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    // Paints left over from showing the window are handled before the filter is installed;
    // otherwise one of them could be counted and the test would pass without the notification.
    QCoreApplication::processEvents();
    controller->gutter()->installEventFilter(&counter);
    // The notification carries an email address and no sender. The gutter has to repaint in answer
    // to it, with no new blame and no input from the user.
    NotificationCenter::defaultCenter().post(Notification{AvatarManager::avatarLoadedNotification(),
                                                          nullptr,
                                                          {},
                                                          {{QStringLiteral("email"), QString("a@b.c")}}});
    EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }));
    controller->gutter()->removeEventFilter(&counter);
}

TEST_F(BlameHistoryWindowsTest, HistoryRowsMarkASubjectWithABody) {
    QStandardItemModel model;
    // Row 0 of the model gets no body and row 1 gets one, under the same subject, so the mark is
    // the only difference between the two texts compared below.
    for (const bool hasBody : {false, true}) {
        auto* item = new QStandardItem(QStringLiteral("fix: the date"));
        item->setData(hasBody, FileHistoryRowDelegate::hasBodyRole);
        model.appendRow(item);
    }
    EXPECT_EQ(FileHistoryRowDelegate::subjectText(model.index(0, 0)).string(), "fix: the date");
    EXPECT_EQ(FileHistoryRowDelegate::subjectText(model.index(1, 0)).string(), "fix: the date \u21A9");

    // The window's rows carry the flag of their commits (none of the fixture's has a body).
    FileHistoryWindowController* controller = historyWindow(FileHistoryMode::file("g.txt"));
    ASSERT_TRUE(waitUntil([&] { return controller->isLoaded(); }));
    ASSERT_GT(controller->outlineView()->topLevelItemCount(), 0);
    const QVariant flag =
        controller->outlineView()->topLevelItem(0)->data(0, FileHistoryRowDelegate::hasBodyRole);
    // An invalid QVariant also converts to false, so without this check a row that lacks the flag
    // would pass as one without a body.
    ASSERT_TRUE(flag.isValid());
    EXPECT_FALSE(flag.toBool());
}

TEST_F(BlameHistoryWindowsTest, ChoicesAreDebouncedAndRecordedForBackAndForward) {
    BlameWindowController* controller = blameWindow();
    ASSERT_TRUE(waitUntil([&] { return !controller->blameItems().empty(); }));
    // The first blame is the only entry recorded so far, so there is nothing to step to in either
    // direction.
    EXPECT_FALSE(controller->backButton()->isEnabled());
    EXPECT_FALSE(controller->forwardButton()->isEnabled());

    // Two quick choices: one blame, of the second.
    controller->revisionChosen(1);
    // Replaces the choice of revision 1 while that is still waiting. The pending action keeps just
    // the latest parameter, so sha(1) or any other earlier choice is not blamed.
    controller->revisionChosen(2);
    EXPECT_TRUE(controller->refreshBlameAction()->isPending());
    EXPECT_EQ(controller->refreshBlameAction()->parameter()->sha, sha(2));
    // The record holds the first blame and the chosen one. If the choice of revision 1 had been
    // blamed too, it would sit at index 1, where the next check expects sha(2).
    ASSERT_TRUE(waitUntil([&] { return controller->undoManager().items().size() == 2; }));
    EXPECT_EQ(controller->undoManager().items()[1].sha, sha(2));
    EXPECT_EQ(controller->revisionsPopUp()->currentIndex(), 2);
    // The rename commit: its unchanged lines come from the commits before the rename.
    bool older = false;
    // An item may have no revision, so the pointer is tested before its id is read.
    for (const BlameItem& item : controller->blameItems())
        older = older || (item.revision && item.revision->sha() == sha(0));
    EXPECT_TRUE(older);
    EXPECT_TRUE(controller->backButton()->isEnabled());

    controller->stepBack();
    // The pop-up's index alone is not enough: the blame of the revision stepped back to must also
    // have finished before the buttons are checked.
    ASSERT_TRUE(waitUntil(
        [&] { return controller->revisionsPopUp()->currentIndex() == 0 && !controller->isBusy(); }));
    // Stepping back moves the position in the record and keeps the later entry, which is why
    // forward becomes available.
    EXPECT_EQ(controller->undoManager().currentIndex(), 0);
    EXPECT_TRUE(controller->forwardButton()->isEnabled());
    EXPECT_FALSE(controller->backButton()->isEnabled());
}

TEST_F(BlameHistoryWindowsTest, BlamingFromAnOlderCommitStartsAtItsLastChange) {
    // sha(3) did not change g.txt, so it is not among the file's revisions. The blame falls back
    // to sha(2), the nearest earlier change. The pop-up still lists the newer revisions above it,
    // hence index 2 and not 0.
    BlameWindowController* controller = blameWindow(sha(3));
    ASSERT_TRUE(waitUntil([&] { return !controller->blameItems().empty(); }));
    EXPECT_EQ(controller->revisionsPopUp()->currentIndex(), 2);
    EXPECT_EQ(controller->undoManager().items().front().sha, sha(2));
}

TEST_F(BlameHistoryWindowsTest, TheHistoryWindowListsTheCommitsAndDiffsTheSelection) {
    FileHistoryWindowController* controller = historyWindow(FileHistoryMode::file("g.txt"), sha(1));
    EXPECT_FALSE(controller->isLoaded());
    EXPECT_EQ(controller->window()->windowTitle(), QString("g.txt - History"));
    ASSERT_TRUE(waitUntil([&] { return controller->isLoaded(); }));
    QTreeWidget& list = *controller->outlineView();
    ASSERT_EQ(list.topLevelItemCount(), 5);
    // Column 3 holds the short id and column 0 the subject. The painted row takes its id from a
    // role of column 0 instead, so both places are checked.
    EXPECT_EQ(list.topLevelItem(0)->text(3), FileHistoryModel::shortSha(sha(5)));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QString("newline again"));
    // Each commit is one painted row of 60 pixels that carries its author, id and path.
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(0)).height(), FileHistoryRowDelegate::commitRowHeight);
    EXPECT_EQ(list.topLevelItem(0)->data(0, FileHistoryRowDelegate::shortShaRole).toString(),
              FileHistoryModel::shortSha(sha(5)));
    EXPECT_EQ(list.topLevelItem(0)->data(0, FileHistoryRowDelegate::pathRole).toString(), QString("g.txt"));
    EXPECT_FALSE(list.topLevelItem(0)->data(0, FileHistoryRowDelegate::authorEmailRole).toString().isEmpty());
    // The requested commit is selected and its diff read.
    ASSERT_EQ(controller->selectedRevisions().size(), 1u);
    EXPECT_EQ(controller->selectedRevisions()[0]->sha(), sha(1));
    // The selection is set once the list has loaded, but its diff is read afterwards and needs a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return controller->fileDiffView()->textDiffView() != nullptr; }));
    EXPECT_FALSE(tarn::test::saveScreenshot(*controller->window(), "file-history-window").isEmpty());

    // A commit row's menu offers its id, and its information in the id's place while Alt is held.
    const auto menu = controller->contextMenu(controller->revisions()[0]);
    EXPECT_TRUE(titlesOf(*menu).contains("Copy Commit SHA"));
    EXPECT_FALSE(titlesOf(*menu).contains("Copy Commit Info"));
    QTest::keyPress(menu.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(titlesOf(*menu).contains("Copy Commit Info"));
    EXPECT_FALSE(titlesOf(*menu).contains("Copy Commit SHA"));
    QTest::keyRelease(menu.get(), Qt::Key_Alt);

    controller->selectItems({controller->revisions()[0], controller->revisions()[3]});
    ASSERT_EQ(controller->selectedRevisions().size(), 2u);
    // A null argument means that no row was clicked, so the menu is built for the selection. Two
    // selected commits give a single item and three give none.
    EXPECT_EQ(controller->menuModel(nullptr).size(), 1u);

    controller->selectItems(
        {controller->revisions()[0], controller->revisions()[1], controller->revisions()[2]});
    // Two commits can be compared with each other, but three have no single diff to show, so a
    // notice with their count appears.
    EXPECT_TRUE(controller->selectionNotice()->isVisible());
    EXPECT_EQ(controller->selectionNotice()->subtitle(), QString("3 commits selected"));
    EXPECT_TRUE(controller->menuModel(nullptr).empty());
    // A right click outside the selection acts on the clicked row alone.
    EXPECT_EQ(controller->clickedOrSelected(controller->revisions()[4]).size(), 1u);
}

TEST_F(BlameHistoryWindowsTest, TheReferenceTheHistoryStartsFromShowsItsKind) {
    for (const bool tag : {false, true}) {
        SCOPED_TRACE(tag);
        FileHistoryWindowController* controller =
            historyWindow(FileHistoryMode::file("g.txt"), std::nullopt, [&](auto& input) {
                // Starts at a commit that did not change g.txt, so the first revision listed is
                // sha(2), not the start itself.
                input.start = sha(3);
                input.startName = tag ? QStringLiteral("v1.0") : QStringLiteral("topic");
                input.startIsTag = tag;
            });
        EXPECT_EQ(controller->targetReferenceLabel()->text(), tag ? QString("v1.0") : QString("topic"));
        // The label and the icon come from the input alone, so they are checked before the history
        // has loaded. The icons are compared as 16 by 16 images because separately made pixmaps
        // have no useful equality of their own.
        EXPECT_EQ(controller->targetReferenceImageView()->pixmap().toImage(),
                  NamedImage::image(tag ? Theme::shared().resourceTag : Theme::shared().resourceBranch)
                      .pixmap(16, 16)
                      .toImage());
        ASSERT_TRUE(waitUntil([&] { return controller->isLoaded(); }));
        // Read from the given start: the newer commits are not listed.
        EXPECT_EQ(controller->revisions().front()->sha(), sha(2));
    }
}

// Both headers name their file with the path label: the folder apart from the name, and a path too wide for
// the header loses its middle, so that the start of the folder and the file name stay in view.
TEST_F(BlameHistoryWindowsTest, TheHeadersNameTheFileWithThePathLabel) {
    FileHistoryWindowController* history = historyWindow(FileHistoryMode::file("docs/other.txt"));
    FilepathLabel* label = history->filepathLabel();
    ASSERT_TRUE(label && label->isVisible());
    EXPECT_EQ(label->filepath(), QString("docs/other.txt"));
    ASSERT_TRUE(label->hasAttributedText());
    EXPECT_EQ(label->attributedStringValue().string(), QString("docs/other.txt"));
    // Leaves room for about 8 of the path's 14 characters, measured in the label's own font, so
    // the path has to be shortened whatever font the platform uses.
    label->setMaximumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("docs/oth")));
    // One pixel wider than the helper made it, so that the window receives a resize and lays out
    // its header with the new limit. The events must be processed before the shown text is read.
    history->window()->resize(1001, 560);
    QApplication::processEvents();
    const QString shown = label->displayedText().string();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // Just the first and last letters are compared, since the number of characters that survive
    // between them and the ellipsis depends on the font.
    EXPECT_TRUE(shown.startsWith('d') && shown.endsWith('t')) << shown.toStdString();

    BlameWindowController* blame = blameWindow();
    ASSERT_TRUE(blame->pathLabel()->isVisible());
    EXPECT_EQ(blame->pathLabel()->filepath(), QString("g.txt"));
}

TEST_F(BlameHistoryWindowsTest, FolderRowsAreGroupsAndLineRangesShowTheirPatches) {
    FileHistoryWindowController* folder = historyWindow(FileHistoryMode::directory("docs"));
    ASSERT_TRUE(waitUntil([&] { return folder->isLoaded(); }));
    QTreeWidget& list = *folder->outlineView();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    // The commit row only groups its files and cannot be selected, so the selection made after
    // loading falls on the file below it.
    EXPECT_FALSE(list.topLevelItem(0)->flags() & Qt::ItemIsSelectable);
    ASSERT_EQ(list.topLevelItem(0)->childCount(), 1);
    // In a folder's history commits and files alike are 18-pixel rows.
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(0)).height(), FileHistoryRowDelegate::folderRowHeight);
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(0)->child(0)).height(),
              FileHistoryRowDelegate::folderRowHeight);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    ASSERT_EQ(folder->selectedRevisions().size(), 1u);
    EXPECT_EQ(folder->selectedRevisions()[0]->kind, RevisionItem::Kind::file);
    EXPECT_EQ(folder->window()->windowTitle(), QString("docs - History"));

    FileHistoryWindowController* hunk = historyWindow(FileHistoryMode::hunk("g.txt", 5, 6, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return hunk->isLoaded(); }));
    ASSERT_FALSE(hunk->revisions().empty());
    // Patches and revisions are matched one to one. The cast is there because the two sizes differ
    // in signedness.
    EXPECT_EQ(hunk->patches().size(), static_cast<qsizetype>(hunk->revisions().size()));
    // The content is an optional inside an optional. Both levels must be filled: the outer one
    // here, the inner one in the next check.
    ASSERT_TRUE(hunk->fileDiffView()->content.has_value());
    EXPECT_TRUE(hunk->fileDiffView()->content->has_value());
    EXPECT_EQ(hunk->fileDiffView()->target, TextDiffView::Target::hunkHistory);
    // A line range's patch has no context to widen or narrow: its header's context buttons are off.
    FileViewHeaderController& header = hunk->fileDiffView()->header();
    for (QToolButton* button : {header.decreaseVisibleLinesButton, header.increaseVisibleLinesButton,
                                header.showEntireFileToggleButton})
        EXPECT_FALSE(button->isEnabled()) << button->toolTip().toStdString();

    // A history that fails to load shows git's error and an empty list.
    FileHistoryWindowController* failed = historyWindow(FileHistoryMode::hunk("g.txt", 50, 60, std::nullopt));
    // A failed read counts as loaded too; otherwise this wait would run out instead of reaching
    // the error.
    ASSERT_TRUE(waitUntil([&] { return failed->isLoaded(); }));
    EXPECT_EQ(failed->outlineView()->topLevelItemCount(), 0);
    EXPECT_EQ(failed->errorNotice()->title(), QString("Error"));
    EXPECT_FALSE(failed->errorNotice()->subtitle().value_or(QString()).isEmpty());
}

// In a folder's history a press on a commit row leaves the selected file selected: a left click, a right
// click, whose menu offers the commit's items, and a click on the row's button, which opens the commit
// with that file. The row's date and button have their own tooltips.
TEST_F(BlameHistoryWindowsTest, AFolderCommitRowKeepsTheSelectedFileAndShowsItsTooltips) {
    FileHistoryWindowController* folder = historyWindow(FileHistoryMode::directory("docs"));
    ASSERT_TRUE(waitUntil([&] { return folder->isLoaded(); }));
    QTreeWidget& list = *folder->outlineView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(folder->window()));
    QTreeWidgetItem* commitRow = list.topLevelItem(0);
    ASSERT_TRUE(commitRow && commitRow->childCount() == 1);
    QTreeWidgetItem* fileRow = commitRow->child(0);
    ASSERT_TRUE(fileRow->isSelected());
    // Checks the tree's selection and the controller's own, since either could change without the
    // other when a commit row is pressed.
    const auto keptSelection = [&] {
        return fileRow->isSelected() && folder->selectedRevisions().size() == 1 &&
               folder->selectedRevisions()[0]->kind == RevisionItem::Kind::file;
    };
    QWidget* viewport = list.viewport();
    // Taken once and used for every click below. It stays valid because the list is not scrolled
    // and the row keeps its place.
    const QRect rowRect = list.visualItemRect(commitRow);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowRect.center());
    EXPECT_TRUE(keptSelection());
    // A double click reveals the commit in the tab and leaves its files shown.
    tarn::test::WidgetEvents().doubleClick(viewport, rowRect.center());
    ASSERT_TRUE(revealed_);
    EXPECT_EQ(revealed_->first, sha(3));
    // A tree view by default folds or unfolds a row on a double click, which would hide the
    // selected file here.
    EXPECT_TRUE(commitRow->isExpanded());
    EXPECT_TRUE(keptSelection());

    QStringList offered;
    // Queued before the click because the menu runs its own event loop while it is open: the timer
    // fires inside that loop, notes the items and closes the menu so that the click can return. If
    // no menu opens, the list stays empty and the checks below fail instead of hanging.
    QTimer::singleShot(0, [&offered] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* item : menu->actions())
                offered << item->text();
            menu->close();
        }
    });
    tarn::test::WidgetEvents().rightClick(viewport, rowRect.center());
    EXPECT_TRUE(keptSelection());
    EXPECT_TRUE(offered.contains("Open in Separate Window")) << offered.join(", ").toStdString();
    EXPECT_TRUE(offered.contains("Reveal in Tarn"));
    EXPECT_TRUE(offered.contains("Copy Commit SHA"));

    // The button's place depends on the kind of row, so the kind must match the row that is
    // clicked.
    const QRect button =
        FileHistoryRowDelegate::openButtonRect(rowRect, FileHistoryRowDelegate::Row::folderCommit);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(historyOpened_);
    EXPECT_EQ(historyOpened_->first, sha(3));
    // The path comes from the file that is still selected, as the commit row has none of its own
    // to pass on.
    EXPECT_EQ(historyOpened_->second, std::optional<QString>("docs/other.txt"));
    EXPECT_TRUE(keptSelection());

    // Sends the tooltip event straight to the viewport instead of hovering and waiting for the
    // delay. The event needs the position both in the viewport and on the screen.
    const auto toolTipAt = [&](QPoint at) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::text();
    };
    // The delegate works out its areas from the rectangle and the font, so the option has to carry
    // the list's own values for the date's position to match what is painted.
    QStyleOptionViewItem option;
    option.rect = rowRect;
    option.font = list.font();
    const QModelIndex index = list.model()->index(0, 0);
    const FileHistoryRowDelegate::Areas areas = FileHistoryRowDelegate::areas(option, index);
    const QDateTime date = folder->revisions()[0]->revision->revision()->header().authorDate;
    EXPECT_EQ(toolTipAt(areas.date.center()), mediumDateShortTimeText(date));
    EXPECT_EQ(toolTipAt(button.center()),
              "Open '" + FileHistoryModel::shortSha(sha(3)) + "' in separate window");
    EXPECT_TRUE(toolTipAt(areas.avatar.center()).contains("<"));
    QToolTip::hideText();
}

} // namespace
