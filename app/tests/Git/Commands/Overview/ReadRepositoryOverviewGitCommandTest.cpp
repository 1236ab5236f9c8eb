#include <map>
#include <set>
#include <sstream>
#include <string>

#include "Git/Commands/Overview/ReadRepositoryOverviewGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using tarn::test::qs;

class ReadRepositoryOverviewTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        repo_ = init_repository("repo");
    }

    // A commit by name and e-mail at the given time (seconds since 1970, UTC).
    void commitAs(const std::string& name, const std::string& email, long seconds, const std::string& message,
                  std::vector<std::string> extra = {}) {
        auto environment = git_environment();
        environment["GIT_AUTHOR_NAME"] = name;
        environment["GIT_AUTHOR_EMAIL"] = email;
        environment["GIT_AUTHOR_DATE"] = "@" + std::to_string(seconds) + " +0000";
        environment["GIT_COMMITTER_DATE"] = environment["GIT_AUTHOR_DATE"];
        std::vector<std::string> argv{"git", "commit", "--quiet", "--allow-empty", "-m", message};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const auto result = tarn::test::run_process(argv, repo_, environment);
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    GitResult<RepositoryOverviewData> read() {
        JobMonitor monitor;
        return ReadRepositoryOverviewGitCommand::execute(*open(), monitor);
    }

    // Commits per latest file name, counted by a script of its own over git's name-status log: the walk
    // runs newest first and maps every older name to the newest one.
    std::map<std::string, int> countsByScript() {
        const std::string script = R"(
import subprocess, sys
out = subprocess.run(["git", "log", "--format=@%H", "--name-status"], capture_output=True, text=True).stdout
latest, counts = {}, {}
for line in out.splitlines():
    if not line or line.startswith("@"):
        continue
    parts = line.split("\t")
    if parts[0].startswith("R"):
        new = parts[2]
        while new in latest:
            new = latest[new]
        if parts[1] != new:
            latest[parts[1]] = new
        name = new
    else:
        name = latest.get(parts[1], parts[1])
    counts[name] = counts.get(name, 0) + 1
for name, count in sorted(counts.items()):
    print(name + "\t" + str(count))
)";
        const auto result = tarn::test::run_process({"python3", "-c", script}, repo_, git_environment());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        std::map<std::string, int> counts;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            const auto tab = line.find('\t');
            counts[line.substr(0, tab)] = std::stoi(line.substr(tab + 1));
        }
        return counts;
    }

    std::string repo_;
};

