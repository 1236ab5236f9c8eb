#include <sys/stat.h>

#include <fstream>

#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "Platform/Log.h"

namespace {

TEST(LogTest, EveryLineCarriesItsFunctionFileAndLevel) {
    tarn::test::LogCapture log;
    const int line = __LINE__ + 1;
    TARN_LOG_WARNING("{} of {}", 3, QString("five"));
    TARN_LOG_VERBOSE("not shown at the default level");
    TARN_LOG_AS(spdlog::level::err, "named()", "with a name");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "3 of five");
    EXPECT_EQ(lines[0].level, spdlog::level::warn);
    EXPECT_EQ(lines[0].function, "TestBody");
    EXPECT_NE(lines[0].file.find("LogTest.cpp"), std::string::npos);
    EXPECT_EQ(lines[0].line, line);
    EXPECT_EQ(lines[1].function, "named()");
    EXPECT_EQ(lines[1].level, spdlog::level::err);
}

TEST(LogTest, UserInfoInUrlsIsMasked) {
    struct Case {
        std::string text;
        std::string logged;
    };
    for (const Case& test : {
             Case{"git fetch https://alice:s3cret@example.org/r.git",
                  "git fetch https://***@example.org/r.git"},
             Case{"ssh://git@host/x and http://tok@h2/", "ssh://***@host/x and http://***@h2/"},
             Case{"https://example.org/a@b", "https://example.org/a@b"},
             Case{"mail me at bob@example.org", "mail me at bob@example.org"},
             Case{"https://@host/", "https://@host/"},
             // A password with an unencoded "@" is masked whole, up to the end of the authority.
             Case{"'https://bob:p@ss@host/r' and https://h/?q=a@b",
                  "'https://***@host/r' and https://h/?q=a@b"},
         }) {
        EXPECT_EQ(Log::redactUrlUserInfo(test.text), test.logged);
    }
    tarn::test::LogCapture log;
    TARN_LOG_INFO("cloning {}", "https://user:token@example.org/r.git");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "cloning https://***@example.org/r.git");
}

TEST(LogTest, TheLogFileIsPrivate) {
    QTemporaryDir folder;
    const QString path = folder.path() + "/tarn.log";
    { std::ofstream existing(path.toStdString()); }
    ::chmod(path.toLocal8Bit().constData(), 0644);
    ASSERT_TRUE(Log::addFile(path));
    TARN_LOG_INFO("written to the file");
    Log::logger().flush();
    struct stat info {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream stream(path.toStdString());
    const std::string text(std::istreambuf_iterator<char>(stream), {});
    EXPECT_NE(text.find("written to the file"), std::string::npos);
    EXPECT_NE(text.find("LogTest.cpp"), std::string::npos);
    EXPECT_FALSE(Log::addFile(folder.path() + "/missing/folder/tarn.log"));
}

} // namespace
