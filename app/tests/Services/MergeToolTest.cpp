/*
 * Checks how diff and merge tools turn into command lines, how an installed one is found and how
 * it is started. The argument tests pass single letters for the paths and need no program. The
 * finding and starting tests put small shell scripts in the fixture's directory and let
 * ToolEnvironment make them known through PATH or a desktop entry. In the finding test each step
 * adds a tool to those already there, so the expected results depend on the order of the steps.
 */
#include <filesystem>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GitRunSupport.h"
#include "Jobs/JobMonitor.h"
#include "Services/MergeTool.h"
#include "TextPrinting.h"
#include "ToolEnvironment.h"

namespace {

using Kind = MergeTool::Kind;

class MergeToolTest : public tarn::test::GitFixture {};

// The titles show which side is which: "Old" goes with R and "New" with L, so the remote file is
// the old one and comes first for each of the built-in tools here. A custom tool keeps the order
// its user chose. Its $BASE and $MERGED stay as written, since a diff has no value for them, while
// "x$REMOTE" becomes "xR".
TEST_F(MergeToolTest, DiffArguments) {
    const std::pair<MergeTool, QStringList> cases[] = {
        {MergeTool(Kind::fileMerge), {"R", "L"}},
        {MergeTool(Kind::kdiff3), {"R", "L"}},
        {MergeTool(Kind::meld), {"R", "L"}},
        {MergeTool(Kind::bc), {"-ro1", "-title1=Old", "-title2=New", "R", "L"}},
        {MergeTool(Kind::kaleidoscope3), {"--diff", "R", "L"}},
        {MergeTool(Kind::vsCode), {"--diff", "R", "L"}},
        {MergeTool(Kind::araxis), {"-wait", "-2", "R", "L"}},
        {MergeTool(Kind::diffMerge), {"-nosplash", "-t1=Old", "-t2=New", "R", "L"}},
        {MergeTool(Kind::bbEdit), {"--", "R", "L"}},
        {MergeTool::custom("/t", {"$LOCAL", "x$REMOTE", "$BASE", "$MERGED"}),
         {"L", "xR", "$BASE", "$MERGED"}},
        {MergeTool::custom("/t", {}), {}},
    };
    for (const auto& [tool, expected] : cases)
        EXPECT_EQ(tool.diffArguments("L", "R"), expected) << tool.caseName().toStdString();
}

// Without a base the tools differ, so each needs its own row. Some drop the argument and its
// option (FileMerge, Kaleidoscope, P4Merge), some keep its place with an empty string (bc, Unity,
// custom) or with /dev/null (KDiff3, DiffMerge, VS Code). Araxis changes from -3 to -2, and Meld
// gets the output file in the middle. BBEdit has no merge arguments at all.
TEST_F(MergeToolTest, MergeArgumentsWithAndWithoutBase) {
    struct Case {
        MergeTool tool;
        QStringList withBase;
        QStringList withoutBase;
    };
    const Case cases[] = {
        {MergeTool(Kind::fileMerge), {"R", "L", "-ancestor", "B", "-merge", "O"}, {"R", "L", "-merge", "O"}},
        {MergeTool(Kind::bc),
         {"-ro1", "-ro2", "-title1=Local", "-title2=Remote", "-title3=Base", "L", "R", "B", "O"},
         {"-ro1", "-title1=Local", "-title2=Remote", "L", "R", "", "O"}},
        {MergeTool(Kind::kaleidoscope4),
         {"--merge", "--base", "B", "--output", "O", "--", "L", "--snapshot", "R", "--snapshot"},
         {"--merge", "--output", "O", "--", "L", "--snapshot", "R", "--snapshot"}},
        {MergeTool(Kind::kdiff3), {"B", "L", "R", "-o", "O"}, {"/dev/null", "L", "R", "-o", "O"}},
        {MergeTool(Kind::p4Merge), {"B", "L", "R", "O"}, {"L", "R", "O"}},
        {MergeTool(Kind::araxis),
         {"-wait", "-merge", "-3", "-a1", "B", "R", "L", "O"},
         {"-wait", "-2", "R", "L", "O"}},
        {MergeTool(Kind::diffMerge),
         {"-nosplash", "-merge", "-result=O", "-t1=Local", "-t2=Result", "-t3=Remote", "L", "B", "R"},
         {"-nosplash", "-merge", "-result=O", "-t1=Local", "-t2=Result", "-t3=Remote", "L", "/dev/null",
          "R"}},
        {MergeTool(Kind::vsCode),
         {"--wait", "--merge", "R", "L", "B", "O"},
         {"--wait", "--merge", "R", "L", "/dev/null", "O"}},
        {MergeTool(Kind::unity3d), {"merge", "-p", "B", "R", "L", "O"}, {"merge", "-p", "", "R", "L", "O"}},
        {MergeTool(Kind::bbEdit), {}, {}},
        {MergeTool(Kind::meld), {"L", "B", "R", "--output", "O"}, {"L", "O", "R", "--output", "O"}},
        {MergeTool::custom("/t", {"$LOCAL", "$REMOTE", "$BASE", "$MERGED", "-x"}),
         {"L", "R", "B", "O", "-x"},
         {"L", "R", "", "O", "-x"}},
    };
    for (const Case& test : cases) {
        // Names the tool in a failure message, as the two checks below look the same for each row.
        SCOPED_TRACE(test.tool.caseName().toStdString());
        EXPECT_EQ(test.tool.mergeArguments("L", "R", QString("B"), "O"), test.withBase);
        EXPECT_EQ(test.tool.mergeArguments("L", "R", std::nullopt, "O"), test.withoutBase);
    }
}

TEST_F(MergeToolTest, VariablesAreReplacedInOnePass) {
    // A path that holds a variable's name is never replaced again.
    EXPECT_EQ(MergeTool::substituteVariables("$LOCAL|$REMOTE", "/a/$REMOTE", "/r", "", ""), "/a/$REMOTE|/r");
    // The base path itself contains "$MERGED". Replacing one variable after the other could turn
    // that into "/o" as well; in one pass the result is "/o" followed by the untouched
    // "/b$MERGED".
    EXPECT_EQ(MergeTool::substituteVariables("--out=$MERGED$BASE", "", "", "/b$MERGED", "/o"),
              "--out=/o/b$MERGED");
    // An unknown variable and a lone dollar sign stay as they are. A known name is matched even
    // when more letters follow, so "$LOCALX" becomes "/l" and an X.
    EXPECT_EQ(MergeTool::substituteVariables("$OTHER $ $LOCALX", "/l", "", "", ""), "$OTHER $ /lX");
}

// The index is how a tool is kept in the preferences, so a changed number would make a stored
// choice mean another tool. The loop takes each listed tool to its index and back.
TEST_F(MergeToolTest, CodesAndListsStayStable) {
    EXPECT_EQ(MergeTool(Kind::meld).preferenceIndex(), 20);
    EXPECT_EQ(MergeTool::fromPreferenceIndex(20, std::nullopt, std::nullopt).kind(), Kind::meld);
    EXPECT_EQ(MergeTool::fromPreferenceIndex(14, std::nullopt, std::nullopt).kind(), Kind::fileMerge);
    for (const auto& list : {MergeTool::diffTools(), MergeTool::mergeTools()}) {
        EXPECT_EQ(list.size(), 13u);
        EXPECT_EQ(list.front().kind(), Kind::fileMerge);
        EXPECT_EQ(list.back().kind(), Kind::meld);
        for (const MergeTool& tool : list)
            EXPECT_EQ(MergeTool::fromPreferenceIndex(tool.preferenceIndex(), std::nullopt, std::nullopt),
                      tool);
    }
    // Fixes places inside the lists too: BBEdit is second among the diff tools, and Unity is last
    // but one among the merge tools.
    EXPECT_EQ(MergeTool::diffTools()[1].kind(), Kind::bbEdit);
    EXPECT_EQ(MergeTool::mergeTools()[11].kind(), Kind::unity3d);
    EXPECT_EQ(MergeTool(Kind::meld).displayName(), "Meld");
    EXPECT_EQ(MergeTool(Kind::kdiff3).caseName(), "kdiff3");
    EXPECT_EQ(MergeTool::custom("/t", {"a"}).caseName(), "custom(path: \"/t\", arguments: [\"a\"])");
}

TEST_F(MergeToolTest, FindingInstalledTools) {
    tarn::test::LogCapture log;
    tarn::test::ToolEnvironment environment(root());
    // Nothing installed: no tool at all, and the caller is told.
    EXPECT_FALSE(MergeTool(Kind::kdiff3).activeTool(true));
    // The capture lasts for the whole test, so the counts here and below include the lines of all
    // earlier steps.
    EXPECT_EQ(log.linesContaining("Cannot find application with 'org.kde.KDiff3' identifier").size(), 1u);
    EXPECT_EQ(log.linesContaining("Cannot find any diff or merge tool").size(), 1u);
    JobMonitor monitor;
    const GitResult<> nothing = MergeTool(Kind::kdiff3).diff("/r", "/l", monitor);
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().description(), "No diff tool is installed.");

