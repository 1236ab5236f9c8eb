/*
 * Holds line attribution to what git blame reports, over one linear history with a rename and over
 * merges built for the purpose. A test loads the file's history, picks an entry by index, loads
 * the blame of that entry and splits its diff into a VisualPatch; attributeLines and
 * makeBlameItems then combine the parent's blame with that patch. History runs newest first and
 * leaves out the unrelated sha(3), so indexes 0 to 4 stand for sha(5), sha(4), sha(2), sha(1) and
 * sha(0). The last two tests need no repository.
 */
#include "Controllers/BlameHistory/BlameModel.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "BlameHistoryFixture.h"
#include "Git/PatchParser.h"
#include "Models/Diff/VisualPatch.h"

namespace {

using tarn::test::BlameHistoryFixture;

class BlameModelTest : public BlameHistoryFixture {
protected:
    // What one blamed entry leaves for the checks. patch is null when the load failed or its
    // content was not a parsed diff.
    struct Blamed {
        std::shared_ptr<const VisualPatch> patch;
        BlameModel::BlameLoad load;
        std::shared_ptr<const Revision> revision;
    };

    // A failed load is recorded and gives an empty history, because a gtest ASSERT cannot be used
    // in a function that returns a value. An index into the result is valid only once its size is
    // known.
    GetFileHistoryGitCommand::History history() {
        auto load =
            BlameModel::loadHistory(*gitModule_, {}, "g.txt", std::nullopt, std::nullopt, *commitStore_);
        EXPECT_TRUE(load.has_value());
        return load ? load->history : GetFileHistoryGitCommand::History();
    }

    Blamed blame(const GetFileHistoryGitCommand::History& entries, size_t index) {
        return blame(gitModule_, *commitStore_, entries, index);
    }
    // Module and store are parameters so that the merge cases can blame in repositories of their
    // own. The caller must pass an index below entries.size().
    Blamed blame(const std::shared_ptr<const GitModule>& module, const CommitStore& store,
                 const GetFileHistoryGitCommand::History& entries, size_t index) {
        const auto& entry = entries[index];
        // The path comes from the entry's own change, so a commit from before the rename is blamed
        // under the name the file had then.
        const BlameArgs args{entry->revision()->sha(), entry->changedFiles().front()->path()};
        const auto monitor = JobMonitor::create();
        auto load =
            BlameModel::loadBlame(module, BlameModel::blamedFile(entries, args), args.sha, store, *monitor);
        EXPECT_TRUE(load.has_value());
        Blamed blamed{nullptr, load ? *load : BlameModel::BlameLoad(), entry->revision()};
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(blamed.load.content.get());
        EXPECT_TRUE(parsed);
        // EXPECT_TRUE lets the function run on after a failure, so the pointer is tested again
        // before it is dereferenced.
        if (parsed)
            blamed.patch = std::make_shared<const VisualPatch>(
                splitVisualPatch(parsed->diff(), true, VisualDiff::Location::revision));
        return blamed;
    }

    // The commit of each line of the commit's own version, as the window attributes them.
    static std::vector<std::string> shownLines(const Blamed& blamed) {
        std::vector<std::string> shown;
        for (const BlameLine& line : BlameModel::attributeLines(blamed.load.parentBlame, *blamed.patch,
                                                                blamed.revision, blamed.load.mergeBlame)) {
            // Deleted lines are not in the commit's version. Leaving them out keeps shown[n - 1]
            // equal to line n of the file.
            if (line.type == VisualLine::LineType::deleted)
                continue;
            // A line without a commit becomes an empty string instead of being skipped, so the
            // lines after it keep their positions and the comparison fails at the right place.
            shown.push_back(line.revision ? line.revision->sha().hexString().toStdString() : std::string());
        }
        return shown;
    }

    // at(0) throws when git printed nothing, so a failed rev-parse ends the test instead of
    // passing on an undefined value.
    std::string head(const std::string& repository) {
        return lines(git(repository, {"rev-parse", "HEAD"})).at(0);
    }
};

TEST_F(BlameModelTest, EveryLineOfEveryCommitHasTheCommitGitBlameNames) {
    const auto entries = history();
    // The unrelated commit is not in the file's history.
    ASSERT_EQ(entries.size(), 5u);
    // Each commit is blamed as if it had been picked in the window. Comparing whole vectors also
    // catches a missing, extra or misplaced line, not just a wrong commit.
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
            // Here the parent's blame covers the whole parent file, so a line without a commit is
            // an error. The check has to be fatal because the next statement dereferences the
            // revision.
            ASSERT_TRUE(line.revision) << i;
            shown.push_back(line.revision->sha().hexString().toStdString());
        }
        const std::string commit = entries[i]->revision()->sha().hexString().toStdString();
        const std::string path = entries[i]->changedFiles().front()->path().toStdString();
        EXPECT_EQ(shown, gitBlame(commit, path)) << "commit " << i << " " << path;
    }
}

