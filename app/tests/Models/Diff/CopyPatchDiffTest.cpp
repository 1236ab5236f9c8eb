// The lines chosen in a diff, copied as a patch: for a table of choices in a diff that git wrote, the copy
// applies to the old version (git apply --check), and its hunks start where their first line is.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "GitRunSupport.h"
#include "Models/Diff/PartialDiff.h"
#include "Models/Diff/UnifiedDiffExport.h"

namespace {

class CopyPatchDiffTest : public tarn::test::GitRunTest {
protected:
    // Lines 1 to 20; the new version changes 2 into "two" and 15 and 16 into "fifteen". The diff's lines:
    // first hunk 1 (0), -2 (1), +two (2), 3 4 5 (3-5); second hunk 12 13 14 (6-8), -15 (9), -16 (10),
    // +fifteen (11), 17 18 19 (12-14).
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository("repo");
        std::string lines;
        for (int line = 1; line <= 20; ++line)
            lines += std::to_string(line) + "\n";
        commit_file("repo", "f.txt", lines, "Lines");
        std::string changed;
        for (int line = 1; line <= 20; ++line) {
            if (line == 2)
                changed += "two\n";
            else if (line == 15)
                changed += "fifteen\n";
            else if (line != 16)
                changed += std::to_string(line) + "\n";
        }
        write_file("repo/f.txt", changed);
        std::vector<std::string> arguments = tarn::test::gitDiffArguments();
        arguments.push_back("--");
        arguments.push_back("f.txt");
        diff_ = tarn::test::parsedDiff(git("repo", arguments));
        git("repo", {"checkout", "--quiet", "--", "f.txt"});
    }

    std::string copied(const std::vector<int64_t>& lines) {
        const auto diff = copyPatchDiff(*diff_, lines);
        return diff ? unifiedDiffString(*diff).toStdString() : std::string();
    }

    std::shared_ptr<const Diff> diff_;
};

TEST_F(CopyPatchDiffTest, CopiedLinesApplyToTheOldVersion) {
    ASSERT_TRUE(diff_);
    ASSERT_EQ(diff_->lines().size(), 15);
    const std::vector<std::vector<int64_t>> choices{
        {0, 1, 2, 3},            // a whole change with context on both sides
        {1, 2, 3},               // the change and the line after it
        {2, 3, 4},               // the addition alone, the deletion before it left out
        {8, 9, 10, 11, 12},      // the second change with its context
        {9, 11, 12, 13},         // one deletion kept as context, the other copied
        {2, 3, 8, 9, 10, 12},    // one change of each hunk
        {5, 11, 12},             // across hunks: the second starts with deletions kept as context
        {4, 5, 6, 7, 8, 11, 12}, // the first hunk's context only, then the second's addition
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
    };
    for (const auto& choice : choices) {
        std::string trace;
        for (const int64_t line : choice)
            trace += std::to_string(line) + " ";
        SCOPED_TRACE(trace);
        const std::string patch = copied(choice);
        ASSERT_FALSE(patch.empty());
        {
            std::ofstream out(path("copy.patch"), std::ios::binary);
            out << patch;
        }
        const tarn::test::ProcessOutput check = git_result("repo", {"apply", "--check", path("copy.patch")});
        EXPECT_EQ(check.exit_code, 0) << patch << check.err;
    }
}

// The second hunk's first lines are the deletions kept as context: it starts at old line 15, and on the
// new side after the new lines 12 to 14. The first hunk, only context, is left out (git refuses a hunk
// without a change); a copy of context alone still keeps it.
TEST_F(CopyPatchDiffTest, AHunkOpenedByDeletionsKeptAsContextStartsAtThem) {
    ASSERT_TRUE(diff_);
    const std::string patch = copied({5, 11, 12});
    const size_t first = patch.find("@@");
    ASSERT_NE(first, std::string::npos) << patch;
    EXPECT_EQ(patch.substr(first), "@@ -15,3 +15,4 @@\n 15\n 16\n+fifteen\n 17\n");
    const std::string context = copied({5});
    EXPECT_EQ(context.substr(context.find("@@")), "@@ -5,1 +5,1 @@\n 5\n");
}

} // namespace
