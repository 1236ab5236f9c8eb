/*
 * Installs, queries and removes the command line tool in temporary folders and checks what is left
 * on disk after each step. An installed command is a symbolic link to the built tool, and its
 * version is found by running it. Small shell scripts take the place of pkexec and of commands
 * that hang or answer oddly. Refusals are checked as closely as successes, since a failed install
 * must leave the destination as it was.
 */
#include <sys/stat.h>

#include <filesystem>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "Controllers/Preferences/CliInstallation.h"
#include "GitFixture.h"
#include "TestPaths.h"
#include "TextPrinting.h"

namespace {

using namespace std::chrono_literals;

// Every install goes into the fixture's own folders, never into the user's.
class CliInstallationTest : public tarn::test::GitFixture {
protected:
    QString qpath(const std::string& relative) const { return QString::fromStdString(path(relative)); }
    static QString tool() { return QStringLiteral(TARN_CLI_PATH); }
    // Returns what the program printed, without surrounding white space, and gives up after 20
    // seconds so that a hanging program cannot block the tests.
    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(20000))
            return QStringLiteral("(did not finish)");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    void script(const std::string& name, const std::string& text) {
        write_file(name, text);
        // A freshly written file is not executable, so the owner is given that right before the
        // script can be run.
        std::filesystem::permissions(path(name), std::filesystem::perms::owner_all);
    }
};

TEST_F(CliInstallationTest, InstallingMakesTheCommandAnswerFromTheChosenFolder) {
    // The folder does not exist yet and has a space and a quote in its name, so the install has to
    // create it and pass the path on unharmed.
    const QString destination = CliInstallation::commandPath(qpath("bin folder/with 'quote"));
    EXPECT_EQ(CliInstallation::installedCliVersion(destination), std::nullopt);
    const CliInstallation::Outcome installed = CliInstallation::install(tool(), destination);
    ASSERT_TRUE(installed.succeeded) << installed.message.toStdString();
    EXPECT_TRUE(QFileInfo(destination).isSymLink());
    const QString answer = run(destination, {QStringLiteral("--version")});
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_EQ(CliInstallation::installedCliVersion(destination),
              CliInstallation::parseVersion(answer.toUtf8()));
    // Needed besides the comparison above, which would also hold if both sides had no version.
    EXPECT_TRUE(CliInstallation::installedCliVersion(destination).has_value());
    // Installing again replaces the link.
    EXPECT_TRUE(CliInstallation::install(tool(), destination).succeeded);
    ASSERT_TRUE(CliInstallation::uninstall(destination).succeeded);
    // exists() follows links, and the tool it pointed to is still there, so false means that the
    // link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(CliInstallation::installedCliVersion(destination), std::nullopt);
}

TEST_F(CliInstallationTest, TheUsersFolderFollowsHome) {
    EXPECT_EQ(CliInstallation::userBinFolder(), qpath("home/.local/bin"));
    EXPECT_EQ(CliInstallation::commandPath(CliInstallation::userBinFolder()), qpath("home/.local/bin/tarn"));
}

TEST_F(CliInstallationTest, AFileOfAnotherProgramIsNeverReplacedOrRemoved) {
    write_file("bin/tarn", "someone else's program\n");
    const CliInstallation::Outcome installed = CliInstallation::install(tool(), qpath("bin/tarn"));
    EXPECT_FALSE(installed.succeeded);
    // This is not a matter of rights: the elevated form must not be offered as a way to overwrite
    // another program's file.
    EXPECT_FALSE(installed.permissionDenied);
    EXPECT_FALSE(CliInstallation::uninstall(qpath("bin/tarn")).succeeded);
    EXPECT_EQ(read_file("bin/tarn"), "someone else's program\n");
}

TEST_F(CliInstallationTest, AFolderWithoutWritePermissionAsksForTheElevatedForm) {
    std::filesystem::create_directories(path("locked"));
    std::filesystem::permissions(path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root may write in spite of the folder's mode, and then the install would not be denied.
    if (::access(path("locked").c_str(), W_OK) == 0)
        GTEST_SKIP() << "the test runs with rights that ignore folder permissions";
    const CliInstallation::Outcome installed = CliInstallation::install(tool(), qpath("locked/tarn"));
    EXPECT_FALSE(installed.succeeded);
    EXPECT_TRUE(installed.permissionDenied) << installed.message.toStdString();
}

TEST_F(CliInstallationTest, TheElevatedFormHandsTheLinkToTheGivenProgram) {
    // Stands for pkexec: runs its arguments as the user, as pkexec does after a successful authentication.
    script("fake-pkexec", "#!/bin/sh\nexec \"$@\"\n");
    script("refusing-pkexec", "#!/bin/sh\necho 'Not authorized' >&2\nexit 126\n");
    std::filesystem::create_directories(path("system"));
    const QString destination = qpath("system/tarn");
    EXPECT_FALSE(CliInstallation::installElevated(tool(), destination, qpath("refusing-pkexec")).succeeded);
    EXPECT_FALSE(QFileInfo::exists(destination));
    ASSERT_TRUE(CliInstallation::installElevated(tool(), destination, qpath("fake-pkexec")).succeeded);
    EXPECT_TRUE(CliInstallation::installedCliVersion(destination).has_value());
    ASSERT_TRUE(CliInstallation::uninstallElevated(destination, qpath("fake-pkexec")).succeeded);
    // isSymLink() looks at the link itself, so a dangling one would be noticed too.
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
}

TEST_F(CliInstallationTest, VersionsAreWholeNumbersOnly) {
    // White space around the number and a leading sign are accepted, but a sign alone is not. The
    // last value has twenty digits, more than a qint64 can hold (about 9.2 times 10 to the 18th),
    // and gives no version instead of a wrapped number.
    const std::pair<QByteArray, std::optional<qint64>> outputs[] = {
        {" 12\n", 12},
        {"+7", 7},
        {"-3", -3},
        {"1.2", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [output, version] : outputs)
        EXPECT_EQ(CliInstallation::parseVersion(output), version) << output.toStdString();
}

TEST_F(CliInstallationTest, ACommandThatNeverAnswersIsEndedAtTheLimit) {
    // exec replaces the shell with sleep, so ending the started process ends the sleep itself and
    // leaves no child behind.
    script("bin/tarn", "#!/bin/sh\nexec sleep 300\n");
    script("bin/blank", "#!/bin/sh\nprintf ' 12\\n'\n");
    // The limit of 200 ms keeps the test short; the script would otherwise run for 300 seconds.
    EXPECT_EQ(CliInstallation::installedCliVersion(qpath("bin/tarn"), 200ms), std::nullopt);
    EXPECT_EQ(CliInstallation::installedCliVersion(qpath("bin/blank")), 12);
}

} // namespace