// A merge's lines come from every parent, as git's blame passes them: a line one of the parents has is that
// parent's (the first parent that has it), and only what the merge itself wrote is the merge's.
TEST_F(BlameModelTest, AMergesLinesAreTheParentsGitBlameNames) {
    using Commits = std::map<std::string, std::string>;
    // One merge history with its known answer. Line numbers in expected count from 1, and its
    // names are keys of the map that make returns.
    struct Case {
        const char* name;
        std::string path;
        // Makes the history in the repository; the commits by name, "merge" the one blamed.
        std::function<Commits(const std::string&)> make;
        // Lines of the merge's version with the commit that must be named for them.
        std::vector<std::pair<size_t, std::string>> expected;
    };
    // Appends the arguments to a fixed start: {"-b", "topic"} runs "git checkout --quiet -b topic"
    // in the given repository.
    const auto checkout = [this](const std::string& repository, std::initializer_list<std::string> args) {
        std::vector<std::string> all{"checkout", "--quiet"};
        all.insert(all.end(), args);
        git(repository, all);
    };
    const Case cases[] = {
        {"a merge that takes a branch's line",
         "notes.txt",
         [&](const std::string& r) {
             Commits c;
             c["base"] = commit_file(r, "notes.txt", "1\n2\n3\n4\n5\n", "base");
             checkout(r, {"-b", "topic"});
             c["topic"] = commit_file(r, "notes.txt", "1\n2\nthree\n4\n5\n", "topic");
             checkout(r, {"main"});
             c["main"] = commit_file(r, "notes.txt", "one\n2\n3\n4\n5\n", "main");
             git(r, {"merge", "--quiet", "--no-edit", "topic"});
             c["merge"] = head(r);
             return c;
         },
         {{1, "main"}, {2, "base"}, {3, "topic"}, {5, "base"}}},
        {"a merge whose resolution wrote a new line",
         "notes.txt",
         [&](const std::string& r) {
             Commits c;
             c["base"] = commit_file(r, "notes.txt", "1\n2\n3\n4\n5\n", "base");
             checkout(r, {"-b", "topic"});
             c["topic"] = commit_file(r, "notes.txt", "1\n2\ntopic\n4\nfive\n", "topic");
             checkout(r, {"main"});
             c["main"] = commit_file(r, "notes.txt", "1\n2\nmain\n4\n5\n", "main");
             // The merge has to stop on the conflict. If it went through, the history would no
             // longer contain a line written by the resolution.
             EXPECT_NE(git_result(r, {"merge", "--quiet", "--no-edit", "topic"}).exit_code, 0);
             write_file(r + "/notes.txt", "1\n2\nresolved\n4\nfive\n");
             git(r, {"add", "notes.txt"});
             // Committing while the merge is in progress records both parents, and --no-edit takes
             // the message git prepared, so no editor opens.
             git(r, {"commit", "--quiet", "--no-edit"});
             c["merge"] = head(r);
             return c;
         },
         {{1, "base"}, {3, "merge"}, {5, "topic"}}},
        {"an octopus merge",
         "notes.txt",
         [&](const std::string& r) {
             Commits c;
             c["base"] = commit_file(r, "notes.txt", "1\n2\n3\n4\n5\n6\n7\n", "base");
             checkout(r, {"-b", "one", c["base"]});
             c["one"] = commit_file(r, "notes.txt", "1\n2\n3\nfour\n5\n6\n7\n", "one");
             checkout(r, {"-b", "two", c["base"]});
             c["two"] = commit_file(r, "notes.txt", "1\n2\n3\n4\n5\n6\nseven\n", "two");
             checkout(r, {"main"});
             c["main"] = commit_file(r, "notes.txt", "first\n2\n3\n4\n5\n6\n7\n", "main");
             git(r, {"merge", "--quiet", "--no-edit", "one", "two"});
             c["merge"] = head(r);
             return c;
         },
         {{1, "main"}, {2, "base"}, {4, "one"}, {6, "base"}, {7, "two"}}},
        {"a criss-cross merge",
         "notes.txt",
         [&](const std::string& r) {
             // Each branch merges the other's first commit before both go on, so the final merge
             // has two merge bases, m1 and t1. Its text is one, two, 3, four, five, with lines
             // from five different commits.
             Commits c;
             c["base"] = commit_file(r, "notes.txt", "1\n2\n3\n4\n5\n", "base");
             checkout(r, {"-b", "topic"});
             c["t1"] = commit_file(r, "notes.txt", "1\n2\n3\n4\nfive\n", "t1");
             checkout(r, {"main"});
             c["m1"] = commit_file(r, "notes.txt", "one\n2\n3\n4\n5\n", "m1");
             git(r, {"merge", "--quiet", "--no-edit", "topic"});
             checkout(r, {"topic"});
             // Merges the commit m1, not the branch main. main already contains t1 through its own
             // merge, so merging it would only fast-forward topic and no criss-cross would arise.
             git(r, {"merge", "--quiet", "--no-edit", c["m1"]});
             c["t2"] = commit_file(r, "notes.txt", "one\n2\n3\nfour\nfive\n", "t2");
             checkout(r, {"main"});
             c["m2"] = commit_file(r, "notes.txt", "one\ntwo\n3\n4\nfive\n", "m2");
             git(r, {"merge", "--quiet", "--no-edit", "topic"});
             c["merge"] = head(r);
             return c;
         },
         {{1, "m1"}, {2, "m2"}, {3, "base"}, {4, "t2"}, {5, "t1"}}},
        {"a file added on the merged branch",
         "new.txt",
         [&](const std::string& r) {
             // new.txt does not exist in the first parent, so its whole text counts as added by
             // the merge. The lines still belong to the branch: 1 and 3 to "add", 2 to "edit".
             Commits c;
             c["base"] = commit_file(r, "notes.txt", "1\n", "base");
             checkout(r, {"-b", "topic"});
             c["add"] = commit_file(r, "new.txt", "a\nb\nc\n", "add");
             c["edit"] = commit_file(r, "new.txt", "a\nB\nc\n", "edit");
             checkout(r, {"main"});
             // main needs a commit of its own. Otherwise the merge would fast-forward and HEAD
             // would be "edit", with no merge commit to blame.
             c["main"] = commit_file(r, "notes.txt", "one\n", "main");
             git(r, {"merge", "--quiet", "--no-edit", "topic"});
             c["merge"] = head(r);
             return c;
         },
         {{1, "add"}, {2, "edit"}, {3, "add"}}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case a new directory, cases/1, cases/2 and so on, so no case sees
        // commits of another.
        const std::string repository = init_repository("cases/" + std::to_string(++number));
        Commits commits = c.make(repository);
        const auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(repository));
        ASSERT_TRUE(module.has_value());
        const CommitStore store(**module);
        const auto load = BlameModel::loadHistory(**module, {}, QString::fromStdString(c.path), std::nullopt,
                                                  std::nullopt, store);
        ASSERT_TRUE(load.has_value());
        // The window opens on the merge: it changed the file against its first parent.
        ASSERT_EQ(load->lastChange.hexString().toStdString(), commits["merge"]);
        // revisionIndex turns the commit into a position in the history. The check above has
        // established that this commit is the merge.
        const Blamed blamed =
            blame(*module, store, load->history, BlameModel::revisionIndex(load->history, load->lastChange));
        ASSERT_TRUE(blamed.patch);
        EXPECT_FALSE(blamed.load.mergeBlame.empty());
        const std::vector<std::string> shown = shownLines(blamed);
        // Two separate checks: this one follows the installed git for every line, while the table
        // below states the intended commit for chosen lines without relying on git's answer.
        EXPECT_EQ(shown, gitBlame(repository, commits["merge"], c.path));
        for (const auto& [line, name] : c.expected) {
            ASSERT_LE(line, shown.size());
            // operator[] on the map gives an empty string for an unknown name, so a misspelled
            // name in the table shows up as a failed comparison.
            EXPECT_EQ(shown[line - 1], commits[name]) << "line " << line << " should be " << name;
        }
    }
}

