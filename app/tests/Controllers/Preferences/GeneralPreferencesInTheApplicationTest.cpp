// The General pane of the running application's preferences window, opened from the main menu: the diff
// font chosen in its font panel, style and all, is what the stored keys give at the next launch, and the
// preview shows the example diff as a diff view does; its edits of the source folders change only the
// folder edited, so that folders set meanwhile elsewhere (the welcome window, a reload of the repository
// list) stay.

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Preferences/GeneralPreferencesController.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/PreferencesStore.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/RevisionList/RevisionTableView.h"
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

// Switching "Compact branch labels" draws the shown commit list again, whose labels follow the setting,
// though the repository's snapshot stays the same.
TEST_F(GeneralPreferencesInTheApplicationTest, CompactBranchLabelsDrawTheCommitListAgain) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    mainWindow(tab).show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow(tab)));
    GeneralPreferencesController* pane = openGeneralPane(tab);
    ASSERT_TRUE(pane && pane->compactBranchLabelsCheckbox);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QWidget* viewport = controller(tab).tableView()->viewport();
    viewport->installEventFilter(&counter);
    const auto snapshot = controller(tab).repositoryData();
    QCheckBox* box = pane->compactBranchLabelsCheckbox;
    const bool wasOn = box->isChecked();
    // On the box's mark: the box answers clicks there and on its title.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_NE(box->isChecked(), wasOn);
    EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }));
    EXPECT_EQ(controller(tab).repositoryData(), snapshot);
    viewport->removeEventFilter(&counter);
}

// A family picked in the panel without touching its styles gives that family's plain face, and a style
// picked there stays the style of the next family picked.
TEST_F(GeneralPreferencesInTheApplicationTest, AFamilyPickedInThePanelKeepsTheKindOfFaceShown) {
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    const QString serif = QStringLiteral("DejaVu Serif");
    if (!QFontDatabase::styles(serif).contains(QStringLiteral("Condensed Italic")) ||
        !QFontDatabase::styles(mono).contains(QStringLiteral("Bold")))
        GTEST_SKIP() << "the DejaVu faces are not installed";
    setDiffFont(QFont(mono, 11), *applicationDefaults_);
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    GeneralPreferencesController* pane = openGeneralPane(tab);
    ASSERT_TRUE(pane);

    // Clicks the row titled title of the panel's list that holds such a row.
    const auto pick = [](QFontDialog& panel, const QString& title) {
        for (QListView* list : panel.findChildren<QListView*>()) {
            QAbstractItemModel* model = list->model();
            for (int row = 0; model && row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (index.data().toString() != title)
                    continue;
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                return true;
            }
        }
        return false;
    };
    const auto openPanel = [&]() -> QFontDialog* {
        QTest::mouseClick(pane->fontButton, Qt::LeftButton);
        QFontDialog* panel = pane->fontPanel();
        return panel && waitUntil([&] { return panel->isVisible(); }) ? panel : nullptr;
    };
    const auto ok = [&](QFontDialog& panel) {
        auto* buttons = panel.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // The panel goes once closed.
        ASSERT_TRUE(waitUntil([&] { return pane->fontPanel() == nullptr; }));
    };

    QFontDialog* panel = openPanel();
    ASSERT_TRUE(panel);
    // The panel shows the plain face it was opened on, not the first face its family lists.
    EXPECT_EQ(panel->currentFont().styleName(), QStringLiteral("Book"));
    EXPECT_FALSE(panel->currentFont().italic());
    ASSERT_TRUE(pick(*panel, serif));
    EXPECT_EQ(panel->currentFont().family(), serif);
    EXPECT_EQ(panel->currentFont().styleName(), QStringLiteral("Book"));
    ok(*panel);
    EXPECT_EQ(byKey(*applicationDefaults_).stringForKey("diffFontName"), serif);
    EXPECT_FALSE(pane->diffTextView->font().italic());
    EXPECT_FALSE(readDiffFont(*applicationDefaults_).italic());

    // A style the user picks is kept, also into the next family.
    panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->currentFont().family(), serif);
    EXPECT_EQ(panel->currentFont().styleName(), QStringLiteral("Book"));
    ASSERT_TRUE(pick(*panel, QStringLiteral("Bold")));
    ASSERT_TRUE(pick(*panel, mono));
    EXPECT_EQ(panel->currentFont().styleName(), QStringLiteral("Bold"));
    ok(*panel);
    EXPECT_EQ(byKey(*applicationDefaults_).stringForKey("diffFontName"), mono + " Bold");
    const QFont stored = readDiffFont(*applicationDefaults_);
    EXPECT_EQ(stored.family(), mono);
    EXPECT_TRUE(stored.bold());
    EXPECT_FALSE(stored.italic());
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
