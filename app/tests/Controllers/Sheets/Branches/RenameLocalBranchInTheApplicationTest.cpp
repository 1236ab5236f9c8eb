// The rename-branch sheet as the sidebar's "Rename…" opens it in the composed application: the new name is
// rewritten as it is typed, by the same rule as every other field for a new reference name, and the branch
// gets the rewritten name.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RenameLocalBranchInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        init_repository("repo");
        commit_file("repo", "a.txt", "a\n", "first");
        git("repo", {"branch", "topic"});
    }
    void TearDown() override {
        byKey(UserDefaults::standard()).removeObjectForKey(QStringLiteral("spaceCharacter"));
        ComposedApplicationTest::TearDown();
    }
    // The local branches other than main.
    std::string otherBranches() {
        std::string names = git("repo", {"for-each-ref", "--format=%(refname:short)", "refs/heads"});
        names.erase(names.find("main\n"), 5);
        return names;
    }
};

} // namespace

TEST_F(RenameLocalBranchInTheApplicationTest, TheTypedNameIsRewrittenAsForEveryNewReferenceName) {
    const struct {
        const char* spaceCharacter;
        const char* typed;
        const char* renamed;
    } cases[] = {
        {nullptr, "my branch", "my-branch"},
        {"underscore", "fix: login page", "fix-_login_page"},
    };
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const char* previous = "topic";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.spaceCharacter)
            byKey(UserDefaults::standard())
                .set(QStringLiteral("spaceCharacter"), QString::fromLatin1(c.spaceCharacter));
        ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                      SidebarGroup::branches, QString::fromLatin1(previous),
                                                      QStringLiteral("Rename\u2026")));
        const QPointer<RenameLocalBranchWindowController> sheet =
            dynamic_cast<RenameLocalBranchWindowController*>(tab.sheetPresenter().currentSheet());
        ASSERT_TRUE(sheet);
        sheet->newBranchNameTextField->selectAll();
        QTest::keyClicks(sheet->newBranchNameTextField.data(), QString::fromLatin1(c.typed));
        EXPECT_EQ(sheet->newBranchNameTextField->text(), QString::fromLatin1(c.renamed));
        ASSERT_TRUE(sheet->submitButton().isEnabled());
        QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheet; }));
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());
        EXPECT_EQ(otherBranches(), std::string(c.renamed) + "\n");
        previous = c.renamed;
    }
}