TEST_F(BlameModelTest, RowsAreRunsOfOneCommitAndTheLastCoversTheLineBelowTheText) {
    const auto entries = history();
    ASSERT_EQ(entries.size(), 5u);
    // Adds up the heights of all rows, to be compared with the number of attributed lines plus the
    // extra lines at the end.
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
    // attributeLines returns deleted lines as well, so this counts displayed lines, not lines of
    // the file. The 2 is one for the line below the text and one for the note about the missing
    // line feed.
    EXPECT_EQ(linesOf(items), static_cast<int64_t>(plain.size()) + 2);
    // Neighbouring rows never share a commit, and each row starts on its first line.
    for (size_t k = 1; k < items.size(); ++k) {
        EXPECT_NE(items[k - 1].revision->sha(), items[k].revision->sha());
        EXPECT_GT(items[k].firstDisplayLine, items[k - 1].firstDisplayLine);
    }
    // The commit that dropped the final line feed changed the last line, so the bottom row is its
    // own, including the extra lines.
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
    // Entry 1 is sha(4), an edit with a parent, so there is a real parent blame to cut short.
    const Blamed edit = blame(entries, 1);
    ASSERT_FALSE(edit.load.parentBlame.empty());
    // A parent's blame that covers only its first line.
    std::vector<BlameChunk> shortBlame{BlameChunk(1, 1, edit.load.parentBlame.front().revision())};
    const auto lines = BlameModel::attributeLines(shortBlame, *edit.patch, edit.revision);
    ASSERT_FALSE(lines.empty());
    // The first line is still covered by the short blame and keeps its commit; only what follows
    // may lose it.
    EXPECT_TRUE(lines.front().revision);
    size_t missing = 0;
    for (const BlameLine& line : lines)
        missing += line.revision ? 0 : 1;
    EXPECT_GT(missing, 0u);
    const auto items = BlameModel::makeBlameItems(shortBlame, *edit.patch, edit.revision);
    // Lines without a commit still form rows. Code that reads a BlameItem must therefore test its
    // revision before using it.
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
    // Order counts too: both lists run from the newest commit to the oldest, across the rename.
    EXPECT_EQ(ids, lines(git(repository_, {"log", "--follow", "--format=%H", "--", "g.txt"})));
    EXPECT_EQ(load->lastChange, sha(5));
    // From an older commit, the last change up to it.
    const auto older = BlameModel::loadHistory(*gitModule_, {}, "g.txt", sha(3), std::nullopt, *commitStore_);
    ASSERT_TRUE(older.has_value());
    // sha(3) did not touch the file, so the search from there ends at sha(2).
    EXPECT_EQ(older->lastChange, sha(2));
    EXPECT_EQ(BlameModel::revisionIndex(load->history, sha(2)), 2u);
    // A commit outside the history also gives 0, the newest entry. A result of 0 therefore does
    // not show that the commit was found.
    EXPECT_EQ(BlameModel::revisionIndex(load->history, sha(3)), 0u);
    // A file no commit touched.
    const auto missing =
        BlameModel::loadHistory(*gitModule_, {}, "none.txt", std::nullopt, std::nullopt, *commitStore_);
    // An untracked path is reported as an error, not as a successful load with an empty history.
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::notFound));
}

