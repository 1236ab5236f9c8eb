/*
 * Exercises how RepositoryManager loads, saves and edits its list, above all when the stored file
 * is damaged or cannot be read. The file tests write a list by hand, load it into a fresh manager
 * and check what was kept, what loadProblems() and the log report, and whether the original bytes
 * survive in a copy set aside. canSave() links the two halves: after a load that could neither use
 * the file nor move it away, save() has to leave it alone. Further tests cover the move from an
 * older JSON list, and the last one edits a list that has no file.
 */
#include <sys/stat.h>

#include <future>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "FifoTestSupport.h"
#include "Platform/StoredFileProblems.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/RepositoryManager.h"

namespace {

using tarn::test::LogCapture;

// Gives each test an empty temporary folder and captures the log, so that messages can be checked
// along with the files.
class RepositoryListFileTest : public ::testing::Test {
protected:
    QString file() const { return folder.filePath(QStringLiteral("repositories.toml")); }
    // The name of the first copy set aside. When it is taken, a later copy gets a number after it,
    // as in ".bad.2".
    QString aside() const { return file() + QStringLiteral(".bad"); }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // and may report further failures after the one here.
    void write(const QString& path, const QByteArray& content) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(content), content.size());
    }
    // The marker text keeps a file that cannot be opened apart from an empty one when contents are
    // compared.
    static QByteArray read(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // Each call builds a new manager, so after a save it shows what the file holds and not what
    // another manager has in memory. Loading can itself move a damaged file aside, so an extra
    // call may change the folder.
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

    // Has to be declared before `folder`, which is initialised from its path. Its destructor
    // deletes the folder with everything the test wrote.
    QTemporaryDir temporary;
    QDir folder{temporary.path()};
    LogCapture log;
};

const QByteArray head = "source_dirs = [\"/s/\"]\nscan_depth = 3\nignore = [\"/s/skip/\"]\n\n";

// `extra` has to bring its own line end. A blank line closes the entry, so an entry with two extra
// lines takes five lines in all.
QByteArray entry(const QByteArray& path, const QByteArray& extra = {}) {
    return "[[repository]]\npath = \"" + path + "\"\n" + extra + "\n";
}

TEST_F(RepositoryListFileTest, AFileThatDoesNotParseIsSetAsideAndNeverSavedOver) {
    // The string in source_dirs is never closed, so the damage lies before the first entry and
    // neither of the two sound entries can be used.
    const QByteArray damaged = "source_dirs = [\"/s/\n" + entry("/s/a") + entry("/s/b");
    write(file(), damaged);
    RepositoryManager manager = loaded();
    EXPECT_TRUE(manager.repositories.empty());
    // Saving is allowed although nothing was loaded, because the damaged file has already been
    // moved out of the way.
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
    // `opened` is refused below 0 and also at 4294967296, which is 2 to the power of 32 and one
    // too many for an unsigned 32-bit number. The alias left open is a syntax error, yet inside an
    // entry it costs that entry alone, while the same error in the head costs the whole list.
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
        // Clears the copy made by the previous row. With it still there, this row's copy would get
        // another name and aside() would show the old content.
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
        // The save writes only the two good entries, so loading again finds no problems.
        manager.save();
        EXPECT_EQ(paths(loaded()), QStringList({"/s/a", "/s/c"}));
        EXPECT_TRUE(loaded().loadProblems().isEmpty());
    }
}

TEST_F(RepositoryListFileTest, AFileThatCannotBeSetAsideIsNotSavedOver) {
    // A name so long that no name with ".bad" added can exist keeps the file from moving.
    const QString longFile = folder.filePath(QString(250, QLatin1Char('r')) + QStringLiteral(".toml"));
    const QByteArray damaged = head + entry("/s/a", "opened = -5\n");
    write(longFile, damaged);
    RepositoryManager manager(longFile);
    manager.load();
    EXPECT_FALSE(manager.canSave());
    ASSERT_FALSE(manager.loadProblems().isEmpty());
    EXPECT_TRUE(manager.loadProblems().back().contains(QStringLiteral("will not be saved")));

    // The list in memory can still be changed, but save() only logs its refusal and the file keeps
    // its bytes, bad entry included.
    manager.addRepositories({"/s/other"}, true);
    manager.save();
    EXPECT_EQ(read(longFile), damaged);
    EXPECT_FALSE(log.linesContaining("not saving the repository list over").empty());
}

