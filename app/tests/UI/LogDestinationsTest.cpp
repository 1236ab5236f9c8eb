#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/ostream_sink.h>

#include "AppTestSupport.h"
#include "IsolatedProfile.h"
#include "Platform/FolderConsts.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/PreferencesStore.h"
#include "UI/Consts.h"
#include "UI/LogDestinations.h"
#include "UI/WelcomeBanner.h"

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    if (::stat(path.toLocal8Bit().constData(), &status) != 0)
        return 0;
    return status.st_mode & 0777;
}

std::string formatted(spdlog::formatter& formatter, spdlog::level::level_enum level, const char* text) {
    const spdlog::details::log_msg message(spdlog::source_loc{"/src/app/UI/Thing.cpp", 42, "doThing"}, "tarn",
                                           level, text);
    spdlog::memory_buf_t buffer;
    formatter.format(message, buffer);
    return std::string(buffer.data(), buffer.size());
}

TEST(LogDestinationsTest, TheConsoleShowsTheLevelsMarkAndTheFileTheSourceLevelAndFunction) {
    const auto console = LogDestinations::makeConsoleFormatter();
    EXPECT_EQ(formatted(*console, spdlog::level::warn, "careful"), "⚠️careful\n");
    EXPECT_EQ(formatted(*console, spdlog::level::debug, "d"), "◽️d\n");
    EXPECT_EQ(formatted(*console, spdlog::level::info, "i"), "🔷i\n");
    EXPECT_EQ(formatted(*console, spdlog::level::err, "e"), "❌e\n");
    EXPECT_EQ(formatted(*console, spdlog::level::critical, "s"), "‼️s\n");
    EXPECT_EQ(formatted(*console, spdlog::level::trace, "v"), "v\n");
    const auto file = LogDestinations::makeFileFormatter();
    EXPECT_EQ(formatted(*file, spdlog::level::warn, "careful"), "Thing.cpp:42 warning doThing: careful\n");
    EXPECT_EQ(formatted(*file->clone(), spdlog::level::err, "bad"), "Thing.cpp:42 error doThing: bad\n");
}

TEST(LogDestinationsTest, OpeningKeepsThePreviousLogAsTheOneBackup) {
    QTemporaryDir folder;
    const QString path = folder.path() + "/Logs/Tarn.log";
    QString error;
    auto first = LogDestinations::openLogFile(path, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(modeOf(folder.path() + "/Logs"), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);
    spdlog::logger writer("test", first);
    writer.info("first run");
    writer.flush();

    // An older file that others could read is made private when it becomes the backup.
    ::chmod(path.toLocal8Bit().constData(), 0644);
    auto second = LogDestinations::openLogFile(path, &error);
    ASSERT_TRUE(second) << error.toStdString();
    EXPECT_EQ(readAll(path), "");
    EXPECT_TRUE(readAll(path + ".1").contains("first run"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path + ".1"), 0600u);

    spdlog::logger secondWriter("test", second);
    secondWriter.info("second run");
    secondWriter.flush();
    auto third = LogDestinations::openLogFile(path, &error);
    ASSERT_TRUE(third);
    EXPECT_TRUE(readAll(path + ".1").contains("second run"));
    EXPECT_FALSE(readAll(path + ".1").contains("first run")) << "one backup only";
    EXPECT_FALSE(QFile::exists(path + ".2"));
}

TEST(LogDestinationsTest, AFileThatCannotBeCreatedIsReported) {
    QTemporaryDir folder;
    QFile blocker(folder.path() + "/Logs");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(LogDestinations::openLogFile(folder.path() + "/Logs/Tarn.log", &error));
    EXPECT_FALSE(error.isEmpty());
}

// One launch of the application's logging, run as a child process by the test below.
TEST(LogDestinationsChild, Launch) {
    if (qEnvironmentVariable("TARN_LOG_CHILD").isEmpty())
        GTEST_SKIP() << "runs only as the child of LaunchingTwiceKeepsThePreviousRunsLog";
    UserDefaults defaults(Consts::Folders::configuration() + "/defaults.json");
    registerAppDefaults(defaults);
    ASSERT_TRUE(configureLogDestinations());
    EXPECT_TRUE(configureLogDestinations()) << "a second call changes nothing";
    WelcomeBanner::logWelcome("system", defaults);
    const std::string run = qEnvironmentVariable("TARN_LOG_CHILD").toStdString();
    TARN_LOG_VERBOSE("not written {}", run);
    TARN_LOG_DEBUG("debug line {}", run);
    TARN_LOG_INFO("info line {}", run);
    TARN_LOG_WARNING("warning line {}", run);
    TARN_LOG_ERROR("error line {} https://user:secret@host/repo.git", run);
}

void launch(const tarn::test::IsolatedProfile& profile, const QString& run) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TARN_LOG_CHILD", run);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        environment.insert(name, qEnvironmentVariable(name));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LogDestinationsChild.Launch"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // The console carries the marks, without file names.
    EXPECT_TRUE(output.contains("⚠️warning line " + run)) << output.toStdString();
    EXPECT_FALSE(output.contains("LogDestinationsTest.cpp:"));
}

