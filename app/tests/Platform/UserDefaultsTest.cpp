/*
 * Exercises the preferences store against a real JSON file in a temporary folder. Values go in and
 * come out through the typed accessors that byKey wraps around a UserDefaults, and synchronize
 * reports whether the save worked. Tests that care about what is on disk build a second
 * UserDefaults on the same path and read from that, so memory kept by the first cannot hide a lost
 * value. Trouble with the file shows up in two places, the log and the pending messages of
 * StoredFileProblems, which are static and therefore reset before use.
 */
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "Platform/StoredFileProblems.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // The Tarn folder does not exist in a new temporary folder, so a test that saves without
    // calling mkpath also shows that saving creates it.
    QString file() const { return folder.path() + "/Tarn/defaults.json"; }
    // A file that cannot be opened gives empty text, in which no key is found. Check that the save
    // worked before concluding from this text that a key was left out.
    std::string fileText() const {
        std::ifstream stream(file().toStdString());
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
    QTemporaryDir folder;
};

TEST_F(UserDefaultsTest, EveryKindKeepsItsTypeAcrossAReload) {
    // The odd 123 milliseconds are there so that a date stored to whole seconds would fail the
    // comparison below.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    {
        // The inner scope destroys this object before the reload, so the values read later can
        // only come from the file.
        UserDefaults defaults(file());
        EXPECT_TRUE(byKey(defaults).set("flag", true));
        EXPECT_TRUE(byKey(defaults).set("count", 3));
        EXPECT_TRUE(byKey(defaults).set("ratio", 3.0));
        // The same three is stored as an integer, a double and a text. The file has to keep them
        // apart: 3.0 must not come back as an integer, nor "3" as a number.
        EXPECT_TRUE(byKey(defaults).set("name", QString("3")));
        EXPECT_TRUE(byKey(defaults).set("when", date));
        EXPECT_TRUE(byKey(defaults).set("paths", QStringList{"/a", "/b"}));
        EXPECT_TRUE(
            byKey(defaults).set("window", QVariantMap{{"x", 10}, {"title", "Tarn"}, {"open", false}}));
        EXPECT_TRUE(defaults.synchronize());
    }
    const UserDefaults reloaded(file());
    EXPECT_EQ(byKey(reloaded).objectForKey("flag").typeId(), QMetaType::Bool);
    // The value was set as an int but returns as a 64-bit integer; the integer inside the
    // dictionary below does the same.
    EXPECT_EQ(byKey(reloaded).objectForKey("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(byKey(reloaded).objectForKey("ratio").typeId(), QMetaType::Double);
    EXPECT_EQ(byKey(reloaded).objectForKey("name").typeId(), QMetaType::QString);
    EXPECT_EQ(byKey(reloaded).objectForKey("when").typeId(), QMetaType::QDateTime);
    EXPECT_TRUE(byKey(reloaded).boolForKey("flag"));
    EXPECT_EQ(byKey(reloaded).integerForKey("count"), 3);
    EXPECT_EQ(byKey(reloaded).doubleForKey("ratio"), 3.0);
    EXPECT_EQ(byKey(reloaded).stringForKey("name"), "3");
    EXPECT_EQ(byKey(reloaded).dateForKey("when"), date);
    EXPECT_EQ(byKey(reloaded).stringArrayForKey("paths"), QStringList({"/a", "/b"}));
    const auto window = byKey(reloaded).dictionaryForKey("window");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->value("x").typeId(), QMetaType::LongLong);
    EXPECT_EQ(window->value("x").toLongLong(), 10);
    EXPECT_EQ(window->value("title").toString(), "Tarn");
    EXPECT_EQ(window->value("open").typeId(), QMetaType::Bool);
    // A typed read of an unsuitable kind gives no value: a plain text is not a date, a date is not
    // a dictionary, and a dictionary is not an array.
    EXPECT_FALSE(byKey(reloaded).dateForKey("name"));
    EXPECT_FALSE(byKey(reloaded).dictionaryForKey("when"));
    EXPECT_FALSE(byKey(reloaded).arrayForKey("window"));
}

