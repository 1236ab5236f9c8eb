// The dialog of a custom command on the offscreen platform: expanded texts, at most two buttons, the
// controls' values numbered after the target, a close button that runs nothing, the first texts of path
// boxes, and the column of the controls' titles.

#include <gtest/gtest.h>

#include <cmath>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLineEdit>

#include "AppTestSupport.h"
#include "Controllers/CustomCommands/CustomCommandUIWindowController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controls/ControlFonts.h"
#include "Controls/GenericTextBox.h"
#include "Controls/TruncatingLabel.h"
#include "SheetTestSupport.h"

namespace {

using UI = CustomCommandUI;
using E = CustomCommandEnvironment;
using tarn::test::waitUntil;

TEST(CustomCommandUIWindowControllerTest, InitialPathTexts) {
    using Type = UI::PathTextBox::DialogType;
    struct Case {
        UI::PathTextBox box;
        QString expected;
    };
    // A relative directory is joined to the repository's path, an absolute one is kept, and a
    // leading "~/" becomes the home directory, while a lone "~" counts as a plain name. A file box
    // adds its file name, or "untitled" without one; a directory box ignores the name. With no
    // directory given, the save box with a name starts in the home directory, and the other two
    // cases start empty.
    const Case cases[] = {
        {{"P", Type::saveFile, "build", "out.txt"}, "/w/r/build/out.txt"},
        {{"P", Type::openFile, "build", std::nullopt}, "/w/r/build/untitled"},
        {{"P", Type::openDirectory, "~/Desktop", "x"}, "/home/u/Desktop"},
        {{"P", Type::openDirectory, "~", std::nullopt}, "/w/r/~"},
        {{"P", Type::openFile, "/abs", "f"}, "/abs/f"},
        {{"P", Type::saveFile, std::nullopt, "f"}, "/home/u/f"},
        {{"P", Type::openDirectory, std::nullopt, "f"}, ""},
        {{"P", Type::openFile, std::nullopt, std::nullopt}, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CustomCommandUIWindowController::initialPathText(test.box, "/w/r", "/home/u"),
                  test.expected);
}

// Shows dialogs as sheets on one tab. The actions they hand over are collected in ran and not
// executed, so a test can look at the action and at the values that came with it.
class CustomCommandDialogTest : public ::testing::Test {
protected:
    std::shared_ptr<CustomCommandUIWindowController> show(UI ui) {
        // The module's directory is "repo", which ${repo:name} expands to in the texts below.
        auto environment =
            std::make_shared<const E>(std::make_shared<const GitModule>("/w/repo", "/w/repo/.git"),
                                      std::vector<E::Parameter>{E::DummyParameter{}}, "git");
        auto dialog = std::make_shared<CustomCommandUIWindowController>(
            "Name", std::move(ui), environment, CustomCommandUIWindowController::Repository{},
            [this](const CustomCommandAction& action, const std::shared_ptr<const E>& values) {
                // Keeping the shared environment lets a test expand variables after the dialog has
                // closed.
                ran.push_back({action, values});
            });
        tab->showSheet(dialog, false);
        return dialog;
    }
    // A sheet may need turns of the event loop to close, so this waits for it. A test that shows
    // several dialogs calls it between them, so that the tab is free again.
    bool ended() {
        return tarn::test::waitUntil([&] { return tab->sheetPresenter().currentSheet() == nullptr; });
    }

    // Declared before the tab that is made from it: members are built in this order and destroyed
    // in reverse, so the tab goes first.
    tarn::test::TestWindow window;
    std::unique_ptr<tarn::test::PlainTab> tab = window.addTab("repo");
    std::vector<std::pair<CustomCommandAction, std::shared_ptr<const E>>> ran;
};

TEST_F(CustomCommandDialogTest, AButtonRunsItsActionWithTheControlsValues) {
    const CustomCommandAction run = CustomCommandAction::Sh{.script = "echo $1{text} $2{text} $3{value}"};
    const auto dialog = show(UI{
        "Run in ${repo:name}",
        "About ${repo:name}",
        {UI::GenericTextBox{"Branch", "main", std::nullopt}, UI::GenericTextBox{"Other", std::nullopt, "p"},
         UI::CheckBox{"Force", false, "--force", std::nullopt}},
        {{"Go ${repo:name}", run}, {"Close", CustomCommandAction::Cancel{}}, {"Third", run}}});
    EXPECT_EQ(dialog->messageText(), QStringLiteral("Run in repo"));
    EXPECT_EQ(dialog->informativeText(), QStringLiteral("About repo"));
    // Three buttons are given and two are kept, so "Third" gets no place. Their titles are
    // expanded like the other texts.
    EXPECT_EQ(dialog->buttonTitles(), QStringList({"Go repo", "Close"}));
    ASSERT_EQ(dialog->controlViews.size(), 3U);
    auto* other = dynamic_cast<GenericTextBox*>(dialog->controlViews[1].data());
    ASSERT_NE(other, nullptr);
    // "p" is merely the placeholder. The text that becomes $2{text} is typed in the next step,
    // while "Branch" keeps its first text, "main".
    EXPECT_EQ(other->textField()->placeholderText(), QStringLiteral("p"));
    other->textField()->setText("two words");
    dialog->button(0)->click();
    ASSERT_TRUE(ended());
    ASSERT_EQ(ran.size(), 1U);
    // The action arrives as it was written; its variables are expanded later, with the environment
    // handed over beside it.
    EXPECT_EQ(ran[0].first, run);
    // The unchecked box without a value leaves its variable as written.
    EXPECT_EQ(ran[0].second->expandVariables(run.as<CustomCommandAction::Sh>()->script, false),
              QStringLiteral("echo main two words $3{value}"));
}

TEST_F(CustomCommandDialogTest, ACloseButtonRunsNothing) {
    const auto dialog = show(UI{"T", "D", {}, {{"Close", CustomCommandAction::Cancel{}}}});
    dialog->button(0)->click();
    ASSERT_TRUE(ended());
    // A cancel action closes the dialog without reaching the callback.
    EXPECT_TRUE(ran.empty());
    // Without buttons the dialog can still be closed.
    const auto none = show(UI{"T", "D", {}, {}});
    // For an empty list of buttons the dialog makes a "Cancel" button of its own.
    EXPECT_EQ(none->buttonTitles(), QStringList({"Cancel"}));
    none->button(0)->click();
    ASSERT_TRUE(ended());
    EXPECT_TRUE(ran.empty());
}

// Every title but a check box's lies in one column as wide as the widest (13-point text and 8 px), at most
// 100 px, where a longer one is cut at its end and shows whole as its tool tip; each control starts 8 px
// after the column, so a dialog of check boxes alone starts them 8 px from the row's edge.
TEST_F(CustomCommandDialogTest, TitlesShareAColumnOfAtMostAHundredPixels) {
    const QString longTitle = QStringLiteral("The server that the build is copied to before the restart");
    // The width of "Name" depends on the font in use, so the expected column is measured here and
    // rounded up to whole pixels. The title is measured without its colon, which has to fit into
    // the added 8 px.
    const int shortColumn = static_cast<int>(
        std::ceil(QFontMetricsF(systemFontOfSize(13)).horizontalAdvance(QStringLiteral("Name")) + 8));
    // At 100 px or more the short titles could not be told from the limit, so the test stops here.
    ASSERT_LT(shortColumn, 100);
    struct Case {
        const char* name;
        std::vector<UI::Control> controls;
        int column;
        // Whether the first control's title is cut.
        bool cut;
    };
    // In the second case "Name" is wider than "Out" and sets the column for both. In the third no
    // title needs the column, so its width is 0.
    const Case cases[] = {
        {"a long title",
         {UI::GenericTextBox{longTitle, std::nullopt, std::nullopt},
          UI::GenericTextBox{"Name", std::nullopt, std::nullopt},
          UI::CheckBox{"Restart the services after copying", false, "--restart", std::nullopt}},
         100,
         true},
        {"short titles",
         {UI::GenericTextBox{"Name", std::nullopt, std::nullopt},
          UI::PathTextBox{"Out", UI::PathTextBox::DialogType::saveFile, std::nullopt, "out.txt"}},
         shortColumn,
         false},
        {"check boxes alone",
         {UI::CheckBox{"Force", false, "--force", std::nullopt},
          UI::CheckBox{"Restart the services after copying", true, "--restart", std::nullopt}},
         0,
         false},
    };
    // The window is shown before the loop, as each pass waits for a visible sheet and reads
    // positions that the layout has set.
    window.window.resize(900, 700);
    window.window.show();
    for (const Case& test : cases) {
        // Names the case in the message of a failure, which the shared lines of the loop would not
        // tell.
        SCOPED_TRACE(test.name);
        const auto dialog = show(UI{"T", "D", test.controls, {{"Close", CustomCommandAction::Cancel{}}}});
        QWidget* sheet = dialog->window();
        ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->builtTitleColumnWidth(), test.column);
        // The sizes are asserted because the loop indexes all three lists with the same number.
        ASSERT_EQ(dialog->controlViews.size(), test.controls.size());
        ASSERT_EQ(dialog->titleLabels.size(), test.controls.size());
        for (size_t index = 0; index < test.controls.size(); ++index) {
            QWidget* view = dialog->controlViews[index];
            QWidget* row = view->parentWidget();
            // Positions count from the row's left edge: 108 for the long title and 8 for check
            // boxes alone.
            EXPECT_EQ(view->x(), test.column + 8) << index;
            // QRect::right() is x plus width minus 1, so a control that fills its row ends at the
            // row's width minus 1.
            EXPECT_EQ(view->geometry().right(), row->width() - 1) << index;
            EXPECT_GE(view->height(), 22) << index;
            TruncatingLabel* label = dialog->titleLabels[index];
            if (std::holds_alternative<UI::CheckBox>(test.controls[index])) {
                EXPECT_EQ(label, nullptr) << index;
                continue;
            }
            ASSERT_NE(label, nullptr) << index;
            const QString title =
                std::visit([](const auto& control) { return control.title; }, test.controls[index]);
            EXPECT_EQ(label->text(), title + QLatin1Char(':')) << index;
            EXPECT_EQ(label->x(), 0) << index;
            // A label is as wide as the column even when its own title is shorter, so the controls
            // line up.
            EXPECT_EQ(label->width(), test.column) << index;
            // In the first case the long title at index 0 is cut, while "Name" below it fits.
            EXPECT_EQ(label->isTruncated(), test.cut && index == 0) << index;
        }
        if (test.cut)
            EXPECT_TRUE(dialog->titleLabels[0]->shownText().endsWith(QChar(0x2026)));
        // The dialog has to be gone before the next case shows its own on the same tab.
        dialog->button(0)->click();
        ASSERT_TRUE(ended());
    }
}

} // namespace
