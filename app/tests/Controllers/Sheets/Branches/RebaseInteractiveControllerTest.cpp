#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RebaseRevisionListTableCellView.h"
#include "Controllers/Sheets/Branches/RewordPopoverController.h"
#include "Controls/CommitDescriptionFont.h"
#include "Controls/GitAvatarImageView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Models/ReferenceFilter.h"
#include "OperationTestSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "RecordingFsMonitor.h"
#include "Services/Theme.h"
#include "UI/RevisionDetails/ReferencePanelView.h"
#include "UI/RevisionList/SubjectHighlighting.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::qs;

struct SplitCase {
    const char* message;
    const char* subject;
    const char* description;
};

class RewordPopoverSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RewordPopoverSplitTest, FillsSubjectAndDescription) {
    RewordPopoverController popover;
    popover.setMessage(QString::fromUtf8(GetParam().message));
    EXPECT_EQ(popover.messageTextView->string(), QString::fromUtf8(GetParam().subject));
    EXPECT_EQ(popover.messageDescriptionTextView->toPlainText(), QString::fromUtf8(GetParam().description));
    EXPECT_EQ(popover.messageDescriptionTextView->font().family(), commitDescriptionFont().family());
    EXPECT_EQ(popover.messageDescriptionTextView->font().pointSize(), commitDescriptionFont().pointSize());
}

INSTANTIATE_TEST_SUITE_P(Messages, RewordPopoverSplitTest,
                         ::testing::Values(SplitCase{"One line\r", "One line", ""},
                                           SplitCase{"Subject\n\nBody\nmore\n", "Subject", "Body\nmore"},
                                           SplitCase{"Subject\n^ comment-like\n", "Subject",
                                                     "^ comment-like"}));

