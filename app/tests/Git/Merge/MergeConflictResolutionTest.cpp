/*
 * Settles real conflicts by taking one whole side, and checks that a file's bytes survive the trip
 * through text and back. The first test makes a conflict in a repository, parses git's combined
 * diff into a model, takes a side, encodes the result and hands the bytes to the resolving
 * command. The second needs no repository and covers the encoding step that the first relies on.
 */
#include <gtest/gtest.h>

#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"
#include "Git/Merge/MergeConflictParser.h"
#include "MergeConflictFixture.h"

namespace {

class MergeConflictResolutionTest : public tarn::test::MergeConflictFixture {};

// The built-in merger's road: git's combined diff, the model, one whole side chosen, the merged bytes
// written in the file's own encoding and staged.
TEST_F(MergeConflictResolutionTest, ChoosingAllOfOneSideWritesThatSideExactly) {
    int number = 0;
    for (const tarn::test::ConflictCase& test : tarn::test::conflictCases()) {
        if (!test.modelRoad)
            continue;
        for (const auto& [part, stageNumber] :
             {std::pair{MergeConflictPart::local, 2}, std::pair{MergeConflictPart::remote, 3}}) {
            SCOPED_TRACE(std::string(test.name) +
                         (part == MergeConflictPart::local ? " (local)" : " (remote)"));
            // Resolving ends the conflict, so the counter gives each case and side a repository of
            // its own.
            const std::string relative = "case" + std::to_string(number++);
            const std::string repository = makeConflict(relative, test.sides);
            // Git keeps stages 2 and 3 only while the path is unmerged, so the side is read before
            // the command stages the result.
            const auto side = stage(repository, test.sides.path, stageNumber);
            ASSERT_TRUE(side);
            const MergeConflictText text = combinedDiff(test.sides.path, relative);
            const auto model = MergeConflictParser().parse(tarn::test::qs(test.sides.path), text.diff,
                                                           text.noNewLineAtEndOfFile);
            ASSERT_TRUE(model);
            EXPECT_GT(model->unresolvedConflictCount(), 0);
            model->takeAll(part);
            EXPECT_EQ(model->unresolvedConflictCount(), 0);
            const ChangedFile file(std::nullopt, tarn::test::qs(test.sides.path),
                                   ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false);
            const GitResult<> written = ResolveMergeConflictGitCommand::executeData(
                *moduleOf(relative), file, MergeConflictText::encode(model->resultText(), text.encoding));
            ASSERT_TRUE(written) << written.error().description().toStdString();
            expectResolvedAs(repository, test.sides.path, side);
        }
    }
}

TEST(MergeConflictTextTest, EveryByteComesBack) {
    // 0xE9 followed by a carriage return is not valid UTF-8, so these 8 bytes count as Latin-1,
    // where each byte is one character.
    const QByteArray latin1("caf\xe9\r\n\x80\xff", 8);
    const QByteArray utf8("caf\xc3\xa9 \xe2\x80\xa8\n");
    EXPECT_EQ(MergeConflictText::encodingOf(latin1), MergeConflictText::Encoding::latin1);
    EXPECT_EQ(MergeConflictText::encodingOf(utf8), MergeConflictText::Encoding::utf8);
    for (const QByteArray& bytes : {latin1, utf8}) {
        const auto encoding = MergeConflictText::encodingOf(bytes);
        EXPECT_EQ(MergeConflictText::encode(MergeConflictText::decode(bytes, encoding), encoding), bytes);
    }
}

} // namespace
