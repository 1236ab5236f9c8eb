#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Log/GetFileHistoryGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/PatchParser.h"
#include "Git/RevisionParser.h"
#include "GitRunSupport.h"

namespace {

namespace History = GetFileHistoryGitCommand;
using Status = ChangedFile::Status;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

std::vector<std::string> ids(const History::History& history) {
    std::vector<std::string> result;
    for (const auto& entry : history)
        result.push_back(entry->revision()->sha().hexString().toStdString());
    return result;
}

class GetFileHistoryGitCommandTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
        gitModule_ = *OpenRepositoryGitCommand::execute(qpath("repo"));
        commitStore_ = std::make_shared<CommitStore>(*gitModule_);
    }

    // Edits of a.txt, a rename to b.txt with a change, a merge that changes b.txt on both sides.
    void makeHistory() {
        commit_file(repository_, "a.txt", "1\n2\n3\n4\n5\n6\n7\n8\n", "add");
        commit_file(repository_, "other.txt", "o\n", "unrelated");
        commit_file(repository_, "a.txt", "1\n2\nthree\n4\n5\n6\n7\n8\n", "edit");
        git(repository_, {"mv", "a.txt", "b.txt"});
        commit_file(repository_, "b.txt", "1\n2\nthree\n4\n5\n6\n7\nEIGHT\n", "rename");
        git(repository_, {"checkout", "--quiet", "-b", "side"});
        commit_file(repository_, "b.txt", "ONE\n2\nthree\n4\n5\n6\n7\nEIGHT\n", "side");
        git(repository_, {"checkout", "--quiet", "main"});
        commit_file(repository_, "b.txt", "1\n2\nthree\n4\n5\n6\nSEVEN\nEIGHT\n", "main");
        git(repository_, {"merge", "--quiet", "--no-edit", "side"});
    }

    std::string repository_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<CommitStore> commitStore_;
};

TEST_F(GetFileHistoryGitCommandTest, FollowsTheFileAsGitDoes) {
    makeHistory();
    const auto history = History::execute(*gitModule_, {}, "b.txt", std::nullopt, *commitStore_);
    ASSERT_TRUE(history.has_value()) << history.error().description().toStdString();
    // The merge changed b.txt against its first parent: it leads the history, although git's
    // --follow alone leaves merges out.
    std::vector<std::string> expected = lines(git(repository_, {"rev-parse", "HEAD"}));
    for (const std::string& id : lines(git(repository_, {"log", "--follow", "--format=%H", "--", "b.txt"})))
        expected.push_back(id);
    EXPECT_EQ(ids(*history), expected);
    ASSERT_EQ(history->size(), 6u);
    const auto& merge = *history->front();
    EXPECT_TRUE(merge.revision()->header().message.startsWith("Merge branch 'side'"));
    ASSERT_EQ(merge.changedFiles().size(), 1u);
    EXPECT_EQ(merge.changedFiles()[0]->path(), QString("b.txt"));
    const auto& rename = *(*history)[3];
    EXPECT_EQ(rename.revision()->header().message, QString("rename"));
    ASSERT_EQ(rename.changedFiles().size(), 1u);
    EXPECT_EQ(rename.changedFiles()[0]->indexStatus(), Status::renamed);
    EXPECT_EQ(rename.changedFiles()[0]->oldPath(), QString("a.txt"));
    EXPECT_EQ(rename.changedFiles()[0]->path(), QString("b.txt"));
    const auto& first = *history->back();
    EXPECT_EQ(first.revision()->header().author->name(), QString("Ada Author"));
    EXPECT_EQ(first.revision()->header().author->email(), QString("ada@example.com"));
    EXPECT_EQ(first.revision()->oidHandle(), commitStore_->oidHandle(first.revision()->sha()));
    EXPECT_EQ(first.changedFiles()[0]->indexStatus(), Status::added);

    // From a start commit.
    const Sha start = (*history)[3]->revision()->sha();
    const auto older = History::execute(*gitModule_, {}, "b.txt", start, *commitStore_);
    ASSERT_TRUE(older.has_value());
    EXPECT_EQ(ids(*older), lines(git(repository_, {"log", "--follow", "--format=%H",
                                                   start.hexString().toStdString(), "--", "b.txt"})));
}

