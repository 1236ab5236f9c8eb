#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include <QDir>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "Platform/UserDefaults.h"

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QString file() const { return folder.path() + "/Tarn/defaults.json"; }
    std::string fileText() const {
        std::ifstream stream(file().toStdString());
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
    QTemporaryDir folder;
};

TEST_F(UserDefaultsTest, EveryKindKeepsItsTypeAcrossAReload) {
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    {
        UserDefaults defaults(file());
        EXPECT_TRUE(defaults.set("flag", true));
        EXPECT_TRUE(defaults.set("count", 3));
        EXPECT_TRUE(defaults.set("ratio", 3.0));
        EXPECT_TRUE(defaults.set("name", QString("3")));
        EXPECT_TRUE(defaults.set("when", date));
        EXPECT_TRUE(defaults.set("paths", QStringList{"/a", "/b"}));
        EXPECT_TRUE(defaults.set("window", QVariantMap{{"x", 10}, {"title", "Tarn"}, {"open", false}}));
        EXPECT_TRUE(defaults.synchronize());
    }
    const UserDefaults reloaded(file());
    EXPECT_EQ(reloaded.objectForKey("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(reloaded.objectForKey("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(reloaded.objectForKey("ratio").typeId(), QMetaType::Double);
    EXPECT_EQ(reloaded.objectForKey("name").typeId(), QMetaType::QString);
    EXPECT_EQ(reloaded.objectForKey("when").typeId(), QMetaType::QDateTime);
    EXPECT_TRUE(reloaded.boolForKey("flag"));
    EXPECT_EQ(reloaded.integerForKey("count"), 3);
    EXPECT_EQ(reloaded.doubleForKey("ratio"), 3.0);
    EXPECT_EQ(reloaded.stringForKey("name"), "3");
    EXPECT_EQ(reloaded.dateForKey("when"), date);
    EXPECT_EQ(reloaded.stringArrayForKey("paths"), QStringList({"/a", "/b"}));
    const auto window = reloaded.dictionaryForKey("window");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->value("x").typeId(), QMetaType::LongLong);
    EXPECT_EQ(window->value("x").toLongLong(), 10);
    EXPECT_EQ(window->value("title").toString(), "Tarn");
    EXPECT_EQ(window->value("open").typeId(), QMetaType::Bool);
    EXPECT_FALSE(reloaded.dateForKey("name"));
    EXPECT_FALSE(reloaded.dictionaryForKey("when"));
    EXPECT_FALSE(reloaded.arrayForKey("window"));
}

TEST_F(UserDefaultsTest, TypedReadsConvertBetweenNumbersBooleansAndTexts) {
    UserDefaults defaults(file());
    defaults.set("yes", QString("YES"));
    defaults.set("number text", QString(" 12 "));
    defaults.set("fraction", 2.75);
    defaults.set("mixed", QVariantList{"a", 1});
    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_TRUE(defaults.boolForKey("number text"));
    EXPECT_EQ(defaults.integerForKey("number text"), 12);
    EXPECT_EQ(defaults.integerForKey("fraction"), 2);
    EXPECT_EQ(defaults.stringForKey("fraction"), "2.75");
    EXPECT_FALSE(defaults.stringArrayForKey("mixed"));
    EXPECT_EQ(defaults.arrayForKey("mixed")->size(), 2);
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.stringForKey("missing"));
    EXPECT_FALSE(defaults.objectForKey("missing").isValid());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilTheUserSetsAValueAndAreNeverWritten) {
    {
        UserDefaults defaults(file());
        defaults.registerDefaults({{"verboseGitOutput", false}, {"gitInstanceType", 1}});
        EXPECT_EQ(defaults.integerForKey("gitInstanceType"), 1);
        defaults.set("gitInstanceType", 0);
        EXPECT_EQ(defaults.integerForKey("gitInstanceType"), 0);
        defaults.removeObjectForKey("gitInstanceType");
        EXPECT_EQ(defaults.integerForKey("gitInstanceType"), 1);
        defaults.set("sshKeys", QStringList{"~/.ssh/id_ed25519"});
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(fileText().find("gitInstanceType"), std::string::npos);
    EXPECT_EQ(fileText().find("verboseGitOutput"), std::string::npos);
    const UserDefaults reloaded(file());
    EXPECT_FALSE(reloaded.objectForKey("verboseGitOutput").isValid());
    EXPECT_TRUE(reloaded.stringArrayForKey("sshKeys"));
}

TEST_F(UserDefaultsTest, ValuesOfOtherTypesAreRefused) {
    UserDefaults defaults(file());
    EXPECT_FALSE(defaults.set("bytes", QByteArray("raw")));
    EXPECT_FALSE(defaults.set("nested", QVariantList{QByteArray("raw")}));
    EXPECT_FALSE(defaults.set("nan", std::nan("")));
    EXPECT_FALSE(defaults.objectForKey("bytes").isValid());
    EXPECT_FALSE(defaults.objectForKey("nested").isValid());
}

TEST_F(UserDefaultsTest, WritesAreAtomicAndPrivateAndLeaveNoTemporaryFiles) {
    UserDefaults defaults(file());
    defaults.set("a", 1);
    ASSERT_TRUE(defaults.synchronize());
    defaults.set("a", 2);
    ASSERT_TRUE(defaults.synchronize());
    const QStringList entries = QDir(folder.path() + "/Tarn").entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries, QStringList{"defaults.json"});
    struct stat info {};
    ASSERT_EQ(::stat(file().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(UserDefaults(file()).integerForKey("a"), 2);
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand) {
    {
        UserDefaults defaults(file());
        std::vector<std::thread> writers;
        for (int writer = 0; writer < 6; ++writer)
            writers.emplace_back([&, writer] {
                for (int key = 0; key < 40; ++key) {
                    defaults.set(QString("w%1.k%2").arg(writer).arg(key), key);
                    (void)defaults.integerForKey(QString("w%1.k%2").arg((writer + 1) % 6).arg(key));
                }
            });
        for (auto& writer : writers)
            writer.join();
    }
    const UserDefaults reloaded(file());
    for (int writer = 0; writer < 6; ++writer)
        for (int key = 0; key < 40; ++key)
            ASSERT_EQ(reloaded.integerForKey(QString("w%1.k%2").arg(writer).arg(key)), key);
}

TEST_F(UserDefaultsTest, ADamagedFileIsMovedAsideInsteadOfOverwritten) {
    QDir().mkpath(folder.path() + "/Tarn");
    {
        std::ofstream stream(file().toStdString());
        stream << "{\"cut off";
    }
    tarn::test::LogCapture log;
    UserDefaults defaults(file());
    EXPECT_FALSE(defaults.objectForKey("cut off").isValid());
    EXPECT_EQ(log.linesContaining("not readable").size(), 1u);
    std::ifstream aside((file() + ".damaged").toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "{\"cut off");
    defaults.set("fresh", true);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(UserDefaults(file()).boolForKey("fresh"));
}

TEST_F(UserDefaultsTest, AFailedWriteIsReported) {
    // A folder where the file should be: the rename onto it fails.
    QDir().mkpath(file());
    UserDefaults defaults(file());
    tarn::test::LogCapture log;
    defaults.set("a", 1);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(log.linesContaining("cannot save user defaults").size(), 1u);
    EXPECT_EQ(QDir(folder.path() + "/Tarn").entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(UserDefaultsStandardTest, LivesUnderTheUsersConfigFolder) {
    EXPECT_TRUE(UserDefaults::standardFilePath().endsWith("/Tarn/defaults.json"));
}

} // namespace
