#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RewordPopoverController.h"
#include "Controls/CommitDescriptionFont.h"
#include "Controls/GitAvatarImageView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Models/ReferenceFilter.h"
#include "OperationTestSupport.h"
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
    EXPECT_EQ(popover.messageTextView->text(), QString::fromUtf8(GetParam().subject));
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
    EXPECT_EQ(popover.messageTextView->text(), "Pasted subject");
    EXPECT_EQ(popover.messageDescriptionTextView->toPlainText(), "Pasted body");
    EXPECT_EQ(popover.message(), "Pasted subject\n\nPasted body");
    QApplication::clipboard()->setText(QStringLiteral("single line"));
    popover.setMessage(QString());
    QTest::keyClick(popover.messageTextView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(popover.messageDescriptionTextView->toPlainText().isEmpty());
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
                                        {}},
            "main", "A");
    }
    QString cellText(int row, int column) { return sheet_->todoTableView->item(row, column)->text(); }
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
    EXPECT_TRUE(table.item(0, RebaseInteractiveController::descriptionColumn)->font().strikeOut());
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
    EXPECT_EQ(sheet_->rewordPopover->messageTextView->text(), "C");
    sheet_->rewordPopover->messageTextView->setText("C again");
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