TEST_F(RepositoryListFileTest, AListThatCannotBeSavedIsToldAndNotOnlyLogged) {
    // Pending problems are reached through static functions, not through the manager, so a message
    // left by an earlier test would upset the count below.
    StoredFileProblems::reset();
    // A folder in the file's place: the save's rename onto it fails, as on a full or read-only disk.
    ASSERT_TRUE(folder.mkpath(file()));
    RepositoryManager manager(file());
    manager.addRepositories({"/s/a"}, false);
    manager.save();
    manager.save();
    // Two saves failed, but a single message is waiting: the repeated failure is not told again.
    const QStringList told = StoredFileProblems::takePending();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The repository list could not be saved: ")) << told[0].toStdString();
}

TEST_F(RepositoryListFileTest, EveryCopySetAsideIsKept) {
    const QByteArray first = "source_dirs = [\"/first/\n" + entry("/s/a");
    const QByteArray second = "source_dirs = [\"/second/\n" + entry("/s/b");
    write(file(), first);
    // Called for its effect: this load moves the first damaged file to ".bad" and frees the name
    // for the second one.
    EXPECT_TRUE(loaded().canSave());
    write(file(), second);
    const RepositoryManager manager = loaded();
    EXPECT_TRUE(manager.canSave());
    EXPECT_EQ(read(aside()), first);
    EXPECT_EQ(read(aside() + QStringLiteral(".2")), second);
    ASSERT_EQ(manager.loadProblems().size(), 1);
    // The closing quote after ".2" matters: the message has to name the copy made by this load,
    // not the older one.
    EXPECT_TRUE(manager.loadProblems().front().contains("\"" + aside() + ".2\""))
        << manager.loadProblems().front().toStdString();
}

