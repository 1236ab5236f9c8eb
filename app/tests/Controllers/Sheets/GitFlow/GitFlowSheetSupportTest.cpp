// A git-flow run that fails, met in the composed application with the real git-flow: the Repository menu's
// Git Flow ▸ "Start Feature…" for a feature that exists already. The error window heads git-flow's output
// with what was tried in Tarn's words.

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "AppDelegateMenu.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/GitFlow/GitFlowStartController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class GitFlowSheetSupportTest : public tarn::test::ComposedApplicationTest {
protected:
    void TearDown() override {
        GitFlowStartController::rememberedName().reset();
        ComposedApplicationTest::TearDown();
    }
};

TEST_F(GitFlowSheetSupportTest, AFailedStartIsHeadedInTarnsWordsAboveGitFlowsOutput) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    git(path("repo"), {"flow", "init", "-d"});
    git(path("repo"), {"flow", "feature", "start", "login"});
    git(path("repo"), {"checkout", "--quiet", "develop"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    choose(tab, QStringLiteral("Start Feature\u2026"));
    QPointer<GitFlowStartController> sheet;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<GitFlowStartController*>(tab.sheetPresenter().currentSheet());
        return sheet != nullptr;
    }));
    QTest::keyClicks(sheet->nameTextField.data(), QStringLiteral("login"));
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);

    QPointer<ErrorWindowController> error;
    ASSERT_TRUE(waitUntil([&] {
        error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet());
        return error != nullptr;
    }));
    ASSERT_TRUE(error->messageLabel);
    EXPECT_TRUE(error->messageLabel->isVisible());
    EXPECT_EQ(
        error->messageLabel->text(),
        QStringLiteral("git-flow could not start the feature 'login'. The repository is as git-flow left "
                       "it; what git-flow reported is below."));
    const QString output = error->errorTextView->toPlainText();
    EXPECT_TRUE(output.contains(QStringLiteral("Branch 'feature/login' already exists")))
        << output.toStdString();
    // The start stopped before it changed anything: the tab is still on develop.
    EXPECT_EQ(git(path("repo"), {"rev-parse", "--abbrev-ref", "HEAD"}), "develop\n");
}

} // namespace
