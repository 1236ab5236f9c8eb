// The blame and history commands on a repository tab in a real window on the offscreen platform: which
// window opens, which reference the history follows, the tab's list of its windows, and what the history
// window's menu and row buttons do there.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Commands/FileHistory.h"
#include "Commands/FileRevisionCommands.h"
#include "Controllers/BlameHistory/BlameWindowController.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Models/RepositoryFile.h"
#include "Platform/NamedImage.h"
#include "RepositoryTabFixture.h"
#include "Services/Theme.h"
#include "UI/Blame/FileHistoryRowDelegate.h"

using tarn::test::waitUntil;

namespace {

class FileHistoryCommandTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        repo_ = init_repository("repo");
        first_ = commit_file(repo_, "src/a.txt", "1\n", "first");
        second_ = commit_file(repo_, "src/a.txt", "2\n", "second");
        git(repo_, {"checkout", "-q", "-b", "side", first_.substr(0, 40)});
        side_ = commit_file(repo_, "src/a.txt", "side\n", "side");
        git(repo_, {"checkout", "-q", "main"});
        tab_ = &open(repo_);
    }
    void TearDown() override {
        for (const QPointer<QWidget>& window : tab_->subWindowControllers())
            if (window)
                delete window.data();
        RepositoryTabFixture::TearDown();
    }
    Sha sha(const std::string& hex) { return *Sha::fromHexString(QString::fromStdString(hex.substr(0, 40))); }
    int windows() const {
        int count = 0;
        for (const QPointer<QWidget>& window : tab_->subWindowControllers())
            count += window ? 1 : 0;
        return count;
    }

    std::string repo_;
    std::string first_;
    std::string second_;
    std::string side_;
    Window* tab_ = nullptr;
};

TEST_F(FileHistoryCommandTest, TheHistoryFollowsTheBranchThatHoldsTheCommitToSelect) {
    RepositoryController& controller = this->controller(*tab_);
    // A commit only the side branch has: the history is read from the side branch.
    FileHistoryWindowController* side =
        FileHistory::shared().show(controller, FileHistoryMode::file("src/a.txt"), sha(side_));
    ASSERT_TRUE(side);
    EXPECT_EQ(windows(), 1);
    EXPECT_EQ(side->targetReferenceLabel()->text(), QString("side"));
    EXPECT_FALSE(side->targetReferenceImageView()->isHidden());
    EXPECT_EQ(side->targetReferenceImageView()->pixmap().toImage(),
              NamedImage::image(Theme::shared().resourceBranch).pixmap(16, 16).toImage());
    ASSERT_TRUE(waitUntil([&] { return side->isLoaded(); }));
    ASSERT_EQ(side->revisions().size(), 2u);
    EXPECT_EQ(side->revisions()[0]->sha(), sha(side_));
    EXPECT_EQ(side->selectedRevisions().front()->sha(), sha(side_));

    // No commit to select: from HEAD, without a reference.
    FileHistoryWindowController* head =
        FileHistory::shared().show(controller, FileHistoryMode::file("src/a.txt"), std::nullopt);
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->targetReferenceLabel()->isHidden());
    EXPECT_TRUE(head->targetReferenceImageView()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return head->isLoaded(); }));
    EXPECT_EQ(head->revisions()[0]->sha(), sha(second_));
    EXPECT_EQ(windows(), 2);
    // A closed window leaves the tab's list.
    head->closeWindow();
    EXPECT_EQ(windows(), 1);

    // The local changes' folder history and a path given in full.
    ASSERT_TRUE(controller.commands().localChanges.fileHistory);
    controller.commands().localChanges.fileHistory(controller, "src", true);
    EXPECT_EQ(windows(), 2);
    FileHistoryWindowController* full =
        FileHistory::shared().showPath(controller, QString::fromStdString(repo_) + "/src/a.txt");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->mode().path, QString("src/a.txt"));
    EXPECT_EQ(full->mode().kind, FileHistoryMode::Kind::file);
    EXPECT_FALSE(FileHistory::shared().showPath(controller, QDir::tempPath() + "/elsewhere.txt"));

    // The quick-launch entry takes a repository file and nothing else.
    const auto& descriptors = FileHistory::commandDescriptors();
    ASSERT_EQ(descriptors.size(), 1);
    EXPECT_EQ(descriptors.front().name, QString("File History\u2026"));
    const int before = windows();
    FileHistory::shared().execute({QVariant(QString("src/a.txt"))}, &controller);
    EXPECT_EQ(windows(), before);
    RepositoryFile chosen;
    chosen.filePath = "src/a.txt";
    FileHistory::shared().execute({QVariant::fromValue(chosen)}, &controller);
    EXPECT_EQ(windows(), before + 1);
}

