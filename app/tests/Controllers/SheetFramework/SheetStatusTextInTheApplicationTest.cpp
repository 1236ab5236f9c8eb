// The warning a sheet shows beside its buttons, in the composed application: "Add Remote…" of the
// Repository menu with a name that is taken shows the whole warning where it stands, wrapped onto as many
// lines as it needs, not a few words with the rest in a tooltip.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/Sheets/Remotes/EditRemoteController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class SheetStatusTextInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

TEST_F(SheetStatusTextInTheApplicationTest, AWarningShowsWholeBesideTheButtons) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    git(path("repo"), {"remote", "add", "origin", "https://example.com/origin.git"});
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
    QTest::keyClicks(sheet->remoteNameTextField, QStringLiteral("origin"));
    sheet->remoteUrlTextField->setFocus();
    sheet->remoteUrlTextField->selectAll();
    QTest::keyClicks(sheet->remoteUrlTextField, QStringLiteral("https://example.com/other.git"));
    QCoreApplication::processEvents();

    QLabel& warning = *sheet->statusLabel;
    ASSERT_TRUE(warning.isVisible());
    EXPECT_EQ(warning.text(), "'origin' is already a remote of this repository: choose another name");
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // Every line of it is shown, inside the sheet, and nothing of it hides in a tooltip.
    const QRect place = warning.contentsRect();
    const QFontMetrics metrics = warning.fontMetrics();
    EXPECT_TRUE(warning.wordWrap() || metrics.horizontalAdvance(warning.text()) <= place.width());
    EXPECT_LE(
        metrics.boundingRect(QRect(0, 0, place.width(), 10000), Qt::TextWordWrap, warning.text()).height(),
        place.height());
    EXPECT_TRUE(sheet->window()->rect().contains(warning.geometry()));
    EXPECT_TRUE(warning.toolTip().isEmpty());
    sheet->cancel();
    ASSERT_TRUE(waitUntil([&] { return !tab.visibleSheetController(); }));
}

} // namespace
