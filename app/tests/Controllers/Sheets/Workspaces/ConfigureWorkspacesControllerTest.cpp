/*
 * Checks the editing of a workspace list first on its own and then through the sheet around it.
 * WorkspaceListEdit keeps its rows sorted and answers an edit with the row that results, or with
 * nothing when it refuses. The sheet works on such a list and hands the new and the previous one
 * to its callback on submit, provided something changed.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/Sheets/Workspaces/ConfigureWorkspacesController.h"
#include "SheetTestSupport.h"

namespace {

std::vector<Workspace> named(std::initializer_list<const char*> names) {
    std::vector<Workspace> result;
    for (const char* name : names)
        result.push_back(Workspace::make(QString::fromUtf8(name)));
    return result;
}

QStringList names(const std::vector<Workspace>& workspaces) {
    QStringList result;
    for (const Workspace& workspace : workspaces)
        result.push_back(workspace.name.value_or("<none>"));
    return result;
}

TEST(WorkspaceListEditTest, AddRenameDeleteInNaturalOrder) {
    WorkspaceListEdit edit(named({"Beta", "alpha"}));
    // Two workspaces are the least that must remain, so deleting is refused until a third is added
    // below.
    EXPECT_FALSE(edit.canDelete());
    EXPECT_EQ(edit.deleteWorkspace(0), std::nullopt);
    EXPECT_FALSE(edit.isDirty());
    // A name of nothing but white space is refused and does not count as a change.
    EXPECT_EQ(edit.renameWorkspace(0, "   \n"), std::nullopt);
    EXPECT_FALSE(edit.isDirty());

    const size_t added = edit.appendNewWorkspace();
    EXPECT_EQ(names(edit.workspaces()), (QStringList{"alpha", "Beta", "New Workspace"}));
    EXPECT_EQ(added, 2u);
    EXPECT_TRUE(edit.canDelete());
    EXPECT_TRUE(edit.isDirty());
    // The blanks around the name are dropped.
    EXPECT_EQ(edit.renameWorkspace(2, " Client 10 "), 2u);
    // Numbers sort by value, so "Client 9" stays in row 1, before "Client 10"; a plain text sort
    // would swap them.
    EXPECT_EQ(edit.renameWorkspace(1, "Client 9"), 1u);
    EXPECT_EQ(edit.renameWorkspace(0, "ALPHA"), 0u);
    EXPECT_EQ(names(edit.workspaces()), (QStringList{"ALPHA", "Client 9", "Client 10"}));

    // "b" and "B" compare as equal and keep the order they came in.
    std::vector<Workspace> same = named({"b", "B", "a"});
    WorkspaceListEdit::sortByName(same);
    EXPECT_EQ(names(same), (QStringList{"a", "b", "B"}));

    WorkspaceListEdit five(named({"a", "b", "c", "d", "e"}));
    // Row 4 was the last, so the answer is the new last row, 3.
    EXPECT_EQ(five.deleteWorkspace(4), 3u);
    EXPECT_EQ(WorkspaceListEdit::deleteQuestion(Workspace::make(QStringLiteral("Clients/Acme"))),
              "Do you want to delete the workspace 'Acme'?");
    EXPECT_EQ(five.originalWorkspaces().size(), 5u);
}

TEST(ConfigureWorkspacesControllerTest, AppliesOnlyAChangedListOnSubmit) {
    tarn::test::TestWindow window;
    auto tab = window.addTab(QStringLiteral("Tab"));
    const std::vector<Workspace> start = named({"Work", "Home"});
    int applied = 0;
    std::vector<Workspace> edited;
    const auto apply = [&](const std::vector<Workspace>& list, const std::vector<Workspace>& previous) {
        ++applied;
        edited = list;
        // The previous list arrives in the order it was given, Work before Home, not as sorted for
        // the sheet.
        EXPECT_EQ(previous, start);
    };

    auto unchanged = std::make_shared<ConfigureWorkspacesController>(start, std::nullopt, apply);
    ASSERT_TRUE(tab->showSheet(unchanged, false));
    EXPECT_FALSE(unchanged->deleteButton->isEnabled());
    // cancel() does not close this sheet.
    unchanged->cancel();
    EXPECT_EQ(unchanged->presentation(), TarnSheetController::Presentation::shown);
    unchanged->submit();
    EXPECT_EQ(applied, 0);

    auto sheet = std::make_shared<ConfigureWorkspacesController>(start, start[0], apply);
    ASSERT_TRUE(tab->showSheet(sheet, false));
    EXPECT_EQ(sheet->tableView->count(), 2);
    sheet->addWorkspace();
    EXPECT_TRUE(sheet->deleteButton->isEnabled());
    EXPECT_EQ(sheet->tableView->count(), 3);
    // After the addition the rows are Home, New Workspace and Work, so row 0 is Home.
    sheet->confirmDeleteWorkspace(0);
    // The question is on top; its first button deletes.
    auto* alert = dynamic_cast<AlertSheetController*>(tab->sheetPresenter().shownSheets().back());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->messageText(), "Do you want to delete the workspace 'Home'?");
    alert->chooseButton(0);
    EXPECT_EQ(sheet->tableView->count(), 2);
    EXPECT_FALSE(sheet->deleteButton->isEnabled());
    sheet->submit();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(names(edited), (QStringList{"New Workspace", "Work"}));
}

} // namespace