TEST_F(ReadRepositoryOverviewTest, RenamesCountUnderTheNewestNameAsAScriptOverTheLogCountsThem) {
    write_file("repo/a", "one\ntwo\nthree\nfour\n");
    write_file("repo/src/x.c", "x\n");
    git(repo_, {"add", "."});
    commitAs("Ann", "ann@example.com", 1700000000, "add");
    write_file("repo/a", "one\ntwo\nthree\nfour\nfive\n");
    git(repo_, {"add", "."});
    commitAs("Bob", "bob@example.com", 1700000100, "modify a");
    git(repo_, {"mv", "a", "b"});
    commitAs("Ann", "ann@example.com", 1700000200, "a to b");
    git(repo_, {"mv", "b", "c"});
    write_file("repo/src/x.c", "x\ny\n");
    write_file("repo/src2/y.c", "y\n");
    git(repo_, {"add", "."});
    commitAs("Ann", "ann@other.example.com", 1700000300, "b to c");

    const auto data = read();
    ASSERT_TRUE(data) << data.error().description().toStdString();
    std::map<std::string, int> counts;
    for (const auto& [path, indexes] : data->files)
        counts[path.toStdString()] = int(indexes.size());
    EXPECT_EQ(counts, countsByScript());
    // Every commit that touched a, b or c counts for c.
    EXPECT_EQ(data->files.at(QStringLiteral("c")), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(data->files.contains(QStringLiteral("a")));
    EXPECT_FALSE(data->files.contains(QStringLiteral("b")));
    ASSERT_EQ(data->shas.size(), 4u);
    EXPECT_EQ(data->authorDates.front().toSecsSinceEpoch(), 1700000300);
    // Ann with a second address is a second identity.
    ASSERT_EQ(data->userIdentities.size(), 3u);
    EXPECT_EQ(data->authors, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(data->userIdentities[0].email(), QStringLiteral("ann@other.example.com"));

    const DateRange all{QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(2000000000)};
    // The prefix src matches src/x.c and src2/y.c; the newest commit touched three files under "" once.
    EXPECT_EQ(data->commitShas(all, QStringLiteral("src")).size(), 2u);
    const auto authors = data->authorStatistics(all, QString());
    std::map<int, int> byAuthor;
    for (const auto& entry : authors)
        byAuthor[entry.authorIndex] = entry.commitCount;
    EXPECT_EQ(byAuthor, (std::map<int, int>{{0, 1}, {1, 2}, {2, 1}}));
    for (const auto& entry : authors) {
        if (entry.authorIndex == 1) {
            EXPECT_EQ(entry.newestCommit.toSecsSinceEpoch(), 1700000200);
        }
    }
    // The upper bound excludes a commit at it, the lower bound includes one.
    const DateRange middle{QDateTime::fromSecsSinceEpoch(1700000100),
                           QDateTime::fromSecsSinceEpoch(1700000300)};
    const auto shas = data->commitShas(middle, QString());
    ASSERT_EQ(shas.size(), 2u);
    EXPECT_EQ(shas[0], data->shas[1]);
    EXPECT_EQ(shas[1], data->shas[2]);
}

TEST(RepositoryOverviewDataReaderTest, RenameMapFollowsToTheNewestNameAndNeverMapsANameToItself) {
    RepositoryOverviewDataReader reader;
    const QString sha = QString(40, 'a');
    for (const QString& line :
         {sha + QStringLiteral("300\tAnn~#~a@x"), QStringLiteral("R100\tb\tc"),
          QString(40, 'b') + QStringLiteral("200\tAnn~#~a@x"), QStringLiteral("R100\ta\tb"),
          QString(40, 'c') + QStringLiteral("100\tAnn~#~a@x"), QStringLiteral("M\ta"),
          QString(40, 'd') + QStringLiteral("50\tAnn~#~a@x"), QStringLiteral("R100\tc\ta")}) {
        reader.addLine(line + '\n');
    }
    EXPECT_EQ(reader.renames().value(QStringLiteral("a")), QStringLiteral("c"));
    EXPECT_EQ(reader.renames().value(QStringLiteral("b")), QStringLiteral("c"));
    // Renamed back to a name it had before (c → a, which already leads to c): no entry c → c.
    EXPECT_FALSE(reader.renames().contains(QStringLiteral("c")));
    const RepositoryOverviewData data = reader.take();
    EXPECT_EQ(data.files.at(QStringLiteral("c")), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(data.userIdentities.size(), 1u);
}

TEST(RepositoryOverviewDataReaderTest, ReportsProgressEveryHundredCommitsAndSkipsMalformedHeaders) {
    RepositoryOverviewDataReader reader;
    std::vector<QString> messages;
    reader.onProgress = [&](const QString& message) { messages.push_back(message); };
    for (int i = 0; i < 250; ++i)
        reader.addLine(QStringLiteral("%1%2\tAnn~#~a@x\n").arg(i, 40, 10, QLatin1Char('0')).arg(1000 - i));
    // No tab, a timestamp that is not a number, an identity without its separator: nothing is appended.
    reader.addLine(QString(40, 'e') + QStringLiteral("12 Ann~#~a@x"));
    reader.addLine(QString(40, 'e') + QStringLiteral("x1\tAnn~#~a@x"));
    reader.addLine(QString(40, 'e') + QStringLiteral("12\tAnn"));
    EXPECT_EQ(messages,
              (std::vector<QString>{QStringLiteral("100 commits..."), QStringLiteral("200 commits...")}));
    const RepositoryOverviewData data = reader.take();
    EXPECT_EQ(data.shas.size(), 250u);
    EXPECT_EQ(data.authorDates.size(), 250u);
    EXPECT_EQ(data.authors.size(), 250u);
}

TEST_F(ReadRepositoryOverviewTest, AMergeCommitIsCountedButNeverFoundAndARepositoryWithoutCommitsFails) {
    const auto empty = read();
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind(), ResultError::Kind::gitCallbackUnknownError);
    EXPECT_NE(empty.error().description().toStdString().find("does not have any commits"), std::string::npos)
        << empty.error().description().toStdString();

    write_file("repo/a", "a\n");
    git(repo_, {"add", "."});
    commitAs("Ann", "ann@example.com", 1700000000, "a");
    git(repo_, {"checkout", "-q", "-b", "side"});
    write_file("repo/b", "b\n");
    git(repo_, {"add", "."});
    commitAs("Bob", "bob@example.com", 1700000100, "b");
    git(repo_, {"checkout", "-q", "main"});
    write_file("repo/c", "c\n");
    git(repo_, {"add", "."});
    commitAs("Ann", "ann@example.com", 1700000200, "c");
    auto environment = git_environment();
    environment["GIT_AUTHOR_DATE"] = environment["GIT_COMMITTER_DATE"] = "@1700000300 +0000";
    ASSERT_EQ(
        tarn::test::run_process({"git", "merge", "--no-ff", "-q", "-m", "merge", "side"}, repo_, environment)
            .exit_code,
        0);
    const auto data = read();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->shas.size(), 4u);
    const DateRange all{QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(2000000000)};
    const auto shas = data->commitShas(all, QString());
    EXPECT_EQ(shas.size(), 3u);
    EXPECT_EQ(std::find(shas.begin(), shas.end(), data->shas[0]), shas.end());
}

TEST_F(ReadRepositoryOverviewTest, ACanceledMonitorGivesCanceled) {
    commitAs("Ann", "ann@example.com", 1700000000, "a");
    JobMonitor monitor;
    monitor.cancel();
    const auto data = ReadRepositoryOverviewGitCommand::execute(*open(), monitor);
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().kind(), ResultError::Kind::canceled);
}

} // namespace
