// Cancelling the interactive rebase sheet in the composed application with the real tarn_ri: the sheet
// goes as soon as git has been told there is nothing to do, with no error and no rebase left behind,
// whether the list had arrived or not, by its Cancel button or the Escape key.

#include <filesystem>

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "Commands/RebaseInteractiveCommands.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveRun.h"
#include "Models/GitPoint.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RebaseInteractiveCancelTest : public tarn::test::ComposedApplicationTest {};

TEST_F(RebaseInteractiveCancelTest, CancelEndsTheRebaseAtOnceWithoutAnError) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "A");
    git(path("repo"), {"tag", "A"});
    commit_file("repo", "b.txt", "b\n", "B");
    commit_file("repo", "c.txt", "c\n", "C");
    const std::string head = git(path("repo"), {"rev-parse", "HEAD"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const struct {
        bool afterTheList;
        bool escape;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const auto [afterTheList, escape] : cases) {
        SCOPED_TRACE(std::to_string(afterTheList) + std::to_string(escape));
        const auto& data = controller(tab).repositoryData();
        const auto sheet = RebaseInteractiveCommands::showInteractiveRebase(
            controller(tab), &tab, *data->references()->activeBranch(),
            std::make_shared<SymbolicReference>(QStringLiteral("A"), QStringLiteral("A")),
            RebaseInteractiveAction::SelectFirst{});
        ASSERT_TRUE(sheet);
        QPointer<RebaseInteractiveController> shown(sheet.get());
        if (afterTheList)
            ASSERT_TRUE(waitUntil([&] { return shown && shown->run().isLoaded(); }));
        ASSERT_TRUE(shown->cancelButton);
        if (escape)
            QTest::keyClick(shown->todoTableView, Qt::Key_Escape);
        else
            QTest::mouseClick(shown->cancelButton.data(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().currentSheet(); }));
        EXPECT_TRUE(sheet->run().result() && sheet->run().result()->has_value());
        EXPECT_EQ(git(path("repo"), {"rev-parse", "HEAD"}), head);
        EXPECT_FALSE(std::filesystem::exists(path("repo/.git/rebase-merge")));
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    }
}

} // namespace
