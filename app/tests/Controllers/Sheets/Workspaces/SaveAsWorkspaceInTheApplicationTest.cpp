// "Save as Workspace…" of the toolbar's workspaces menu in the composed application: the sheet opens with
// the new workspace's name being edited, so that the user types its name at once; Return takes the typed
// name and leaves the sheet up, and Done gives the workspace that name.

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ComposedApplication.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Workspaces/ConfigureWorkspacesController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class SaveAsWorkspaceInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // Clicks the item titled title of the menu the toolbar button opens, as a user does.
    static bool chooseFromMenu(QToolButton& button, const QString& title) {
        bool chosen = false;
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || chosen)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() == title) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            }
            menu->close();
        });
        chooser.start(20);
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        const bool done = waitUntil([&] { return chosen && !QApplication::activePopupWidget(); });
        chooser.stop();
        return done;
    }
};

TEST_F(SaveAsWorkspaceInTheApplicationTest, TheNewWorkspacesNameIsTypedAtOnceAndReturnKeepsIt) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    ASSERT_FALSE(manager_->workspace(&tab) && manager_->workspace(&tab)->isNamed());
    auto* button =
        qobject_cast<QToolButton*>(window.toolbarManager()->itemControl(QStringLiteral("workspaces")));
    ASSERT_TRUE(button);
    ASSERT_TRUE(chooseFromMenu(*button, QStringLiteral("Save as Workspace…")));
    // Back in front once the menu has gone, as the window manager brings it.
    window.activateWindow();
    QApplication::setActiveWindow(&window);

    ConfigureWorkspacesController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<ConfigureWorkspacesController*>(tab.visibleSheetController());
        return sheet != nullptr;
    }));
    // The editor of the new row has the keys, with the proposed name selected.
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && sheet->tableView->isAncestorOf(editor);
    }));
    EXPECT_EQ(editor->selectedText(), editor->text());
    QTest::keyClicks(editor, QStringLiteral("Backend"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    ASSERT_EQ(tab.visibleSheetController(), sheet) << "Return ends the edit, not the sheet";
    ASSERT_TRUE(waitUntil([&] {
        const auto& names = sheet->edit().workspaces();
        return std::any_of(names.begin(), names.end(), [](const Workspace& workspace) {
            return workspace.name == QStringLiteral("Backend");
        });
    }));
    QStringList shown;
    for (int row = 0; row < sheet->tableView->count(); ++row)
        shown << sheet->tableView->item(row)->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Backend"))) << shown.join('|').toStdString();

    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    const auto workspace = manager_->workspace(&tab);
    ASSERT_TRUE(workspace);
    EXPECT_EQ(workspace->name, QStringLiteral("Backend"));
}

} // namespace