    // On PATH.
    const std::string kdiff3 = environment.onPath("kdiff3", "exit 0\n");
    auto found = MergeTool(Kind::kdiff3).activeTool(true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->executable.toStdString(), kdiff3);

    // Through a desktop entry whose program lies outside PATH.
    const std::string meld = environment.script(path("meld-program"), "exit 0\n");
    environment.desktopEntry("org.gnome.Meld.desktop", meld, "org.gnome.Meld");
    found = MergeTool(Kind::meld).activeTool(true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->executable.toStdString(), meld);
    EXPECT_EQ(MergeTool(Kind::meld).iconName(), "org.gnome.Meld");

    // FileMerge, the stored default, is never installed here: the default tool stands in for it, and that
    // is no error.
    found = MergeTool(Kind::fileMerge).activeTool(false);
    ASSERT_TRUE(found);
    // KDiff3 is installed by now as well, yet Meld is the one that stands in.
    EXPECT_EQ(found->tool.kind(), Kind::meld);
    const auto fileMergeLines = log.linesContaining("com.apple.FileMerge");
    ASSERT_EQ(fileMergeLines.size(), 1u);
    EXPECT_LT(fileMergeLines[0].level, spdlog::level::err);

    // A tool that is not installed falls back to the first installed default tool.
    found = MergeTool(Kind::bc).activeTool(true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tool.kind(), Kind::meld);
    // A custom tool whose program is missing falls back in the same way, and the log names the
    // path.
    found = MergeTool::custom(QString::fromStdString(path("missing")), {}).activeTool(false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tool.kind(), Kind::meld);
    EXPECT_EQ(log.linesContaining(path("missing") + " does not exist").size(), 1u);
    const std::string custom = environment.script(path("custom-tool"), "exit 0\n");
    found = MergeTool::custom(QString::fromStdString(custom), {"$LOCAL"}).activeTool(true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tool.kind(), Kind::custom);
}