TEST_F(BlameModelTest, TheRenamedFileIsBlamedUnderItsOldNameInTheParent) {
    const auto entries = history();
    const BlameArgs rename{sha(2), "g.txt"};
    // The old path is needed to blame the parent, where g.txt does not exist yet.
    const auto file = BlameModel::blamedFile(entries, rename);
    EXPECT_EQ(file->oldPath(), QString("f.txt"));
    // sha(3) has no entry in this history. The result is then a file with the requested path and
    // no old path.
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
    // -1 stands for "no current item", so the first push lands on index 0.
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
    // undo moves first and then returns the item that has become current: from c it gives b, then
    // a.
    EXPECT_EQ(manager.undo()->sha, b);
    EXPECT_TRUE(manager.canRedo());
    EXPECT_EQ(manager.undo()->sha, a);
    EXPECT_FALSE(manager.canUndo());
    // Stepping back does not record again.
    manager.push({a, "f"});
    EXPECT_EQ(manager.items().size(), 3u);
    // The current item is a, with b and c ahead of it. A different commit drops both and is
    // appended, which leaves a, d and index 1.
    manager.push({d, "f"});
    ASSERT_EQ(manager.items().size(), 2u);
    EXPECT_EQ(manager.items()[0].sha, a);
    EXPECT_EQ(manager.items()[1].sha, d);
    EXPECT_EQ(manager.currentIndex(), 1);
    EXPECT_FALSE(manager.redo());
}

TEST(BlameModelTexts, ShortIdsHaveSixDigitsAndTheTitleNamesTheFile) {
    // 8 + 32 digits make the 40 of a full id. The leading zero has to survive the shortening.
    const Sha sha = *Sha::fromHexString(QStringLiteral("0123abcd") + QString(32, 'e'));
    EXPECT_EQ(BlameModel::shortId(sha), QString("0123ab"));
    EXPECT_EQ(BlameModel::windowTitle("src/app/main.c"), QString("main.c - Blame"));
    EXPECT_EQ(BlameModel::windowTitle("README"), QString("README - Blame"));
}

} // namespace