TEST_F(UserDefaultsTest, TypedReadsConvertBetweenNumbersBooleansAndTexts) {
    UserDefaults defaults(file());
    byKey(defaults).set("yes", QString("YES"));
    byKey(defaults).set("number text", QString(" 12 "));
    byKey(defaults).set("fraction", 2.75);
    byKey(defaults).set("mixed", QVariantList{"a", 1});
    EXPECT_TRUE(byKey(defaults).boolForKey("yes"));
    // The spaces around the number are ignored, so " 12 " reads as 12, and as true because it is
    // not zero.
    EXPECT_TRUE(byKey(defaults).boolForKey("number text"));
    EXPECT_EQ(byKey(defaults).integerForKey("number text"), 12);
    // The fraction is cut off, not rounded: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(byKey(defaults).integerForKey("fraction"), 2);
    EXPECT_EQ(byKey(defaults).stringForKey("fraction"), "2.75");
    // One element that is not a text makes the whole string array unavailable, while the plain
    // array read still returns both elements.
    EXPECT_FALSE(byKey(defaults).stringArrayForKey("mixed"));
    EXPECT_EQ(byKey(defaults).arrayForKey("mixed")->size(), 2);
    // Boolean and integer reads cannot tell a missing key from a stored false or 0. The text and
    // object reads can.
    EXPECT_FALSE(byKey(defaults).boolForKey("missing"));
    EXPECT_EQ(byKey(defaults).integerForKey("missing"), 0);
    EXPECT_FALSE(byKey(defaults).stringForKey("missing"));
    EXPECT_FALSE(byKey(defaults).objectForKey("missing").isValid());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilTheUserSetsAValueAndAreNeverWritten) {
    {
        UserDefaults defaults(file());
        byKey(defaults).registerDefaults({{"verboseGitOutput", false}, {"gitInstanceType", 1}});
        EXPECT_EQ(byKey(defaults).integerForKey("gitInstanceType"), 1);
        // Zero is a real user value and must win over the registered 1, so a lookup may not treat
        // it as unset.
        byKey(defaults).set("gitInstanceType", 0);
        EXPECT_EQ(byKey(defaults).integerForKey("gitInstanceType"), 0);
        byKey(defaults).removeObjectForKey("gitInstanceType");
        EXPECT_EQ(byKey(defaults).integerForKey("gitInstanceType"), 1);
        // Gives the save a user value to write, so the two searches below run on a file with
        // content.
        byKey(defaults).set("sshKeys", QStringList{"~/.ssh/id_ed25519"});
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(fileText().find("gitInstanceType"), std::string::npos);
    EXPECT_EQ(fileText().find("verboseGitOutput"), std::string::npos);
    const UserDefaults reloaded(file());
    // Registered values belong to the object they were registered on, so a new one on the same
    // file knows nothing of them.
    EXPECT_FALSE(byKey(reloaded).objectForKey("verboseGitOutput").isValid());
    EXPECT_TRUE(byKey(reloaded).stringArrayForKey("sshKeys"));
}

TEST_F(UserDefaultsTest, ValuesOfOtherTypesAreRefused) {
    UserDefaults defaults(file());
    EXPECT_FALSE(byKey(defaults).set("bytes", QByteArray("raw")));
    // The type check reaches into containers: a list is refused because of one element that cannot
    // be stored.
    EXPECT_FALSE(byKey(defaults).set("nested", QVariantList{QByteArray("raw")}));
    // JSON has no way to write a number that is NaN.
    EXPECT_FALSE(byKey(defaults).set("nan", std::nan("")));
    EXPECT_FALSE(byKey(defaults).objectForKey("bytes").isValid());
    EXPECT_FALSE(byKey(defaults).objectForKey("nested").isValid());
}

TEST_F(UserDefaultsTest, WritesAreAtomicAndPrivateAndLeaveNoTemporaryFiles) {
    UserDefaults defaults(file());
    byKey(defaults).set("a", 1);
    ASSERT_TRUE(defaults.synchronize());
    byKey(defaults).set("a", 2);
    // The second save has to replace an existing file, which the first did not.
    ASSERT_TRUE(defaults.synchronize());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    const QStringList entries = QDir(folder.path() + "/Tarn").entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries, QStringList{"defaults.json"});
    struct stat info {};
    ASSERT_EQ(::stat(file().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(byKey(UserDefaults(file())).integerForKey("a"), 2);
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand) {
    {
        // Nothing here calls synchronize, so the 240 values, 6 writers with 40 keys each, must
        // have reached the file by the time this object is gone.
        UserDefaults defaults(file());
        std::vector<std::thread> writers;
        for (int writer = 0; writer < 6; ++writer)
            writers.emplace_back([&, writer] {
                for (int key = 0; key < 40; ++key) {
                    // Each writer also reads its neighbour's key, with writer 5 wrapping round to
                    // 0. That value may not be set yet, so only the overlap of reads and writes
                    // matters.
                    byKey(defaults).set(QString("w%1.k%2").arg(writer).arg(key), key);
                    (void)byKey(defaults).integerForKey(QString("w%1.k%2").arg((writer + 1) % 6).arg(key));
                }
            });
        // The threads hold a reference to defaults, so they must end before the scope destroys it.
        for (auto& writer : writers)
            writer.join();
    }
    const UserDefaults reloaded(file());
    for (int writer = 0; writer < 6; ++writer)
        for (int key = 0; key < 40; ++key)
            ASSERT_EQ(byKey(reloaded).integerForKey(QString("w%1.k%2").arg(writer).arg(key)), key);
}

TEST_F(UserDefaultsTest, ADamagedFileIsMovedAsideInsteadOfOverwritten) {
    QDir().mkpath(folder.path() + "/Tarn");
    {
        // The scope closes the stream, which puts the text on disk before the defaults read it.
        std::ofstream stream(file().toStdString());
        stream << "{\"cut off";
    }
    tarn::test::LogCapture log;
    StoredFileProblems::reset();
    UserDefaults defaults(file());
    EXPECT_FALSE(byKey(defaults).objectForKey("cut off").isValid());
    EXPECT_EQ(log.linesContaining("not readable").size(), 1u);
    std::ifstream aside((file() + ".damaged").toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "{\"cut off");
    // The user is told where the copy is, not only the log.
    const QStringList told = StoredFileProblems::takePending();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(file() + ".damaged")) << told[0].toStdString();
    byKey(defaults).set("fresh", true);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(byKey(UserDefaults(file())).boolForKey("fresh"));
}

TEST_F(UserDefaultsTest, AFailedWriteIsReported) {
    // A folder where the file should be: the rename onto it fails.
    QDir().mkpath(file());
    UserDefaults defaults(file());
    tarn::test::LogCapture log;
    StoredFileProblems::reset();
    byKey(defaults).set("a", 1);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(log.linesContaining("cannot save user defaults").size(), 1u);
    // Only files are listed, so the folder in the way does not count and an empty list means no
    // temporary file was left.
    EXPECT_EQ(QDir(folder.path() + "/Tarn").entryList(QDir::Files | QDir::Hidden), QStringList());
    // Told once however often it fails, and again once a save has worked meanwhile.
    byKey(defaults).set("b", 2);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(StoredFileProblems::takePending().size(), 1);
    // The obstacle goes away, so the next save succeeds and a later failure counts as new.
    ASSERT_TRUE(QDir().rmdir(file()));
    byKey(defaults).set("c", 3);
    EXPECT_TRUE(defaults.synchronize());
    ASSERT_TRUE(QFile::remove(file()));
    QDir().mkpath(file());
    byKey(defaults).set("d", 4);
    EXPECT_FALSE(defaults.synchronize());
    const QStringList told = StoredFileProblems::takePending();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The preferences could not be saved: ")) << told[0].toStdString();
}

TEST(UserDefaultsStandardTest, LivesUnderTheUsersConfigFolder) {
    // Only the end is compared, because the start depends on who runs the test.
    EXPECT_TRUE(UserDefaults::standardFilePath().endsWith("/Tarn/defaults.json"));
}

} // namespace
