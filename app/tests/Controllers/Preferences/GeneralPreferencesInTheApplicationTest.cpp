// The General pane of the running application's preferences window, opened from the main menu: the diff
// font chosen in its font panel, style and all, is what the stored keys give at the next launch, and the
// preview shows the example diff as a diff view does; its edits of the source folders change only the
// folder edited, so that folders set meanwhile elsewhere (the welcome window, a reload of the repository
// list) stay.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Preferences/GeneralPreferencesController.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/PreferencesStore.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/SmallWindows/WelcomeWindowController.h"

namespace {

using tarn::test::waitUntil;

class GeneralPreferencesInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        savedFont_ = diffFont(*applicationDefaults_);
    }
    void TearDown() override {
        // The font is the whole program's; later tests keep the one they had.
        setDiffFont(savedFont_, *applicationDefaults_);
        ComposedApplicationTest::TearDown();
    }
    // The General pane of the preferences window, opened with the main menu's item.
    GeneralPreferencesController* openGeneralPane(Window& tab) {
        return showPreferences(tab) ? tarn::test::shownWindowChild<GeneralPreferencesController>() : nullptr;
    }

    QString folder(const char* name) { return qpath(name) + QStringLiteral("/"); }

    QFont savedFont_;
};

TEST_F(GeneralPreferencesInTheApplicationTest, TheChosenFontKeepsItsStyleAndThePreviewIsADiff) {
    const QString family = QStringLiteral("DejaVu Sans Mono");
    if (!QFontDatabase::styles(family).contains(QStringLiteral("Bold")))
        GTEST_SKIP() << "no bold face of " << family.toStdString();
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    GeneralPreferencesController* pane = openGeneralPane(tab);
    ASSERT_TRUE(pane);

    // The preview: the example's patch in a diff text view, in the diff font.
    DiffTextView* preview = pane->diffTextView;
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->visualPatch());
    EXPECT_TRUE(preview->codeText().contains("printf(\"Hello, world\\n\");"));
    EXPECT_FALSE(preview->codeText().contains("tarnSrcPrefix"));
    EXPECT_EQ(preview->font(), diffFont(*applicationDefaults_));

    QTest::mouseClick(pane->fontButton, Qt::LeftButton);
    QFontDialog* panel = pane->fontPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    panel->setCurrentFont(QFontDatabase::font(family, QStringLiteral("Bold"), 14));
    auto* buttons = panel->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);

    EXPECT_EQ(byKey(*applicationDefaults_).stringForKey("diffFontName"), family + " Bold");
    EXPECT_EQ(pane->fontTextField->text(), family + " Bold - 14.0");
    EXPECT_TRUE(preview->font().bold());
    // The next launch reads the same face from the stored keys.
    const QFont stored = readDiffFont(*applicationDefaults_);
    EXPECT_EQ(stored.family(), family);
    EXPECT_EQ(stored.styleName(), "Bold");
    EXPECT_TRUE(stored.bold());
    EXPECT_EQ(stored.pointSizeF(), 14.0);
    EXPECT_EQ(diffFontFullName(stored), family + " Bold");
}

TEST_F(GeneralPreferencesInTheApplicationTest, EditsChangeOnlyTheirOwnFolder) {
    init_repository("repo");
    commit_file("repo", "README.md", "hello\n", "first");
    init_repository("code/tool");
    Window& tab = open("repo");
    mainWindow(tab).show();
    GeneralPreferencesController* pane = openGeneralPane(tab);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->sourceDirs(), QStringList{QString::fromStdString(root()) + QStringLiteral("/")});

    // The welcome window sets another folder while the preferences stay open.
    delegate_->services().showWelcomeWindow();
    WelcomeWindowController* welcome = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (welcome = tarn::test::shownWindow<WelcomeWindowController>()) != nullptr; }));
    welcome->userNameTextField->setText(QStringLiteral("Jo Sample"));
    welcome->emailTextField->setText(QStringLiteral("jo@example.com"));
    welcome->setSourceDirectory(qpath("code"));
    welcome->finishButton->click();
    ASSERT_TRUE(
        waitUntil([&] { return RepositoryManager::shared().sourceDirs == QStringList{folder("code")}; }));

    QStringList chosen;
    pane->chooseDirectory = [&chosen](const QString&) -> std::optional<QString> {
        return chosen.takeFirst();
    };
    pane->confirmDelete = [](const QString&) { return true; };
    chosen = {qpath("more")};
    pane->addSourceDir();
    EXPECT_EQ(RepositoryManager::shared().sourceDirs, QStringList({folder("code"), folder("more")}));
    EXPECT_EQ(pane->sourceDirs(), RepositoryManager::shared().sourceDirs);

    // A reload of the list brings a folder in; changing one row and deleting another keep it.
    RepositoryManager::shared().sourceDirs = {folder("code"), folder("more"), folder("other")};
    chosen = {qpath("changed")};
    pane->editSourceDir(static_cast<int>(pane->sourceDirs().indexOf(folder("more"))));
    EXPECT_EQ(RepositoryManager::shared().sourceDirs,
              QStringList({folder("changed"), folder("code"), folder("other")}));
    pane->deleteSourceDir(static_cast<int>(pane->sourceDirs().indexOf(folder("code"))));
    EXPECT_EQ(RepositoryManager::shared().sourceDirs, QStringList({folder("changed"), folder("other")}));
    EXPECT_EQ(pane->sourceDirs(), RepositoryManager::shared().sourceDirs);

    // Opened again, the pane shows the list as it is then.
    RepositoryManager::shared().sourceDirs = {folder("code")};
    pane->window()->close();
    ASSERT_EQ(openGeneralPane(tab), pane);
    EXPECT_EQ(pane->sourceDirs(), QStringList{folder("code")});
}

} // namespace