// Here diff() takes the remote file first and the local one second, the reverse of
// diffArguments(): "/old file" is passed first and comes out as the tool's first argument.
TEST_F(MergeToolTest, ADiffToolIsStartedWithItsCommandLine) {
    tarn::test::ToolEnvironment environment(root());
    // The fake tool writes its arguments one per line to a temporary name and then renames it. The
    // file under its final name is thus complete as soon as it exists, and the wait below cannot
    // catch it half written.
    environment.onPath("meld", "printf '%s\\n' \"$@\" > '" + path("args") + ".part' && mv '" + path("args") +
                                   ".part' '" + path("args") + "'\n");
    JobMonitor monitor;
    ASSERT_TRUE(MergeTool(Kind::meld).diff("/old file", "/new", monitor));
    // Only the path with a space is quoted in the job's output. The quotes are for the reader and
    // do not reach the tool, as the file it wrote shows.
    EXPECT_TRUE(monitor.output().contains("meld \"/old file\" /new"));
    // diff() may return before the tool has done its work, so the test waits for the file while
    // keeping the event loop going.
    ASSERT_TRUE(tarn::test::eventually([&] {
        QCoreApplication::processEvents();
        return std::filesystem::exists(path("args"));
    }));
    EXPECT_EQ(read_file("args"), "/old file\n/new\n");

    // A file that cannot be run is reported, not started.
    write_file("not-a-program", "text\n");
    const GitResult<> failed = MergeTool::custom(QString::fromStdString(path("not-a-program")), {"$LOCAL"})
                                   .diff("/a", "/b", monitor);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), ResultError::Kind::launchPathIsNotExecutable);
}

} // namespace