TEST_F(RepositoryListFileTest, AFifoInPlaceOfTheFileDoesNotBlockTheLoad) {
    const QByteArray name = QFile::encodeName(file());
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    // Opening a FIFO for reading normally waits until someone opens it for writing. The load runs
    // on its own thread, so that a load that hangs can be noticed from here.
    std::future<RepositoryManager> loading = std::async(std::launch::async, [this] { return loaded(); });
    ASSERT_TRUE(tarn::test::endsWithoutAWriter(loading, name.toStdString()));
    const RepositoryManager manager = loading.get();
    EXPECT_TRUE(manager.repositories.empty());
    EXPECT_FALSE(manager.canSave());
    ASSERT_FALSE(manager.loadProblems().isEmpty());
    EXPECT_TRUE(manager.loadProblems().back().contains("\"" + file() + "\""))
        << manager.loadProblems().back().toStdString();
    EXPECT_TRUE(manager.loadProblems().back().contains(QStringLiteral("not a regular file")))
        << manager.loadProblems().back().toStdString();
    // The FIFO stays where it is, and nothing is written over it.
    struct stat info {};
    // lstat() looks at the name without opening it; reading the FIFO to check on it could block.
    ASSERT_EQ(::lstat(name.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(QFile::exists(aside()));
}

TEST_F(RepositoryListFileTest, AWholeFileAndAMissingOneLoadWithoutProblems) {
    // A missing file is the normal state at a first start: the list is empty, nothing is reported
    // and saving is allowed.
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

TEST_F(RepositoryListFileTest, TheListRoundTripsThroughTheFile) {
    using Repository = RepositoryManager::Repository;
    for (const uint8_t depth : {0, 5, 19, 20, 21, 255}) {
        SCOPED_TRACE(int(depth));
        RepositoryManager manager(file());
        manager.sourceDirs = {"/s/", "/t/ü/"};
        manager.scanDepth = depth;
        manager.ignore = {"/s/skip/", "/s/gone"};
        // Covers an entry with alias and time, one without an alias, and one with an empty alias
        // and no time. The paths with "ü" show that names outside ASCII survive too.
        manager.repositories = {Repository{"/s/a", "Alpha", 1700000000}, Repository{"/s/b", std::nullopt, 1},
                                Repository{"/t/ü/c", QString(), std::nullopt}};
        manager.save();
        const RepositoryManager back = loaded();
        EXPECT_EQ(back.sourceDirs, manager.sourceDirs);
        EXPECT_EQ(back.ignore, manager.ignore);
        // Only 20 is changed on the way and comes back as 5. Its neighbours 19 and 21 and the
        // largest value, 255, stay as they are, so this is not an upper limit at work.
        EXPECT_EQ(back.scanDepth, depth == 20 ? 5 : depth);
        // The file holds an empty alias as none.
        manager.repositories.back().alias.reset();
        EXPECT_EQ(back.repositories, manager.repositories);
    }
}

TEST_F(RepositoryListFileTest, TheOlderJsonListIsMigratedOnceAndKeptInPlace) {
    const QString legacy = folder.filePath(QStringLiteral("repositories.json"));
    // The migration takes scan depth and source folder from the shared standard defaults, not from
    // the older list. They outlive this test, so both keys are removed at its end.
    UserDefaults& defaults = UserDefaults::standard();
    byKey(defaults).set(QStringLiteral("repositoryManagerScanDepth"), 3);
    byKey(defaults).set(QStringLiteral("defaultSourceFolder"), QStringLiteral("/src"));
    const QByteArray json = R"({"repositories": [
        {"id": 1, "path": "/src/app/", "name": "app", "lastAccessTime": 1700000000.75},
        {"id": 2, "parentId": 1, "path": "/src/lib", "name": "Library"},
        {"id": "three", "path": "/src/bad", "name": "bad"},
        {"path": "/src/noid", "name": "noid"},
        {"id": 4, "path": "/src/old", "name": "old", "lastAccessTime": "yesterday"}]})";
    write(legacy, json);
    {
        RepositoryManager manager(file(), legacy);
        manager.load();
        // The source folder was set as "/src" and gains a slash at the end, while repository paths
        // lose theirs: "/src/app/" becomes "/src/app".
        EXPECT_EQ(manager.sourceDirs, QStringList{"/src/"});
        EXPECT_EQ(manager.scanDepth, 3);
        // "app" equals the folder's own name and so gives no alias, while "Library" differs from
        // "lib" and is kept. 1700000000.75 loses its fraction, and the time "yesterday" is dropped
        // without costing its entry.
        EXPECT_EQ(manager.repositories,
                  (std::vector<RepositoryManager::Repository>{{"/src/app", std::nullopt, 1700000000},
                                                              {"/src/lib", "Library", std::nullopt},
                                                              {"/src/old", std::nullopt, std::nullopt}}));
        // Two entries are refused with a log line each: the one whose id is a text and the one
        // without an id.
        EXPECT_EQ(log.linesContaining("Cannot parse Repository in ").size(), 2u);
        // Written during the load: the next start reads the new file only.
        const RepositoryManager next = loaded();
        EXPECT_EQ(next.repositories, manager.repositories);
        EXPECT_EQ(read(legacy), json);
    }
    // The older list is now empty, but the new file exists and is preferred, so the three
    // repositories remain.
    write(legacy, "{}");
    RepositoryManager again(file(), legacy);
    again.load();
    EXPECT_EQ(again.repositories.size(), 3u);
    byKey(defaults).removeObjectForKey(QStringLiteral("repositoryManagerScanDepth"));
    byKey(defaults).removeObjectForKey(QStringLiteral("defaultSourceFolder"));
}

TEST_F(RepositoryListFileTest, ABrokenOrMissingOlderListLeavesTheListEmpty) {
    const QString legacy = folder.filePath(QStringLiteral("repositories.json"));
    struct Case {
        std::optional<QByteArray> content;
        const char* logged;
        spdlog::level::level_enum level;
    };
    // No list at all is a first start, not a fault.
    const Case cases[] = {
        {std::nullopt, "No repository list yet: starting with an empty one", spdlog::level::info},
        {QByteArray("{not json"), "failed to read json from ", spdlog::level::err},
        {QByteArray("[1, 2]"), "Json is not an object", spdlog::level::err},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.logged);
        QFile::remove(legacy);
        if (row.content)
            write(legacy, *row.content);
        RepositoryManager manager(file(), legacy);
        manager.load();
        EXPECT_TRUE(manager.repositories.empty());
        EXPECT_EQ(manager.scanDepth, RepositoryManager::defaultScanDepth);
        const auto logged = log.linesContaining(row.logged);
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.front().level, row.level);
        // The log is shared by all rows, so this row has to come first: the errors logged by the
        // other two would break the check on levels.
        if (!row.content) {
            for (const auto& line : log.lines())
                EXPECT_LT(line.level, spdlog::level::warn) << line.text;
        }
        // No empty list is written, so the next load looks at the older file again.
        EXPECT_FALSE(QFile::exists(file()));
    }
}