TEST_F(GetFileHistoryGitCommandTest, LineRangeHistoryAsGitLogL) {
    makeHistory();
    const auto result = History::executeWithHeaders(*gitModule_, "b.txt", 6, 8, std::nullopt, *commitStore_);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    const auto& [history, diffs] = *result;

    // git's own output of the same range, each record after a line of its id.
    const std::string own = git(repository_, {"log", "--pretty=format:@@@%H", "-L", "6,8:b.txt"});
    std::vector<std::string> expectedIds;
    std::vector<std::string> expectedDiffs;
    for (size_t at = own.find("@@@"); at != std::string::npos;) {
        const size_t idEnd = own.find('\n', at);
        expectedIds.push_back(own.substr(at + 3, idEnd - at - 3));
        const size_t next = own.find("\n@@@", idEnd);
        expectedDiffs.push_back(
            own.substr(idEnd + 1, next == std::string::npos ? std::string::npos : next - idEnd - 1));
        at = next == std::string::npos ? next : next + 1;
    }
    EXPECT_EQ(ids(history), expectedIds);
    ASSERT_EQ(diffs.size(), expectedDiffs.size());
    for (size_t i = 0; i < expectedDiffs.size(); ++i) {
        EXPECT_EQ(diffs[i].toStdString(), expectedDiffs[i]) << i;
        EXPECT_TRUE(diffs[i].startsWith("diff --git")) << i;
        EXPECT_TRUE(history[i]->changedFiles().empty());
    }
}

TEST_F(GetFileHistoryGitCommandTest, LineRangeHistoryIgnoresTheUsersColourAndPrefixSettings) {
    makeHistory();
    // Settings that would colour the patches or change their path prefixes.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"color.ui", "always"},
                                                          {"color.diff", "always"},
                                                          {"diff.noprefix", "true"},
                                                          {"diff.mnemonicPrefix", "true"},
                                                          {"diff.srcPrefix", "x/"},
                                                          {"diff.dstPrefix", "y/"}})
        git(repository_, {"config", key, value});
    const auto result = History::executeWithHeaders(*gitModule_, "b.txt", 6, 8, std::nullopt, *commitStore_);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    const auto& [history, diffs] = *result;
    EXPECT_EQ(ids(history), lines(git(repository_, {"log", "--format=%H", "-s", "-L", "6,8:b.txt"})));
    ASSERT_FALSE(diffs.isEmpty());
    for (const QString& diff : diffs) {
        EXPECT_FALSE(diff.contains(QChar(0x1b))) << diff.toStdString();
        EXPECT_TRUE(diff.contains("--- a/") || diff.contains("--- /dev/null")) << diff.toStdString();
        EXPECT_TRUE(diff.contains("+++ b/")) << diff.toStdString();
    }
}

TEST_F(GetFileHistoryGitCommandTest, FiveLineRecords) {
    const QString a(40, 'a');
    const QString b(40, 'b');
    const QString c(40, 'c');
    // A commit without files (a merge), one whose header does not parse, one with a file line that does not.
    const QString output = a + "\nN\nn@x\n1\nmerge\n\n" + b + "\nN\nn@x\nbad\nsubject\nM\tx.txt\n\n" + c +
                           "\nN\nn@x\n2\nlast\nM\tc.txt\nnot a file line\nA\td.txt";
    const auto history = History::parseHistory(output, {}, *commitStore_);
    EXPECT_EQ(ids(history), (std::vector<std::string>{a.toStdString(), c.toStdString()}));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_TRUE(history[0]->changedFiles().empty());
    ASSERT_EQ(history[1]->changedFiles().size(), 2u);
    EXPECT_EQ(history[1]->changedFiles()[1]->path(), QString("d.txt"));
    EXPECT_TRUE(History::parseHistory("", {}, *commitStore_).empty());
}

