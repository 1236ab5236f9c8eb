#include "Controllers/BlameHistory/BlameModel.h"

#include <gtest/gtest.h>

#include "BlameHistoryFixture.h"
#include "Git/PatchParser.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using tarn::test::BlameHistoryFixture;

class BlameModelTest : public BlameHistoryFixture {
protected:
    struct Blamed {
        std::shared_ptr<const VisualPatch> patch;
        BlameModel::BlameLoad load;
        std::shared_ptr<const Revision> revision;
    };

    GetFileHistoryGitCommand::History history() {
        auto load =
            BlameModel::loadHistory(*gitModule_, {}, "g.txt", std::nullopt, std::nullopt, *commitStore_);
        EXPECT_TRUE(load.has_value());
        return load ? load->history : GetFileHistoryGitCommand::History();
    }

    Blamed blame(const GetFileHistoryGitCommand::History& entries, size_t index) {
        const auto& entry = entries[index];
        const BlameArgs args{entry->revision()->sha(), entry->changedFiles().front()->path()};
        const auto monitor = JobMonitor::create();
        auto load = BlameModel::loadBlame(gitModule_, BlameModel::blamedFile(entries, args), args.sha,
                                          *commitStore_, *monitor);
        EXPECT_TRUE(load.has_value());
        Blamed blamed{nullptr, load ? *load : BlameModel::BlameLoad(), entry->revision()};
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(blamed.load.content.get());
        EXPECT_TRUE(parsed);
        if (parsed)
            blamed.patch = std::make_shared<const VisualPatch>(
                splitVisualPatch(parsed->diff(), true, VisualDiff::Location::revision));
        return blamed;
    }
};

TEST_F(BlameModelTest, EveryLineOfEveryCommitHasTheCommitGitBlameNames) {
    const auto entries = history();
    // The unrelated commit is not in the file's history.
    ASSERT_EQ(entries.size(), 5u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Blamed blamed = blame(entries, i);
        ASSERT_TRUE(blamed.patch) << i;
        EXPECT_TRUE(blamed.load.textDiff);
        std::vector<std::string> shown;
        for (const BlameLine& line :
             BlameModel::attributeLines(blamed.load.parentBlame, *blamed.patch, blamed.revision)) {
            // The lines of the commit's own version; deleted lines are the parent's.
            if (line.type == VisualLine::LineType::deleted)
                continue;
            ASSERT_TRUE(line.revision) << i;
            shown.push_back(line.revision->sha().hexString().toStdString());
        }
        const std::string commit = entries[i]->revision()->sha().hexString().toStdString();
        const std::string path = entries[i]->changedFiles().front()->path().toStdString();
        EXPECT_EQ(shown, gitBlame(commit, path)) << "commit " << i << " " << path;
    }
}

TEST_F(BlameModelTest, RowsAreRunsOfOneCommitAndTheLastCoversTheLineBelowTheText) {
    const auto entries = history();
    ASSERT_EQ(entries.size(), 5u);
    const auto linesOf = [](const std::vector<BlameItem>& items) {
        int64_t total = 0;
        for (const BlameItem& item : items)
            total += item.lineCount;
        return total;
    };
    // The root commit: its parent has no blame, all six lines are added, one row of 6 + 1.
    const Blamed root = blame(entries, 4);
    EXPECT_TRUE(root.load.parentBlame.empty());
    const auto rootItems = BlameModel::makeBlameItems(root.load.parentBlame, *root.patch, root.revision);
    ASSERT_EQ(rootItems.size(), 1u);
    EXPECT_EQ(rootItems[0].lineCount, 7);
    EXPECT_EQ(rootItems[0].revision->sha(), sha(0));

    // The commit that lost the final line feed: its last sub-chunk carries the note, 2 more.
    const Blamed noNewline = blame(entries, 1);
    const auto items =
        BlameModel::makeBlameItems(noNewline.load.parentBlame, *noNewline.patch, noNewline.revision);
    const auto plain =
        BlameModel::attributeLines(noNewline.load.parentBlame, *noNewline.patch, noNewline.revision);
    EXPECT_EQ(linesOf(items), static_cast<int64_t>(plain.size()) + 2);
    // Neighbouring rows never share a commit, and each row starts on its first line.
    for (size_t k = 1; k < items.size(); ++k) {
        EXPECT_NE(items[k - 1].revision->sha(), items[k].revision->sha());
        EXPECT_GT(items[k].firstDisplayLine, items[k - 1].firstDisplayLine);
    }
    EXPECT_EQ(items.back().revision->sha(), sha(4));

    // The newest commit: the note belongs to its replaced last line, in the last sub-chunk: 2 more.
    const Blamed newest = blame(entries, 0);
    const auto newestItems =
        BlameModel::makeBlameItems(newest.load.parentBlame, *newest.patch, newest.revision);
    EXPECT_EQ(
        linesOf(newestItems),
        static_cast<int64_t>(
            BlameModel::attributeLines(newest.load.parentBlame, *newest.patch, newest.revision).size()) +
            2);
    // The rename has no note: 1 more.
    const Blamed rename = blame(entries, 2);
    const auto renameItems =
        BlameModel::makeBlameItems(rename.load.parentBlame, *rename.patch, rename.revision);
    EXPECT_EQ(
        linesOf(renameItems),
        static_cast<int64_t>(
            BlameModel::attributeLines(rename.load.parentBlame, *rename.patch, rename.revision).size()) +
            1);
}