TEST(RewordPopoverTest, KeysMoveBetweenTheFieldsCancelAndSubmit) {
    RewordPopoverController popover;
    int canceled = 0, submitted = 0;
    popover.cancel = [&] { ++canceled; };
    popover.submit = [&] { ++submitted; };
    ASSERT_TRUE(tarn::test::showWithFocus(&popover, popover.messageTextView));
    QTest::keyClick(popover.messageTextView, Qt::Key_Return);
    EXPECT_TRUE(popover.messageDescriptionTextView->hasFocus());
    QTest::keyClick(popover.messageDescriptionTextView, Qt::Key_Backspace);
    EXPECT_TRUE(popover.messageTextView->hasFocus());
    QTest::keyClick(popover.messageTextView, Qt::Key_Tab);
    EXPECT_TRUE(popover.messageDescriptionTextView->hasFocus());
    QTest::keyClick(popover.messageDescriptionTextView, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(popover.messageTextView->hasFocus());
    QTest::keyClick(popover.messageTextView, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(popover.messageTextView, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(popover.messageTextView, Qt::Key_Escape);
    EXPECT_EQ(submitted, 2);
    EXPECT_EQ(canceled, 1);

    // A copied message fills both empty fields; with text in either it is pasted as usual.
    QApplication::clipboard()->setText(QStringLiteral("Pasted subject\n\nPasted body"));
    QTest::keyClick(popover.messageTextView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(popover.messageTextView->string(), "Pasted subject");
    EXPECT_EQ(popover.messageDescriptionTextView->toPlainText(), "Pasted body");
    EXPECT_EQ(popover.message(), "Pasted subject\n\nPasted body");
    QApplication::clipboard()->setText(QStringLiteral("single line"));
    popover.setMessage(QString());
    QTest::keyClick(popover.messageTextView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(popover.messageDescriptionTextView->toPlainText().isEmpty());
    EXPECT_EQ(popover.messageTextView->string(), "single line");
    // The application takes the modifiers of the last key event as the keyboard's: Control, released
    // with none held, is not left down for the clicks of later tests.
    QTest::keyRelease(popover.messageTextView, Qt::Key_Control);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

// The popover's editors are the commit message editors, set as the user chose and following the changes:
// the description's page guide (drawn also while the subject has the focus) and the subject's spell checking.
TEST(RewordPopoverTest, TheEditorsFollowTheCommitMessageSettings) {
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.json"));
    byKey(defaults).set(QStringLiteral("pageGuideLinePosition"), 72);
    byKey(defaults).set(QStringLiteral("enableCommitSpellChecking"), false);
    RewordPopoverController popover(nullptr, &defaults);
    ASSERT_TRUE(tarn::test::showWithFocus(&popover, popover.messageTextView));
    EXPECT_EQ(popover.messageDescriptionTextView->pageGuideLinePosition, 72);
    EXPECT_TRUE(popover.messageDescriptionTextView->drawsPageGuide());
    EXPECT_FALSE(popover.messageTextView->isContinuousSpellCheckingEnabled());

    defaults.set(Settings::pageGuideLinePosition, 50);
    defaults.set(Settings::enableCommitSpellChecking, true);
    EXPECT_EQ(popover.messageDescriptionTextView->pageGuideLinePosition, 50);
    EXPECT_EQ(popover.messageDescriptionTextView->wrapColumn(), 50);
    EXPECT_TRUE(popover.messageTextView->isContinuousSpellCheckingEnabled());
    // The subject keeps to one line: a pasted single line with a break is joined.
    popover.messageTextView->clear();
    popover.messageDescriptionTextView->setString(QStringLiteral("kept"));
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
    QTest::keyClick(popover.messageTextView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(popover.messageTextView->string(), "one two");
}

// The sheet over a real rebase with the built tarn_ri.
class RebaseInteractiveControllerTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        fs::create_directories(path("runtime"));
        fs::permissions(path("runtime"), fs::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path("runtime")));
        repo_ = init_repository();
        a_ = commit_file(repo_, "a.txt", "a\n", "A");
        commit_file(repo_, "b.txt", "b\n", "B");
        commit_file(repo_, "c.txt", "c\n", "C");
        commit_file(repo_, "d.txt", "d\n", "D");
        // A branch inside the rebased commits, for the rows' badges.
        git(repo_, {"branch", "feature", "HEAD~1"});
        module_ = open();
        CommitStore store(*module_);
        const auto storage = GetRepositoryStateGitCommand::readReferenceStorage(*module_, store);
        ASSERT_TRUE(storage.has_value());
        const auto filter = std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{},
                                                                    false, std::nullopt);
        references_ = std::make_shared<const RepositoryReferences>(*storage, filter, QStringList{});
        makeSheet();
        QWidget* window = sheet_->window();
        ASSERT_TRUE(tarn::test::showWithFocus(window, sheet_->todoTableView));
        ASSERT_TRUE(tarn::test::waitUntil([&] { return sheet_->todoTableView->rowCount() == 3; },
                                          std::chrono::minutes(2)));
    }
    void TearDown() override {
        sheet_.reset();
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        OperationTest::TearDown();
    }

    // The sheet of a rebase of main onto A; its rebase starts as its window is made.
    void makeSheet() {
        sheet_ = std::make_unique<RebaseInteractiveController>(
            RebaseInteractiveRun::Setup{module_,
                                        "main",
                                        std::make_shared<SymbolicReference>(qs(a_), "A"),
                                        RebaseInteractiveAction::SelectFirst{},
                                        references_,
                                        std::nullopt,
                                        QString(),
                                        {},
                                        &monitor_},
            references_->activeBranch());
    }
    QString cellText(int row, int column) {
        if (column == RebaseInteractiveController::descriptionColumn)
            return sheet_->descriptionCell(row)->textField()->text();
        return sheet_->todoTableView->item(row, column)->text();
    }
    int popUpTag(int row) {
        return qobject_cast<QComboBox*>(
                   sheet_->todoTableView->cellWidget(row, RebaseInteractiveController::commandColumn))
            ->currentIndex();
    }
    bool waitForEnd() {
        return tarn::test::waitUntil([&] { return sheet_->run().result().has_value(); },
                                     std::chrono::minutes(2));
    }

    QByteArray savedRuntime_;
    std::string repo_, a_;
    std::shared_ptr<const GitModule> module_;
    tarn::test::RecordingFsMonitor monitor_;
    std::shared_ptr<const RepositoryReferences> references_;
    std::unique_ptr<RebaseInteractiveController> sheet_;
};

TEST_F(RebaseInteractiveControllerTest, KeysPopUpAndRewordEditTheListThatGitCarriesOut) {
    QTableWidget& table = *sheet_->todoTableView;
    EXPECT_EQ(cellText(0, RebaseInteractiveController::descriptionColumn), "D");
    EXPECT_EQ(sheet_->selectedRows(), std::vector<int>{0});
    // "d" drops the selected row; it is struck through.
    QTest::keyClick(&table, Qt::Key_D);
    EXPECT_EQ(popUpTag(0), static_cast<int>(InteractiveRebaseCommand::drop));
    EXPECT_TRUE(sheet_->descriptionCell(0)->textField()->font().strikeOut());
    // The rows are in the commit list's row font, struck through or not.
    for (const int row : {0, 1}) {
        const QFont font = sheet_->descriptionCell(row)->textField()->font();
        EXPECT_EQ(font.pointSizeF(), SubjectHighlighting::commitListFont().pointSizeF());
        EXPECT_EQ(font.family(), SubjectHighlighting::commitListFont().family());
    }
    // Ctrl+Down moves it below C, and the selection follows.
    QTest::keyClick(&table, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(cellText(1, RebaseInteractiveController::descriptionColumn), "D");
    EXPECT_EQ(sheet_->selectedRows(), std::vector<int>{1});
    // "R" with Shift is no command; "p" picks again.
    QTest::keyClick(&table, Qt::Key_R, Qt::ShiftModifier);
    EXPECT_FALSE(sheet_->rewordPopover);
    QTest::keyClick(&table, Qt::Key_P);
    EXPECT_EQ(popUpTag(1), static_cast<int>(InteractiveRebaseCommand::pick));
    // The reword popover on C.
    sheet_->showRewordPopover(0);
    ASSERT_TRUE(sheet_->rewordPopover);
    EXPECT_EQ(sheet_->rewordPopover->messageTextView->string(), "C");
    sheet_->rewordPopover->messageTextView->setString("C again");
    sheet_->rewordPopover->messageDescriptionTextView->setPlainText("^ with a body");
    QTest::keyClick(sheet_->rewordPopover->messageTextView, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(popUpTag(0), static_cast<int>(InteractiveRebaseCommand::reword));
    EXPECT_EQ(cellText(0, RebaseInteractiveController::descriptionColumn), "C again");
    // D squashed into B through the pop-up of a row that is not selected changes only that row.
    ASSERT_EQ(sheet_->selectedRows(), std::vector<int>{0});
    auto* popUp = qobject_cast<QComboBox*>(table.cellWidget(1, RebaseInteractiveController::commandColumn));
    popUp->setCurrentIndex(static_cast<int>(InteractiveRebaseCommand::squash));
    emit popUp->activated(static_cast<int>(InteractiveRebaseCommand::squash));
    EXPECT_EQ(popUpTag(1), static_cast<int>(InteractiveRebaseCommand::squash));
    EXPECT_EQ(popUpTag(0), static_cast<int>(InteractiveRebaseCommand::reword));
    // "Update" is no command for a commit: git would take the row for a branch to update and drop it.
    auto* items = qobject_cast<QStandardItemModel*>(popUp->model());
    ASSERT_TRUE(items);
    EXPECT_FALSE(items->item(static_cast<int>(InteractiveRebaseCommand::updateRefs))->isEnabled());
    popUp->setCurrentIndex(static_cast<int>(InteractiveRebaseCommand::updateRefs));
    emit popUp->activated(static_cast<int>(InteractiveRebaseCommand::updateRefs));
    EXPECT_EQ(popUpTag(1), static_cast<int>(InteractiveRebaseCommand::squash));
    // B receives D: it becomes a reword with both messages.
    EXPECT_EQ(popUpTag(2), static_cast<int>(InteractiveRebaseCommand::reword));
    EXPECT_EQ(table.item(2, RebaseInteractiveController::graphColumn)->data(Qt::UserRole + 1).toInt(),
              static_cast<int>(SquashType::target));

    sheet_->submit();
    EXPECT_FALSE(table.isEnabled());
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(sheet_->result.isSuccess());
    EXPECT_EQ(git(repo_, {"log", "--format=%s%n%b|"}), "C again\n^ with a body\n|\nB\nD\n|\nA\n|\n");
}

// While git waits for the list the repository's reports are paused, so that git's own changes raise no
// refresh; they resume once git has ended, before the sheet ends.
TEST_F(RebaseInteractiveControllerTest, TheMonitorIsPausedWhileGitRuns) {
    const std::string pause = "pause " + module_->path().toStdString();
    const std::string resume = "resume " + module_->path().toStdString();
    EXPECT_EQ(monitor_.events(), std::vector<std::string>{pause});
    std::vector<std::string> atEnd;
    QObject::connect(&sheet_->run(), &RebaseInteractiveRun::finished, [&] { atEnd = monitor_.events(); });
    sheet_->submit();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(atEnd, (std::vector<std::string>{pause, resume}));
}

// A row shows its subject with the edit button (none on a dropped or folded commit) and, while the branches
// are to be updated, the badge of each branch at its commit; its texts take the theme's colours by command
// and selection, and its date the medium form with the time.
TEST_F(RebaseInteractiveControllerTest, RowsShowEditButtonsBadgesThemeColoursAndDates) {
    QTableWidget& table = *sheet_->todoTableView;
    using Column = RebaseInteractiveController::Column;
    ASSERT_EQ(cellText(1, Column::descriptionColumn), "C");
    RebaseRevisionListTableCellView* c = sheet_->descriptionCell(1);
    EXPECT_FALSE(c->referencePanel()->references);
    EXPECT_EQ(c->commitSubjectLeading(), 0);
    sheet_->updateRefsCheckbox->setChecked(true);
    c = sheet_->descriptionCell(1);
    ASSERT_EQ(c->referencePanel()->badges().size(), 1u);
    EXPECT_EQ(c->referencePanel()->badges()[0]->decoratedReference()->reference->name(), "feature");
    EXPECT_EQ(c->commitSubjectLeading(), 6);
    EXPECT_FALSE(sheet_->descriptionCell(0)->referencePanel()->references);
    for (int row = 0; row < table.rowCount(); ++row)
        EXPECT_EQ(cellText(row, Column::dateColumn),
                  mediumDateShortTimeText(sheet_->todoList()[row]->authorDate));

    // D (selected), C picked, B dropped, then C folded into B.
    ASSERT_EQ(sheet_->selectedRows(), std::vector<int>{0});
    sheet_->setCommand({2}, InteractiveRebaseCommand::drop);
    const Theme& theme = Theme::shared();
    const auto shownColour = [&](int row) {
        return sheet_->descriptionCell(row)->textField()->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(shownColour(0), theme.tableViewSelectedTextColor.resolve(table.palette()));
    EXPECT_EQ(table.palette().color(QPalette::HighlightedText),
              theme.tableViewSelectedTextColor.resolve(table.palette()));
    EXPECT_EQ(shownColour(1), theme.tableViewTextColor.resolve(table.palette()));
    EXPECT_EQ(table.item(1, Column::authorColumn)->foreground().color(),
              theme.tableViewTextColor.resolve(table.palette()));
    EXPECT_EQ(shownColour(2), theme.tableViewUnreachableTextColor.resolve(table.palette()));
    EXPECT_EQ(table.item(2, Column::shaColumn)->foreground().color(),
              theme.tableViewUnreachableTextColor.resolve(table.palette()));
    EXPECT_TRUE(sheet_->descriptionCell(2)->textField()->font().strikeOut());
    EXPECT_FALSE(sheet_->descriptionCell(1)->textField()->font().strikeOut());
    EXPECT_TRUE(sheet_->descriptionCell(2)->editButton()->isHidden());
    EXPECT_FALSE(sheet_->descriptionCell(1)->editButton()->isHidden());
    sheet_->setCommand({2}, InteractiveRebaseCommand::pick);
    sheet_->setCommand({1}, InteractiveRebaseCommand::fixup);
    EXPECT_TRUE(sheet_->descriptionCell(1)->editButton()->isHidden());
    EXPECT_EQ(shownColour(1), theme.tableViewUnreachableTextColor.resolve(table.palette()));
    sheet_->setCommand({1}, InteractiveRebaseCommand::pick);

    // The edit button of a row that is not selected opens the reword popover on that row alone.
    sheet_->descriptionCell(2)->editButton()->click();
    ASSERT_TRUE(sheet_->rewordPopover);
    EXPECT_EQ(sheet_->rewordPopover->messageTextView->string(), "B");
    EXPECT_EQ(sheet_->selectedRows(), std::vector<int>{2});
    EXPECT_EQ(shownColour(0), theme.tableViewTextColor.resolve(table.palette()));
    sheet_->rewordPopover->onCancel();
}

TEST_F(RebaseInteractiveControllerTest, DraggedRowsMoveAndAvatarsShow) {
    QTableWidget& table = *sheet_->todoTableView;
    const std::string tree = git(repo_, {"rev-parse", "HEAD^{tree}"});
    const QString d = sheet_->todoList()[0]->sha.hexString();
    std::unique_ptr<QMimeData> data(sheet_->dragData({0}));
    EXPECT_EQ(data->formats(), QStringList{"rebaseItem"});
    EXPECT_EQ(QString::fromUtf8(data->data("rebaseItem")), d);
    std::unique_ptr<QMimeData> two(sheet_->dragData({0, 2}));
    EXPECT_EQ(QString::fromUtf8(two->data("rebaseItem")), d + " " + sheet_->todoList()[2]->sha.hexString());

    // Refused: above one of the dragged rows, no row, no rows' text.
    QMimeData text;
    text.setText(d);
    EXPECT_FALSE(sheet_->acceptDrop(*data, 0));
    EXPECT_FALSE(sheet_->acceptDrop(*data, -1));
    EXPECT_FALSE(sheet_->acceptDrop(text, 3));
    EXPECT_EQ(cellText(0, RebaseInteractiveController::descriptionColumn), "D");

    // D dropped below the last row: the oldest, and the only selected row.
    EXPECT_TRUE(sheet_->acceptDrop(*data, 3));
    EXPECT_EQ(cellText(0, RebaseInteractiveController::descriptionColumn), "C");
    EXPECT_EQ(cellText(2, RebaseInteractiveController::descriptionColumn), "D");
    EXPECT_EQ(sheet_->selectedRows(), std::vector<int>{2});

    // Every row has its author's picture beside the name.
    for (int row = 0; row < table.rowCount(); ++row) {
        auto* avatar = dynamic_cast<GitAvatarImageView*>(
            table.cellWidget(row, RebaseInteractiveController::avatarColumn));
        ASSERT_TRUE(avatar);
        ASSERT_TRUE(avatar->user());
        EXPECT_EQ(avatar->user()->name(), cellText(row, RebaseInteractiveController::authorColumn));
    }
    // Without a details host the sheet has no details pane.
    EXPECT_FALSE(sheet_->revisionDetailsController());

    sheet_->submit();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(sheet_->result.isSuccess());
    EXPECT_EQ(git(repo_, {"log", "--format=%s"}), "C\nB\nD\nA\n");
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD^{tree}"}), tree);
}

TEST_F(RebaseInteractiveControllerTest, CancelAsksOnlyWhenTheListChanged) {
    const std::string head = git(repo_, {"rev-parse", "HEAD"});
    int asked = 0;
    sheet_->confirmDiscard = [&] { return ++asked > 1; };
    QTest::keyClick(sheet_->todoTableView, Qt::Key_S);
    sheet_->cancel();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(sheet_->run().isCanceled());
    sheet_->cancel();
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(sheet_->result.isSuccess());
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), head);
    EXPECT_FALSE(fs::exists(repo_ + "/.git/rebase-merge"));
}

// Cancelled before git has asked for its list, the sheet ends as soon as git asks (it is told there is
// nothing to do), and the repository is as it was.
TEST_F(RebaseInteractiveControllerTest, CancelBeforeTheListArrivesEndsTheRebaseWhenGitAsks) {
    const std::string head = git(repo_, {"rev-parse", "HEAD"});
    sheet_->cancel();
    ASSERT_TRUE(waitForEnd());
    makeSheet();
    // Making the window starts the rebase; no event is handled before the cancel, so tarn_ri cannot have
    // been served yet.
    sheet_->window();
    ASSERT_FALSE(sheet_->run().isLoaded());
    sheet_->cancel();
    EXPECT_TRUE(sheet_->run().isCanceled());
    ASSERT_TRUE(tarn::test::waitUntil([&] { return sheet_->run().result().has_value(); }));
    EXPECT_TRUE(sheet_->result.isSuccess());
    EXPECT_FALSE(sheet_->run().isLoaded());
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), head);
    EXPECT_FALSE(fs::exists(repo_ + "/.git/rebase-merge"));
    EXPECT_EQ(git(repo_, {"status", "--porcelain"}), "");
}

} // namespace