TEST(LogDestinationsTest, LaunchingTwiceKeepsThePreviousRunsLog) {
    tarn::test::IsolatedProfile profile;
    const QString path = profile.folder("state") + "/Tarn/Tarn.log";
    EXPECT_EQ(LogDestinations::logFilePath(), path);
    launch(profile, "one");
    launch(profile, "two");

    const QString log = readAll(path);
    const QString previous = readAll(path + ".1");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path + ".1"), 0600u);
    EXPECT_TRUE(previous.contains("info line one"));
    EXPECT_FALSE(log.contains("line one"));

    // The banner comes first, then the lines of this run with file, line, level and function.
    EXPECT_TRUE(log.startsWith("WelcomeBanner.cpp:")) << log.toStdString();
    EXPECT_TRUE(log.contains(" info logWelcome: \n"));
    EXPECT_TRUE(log.contains("Git: system"));
    EXPECT_TRUE(log.contains("Update Channel: develop"));
    EXPECT_TRUE(log.contains(Consts::websiteUrl().toString()));
    for (const char* level : {"debug", "info", "warning", "error"}) {
        const QRegularExpression line(
            QString("^LogDestinationsTest\\.cpp:\\d+ %1 TestBody: %1 line two").arg(level),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(log).hasMatch()) << level << "\n" << log.toStdString();
    }
    EXPECT_FALSE(log.contains("not written"));
    EXPECT_FALSE(log.contains("secret")) << "user-info of URLs is masked";
}

TEST(WelcomeBannerTest, EveryBannerCarriesTheFourValuesInItsLayout) {
    const WelcomeValues values{"1.2.3", "/opt/git/bin/git", "stable", "https://tarn.oskelo.com/"};
    int endingWithWebsite = 0;
    int endingWithLineFeed = 0;
    int withMoreArt = 0;
    int unicode = 0;
    for (int index = 0; index < WelcomeBanner::kCount; ++index) {
        SCOPED_TRACE(index);
        const QString banner = WelcomeBanner::text(index, values);
        ASSERT_TRUE(banner.startsWith('\n'));
        QStringList lines = banner.mid(1).split('\n');
        const bool lineFeedEnd = banner.endsWith('\n');
        if (lineFeedEnd)
            lines.removeLast();
        EXPECT_GE(lines.size(), 4);
        EXPECT_LE(lines.size(), 13);
        const QStringList texts{"Tarn 1.2.3", "Git: /opt/git/bin/git", "Update Channel: stable",
                                "https://tarn.oskelo.com/"};
        int previousLine = -1;
        qsizetype labelColumn = -1;
        for (int value = 0; value < 4; ++value) {
            int found = -1;
            for (int line = previousLine + 1; line < lines.size(); ++line) {
                if (lines[line].endsWith(texts[value])) {
                    found = line;
                    break;
                }
            }
            ASSERT_GE(found, 0) << texts[value].toStdString() << "\n" << banner.toStdString();
            const qsizetype column = lines[found].size() - texts[value].size();
            ASSERT_GT(column, 0);
            EXPECT_EQ(lines[found].at(column - 1), QChar(' ')) << "a value follows a space";
            if (value == 0)
                labelColumn = column;
            else if (value < 3)
                EXPECT_EQ(column, labelColumn);
            else {
                EXPECT_GE(column - labelColumn, 2);
                EXPECT_LE(column - labelColumn, 4);
            }
            previousLine = found;
        }
        if (previousLine == lines.size() - 1) {
            if (lineFeedEnd)
                ++endingWithLineFeed;
            else
                ++endingWithWebsite;
        } else {
            ++withMoreArt;
        }
        bool hasBlocks = false;
        for (QChar character : banner)
            hasBlocks = hasBlocks || (character.unicode() >= 0x2580 && character.unicode() <= 0x259f);
        unicode += hasBlocks ? 1 : 0;
    }
    EXPECT_EQ(withMoreArt, 10);
    EXPECT_EQ(endingWithLineFeed, 2);
    EXPECT_EQ(endingWithWebsite, 9);
    EXPECT_EQ(unicode, 3);
}

TEST(WelcomeBannerTest, TheUpdateChannelIsStableOnlyForOne) {
    tarn::test::IsolatedProfile profile;
    UserDefaults defaults(profile.folder("config") + "/Tarn/defaults.json");
    EXPECT_EQ(WelcomeBanner::updateChannelName(defaults), "develop");
    registerAppDefaults(defaults);
    EXPECT_EQ(WelcomeBanner::updateChannelName(defaults), "develop");
    byKey(defaults).set("applicationUpdateChannel", 1);
    EXPECT_EQ(WelcomeBanner::updateChannelName(defaults), "stable");
    const WelcomeValues values = WelcomeBanner::currentValues("brew", defaults);
    EXPECT_EQ(values.gitInstance, "brew");
    EXPECT_EQ(values.updateChannel, "stable");
    EXPECT_EQ(values.website, Consts::websiteUrl().toString());
}

} // namespace