TEST_F(BlameModelTest, LinesBeyondTheParentsBlameGetNoCommitInsteadOfAReadPastItsEnd) {
    const auto entries = history();
    const Blamed edit = blame(entries, 1);
    ASSERT_FALSE(edit.load.parentBlame.empty());
    // A parent's blame that covers only its first line.
    std::vector<BlameChunk> shortBlame{BlameChunk(1, 1, edit.load.parentBlame.front().revision())};
    const auto lines = BlameModel::attributeLines(shortBlame, *edit.patch, edit.revision);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().revision);
    size_t missing = 0;
    for (const BlameLine& line : lines)
        missing += line.revision ? 0 : 1;
    EXPECT_GT(missing, 0u);
    const auto items = BlameModel::makeBlameItems(shortBlame, *edit.patch, edit.revision);
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(
        std::any_of(items.begin(), items.end(), [](const BlameItem& item) { return !item.revision; }));
    // An empty diff has no rows at all.
    EXPECT_TRUE(BlameModel::makeBlameItems(shortBlame, VisualPatch(), edit.revision).empty());
}

TEST_F(BlameModelTest, HistoryAndLastChangeAreGitsFollowingLog) {
    const auto load =
        BlameModel::loadHistory(*gitModule_, {}, "g.txt", std::nullopt, std::nullopt, *commitStore_);
    ASSERT_TRUE(load.has_value());
    std::vector<std::string> ids;
    for (const auto& entry : load->history)
        ids.push_back(entry->revision()->sha().hexString().toStdString());
    EXPECT_EQ(ids, lines(git(repository_, {"log", "--follow", "--format=%H", "--", "g.txt"})));
    EXPECT_EQ(load->lastChange, sha(5));
    // From an older commit, the last change up to it.
    const auto older = BlameModel::loadHistory(*gitModule_, {}, "g.txt", sha(3), std::nullopt, *commitStore_);
    ASSERT_TRUE(older.has_value());
    EXPECT_EQ(older->lastChange, sha(2));
    EXPECT_EQ(BlameModel::revisionIndex(load->history, sha(2)), 2u);
    EXPECT_EQ(BlameModel::revisionIndex(load->history, sha(3)), 0u);
    // A file no commit touched.
    const auto missing =
        BlameModel::loadHistory(*gitModule_, {}, "none.txt", std::nullopt, std::nullopt, *commitStore_);
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::notFound));
}

TEST_F(BlameModelTest, TheRenamedFileIsBlamedUnderItsOldNameInTheParent) {
    const auto entries = history();
    const BlameArgs rename{sha(2), "g.txt"};
    const auto file = BlameModel::blamedFile(entries, rename);
    EXPECT_EQ(file->oldPath(), QString("f.txt"));
    const auto plain = BlameModel::blamedFile(entries, BlameArgs{sha(3), "g.txt"});
    EXPECT_FALSE(plain->oldPath());
    EXPECT_EQ(plain->path(), QString("g.txt"));
}

TEST(BlameUndoManagerTest, BackForwardAndANewChoiceDropTheForwardItems) {
    const Sha a = *Sha::fromHexString(QString(40, 'a'));
    const Sha b = *Sha::fromHexString(QString(40, 'b'));
    const Sha c = *Sha::fromHexString(QString(40, 'c'));
    const Sha d = *Sha::fromHexString(QString(40, 'd'));
    BlameUndoManager manager;
    EXPECT_EQ(manager.currentIndex(), -1);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.undo());
    manager.push({a, "f"});
    manager.push({b, "f"});
    manager.push({c, "f"});
    EXPECT_TRUE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
    // The same commit under another path changes nothing.
    manager.push({c, "g"});
    EXPECT_EQ(manager.items().size(), 3u);
    EXPECT_EQ(manager.undo()->sha, b);
    EXPECT_TRUE(manager.canRedo());
    EXPECT_EQ(manager.undo()->sha, a);
    EXPECT_FALSE(manager.canUndo());
    // Stepping back does not record again.
    manager.push({a, "f"});
    EXPECT_EQ(manager.items().size(), 3u);
    manager.push({d, "f"});
    ASSERT_EQ(manager.items().size(), 2u);
    EXPECT_EQ(manager.items()[0].sha, a);
    EXPECT_EQ(manager.items()[1].sha, d);
    EXPECT_EQ(manager.currentIndex(), 1);
    EXPECT_FALSE(manager.redo());
}

TEST(BlameModelTexts, ShortIdsHaveSixDigitsAndTheTitleNamesTheFile) {
    const Sha sha = *Sha::fromHexString(QStringLiteral("0123abcd") + QString(32, 'e'));
    EXPECT_EQ(BlameModel::shortId(sha), QString("0123ab"));
    EXPECT_EQ(BlameModel::windowTitle("src/app/main.c"), QString("main.c - Blame"));
    EXPECT_EQ(BlameModel::windowTitle("README"), QString("README - Blame"));
}

} // namespace
