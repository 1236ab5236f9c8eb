/*
 * Checks the menus and request texts of the integration preferences without any widgets. Which
 * terminals, tools and files exist is passed in as predicates, so the results do not depend on
 * what the machine has installed. A menu is built from the stored choice and judged by its
 * selected entry and its items. The request texts go through a defaults store in a temporary
 * folder.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Controllers/Preferences/IntegrationPreferencesModel.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "TextPrinting.h"

namespace {

namespace IPM = IntegrationPreferencesModel;

TEST(IntegrationPreferencesModelTest, AMissingTerminalFallsBackOnlyForItsOwnCodes) {
    const auto onlyDesktop = [](qint64 code) { return code == 0; };
    // Pairs of stored code and selected tag. 4, 9 and -1 fall back to 0, the one code that counts
    // as installed, while 1 keeps its tag although the predicate refuses it as well. A refusal
    // alone therefore does not decide the fallback.
    const std::pair<qint64, qint64> cases[] = {{4, 0}, {1, 1}, {9, 0}, {-1, 0}, {0, 0}};
    for (const auto& [stored, selected] : cases)
        EXPECT_EQ(IPM::terminalMenu(stored, onlyDesktop).selectedTag, selected) << stored;
    const auto menu = IPM::terminalMenu(3, [](qint64 code) { return code == 3; });
    EXPECT_EQ(menu.selectedTag, 3);
    ASSERT_EQ(menu.items.size(), 6u);
    // The enabled flag of an item follows the predicate, which here accepts code 3 and refuses
    // code 0.
    EXPECT_FALSE(menu.items[0].enabled);
    EXPECT_TRUE(menu.items[3].enabled);
}

TEST(IntegrationPreferencesModelTest, ToolMenusMarkMissingToolsAndOfferTheCustomTool) {
    // FileMerge is the one tool installed, and no path leads to a file.
    const auto onlyFirst = [](const MergeTool& tool) { return tool.kind() == MergeTool::Kind::fileMerge; };
    const auto noFile = [](const QString&) { return false; };
    const IPM::ToolMenu diff = IPM::toolMenu(false, MergeTool(MergeTool::Kind::p4Merge), onlyFirst, noFile);
    // Counting by kind keeps the entries that are not tools out of the number.
    int enabled = 0;
    for (const auto& item : diff.items)
        if (item.kind == IPM::ToolMenuItem::Kind::tool && item.enabled)
            ++enabled;
    EXPECT_EQ(enabled, 1);
    // Two entries of the menu do not come from diffTools(); the custom item at the end is one of
    // them.
    EXPECT_EQ(diff.items.size(), MergeTool::diffTools().size() + 2);
    EXPECT_EQ(diff.items.back().title, "Custom Tool...");
    // A stored tool that is missing shows the default tool that stands for it, without being changed:
    // the first installed of Meld and KDiff3, else Meld; FileMerge, the stored default, never.
    EXPECT_EQ(diff.selectedTitle, "Meld");
    EXPECT_FALSE(diff.editButtonVisible);
    using Kind = MergeTool::Kind;
    const struct {
        MergeTool stored;
        std::vector<Kind> installed;
        const char* selected;
    } standIns[] = {
        {MergeTool(Kind::fileMerge), {}, "Meld"},
        {MergeTool(Kind::fileMerge), {Kind::kdiff3}, "KDiff3"},
        {MergeTool(Kind::fileMerge), {Kind::kdiff3, Kind::meld}, "Meld"},
        {MergeTool(Kind::p4Merge), {Kind::kdiff3, Kind::p4Merge}, "P4Merge"},
    };
    for (const auto& standIn : standIns) {
        SCOPED_TRACE(standIn.stored.caseName().toStdString());
        const auto installed = [&](const MergeTool& tool) {
            return std::find(standIn.installed.begin(), standIn.installed.end(), tool.kind()) !=
                   standIn.installed.end();
        };
        for (const bool isMerge : {false, true})
            EXPECT_EQ(IPM::toolMenu(isMerge, standIn.stored, installed, noFile).selectedTitle,
                      standIn.selected);
    }
    // A tool of the other menu matches no item.
    const IPM::ToolMenu merge = IPM::toolMenu(true, MergeTool(MergeTool::Kind::bbEdit), onlyFirst, noFile);
    bool matched = false;
    for (const auto& item : merge.items)
        matched = matched || item.title == merge.selectedTitle;
    EXPECT_FALSE(matched);
    // onlyFirst refuses this tool by its kind, so it is left to the file predicate, which accepts
    // any path here, to vouch for it. Its path then replaces the title "Custom Tool...", and the
    // edit button appears.
    const MergeTool custom = MergeTool::custom("/usr/local/bin/mytool", {"$LOCAL"});
    const IPM::ToolMenu withCustom =
        IPM::toolMenu(false, custom, onlyFirst, [](const QString&) { return true; });
    EXPECT_EQ(withCustom.items.back().title, "Custom (/usr/local/bin/mytool)");
    EXPECT_EQ(withCustom.selectedTitle, "Custom (/usr/local/bin/mytool)");
    EXPECT_TRUE(withCustom.editButtonVisible);
}

TEST(IntegrationPreferencesModelTest, TheDefaultRequestTextIsNeverKept) {
    QTemporaryDir folder;
    // Declared after the folder, the store is destroyed before it, so its file has a folder for as
    // long as the store exists.
    UserDefaults defaults(folder.filePath("defaults.json"));
    using IPM::AiRequest;
    EXPECT_EQ(IPM::currentAiRequest(defaults, AiRequest::codeReview),
              "Review changes in ${target}. Do not fetch.");
    // The commit text is pinned by its five line breaks and not by its wording.
    EXPECT_EQ(IPM::defaultAiRequest(AiRequest::commitMessage).count(u'\n'), 5);
    // One sentence less than the default is enough of a difference to be stored.
    IPM::storeAiRequest(defaults, AiRequest::codeReview, "Review changes in ${target}.");
    EXPECT_EQ(byKey(defaults).stringForKey("aiCodeReviewRequest"), QString("Review changes in ${target}."));
    // The exact default removes the key again, and without a key the request reads as the default,
    // as at the start of the test.
    IPM::storeAiRequest(defaults, AiRequest::codeReview, IPM::defaultAiRequest(AiRequest::codeReview));
    EXPECT_FALSE(byKey(defaults).hasValueForKey("aiCodeReviewRequest"));
    // A cleared request is a text of its own: its key reads as an empty string and not as the
    // default request.
    IPM::storeAiRequest(defaults, AiRequest::commitMessage, QString());
    EXPECT_EQ(byKey(defaults).stringForKey("aiCommitMessageRequest"), QString(""));
    EXPECT_EQ(IPM::cliInstalledText(7), "Tarn CLI v7 installed.");
}

} // namespace
