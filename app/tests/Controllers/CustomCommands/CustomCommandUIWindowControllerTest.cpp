// The dialog of a custom command on the offscreen platform: expanded texts, at most two buttons, the
// controls' values numbered after the target, a close button that runs nothing, and the first texts of
// path boxes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include "AppTestSupport.h"
#include "Controllers/CustomCommands/CustomCommandUIWindowController.h"
#include "Controllers/Sheets/SheetPresenter.h"
#include "Controls/GenericTextBox.h"
#include "SheetTestSupport.h"

namespace {

using UI = CustomCommandUI;
using E = CustomCommandEnvironment;

TEST(CustomCommandUIWindowControllerTest, InitialPathTexts) {
    using Type = UI::PathTextBox::DialogType;
    struct Case {
        UI::PathTextBox box;
        QString expected;
    };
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

class CustomCommandDialogTest : public ::testing::Test {
protected:
    std::shared_ptr<CustomCommandUIWindowController> show(UI ui) {
        auto environment =
            std::make_shared<const E>(std::make_shared<const GitModule>("/w/repo", "/w/repo/.git"),
                                      std::vector<E::Parameter>{E::DummyParameter{}}, "git");
        auto dialog = std::make_shared<CustomCommandUIWindowController>(
            "Name", std::move(ui), environment, CustomCommandUIWindowController::Repository{},
            [this](const CustomCommandAction& action, const std::shared_ptr<const E>& values) {
                ran.push_back({action, values});
            });
        tab->showSheet(dialog, false);
        return dialog;
    }
    bool ended() {
        return tarn::test::waitUntil([&] { return tab->sheetPresenter().currentSheet() == nullptr; });
    }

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
    EXPECT_EQ(dialog->buttonTitles(), QStringList({"Go repo", "Close"}));
    ASSERT_EQ(dialog->controlViews.size(), 3U);
    auto* other = dynamic_cast<GenericTextBox*>(dialog->controlViews[1].data());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->textField()->placeholderText(), QStringLiteral("p"));
    other->textField()->setText("two words");
    dialog->button(0)->click();
    ASSERT_TRUE(ended());
    ASSERT_EQ(ran.size(), 1U);
    EXPECT_EQ(ran[0].first, run);
    // The unchecked box without a value leaves its variable as written.
    EXPECT_EQ(ran[0].second->expandVariables(run.as<CustomCommandAction::Sh>()->script, false),
              QStringLiteral("echo main two words $3{value}"));
}

TEST_F(CustomCommandDialogTest, ACloseButtonRunsNothing) {
    const auto dialog = show(UI{"T", "D", {}, {{"Close", CustomCommandAction::Cancel{}}}});
    dialog->button(0)->click();
    ASSERT_TRUE(ended());
    EXPECT_TRUE(ran.empty());
    // Without buttons the dialog can still be closed.
    const auto none = show(UI{"T", "D", {}, {}});
    EXPECT_EQ(none->buttonTitles(), QStringList({"Cancel"}));
    none->button(0)->click();
    ASSERT_TRUE(ended());
    EXPECT_TRUE(ran.empty());
}

} // namespace
