/*
 * Checks the editor for a custom merge or diff tool in two layers. CustomMergeToolEditor supplies
 * the texts, judges the path and splits the arguments, and is tested without a window.
 * EditCustomMergeToolController is then shown as a sheet on a tab, where typing a path switches
 * the submit button and ending the sheet hands a MergeTool, or nothing, to the callback.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "Controllers/Preferences/CustomMergeToolEditor.h"
#include "Controllers/Preferences/EditCustomMergeToolController.h"
#include "GitFixture.h"
#include "SheetTestSupport.h"
#include "TextPrinting.h"

namespace {

class EditCustomMergeToolControllerTest : public tarn::test::GitFixture {};

TEST_F(EditCustomMergeToolControllerTest, TheEditorsTexts) {
    // The flag chooses the tool: true for merge, false for diff.
    const CustomMergeToolEditor merge(true);
    const CustomMergeToolEditor diff(false);
    EXPECT_EQ(merge.messageText(), "Edit Merge Tool");
    EXPECT_EQ(diff.messageText(), "Edit Diff Tool");
    EXPECT_EQ(merge.informativeText(), "Edit custom merge tool");
    EXPECT_EQ(diff.pathPlaceholder(), "Select diff tool location");
    EXPECT_EQ(merge.argumentsPlaceholder(), "Merge tool arguments");
    // An empty list stands for "nothing stored" and gives the default variables. A diff has no
    // base and no merged file, so its default is only the first two.
    EXPECT_EQ(merge.argumentsText({}), "$LOCAL $REMOTE $BASE $MERGED");
    EXPECT_EQ(diff.argumentsText({}), "$LOCAL $REMOTE");
    EXPECT_EQ(diff.argumentsText({"-a", "$LOCAL"}), "-a $LOCAL");
    EXPECT_EQ(merge.variablesText(), "Available variables: $LOCAL, $REMOTE, $BASE, $MERGED");
    EXPECT_EQ(diff.variablesText(), "Available variables: $LOCAL, $REMOTE");
}

TEST_F(EditCustomMergeToolControllerTest, PathsAndArguments) {
    write_file("tool", "#!/bin/sh\n");
    // An empty path blocks submitting but gives no warning, unlike a path that was filled in and
    // does not exist.
    const std::pair<std::string, CustomMergeToolEditor::Validation> paths[] = {
        {"", {false, std::nullopt}},
        {path("tool"), {true, std::nullopt}},
        // Only existence counts: a folder passes.
        {root(), {true, std::nullopt}},
        {path("missing"), {false, QString("File path not found")}},
    };
    for (const auto& [candidate, expected] : paths) {
        const auto validation = CustomMergeToolEditor::validate(QString::fromStdString(candidate));
        EXPECT_EQ(validation.canSubmit, expected.canSubmit) << candidate;
        EXPECT_EQ(validation.warning, expected.warning) << candidate;
    }
    // The text is cut at each single space and quotes mean nothing. Two spaces in a row therefore
    // give an empty argument between them, while an empty text gives an empty list, not one empty
    // argument.
    const std::pair<const char*, QStringList> splits[] = {
        {"$LOCAL $REMOTE", {"$LOCAL", "$REMOTE"}},
        {"a  b", {"a", "", "b"}},
        {"\"quoted arg\"", {"\"quoted", "arg\""}},
        {"", {}},
    };
    for (const auto& [text, expected] : splits)
        EXPECT_EQ(CustomMergeToolEditor::splitArguments(text), expected) << text;
    EXPECT_EQ(CustomMergeToolEditor::tool("/t", "x  y"), MergeTool::custom("/t", {"x", "", "y"}));
}

TEST_F(EditCustomMergeToolControllerTest, TheSheetOnATab) {
    write_file("tool", "#!/bin/sh\n");
    tarn::test::TestWindow window;
    const auto tab = window.addTab("repo");
    auto sheet = std::make_shared<EditCustomMergeToolController>(QString(), QStringList{}, true);
    std::optional<MergeTool> produced;
    std::optional<TarnSheetResult::Kind> ended;
    ASSERT_TRUE(tab->showSheet(sheet, false, [&](EditCustomMergeToolController& controller) {
        produced = controller.outMergeTool;
        ended = controller.result.kind();
    }));
    EXPECT_EQ(sheet->messageLabel->text(), "Edit Merge Tool");
    EXPECT_EQ(sheet->argumentsTextField->text(), "$LOCAL $REMOTE $BASE $MERGED");
    EXPECT_EQ(sheet->variablesLabel->text(), "Available variables: $LOCAL, $REMOTE, $BASE, $MERGED");
    EXPECT_EQ(sheet->submitButton().text(), "Edit");
    // The sheet was opened with an empty path, so it cannot be submitted yet.
    EXPECT_FALSE(sheet->submitButton().isEnabled());

    sheet->pathTextField->setText(QString::fromStdString(path("missing")));
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), "File path not found");
    sheet->pathTextField->setText(QString::fromStdString(path("tool")));
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    // The arguments field never changes the button.
    sheet->pathTextField->setText(QString::fromStdString(path("missing")));
    // The path is a missing one at this point, so the button would have to turn on for the
    // arguments to have had an effect.
    sheet->argumentsTextField->setText("$LOCAL  $MERGED");
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // A disabled button ignores click(), so the path must be valid again before the sheet is
    // submitted.
    sheet->pathTextField->setText(QString::fromStdString(path("tool")));

    sheet->submitButton().click();
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, TarnSheetResult::Kind::success);
    ASSERT_TRUE(produced);
    // The two spaces typed between the variables come back as an empty middle argument.
    EXPECT_EQ(*produced, MergeTool::custom(QString::fromStdString(path("tool")), {"$LOCAL", "", "$MERGED"}));
}

TEST_F(EditCustomMergeToolControllerTest, StoredArgumentsAndCancel) {
    tarn::test::TestWindow window;
    const auto tab = window.addTab("repo");
    auto sheet =
        std::make_shared<EditCustomMergeToolController>("/usr/bin/env", QStringList{"-a", "$REMOTE"}, false);
    // Starts with a tool in it, so that the empty value after the cancel can only come from the
    // callback.
    std::optional<MergeTool> produced = MergeTool(MergeTool::Kind::bc);
    ASSERT_TRUE(tab->showSheet(sheet, false, [&](EditCustomMergeToolController& controller) {
        produced = controller.outMergeTool;
    }));
    EXPECT_EQ(sheet->messageLabel->text(), "Edit Diff Tool");
    EXPECT_EQ(sheet->pathTextField->text(), "/usr/bin/env");
    EXPECT_EQ(sheet->argumentsTextField->text(), "-a $REMOTE");
    // The stored path exists, so the button is enabled from the start without any edit.
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    sheet->cancelButton->click();
    EXPECT_FALSE(produced);
    EXPECT_EQ(sheet->result.kind(), TarnSheetResult::Kind::cancel);
}

} // namespace