TEST_F(FileHistoryCommandTest, TheHistoryMenuAndRowButtonsActFromTheHistoryWindow) {
    RepositoryController& controller = this->controller(*tab_);
    FileHistoryWindowController* history =
        FileHistory::shared().show(controller, FileHistoryMode::file("src/a.txt"), sha(first_));
    ASSERT_TRUE(history);
    ASSERT_TRUE(waitUntil([&] { return history->isLoaded(); }));
    history->window()->resize(900, 500);
    const auto row = history->selectedRevisions().front();
    ASSERT_EQ(row->sha(), sha(first_));
    const auto trigger = [&](const QString& title) {
        const std::unique_ptr<QMenu> menu = history->contextMenu(row);
        for (QAction* action : menu->actions())
            if (action->text() == title) {
                action->trigger();
                return true;
            }
        return false;
    };

    // The reset asks over the history window, where it was chosen, and leaves the tab free.
    ASSERT_TRUE(trigger(QStringLiteral("Reset File to State at Commit\u2026")));
    auto* question = dynamic_cast<AlertSheetController*>(history->sheetPresenter().currentSheet());
    ASSERT_TRUE(question);
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
    question->chooseButton(0);
    ASSERT_TRUE(waitUntil([&] { return read_file("repo/src/a.txt") == "1\n"; }));

    ASSERT_TRUE(trigger(QStringLiteral("Copy Commit SHA")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(first_.substr(0, 40)));

    const int before = windows();
    ASSERT_TRUE(trigger(QStringLiteral("Open in Separate Window")));
    EXPECT_EQ(windows(), before + 1);

    // The button painted at the end of a commit row opens that commit in a window of its own too.
    QTreeWidget& list = *history->outlineView();
    QTreeWidgetItem* newest = list.topLevelItem(0);
    const QRect button = FileHistoryRowDelegate::openButtonRect(list.visualItemRect(newest),
                                                                FileHistoryRowDelegate::Row::commit);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(windows(), before + 2);
    // A click elsewhere on the row only selects it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(newest).center());
    EXPECT_EQ(windows(), before + 2);
    EXPECT_EQ(history->selectedRevisions().front()->sha(), sha(second_));
}

TEST_F(FileHistoryCommandTest, BlameOpensItsWindowAmongTheTabsWindows) {
    RepositoryController& controller = this->controller(*tab_);
    ASSERT_TRUE(Blame::shared().canExecute(controller));
    const auto file = std::make_shared<const ChangedFile>(
        std::nullopt, "src/a.txt", ChangedFile::Status::modified, ChangedFile::Status::none, false);
    ASSERT_TRUE(Blame::shared().execute(controller, file, sha(first_)));
    ASSERT_EQ(windows(), 1);
    QWidget* window = tab_->subWindowControllers().front();
    EXPECT_EQ(window->windowTitle(), QString("a.txt - Blame"));
    auto* blame = window->findChild<BlameWindowController*>();
    ASSERT_TRUE(blame);
    ASSERT_TRUE(waitUntil([&] { return !blame->blameItems().empty(); }));
    // Blamed from the first commit: its own change is shown.
    EXPECT_EQ(blame->undoManager().items().front().sha, sha(first_));
    window->close();
    EXPECT_EQ(windows(), 0);
}

} // namespace
