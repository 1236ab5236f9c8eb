// Staging, unstaging and discarding chosen lines of a diff that git wrote, checked with git's own index
// and working tree.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Git/Commands/WorkingDirectory/ApplyDiffLinesGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using namespace tarn::test;

const std::string kOriginal = "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n";
const std::string kChanged = "l1\nL2\nl3\nl4\nl5\nl6\nl7\nl8\nL9\nl10\n";

class ApplyDiffLinesGitCommandTest : public IndexOperationTest {
protected:
    // Leaves HEAD and the index at the original text and the working tree at the changed one, so
    // at the start all differences are unstaged.
    void SetUp() override {
        IndexOperationTest::SetUp();
        commit_file(repository(), "f.txt", kOriginal, "ten lines");
        write_file(inRepository("f.txt"), kChanged);
    }

    // Staged compares HEAD with the index, otherwise the index is compared with the working tree.
    // The "--" keeps the file name from being read as a revision or option.
    std::shared_ptr<const Diff> diff(bool staged) {
        std::vector<std::string> arguments = gitDiffArguments();
        if (staged)
            arguments.push_back("--cached");
        arguments.insert(arguments.end(), {"--", "f.txt"});
        return parsedDiff(git(repository(), arguments));
    }

    // The indexes of the diff's lines named by their sign ("-", "+" or " ") and text.
    static std::vector<int64_t> linesReading(const Diff& diff, const std::vector<QString>& texts) {
        std::vector<int64_t> indexes;
        for (const QString& text : texts) {
            const QChar sign = text.at(0);
            const QString line = text.mid(1);
            for (const Chunk& chunk : diff.chunks()) {
                for (const SubChunk& group : chunk.subChunks()) {
                    // The sign picks the ranges to search, so "-l9" cannot match a context line
                    // that also reads l9.
                    const std::vector<IndexRange> ranges =
                        sign == '-'   ? std::vector<IndexRange>{group.deleted()}
                        : sign == '+' ? std::vector<IndexRange>{group.added()}
                                      : std::vector<IndexRange>{group.preContext(), group.postContext()};
                    for (const IndexRange& range : ranges) {
                        for (int64_t index = range.lowerBound; index < range.upperBound; ++index) {
                            // The stored lines keep their line feed, which is cut off for the
                            // comparison; a last line without one is compared whole.
                            if (diff.lines()[index].chopped(diff.lines()[index].endsWith('\n') ? 1 : 0) ==
                                line)
                                indexes.push_back(index);
                        }
                    }
                }
            }
        }
        // A text that is not found, or found more than once, changes the total and fails here
        // instead of passing a wrong choice on to git.
        EXPECT_EQ(indexes.size(), texts.size());
        return indexes;
    }

    // The ":" before the name asks git for the version in the index.
    std::string indexVersion() { return git(repository(), {"show", ":f.txt"}); }
};

TEST_F(ApplyDiffLinesGitCommandTest, StageUnstageAndDiscardChosenLines) {
    const auto gitModule = module();
    const auto unstaged = diff(false);
    ASSERT_TRUE(unstaged);
    // Only the added line is chosen, so the old l9 stays and the index holds both: l9, then L9.
    ASSERT_TRUE(ApplyDiffLinesGitCommand::stage(*gitModule, *unstaged, linesReading(*unstaged, {"+L9"})));
    EXPECT_EQ(indexVersion(), "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nL9\nl10\n");
    // The index has just changed, so the diff is taken again. Removing l9 now completes the
    // replacement in the index.
    ASSERT_TRUE(
        ApplyDiffLinesGitCommand::stage(*gitModule, *diff(false), linesReading(*diff(false), {"-l9"})));
    EXPECT_EQ(indexVersion(), "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nL9\nl10\n");

    // Unstaging needs the diff between HEAD and the index. Choosing both halves of the change puts
    // l9 back in place of L9.
    const auto staged = diff(true);
    ASSERT_TRUE(
        ApplyDiffLinesGitCommand::unstage(*gitModule, *staged, linesReading(*staged, {"-l9", "+L9"})));
    EXPECT_EQ(indexVersion(), kOriginal);

    const auto working = diff(false);
    ASSERT_TRUE(
        ApplyDiffLinesGitCommand::discard(*gitModule, *working, linesReading(*working, {"-l2", "+L2"})));
    EXPECT_EQ(read_file(inRepository("f.txt")), "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nL9\nl10\n");
    EXPECT_EQ(indexVersion(), kOriginal);

    // Only context chosen: nothing to hand to git, and nothing changes.
    const auto rest = diff(false);
    EXPECT_TRUE(ApplyDiffLinesGitCommand::stage(*gitModule, *rest, linesReading(*rest, {" l8"})));
    EXPECT_EQ(indexVersion(), kOriginal);

    // A diff that no longer fits is git's refusal, reported as such.
    const GitResult<> stale =
        ApplyDiffLinesGitCommand::discard(*gitModule, *working, linesReading(*working, {"-l2", "+L2"}));
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().kind(), ResultError::Kind::patchDoesNotApply);
}

} // namespace
