// A sheet whose git run is refused, in the composed application: "Add Remote…" of the Repository menu while
// another git holds the repository's configuration stays up with what was typed and git's error on top;
// once the other git has let go, the same sheet's Submit adds the remote.

#include <filesystem>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/Framework/SheetPresenter.h"
#include "Controllers/Sheets/Remotes/EditRemoteController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RefusedSheetInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

TEST_F(RefusedSheetInTheApplicationTest, ARefusedAddRemoteSheetSubmitsAgain) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    git(root(), {"init", "--bare", "-q", "other.git"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QAction* item = tarn::test::findItem(*mainWindow(tab).menuBar(), QStringLiteral("Add Remote…"));
    ASSERT_TRUE(item);
    emit tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Repository"))->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EditRemoteController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<EditRemoteController*>(tab.visibleSheetController());
        return sheet && sheet->window()->isVisible();
    }));
    sheet->remoteNameTextField->setFocus();
    sheet->remoteNameTextField->selectAll();
    QTest::keyClicks(sheet->remoteNameTextField, QStringLiteral("other"));
    sheet->remoteUrlTextField->setFocus();
    sheet->remoteUrlTextField->selectAll();
    QTest::keyClicks(sheet->remoteUrlTextField, QString::fromStdString(path("other.git")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet->submitButton().isEnabled());

    // Another git holds the configuration: git refuses to write the remote.
    write_file("repo/.git/config.lock", "");
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet())); },
        std::chrono::seconds(60)));
    EXPECT_EQ(git(path("repo"), {"remote"}), "");
    std::filesystem::remove(path("repo/.git/config.lock"));
    error->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return tab.sheetPresenter().currentSheet() == sheet; }));
    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::shown);
    EXPECT_EQ(sheet->remoteNameTextField->text(), "other");
    EXPECT_TRUE(sheet->remoteNameTextField->isEnabled());

    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }, std::chrono::seconds(60)));
    EXPECT_EQ(git(path("repo"), {"remote"}), "other\n");
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

} // namespace
