#include <algorithm>

#include <QStringList>

#include "Git/Commands/Operations/RepositoryDetailsGitCommand.h"
#include "OperationTestSupport.h"

namespace {

class RepositoryDetailsGitCommandTest : public tarn::test::IndexOperationTest {
protected:
    // Kibibytes of one "count-objects -v" line, in bytes.
    int64_t countObjectsBytes(const std::string& key) {
        for (const QString& line :
             QString::fromStdString(git(repository(), {"count-objects", "-v"})).split('\n')) {
            if (line.startsWith(QString::fromStdString(key) + ": "))
                return line.mid(int(key.size()) + 2).toLongLong() * 1024;
        }
        return -1;
    }
};

TEST_F(RepositoryDetailsGitCommandTest, FiguresEqualWhatGitSays) {
    commit_file(repository(), "a.txt", "one\n", "first");
    commit_file(repository(), "b.txt", std::string(20000, 'b'), "second");
    git(repository(), {"checkout", "-q", "-b", "side"});
    commit_file(repository(), "c.txt", "three\n", "third");
    git(repository(), {"checkout", "-q", "main"});
    git(repository(), {"remote", "add", "origin", "https://example.invalid/team/app.git"});
    git(repository(), {"remote", "add", "backup", "/srv/backup/app.git"});
    write_file(inRepository("a.txt"), "changed\n");

    const RepositoryDetailsGitCommand::Details details = RepositoryDetailsGitCommand::read(*module());
    EXPECT_EQ(details.commitCount, std::stoll(git(repository(), {"rev-list", "--all", "--count"})));
    EXPECT_EQ(details.lastCommitTime, std::stoll(git(repository(), {"log", "-1", "--format=%at"})));
    EXPECT_EQ(details.firstCommitTime,
              std::stoll(git(repository(), {"log", "--max-parents=0", "--format=%at", "HEAD"})));
    EXPECT_LT(*details.firstCommitTime, *details.lastCommitTime);
    ASSERT_TRUE(details.size);
    const int64_t packed = countObjectsBytes("size-pack");
    EXPECT_EQ(details.size->repositorySize, packed > 0 ? packed : countObjectsBytes("size"));
    EXPECT_EQ(details.size->garbageSize, countObjectsBytes("size-garbage"));
    EXPECT_GT(details.size->repositorySize, 0);
    ASSERT_TRUE(details.remotes);
    QStringList names;
    for (const auto& remote : *details.remotes)
        names.push_back(remote.name);
    EXPECT_EQ(names, QString::fromStdString(git(repository(), {"remote"})).split('\n', Qt::SkipEmptyParts));
    EXPECT_TRUE(std::find(details.remotes->begin(), details.remotes->end(),
                          RepositoryDetailsGitCommand::RemoteEntry{
                              "origin", "https://example.invalid/team/app.git"}) != details.remotes->end());
    EXPECT_EQ(details.uncommittedChanges, 1);
}

// The remotes are the repository's own, with their addresses as its "config" holds them: the user's
// insteadOf rule and a remote of the user's own configuration change nothing, though git applies both.
TEST_F(RepositoryDetailsGitCommandTest, RemotesAreThoseOfTheRepositorysOwnConfiguration) {
    git(repository(), {"remote", "add", "origin", "https://example.invalid/team/app.git"});
    write_file(path("home/.gitconfig"), "[url \"ssh://git@mirror.invalid/\"]\n"
                                        "\tinsteadOf = https://example.invalid/\n"
                                        "[remote \"everywhere\"]\n"
                                        "\turl = https://example.invalid/user/everywhere.git\n");
    // git itself rewrites the address and adds the user's remote.
    ASSERT_EQ(git(repository(), {"remote", "get-url", "origin"}), "ssh://git@mirror.invalid/team/app.git\n");
    ASSERT_EQ(git(repository(), {"remote"}), "everywhere\norigin\n");

    const auto remotes = RepositoryDetailsGitCommand::remotes(*module());
    ASSERT_TRUE(remotes);
    EXPECT_EQ(*remotes, (std::vector<RepositoryDetailsGitCommand::RemoteEntry>{
                            {"origin", "https://example.invalid/team/app.git"}}));
}

TEST_F(RepositoryDetailsGitCommandTest, AnEmptyHistoryHasNoDatesAndEveryRunLeavesTheMonitorOff) {
    const RepositoryDetailsGitCommand::Details details = RepositoryDetailsGitCommand::read(*module());
    EXPECT_EQ(details.commitCount, 0);
    EXPECT_EQ(details.firstCommitTime, std::nullopt);
    EXPECT_EQ(details.lastCommitTime, std::nullopt);
    ASSERT_TRUE(details.remotes);
    EXPECT_TRUE(details.remotes->empty());
    EXPECT_EQ(details.uncommittedChanges, 0);
    EXPECT_EQ(RepositoryDetailsGitCommand::withoutFsMonitor({"status"}),
              (QStringList{"-c", "core.fsmonitor=false", "status"}));
}

} // namespace

#include "Git/Commands/Repository/LfsFilePathsGitCommand.h"

namespace {

TEST(LfsFilePathsTest, PathsFollowTheSecondSpaceInNaturalOrder) {
    EXPECT_EQ(
        parseLfsFilePaths("aaa * dir/file10.bin\nbbb - dir/file9.bin\nonlyone space\n\nccc * With Space.psd\n"
                          "ddd * Apple.png\n"),
        (QStringList{"Apple.png", "dir/file9.bin", "dir/file10.bin", "With Space.psd"}));
    EXPECT_TRUE(parseLfsFilePaths("nospace\n").isEmpty());
}

} // namespace
