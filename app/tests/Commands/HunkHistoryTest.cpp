#include <gtest/gtest.h>

#include "BlameHistoryFixture.h"
#include "Commands/FileHistory.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Models/Diff/VisualPatch.h"

namespace {

class HunkHistoryTest : public tarn::test::BlameHistoryFixture {
protected:
    // The diff text of the edit commit as a commit's changes show it (three lines of context).
    std::shared_ptr<const VisualPatch> editDiff() {
        const auto file = std::make_shared<const ChangedFile>(
            std::nullopt, "f.txt", ChangedFile::Status::modified, ChangedFile::Status::none, false);
        const auto monitor = JobMonitor::create();
        const auto content = GetRevisionFileChangesGitCommand::execute(
            gitModule_, RevisionDiffTarget::Revision(sha(1)), file, 3, false, false, *monitor);
        EXPECT_TRUE(content.has_value());
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
        return std::make_shared<const VisualPatch>(
            splitVisualPatch(parsed->diff(), false, VisualDiff::Location::revision));
    }

    // Where the display line showing text starts, and where its line feed is.
    static std::pair<int64_t, int64_t> lineOf(const VisualPatch& patch, const QString& text,
                                              VisualLine::LineType type) {
        for (const VisualChunk& chunk : patch.visualDiff.visualChunks)
            for (const VisualLine& line : chunk.visualLines)
                if (line.type == type &&
                    patch.string.mid(line.charRange.lowerBound, line.charRange.size() - 1) == text)
                    return {line.charRange.lowerBound, line.charRange.upperBound - 1};
        ADD_FAILURE() << text.toStdString();
        return {0, 0};
    }
};

TEST_F(HunkHistoryTest, ARangeIsCountedInTheVersionItWasSelectedIn) {
    const auto patch = editDiff();
    const auto [addedStart, addedEnd] = lineOf(*patch, "B", VisualLine::LineType::added);
    const auto [dStart, dEnd] = lineOf(*patch, "d", VisualLine::LineType::context);
    // From the start of "B" to the end of the text of "d", without its line feed.
    const auto selection = HunkHistory::selection(patch, addedStart, dEnd - addedStart);
    ASSERT_TRUE(selection);
    // The end lies on the line feed of "d": the range ends on that line.
    EXPECT_EQ(selection->upper, dEnd - 1);
    const auto mode = HunkHistory::mode(*selection, "f.txt", sha(1));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->kind, FileHistoryMode::Kind::hunk);
    EXPECT_EQ(mode->firstLine, 2);
    EXPECT_EQ(mode->lastLine, 4);
    EXPECT_EQ(mode->lineRevision, sha(1));
    // The history of those lines is git's, read from the commit they were selected in (HEAD has no f.txt).
    const auto load = FileHistoryModel::loadFileHistory(*gitModule_, {}, *mode, std::nullopt, *commitStore_);
    ASSERT_TRUE(load.has_value()) << load.error().description().toStdString();
    std::vector<std::string> ids;
    for (const auto& item : load->revisions)
        ids.push_back(item->sha().hexString().toStdString());
    EXPECT_EQ(ids, lines(git(repository_, {"log", "--format=%H", "-s", "-L", "2,4:f.txt", commits_[1]})));
    EXPECT_EQ(ids.size(), 2u);

    // Through the line feed of "d": the range reaches the next line.
    const auto through = HunkHistory::selection(patch, addedStart, dEnd + 1 - addedStart);
    ASSERT_TRUE(through);
    EXPECT_EQ(HunkHistory::lineRange(*through, true), (std::pair<int64_t, int64_t>(2, 5)));
    // The pre-change side, as the local changes count it.
    const auto [bStart, bEnd] = lineOf(*patch, "b", VisualLine::LineType::deleted);
    const auto old =
        HunkHistory::mode(*HunkHistory::selection(patch, bStart, dEnd - bStart), "f.txt", std::nullopt);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->firstLine, 2);
    EXPECT_EQ(old->lastLine, 4);
    EXPECT_FALSE(old->lineRevision);
    (void)addedEnd;
    (void)dStart;
    (void)bEnd;
}

TEST_F(HunkHistoryTest, NoSelectionWithoutAPatchOrCharacters) {
    const auto patch = editDiff();
    EXPECT_FALSE(HunkHistory::selection(patch, 3, 0));
    EXPECT_FALSE(HunkHistory::selection(nullptr, 0, 4));
    // A selection to the end of a text that ends in a line feed stops on that line feed.
    const int64_t size = patch->string.size();
    const auto end = HunkHistory::selection(patch, size - 2, 2);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->upper, size - 1);
    // The file header line stands for no file line.
    const auto header = HunkHistory::selection(patch, 0, 1);
    ASSERT_TRUE(header);
    EXPECT_FALSE(HunkHistory::lineRange(*header, true));
}

} // namespace
