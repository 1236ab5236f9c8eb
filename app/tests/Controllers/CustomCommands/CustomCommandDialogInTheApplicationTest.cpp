// The dialog of a repository's custom command as the running application opens it from the Repository
// menu: its controls' titles in a column of at most 100 px, a long one cut at its end.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include "ComposedApplication.h"
#include "Controllers/CustomCommands/CustomCommandUIWindowController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controls/TruncatingLabel.h"
#include "Models/RepositoryData.h"

namespace {

using tarn::test::waitUntil;

class CustomCommandDialogInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

TEST_F(CustomCommandDialogInTheApplicationTest, TheRepositoryMenuOpensTheDialogWithItsTitleColumn) {
    init_repository("repo");
    commit_file("repo", "README.md", "hello\n", "first");
    // Written before the repository is opened, so that loading finds it. The first element of the
    // array holds just the format version, which is why a single command is counted below.
    write_file("repo/.git/tarn/custom-commands.json", R"([{"version": 2},
        {"target": "repository", "name": "Deploy", "ui": {"title": "Deploy ${repo:name}", "description": "",
         "controls": [
           {"type": "textBox", "textBoxType": "generic",
            "title": "The server that the build is copied to before the restart", "text": "staging"},
           {"type": "checkBox", "title": "Restart the services", "defaultValue": false,
            "checkedValue": "--restart"}],
         "buttons": [{"title": "Close", "action": {"type": "cancel"}}]}}])");
    Window& tab = open("repo");
    // The data may still be null after open, and so may its commands; both are checked before the
    // size is read.
    ASSERT_TRUE(waitUntil([&] {
        const auto data = controller(tab).repositoryData();
        return data && data->customCommands() && data->customCommands()->size() == 1;
    }));
    mainWindow(tab).show();
    QMenu* repositoryMenu = tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Repository"));
    ASSERT_TRUE(repositoryMenu);
    // The menu adds an ellipsis to "Deploy", as it does for a command that opens a dialog.
    ASSERT_TRUE(tarn::test::triggerItem(*repositoryMenu, QStringLiteral("Deploy\u2026")));

    CustomCommandUIWindowController* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The cast gives null for no sheet or for another kind of sheet, so the wait goes on until
        // this dialog is there and visible.
        dialog = dynamic_cast<CustomCommandUIWindowController*>(tab.sheetPresenter().currentSheet());
        return dialog && dialog->window()->isVisible();
    }));
    // Pending layout events are handled before widths and positions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->messageText(), QStringLiteral("Deploy repo"));
    EXPECT_EQ(dialog->builtTitleColumnWidth(), 100);
    ASSERT_EQ(dialog->controlViews.size(), 2u);
    ASSERT_EQ(dialog->titleLabels.size(), 2u);
    TruncatingLabel* title = dialog->titleLabels[0];
    ASSERT_TRUE(title);
    EXPECT_EQ(title->width(), 100);
    EXPECT_TRUE(title->isTruncated());
    // The label keeps the whole title with its colon; the cut concerns what is shown.
    EXPECT_EQ(title->text(), QStringLiteral("The server that the build is copied to before the restart:"));
    // A check box has no separate label. Its null entry keeps the indexes of titleLabels and
    // controlViews in step.
    EXPECT_EQ(dialog->titleLabels[1], nullptr);
    // 100 px of column and 8 px of gap make 108, for the check box too.
    for (const QPointer<QWidget>& view : dialog->controlViews)
        EXPECT_EQ(view->x(), 108);
    dialog->button(0)->click();
    EXPECT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
}

} // namespace