TEST(RepositoryManagerTest, OperationsOnTheList) {
    using Repository = RepositoryManager::Repository;
    // Without a path the manager works in memory only, so this test touches no files.
    RepositoryManager manager(std::nullopt);
    manager.sourceDirs = {"/s1/", "/s2/"};
    manager.repositories = {Repository{"/s1/a/x", std::nullopt, 10}, Repository{"/s2/a/b/y", "Why", 30},
                            Repository{"/s1/ab/z", std::nullopt, 10},
                            Repository{"/s1/direct", std::nullopt, 20},
                            Repository{"/elsewhere/q", std::nullopt, std::nullopt}};

    // The most recently opened come first: 30, 20, then 10. Two entries share 10, and the one
    // earlier in the list is taken.
    const std::vector<Repository> recent = manager.recentRepositories(3);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].path, "/s2/a/b/y");
    EXPECT_EQ(recent[1].path, "/s1/direct");
    EXPECT_EQ(recent[2].path, "/s1/a/x");
    EXPECT_TRUE(manager.recentRepositories(0).empty());
    EXPECT_TRUE(manager.recentRepositories(-1).empty());
    // Four of the five entries come back, because one that was never opened does not count as
    // recent.
    EXPECT_EQ(manager.recentRepositories(100).size(), 4u);

    EXPECT_EQ(manager.displayName("/s2/a/b/y"), "Why");
    EXPECT_EQ(manager.displayName("/s1/a/x"), "x");
    EXPECT_EQ(manager.displayName("/nowhere"), std::nullopt);
    // An alias equal to the folder's name is stored as none, whereas an empty one is kept as an
    // empty text, which is not the same as nullopt.
    manager.setAlias("/s1/a/x", "x");
    EXPECT_EQ(manager.repositories[0].alias, std::nullopt);
    manager.setAlias("/s1/a/x", "");
    EXPECT_EQ(manager.repositories[0].alias, QString());
    manager.setAlias("/s1/a/x", "Ex");
    EXPECT_EQ(manager.repositories[0].alias, "Ex");

    // The result is the part between the source folder and the repository's own name. A repository
    // directly in a source folder or outside them has none, and "/s1x" does not count as lying
    // under "/s1/".
    const struct {
        const char* path;
        std::optional<QString> folder;
    } relative[] = {{"/s1/a/b/repo", "a/b"},
                    {"/s1/direct", std::nullopt},
                    {"/s2/a/b/y", "a/b"},
                    {"/elsewhere/q", std::nullopt},
                    {"/s1x/a/r", std::nullopt}};
    for (const auto& row : relative)
        EXPECT_EQ(RepositoryManager::relativeFolder(row.path, manager.sourceDirs), row.folder) << row.path;

    // The entry keeps its place and alias and only its time changes. Any current time is far above
    // 1000, while the value set up here was 10.
    const Repository opened = manager.markOpened("/s1/a/x");
    EXPECT_EQ(opened.alias, "Ex");
    EXPECT_EQ(manager.repositories[0].path, "/s1/a/x");
    EXPECT_GT(*manager.repositories[0].opened, 1000);
    manager.markOpened("/new");
    EXPECT_EQ(manager.repositories.back().path, "/new");

    manager.ignore = {"/kept/"};
    // The name is taken below each source folder and as a whole path part: "/s1/a/x" and the
    // deeper "/s2/a/b/y" go, while "/s1/ab/z" stays. Both folders join the ignore list beside the
    // existing entry.
    manager.removeFolders({"a"});
    QStringList paths;
    for (const Repository& repository : manager.repositories)
        paths.push_back(repository.path);
    EXPECT_EQ(paths, (QStringList{"/s1/ab/z", "/s1/direct", "/elsewhere/q", "/new"}));
    QStringList ignored = manager.ignore;
    ignored.sort();
    EXPECT_EQ(ignored, (QStringList{"/kept/", "/s1/a/", "/s2/a/"}));

    // Adds the same path a second time: removal has to take out both entries, which brings five
    // down to three.
    manager.repositories.push_back(Repository{"/s1/direct", "Twice", std::nullopt});
    manager.removeRepository("/s1/direct");
    EXPECT_EQ(manager.repositories.size(), 3u);
    EXPECT_TRUE(manager.ignore.contains("/s1/direct"));
}

} // namespace