TEST_F(GetFileHistoryGitCommandTest, FramedRecords) {
    const std::string a(40, 'a');
    const std::string b(40, 'b');
    const auto record = [](const std::string& id, const std::string& subject) {
        return "--TarnRevisionHeaderStart--\n" + id + "\nN\nn@x\n10\n" + subject +
               "\n--TarnRevisionHeaderEnd--\n";
    };
    const auto parsed = History::parseWithHeaders(
        QString::fromStdString(record(a, "one") + "diff one\n" + record(b, "two") + "diff two\nlast\n"),
        *commitStore_);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(ids(parsed->first), (std::vector<std::string>{a, b}));
    EXPECT_EQ(parsed->second, (QStringList{"diff one", "diff two\nlast\n"}));
    EXPECT_EQ(parsed->first[1]->revision()->header().message, QString("two"));

    // A commit with an empty subject (git commit --allow-empty-message) and an empty e-mail reads as one.
    const auto empty = History::parseWithHeaders(
        QString::fromStdString("--TarnRevisionHeaderStart--\n" + a +
                               "\nN\n\n10\n\n--TarnRevisionHeaderEnd--\ndiff\n" + record(b, "two")),
        *commitStore_);
    ASSERT_TRUE(empty.has_value()) << empty.error().message().toStdString();
    EXPECT_EQ(ids(empty->first), (std::vector<std::string>{a, b}));
    EXPECT_EQ(empty->first[0]->revision()->header().message, QString());
    EXPECT_EQ(empty->first[0]->revision()->header().author->email(), QString());

    const auto none = History::parseWithHeaders("no records here", *commitStore_);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->first.empty() && none->second.isEmpty());

    const auto bad = History::parseWithHeaders(
        QString::fromStdString(record(a, "one") + "d\n" + record("xyz", "two")), *commitStore_);
    ASSERT_FALSE(bad.has_value());
    EXPECT_TRUE(bad.error().message().startsWith("Failed to parse revision in '"));

    // A start line that no end line follows ends the read.
    const auto open = History::parseWithHeaders(
        QString::fromStdString(record(a, "one") + "d\n--TarnRevisionHeaderStart--\n" + b), *commitStore_);
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->first.size(), 1u);
}

