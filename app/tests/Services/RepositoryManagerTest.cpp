#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "Services/RepositoryManager.h"

namespace {

using tarn::test::LogCapture;

class RepositoryListFileTest : public ::testing::Test {
protected:
    QString file() const { return folder.filePath(QStringLiteral("repositories.toml")); }
    QString aside() const { return file() + QStringLiteral(".bad"); }

    void write(const QString& path, const QByteArray& content) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(content), content.size());
    }
    static QByteArray read(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    RepositoryManager loaded() const {
        RepositoryManager manager(file());
        manager.load();
        return manager;
    }
    static QStringList paths(const RepositoryManager& manager) {
        QStringList result;
        for (const RepositoryManager::Repository& repository : manager.repositories)
            result.push_back(repository.path);
        return result;
    }

    QTemporaryDir temporary;
    QDir folder{temporary.path()};
    LogCapture log;
};

const QByteArray head = "source_dirs = [\"/s/\"]\nscan_depth = 3\nignore = [\"/s/skip/\"]\n\n";

QByteArray entry(const QByteArray& path, const QByteArray& extra = {}) {
    return "[[repository]]\npath = \"" + path + "\"\n" + extra + "\n";
}

TEST_F(RepositoryListFileTest, AFileThatDoesNotParseIsSetAsideAndNeverSavedOver) {
    const QByteArray damaged = "source_dirs = [\"/s/\n" + entry("/s/a") + entry("/s/b");
    write(file(), damaged);
    RepositoryManager manager = loaded();
    EXPECT_TRUE(manager.repositories.empty());
    EXPECT_TRUE(manager.canSave());
    EXPECT_EQ(read(aside()), damaged);
    ASSERT_EQ(manager.loadProblems().size(), 1);
    EXPECT_TRUE(manager.loadProblems().front().contains(aside()));
    EXPECT_FALSE(log.linesContaining("failed to load repos from file://").empty());

    // The list saved at quit takes the file's place; the damaged one stays where it was put.
    manager.addRepositories({"/s/new"}, false);
    manager.save();
    EXPECT_EQ(read(aside()), damaged);
    EXPECT_EQ(paths(loaded()), QStringList({"/s/new"}));
}

TEST_F(RepositoryListFileTest, ABadEntryIsLeftOutAndTheOthersAreKept) {
    struct Case {
        QByteArray badEntry;
        std::string reason;
    };
    const Case cases[] = {
        // Lines are those of the file: the entry's third line is line 12.
        {entry("/s/bad", "opened = -5\n"), "`opened` at line 12"},
        {entry("/s/bad", "opened = 4294967296\n"), "`opened` at line 12"},
        {"[[repository]]\nalias = \"no path\"\n\n", "missing field `path`"},
        {entry("/s/bad", "alias = \"unterminated\n"), "at line 12"},
    };
    for (const Case& test : cases) {
        const QByteArray content = head + entry("/s/a", "alias = \"A\"\nopened = 7\n") + test.badEntry +
                                   entry("/s/c", "opened = 9\n");
        write(file(), content);
        QFile::remove(aside());
        const RepositoryManager manager = loaded();
        SCOPED_TRACE(test.badEntry.toStdString());

        EXPECT_EQ(paths(manager), QStringList({"/s/a", "/s/c"}));
        EXPECT_EQ(manager.repositories.front().alias, QStringLiteral("A"));
        EXPECT_EQ(manager.repositories.front().opened, 7);
        EXPECT_EQ(manager.repositories.back().opened, 9);
        EXPECT_EQ(manager.sourceDirs, QStringList({"/s/"}));
        EXPECT_EQ(manager.scanDepth, 3);
        EXPECT_EQ(manager.ignore, QStringList({"/s/skip/"}));
        // The second entry starts on line 10 of the file.
        const QStringList problems = manager.loadProblems();
        ASSERT_EQ(problems.size(), 2);
        EXPECT_TRUE(
            problems.front().startsWith(QStringLiteral("Repository entry 2 (line 10 of \"%1\")").arg(file())))
            << problems.front().toStdString();
        EXPECT_NE(problems.front().toStdString().find(test.reason), std::string::npos)
            << problems.front().toStdString();
        EXPECT_FALSE(problems.front().contains(QStringLiteral("repository-entry-")));
        EXPECT_FALSE(log.linesContaining("Repository entry 2 (line 10").empty());
        // What was left out survives in the file set aside, and the next save keeps the others.
        EXPECT_EQ(read(aside()), content);
        manager.save();
        EXPECT_EQ(paths(loaded()), QStringList({"/s/a", "/s/c"}));
        EXPECT_TRUE(loaded().loadProblems().isEmpty());
    }
}

TEST_F(RepositoryListFileTest, AFileThatCannotBeSetAsideIsNotSavedOver) {
    const QByteArray damaged = head + entry("/s/a", "opened = -5\n");
    write(file(), damaged);
    // A folder with content where the damaged file would go keeps it from moving.
    ASSERT_TRUE(folder.mkpath(aside() + QStringLiteral("/occupied")));
    RepositoryManager manager = loaded();
    EXPECT_FALSE(manager.canSave());
    ASSERT_FALSE(manager.loadProblems().isEmpty());
    EXPECT_TRUE(manager.loadProblems().back().contains(QStringLiteral("will not be saved")));

    manager.addRepositories({"/s/other"}, true);
    manager.save();
    EXPECT_EQ(read(file()), damaged);
    EXPECT_FALSE(log.linesContaining("not saving the repository list over").empty());
}

TEST_F(RepositoryListFileTest, AWholeFileAndAMissingOneLoadWithoutProblems) {
    RepositoryManager missing = loaded();
    EXPECT_TRUE(missing.repositories.empty());
    EXPECT_TRUE(missing.loadProblems().isEmpty());
    EXPECT_TRUE(missing.canSave());

    write(file(), head + entry("/s/a") + entry("/s/b", "opened = 1\n"));
    const RepositoryManager manager = loaded();
    EXPECT_EQ(paths(manager), QStringList({"/s/a", "/s/b"}));
    EXPECT_TRUE(manager.loadProblems().isEmpty());
    EXPECT_FALSE(QFile::exists(aside()));
}

} // namespace
