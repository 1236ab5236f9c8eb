/*
 * Checks RevisionParser against git itself. A fixture builds a small repository, reads its headers
 * from a plain git log, and compares them with what the parser makes of the app's own log in
 * five-line, one-line and framed layout. The other tests need no repository and feed in
 * hand-written headers, name-status lines and submodule paths. parseHeader moves the position it
 * is given, so callers loop on it or check where it stopped.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Foundation/DataExtensions.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/RevisionParser.h"
#include "GitRunSupport.h"
#include "Models/SubmoduleStorage.h"

namespace {

using Status = ChangedFile::Status;
using tarn::test::ProcessOutput;
using tarn::test::run_process;

struct Expected {
    QString id;
    QString name;
    QString email;
    qint64 time;
    QString subject;
    friend bool operator==(const Expected&, const Expected&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected; otherwise a failed comparison prints raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.id.toStdString() << " " << e.name.toStdString() << " <" << e.email.toStdString() << "> "
        << e.time << " " << e.subject.toStdString();
}

// The author is dereferenced unchecked, so pass the result of a successful parse. The date shrinks
// to whole seconds since the epoch, the unit of git's %at, which leaves the time zone out of the
// comparison.
Expected fromHeader(const std::pair<Sha, RevisionHeader>& header) {
    return {header.first.hexString(), header.second.author->name(), header.second.author->email(),
            header.second.authorDate.toSecsSinceEpoch(), header.second.message};
}

QString decoded(const QByteArray& bytes) {
    return DataExtensions::decodeString(bytes).value_or(QString());
}

class RevisionParserTest : public tarn::test::GitRunTest {
protected:
    // Merges, an empty message, a subject in Latin-1 bytes without an encoding header, one written in
    // ISO-8859-1 with its header, multi-line bodies and a mailmap that renames an author.
    void makeHistory() {
        repository_ = init_repository();
        commit_file(repository_, "a.txt", "1", "first\n\nbody line one\nbody line two\n");
        git(repository_, {"checkout", "--quiet", "-b", "side"});
        write_file("repo/b.txt", "b");
        git(repository_, {"add", "b.txt"});
        git(repository_, {"commit", "--quiet", "--allow-empty-message", "-m", ""});
        // git's %s joins the lines of the first paragraph with spaces, so the subject expected
        // here is "two line subject".
        git(repository_, {"commit", "--quiet", "--allow-empty", "--author=Émile Zola <emile@example.com>",
                          "-m", "two line\nsubject\n\nand a body"});
        git(repository_, {"checkout", "--quiet", "main"});
        commit_file(repository_, "c.txt", "c", "main side");
        git(repository_, {"merge", "--quiet", "--no-ff", "--no-edit", "side"});
        run_process({"git", "commit", "--quiet", "--allow-empty", "-m", "caf\xe9 latin"}, path(repository_),
                    git_environment());
        run_process({"git", "-c", "i18n.commitEncoding=ISO-8859-1", "commit", "--quiet", "--allow-empty",
                     "-m", "na\xefve encoded"},
                    path(repository_), git_environment());
        write_file("repo/.mailmap", "Mapped Name <mapped@example.com> <ada@example.com>\n");
    }

    // git's own answer, one commit per line, fields separated by NUL.
    std::vector<Expected> expectedHeaders() {
        // Splitting the output at line feeds works because %s yields a single line, and
        // --no-show-signature keeps a user's log.showSignature setting from adding more.
        const ProcessOutput output =
            git_result(repository_, {"log", "--no-show-signature", "--format=%H%x00%aN%x00%aE%x00%at%x00%s"});
        EXPECT_EQ(output.exit_code, 0);
        std::vector<Expected> expected;
        for (const QByteArray& line : QByteArray::fromStdString(output.out).split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split('\0');
            EXPECT_EQ(fields.size(), 5);
            // ASSERT_* can't be used in a function that returns a value, so the size is tested
            // again before the fields are indexed.
            if (fields.size() != 5)
                continue;
            expected.push_back({decoded(fields[0]), decoded(fields[1]), decoded(fields[2]),
                                fields[3].toLongLong(), decoded(fields[4])});
        }
        return expected;
    }

    // Runs the log through the app's own request code. A failed run is recorded as a test failure
    // and yields an empty array, so the caller goes on with no output.
    QByteArray appLog(const QString& format) {
        const GitRequest request =
            gitRequestInFolder(qpath("repo"), QStringList{"log", "--no-show-signature", format});
        const GitDataResponse response = request.executeData();
        EXPECT_TRUE(response.has_value());
        return response ? response->stdoutData : QByteArray();
    }

    std::string repository_;
};

TEST_F(RevisionParserTest, AllThreeFormsAgreeWithGitLog) {
    makeHistory();
    const std::vector<Expected> expected = expectedHeaders();
    // main has "first", "main side", the merge and the two commits in Latin-1 bytes, and side adds
    // two: 5 + 2 = 7. The check also keeps two empty lists from passing as agreement.
    ASSERT_EQ(expected.size(), 7u);

    // Five lines per commit, read as one list of lines.
    {
        const QStringList lines = RevisionParser::lines(appLog(RevisionParser::fiveLineFormat()));
        std::vector<Expected> parsed;
        qsizetype position = 0;
        // parseHeader moves position past what it reads and returns nothing once the list is used
        // up; 7 commits of five lines end at 35.
        while (auto header = RevisionParser::parseHeader(lines, position))
            parsed.push_back(fromHeader(*header));
        EXPECT_EQ(position, lines.size());
        EXPECT_EQ(parsed, expected);
    }
    // One line per commit, each decoded on its own as a streaming reader does.
    {
        std::vector<Expected> parsed;
        for (const QString& line : RevisionParser::lines(appLog(RevisionParser::oneLineFormat()))) {
            qsizetype position = 0;
            const auto header =
                RevisionParser::parseHeader(RevisionParser::splitOneLineHeader(line), position);
            ASSERT_TRUE(header.has_value()) << line.toStdString();
            parsed.push_back(fromHeader(*header));
        }
        EXPECT_EQ(parsed, expected);
    }
    // Framed records: the five lines between a start line and an end line.
    {
        const QStringList lines = RevisionParser::lines(appLog(RevisionParser::framedFormat()));
        std::vector<Expected> parsed;
        // With the start line at i, the header fills i + 1 to i + 5 and position stops on the end
        // line at i + 6. Setting i to that and letting the loop add one reaches the next start, so
        // records begin at 0, 7, 14 and so on.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i], QString(RevisionParser::kHeaderStart)) << i;
            qsizetype position = i + 1;
            const auto header = RevisionParser::parseHeader(lines, position);
            ASSERT_TRUE(header.has_value()) << i;
            parsed.push_back(fromHeader(*header));
            ASSERT_LT(position, lines.size());
            EXPECT_EQ(lines[position], QString(RevisionParser::kHeaderEnd));
            i = position;
        }
        EXPECT_EQ(parsed, expected);
    }
    // The commit store hands out the same handle that it gives the id directly.
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    const CommitStore store(*module);
    const QStringList lines = RevisionParser::lines(appLog(RevisionParser::fiveLineFormat()));
    qsizetype position = 0;
    const auto revision = RevisionParser::parseRevision(lines, position, store);
    ASSERT_NE(revision, nullptr);
    EXPECT_EQ(revision->oidHandle(), store.oidHandle(*Sha::fromHexString(expected[0].id)));
    EXPECT_EQ(revision->header().message, expected[0].subject);
}

TEST(RevisionParserEntries, HeadersThatDoNotRead) {
    const QString id(40, 'a');
    // A failed parse leaves position just behind the entry it stopped at: 1 for a bad id, 4 for a
    // bad date. Four good entries lack the subject and also end at 4. A null logText means the log
    // isn't checked, not that it must be empty. An id of 39 digits plus 'A' has the right length
    // and is refused for the capital letter; twenty nines overflow a qint64.
    const struct {
        QStringList entries;
        bool parses;
        qsizetype positionAfter;
        const char* logText;
    } cases[] = {
        {{id, "N", "e", "-5", "s"}, true, 5, nullptr},
        {{id, "", "e", "+7", ""}, true, 5, nullptr},
        {{QString(39, 'a'), "N", "e", "1", "s"}, false, 1, "Cannot parse sha in '"},
        {{QString(41, 'a'), "N", "e", "1", "s"}, false, 1, "Cannot parse sha in '"},
        {{QString(39, 'a') + 'A', "N", "e", "1", "s"}, false, 1, "Cannot parse sha in '"},
        {{id, "N", "e", "", "s"}, false, 4, "Cannot parse author date in ''"},
        {{id, "N", "e", "12a", "s"}, false, 4, "Cannot parse author date in '12a'"},
        {{id, "N", "e", "1.5", "s"}, false, 4, "Cannot parse author date in '1.5'"},
        {{id, "N", "e", "99999999999999999999", "s"}, false, 4, "Cannot parse author date"},
        {{id, "N", "e", "1"}, false, 4, nullptr},
        {{}, false, 0, nullptr},
    };
    for (const auto& entry : cases) {
        tarn::test::LogCapture log;
        qsizetype position = 0;
        const auto header = RevisionParser::parseHeader(entry.entries, position);
        EXPECT_EQ(header.has_value(), entry.parses) << entry.entries.join('|').toStdString();
        EXPECT_EQ(position, entry.positionAfter) << entry.entries.join('|').toStdString();
        if (entry.logText) {
            EXPECT_EQ(log.linesContaining(entry.logText).size(), 1u) << entry.logText;
        }
    }
    qsizetype position = 0;
    const auto before = RevisionParser::parseHeader({id, "N", "e", "-5", "s"}, position);
    EXPECT_EQ(before->second.authorDate.toSecsSinceEpoch(), -5);
    EXPECT_FALSE(before->second.hasBody);

    // A subject holding the one-line separator is cut there.
    const QStringList split = RevisionParser::splitOneLineHeader(
        id + QStringLiteral(u"\u00B1.N\u00B1.e\u00B1.3\u00B1.a \u00B1. b"));
    // The earlier parse left position at 5, so it has to go back to 0. The blank before the
    // separator stays in the subject, while the text behind it is lost.
    position = 0;
    EXPECT_EQ(RevisionParser::parseHeader(split, position)->second.message, QString("a "));
}

TEST(RevisionParserEntries, NameStatusLines) {
    const std::vector<Submodule> submodules{Submodule("libs/core", true)};
    // Tabs separate the fields, so the blanks in both names do no harm; the digits after R are
    // git's similarity score.
    const auto rename = RevisionParser::readChangedFile("R100\told name.txt\tnew name.txt", submodules);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->oldPath(), QString("old name.txt"));
    EXPECT_EQ(rename->path(), QString("new name.txt"));
    EXPECT_EQ(rename->indexStatus(), Status::renamed);
    EXPECT_EQ(rename->worktreeStatus(), Status::none);
    EXPECT_TRUE(rename->staged());

    const auto modified = RevisionParser::readChangedFile("M\tfile.txt\r", submodules);
    EXPECT_EQ(modified->path(), QString("file.txt"));
    EXPECT_EQ(modified->oldPath(), std::nullopt);
    EXPECT_TRUE(RevisionParser::readChangedFile("M\tlibs/core", submodules)->isSubmodule());
    // Submodules are matched by their whole path, so a file below one doesn't count.
    EXPECT_FALSE(RevisionParser::readChangedFile("M\tlibs/core/x", submodules)->isSubmodule());

    tarn::test::LogCapture log;
    EXPECT_EQ(RevisionParser::readChangedFile("M file.txt", submodules), nullptr);
    EXPECT_EQ(log.linesContaining("Cannot parse filepath in 'M file.txt'").size(), 1u);
}

TEST(RevisionParserEntries, SubmodulesForPaths) {
    const SubmoduleStorage storage({Submodule("a", true), Submodule("b", false), Submodule("c", true)},
                                   std::nullopt);
    // The result follows the order of the paths asked for: "x" names no submodule and drops out,
    // and "c", asked for twice, comes twice.
    const std::vector<Submodule> found = storage.submodules({"c", "x", "b", "c"});
    EXPECT_EQ(found,
              (std::vector<Submodule>{Submodule("c", true), Submodule("b", false), Submodule("c", true)}));
    EXPECT_TRUE(storage.submodules({}).empty());
    EXPECT_TRUE(storage.submodules({"a/b", "d"}).empty());
}

} // namespace