// git writes "a/" and "b/" into a line-range patch's headers whatever prefixes it is given: the parser's
// prefixes take their places, the title cut where the "+++" line's path begins, and the hunks stay as they
// are.
TEST_F(GetFileHistoryGitCommandTest, LineRangePatchesGetTheParsersPrefixes) {
    const QString src = PatchParser::srcPrefix;
    const QString dst = PatchParser::dstPrefix;
    const struct {
        const char* name;
        QString patch;
        QString expected;
        // The paths the parsed diff names.
        std::optional<QString> oldPath;
        std::optional<QString> newPath;
    } cases[] = {
        {"a path holding b/",
         "diff --git a/lib/b/x.c b/lib/b/x.c\n--- a/lib/b/x.c\n+++ b/lib/b/x.c\n@@ -2 +2 @@\n-b\n+B\n",
         "diff --git " + src + "lib/b/x.c " + dst + "lib/b/x.c\n--- " + src + "lib/b/x.c\n+++ " + dst +
             "lib/b/x.c\n@@ -2 +2 @@\n-b\n+B\n",
         "lib/b/x.c", "lib/b/x.c"},
        {"a new file",
         "diff --git a/web/b/a b.js b/web/b/a b.js\n--- /dev/null\n+++ b/web/b/a b.js\n@@ -0,0 +1 @@\n+x\n",
         "diff --git " + src + "web/b/a b.js " + dst + "web/b/a b.js\n--- /dev/null\n+++ " + dst +
             "web/b/a b.js\n@@ -0,0 +1 @@\n+x\n",
         "web/b/a b.js", "web/b/a b.js"},
        {"a rename",
         "diff --git a/lib/old.c b/lib/new.c\n--- a/lib/old.c\n+++ b/lib/new.c\n@@ -1 +1 @@\n x\n",
         "diff --git " + src + "lib/old.c " + dst + "lib/new.c\n--- " + src + "lib/old.c\n+++ " + dst +
             "lib/new.c\n@@ -1 +1 @@\n x\n",
         "lib/old.c", "lib/new.c"},
        {"hunk lines that look like headers",
         "diff --git a/t b/t\n--- a/t\n+++ b/t\n@@ -1 +1 @@\n--- a/t\n+++ b/t\n",
         "diff --git " + src + "t " + dst + "t\n--- " + src + "t\n+++ " + dst +
             "t\n@@ -1 +1 @@\n--- a/t\n+++ b/t\n",
         "t", "t"},
        {"headers with the parser's prefixes already",
         "diff --git " + src + "lib/b/x.c " + dst + "lib/b/x.c\n--- " + src + "lib/b/x.c\n+++ " + dst +
             "lib/b/x.c\n@@ -2 +2 @@\n-b\n+B\n",
         "diff --git " + src + "lib/b/x.c " + dst + "lib/b/x.c\n--- " + src + "lib/b/x.c\n+++ " + dst +
             "lib/b/x.c\n@@ -2 +2 @@\n-b\n+B\n",
         "lib/b/x.c", "lib/b/x.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString rewritten = History::withParserPrefixes(c.patch);
        EXPECT_EQ(rewritten.toStdString(), c.expected.toStdString());
        const auto patch = PatchParser().parse(rewritten, src, dst);
        ASSERT_TRUE(patch.has_value()) << patch.error().description().toStdString();
        ASSERT_EQ((*patch)->diffs().size(), 1u);
        EXPECT_EQ((*patch)->diffs().front()->oldFilepath(), c.oldPath);
        EXPECT_EQ((*patch)->diffs().front()->newFilepath(), c.newPath);
    }
}

TEST_F(GetFileHistoryGitCommandTest, RevisionParser) {
    const QString id(40, 'c');
    const struct {
        QStringList entries;
        qsizetype start;
        bool parses;
        qsizetype end;
    } cases[] = {
        {{id, "N", "e", "-5", "s"}, 0, true, 5},
        {{id, "", "e", "+7", ""}, 0, true, 5},
        {{"x", id, "N", "e", "1", "s"}, 1, true, 6},
        {{QString(id).replace(3, 1, "C"), "N", "e", "1", "s"}, 0, false, 1},
        {{id.left(39), "N", "e", "1", "s"}, 0, false, 1},
        {{id + "c", "N", "e", "1", "s"}, 0, false, 1},
        {{id, "N", "e", "1"}, 0, false, 4},
        {{id, "N", "e", "", "s"}, 0, false, 4},
        {{id, "N", "e", "1x", "s"}, 0, false, 4},
        {{id, "N", "e", "1.5", "s"}, 0, false, 4},
        {{}, 0, false, 0},
    };
    for (const auto& entry : cases) {
        qsizetype position = entry.start;
        const auto header = RevisionParser::parseHeader(entry.entries, position);
        EXPECT_EQ(header.has_value(), entry.parses) << entry.entries.join('|').toStdString();
        EXPECT_EQ(position, entry.end) << entry.entries.join('|').toStdString();
    }
    qsizetype position = 0;
    const auto header = RevisionParser::parseHeader({id, "N", "e", "-5", "s"}, position);
    EXPECT_EQ(header->second.authorDate, QDateTime::fromSecsSinceEpoch(-5, Qt::UTC));

    const std::vector<Submodule> submodules{Submodule("sub", true)};
    const auto rename = RevisionParser::readChangedFile("R100\told.txt\tnew.txt", submodules);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->oldPath(), QString("old.txt"));
    EXPECT_EQ(rename->path(), QString("new.txt"));
    EXPECT_EQ(rename->indexStatus(), Status::renamed);
    EXPECT_EQ(RevisionParser::readChangedFile("M\tfile.txt\r", submodules)->path(), QString("file.txt"));
    EXPECT_TRUE(RevisionParser::readChangedFile("M\tsub", submodules)->isSubmodule());
    EXPECT_FALSE(RevisionParser::readChangedFile("M\tsub/inner", submodules)->isSubmodule());
    tarn::test::LogCapture log;
    EXPECT_EQ(RevisionParser::readChangedFile("no tab", submodules), nullptr);
    EXPECT_EQ(log.linesContaining("Cannot parse filepath in 'no tab'").size(), 1u);
}

} // namespace
