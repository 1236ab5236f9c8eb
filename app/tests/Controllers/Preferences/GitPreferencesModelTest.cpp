/*
 * Checks how the model behind the Git pane judges a custom git program, titles the instances on
 * offer, writes the global identity and stores the PATH mode. The tests call its functions
 * directly, without a pane. Programs to be judged are scripts or a copy of the system's git in the
 * fixture's folder. What is written to the global configuration is read back through a separate
 * git process as well as through the model. The PATH modes go through the fixture's defaults
 * store, and their test registers the application's defaults only after it has checked for the
 * absent key.
 */
#include <filesystem>

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "Controllers/Preferences/GitPreferencesModel.h"
#include "GitRunSupport.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/PreferencesStore.h"
#include "TextPrinting.h"

namespace {

using namespace std::chrono_literals;

// The fixture's HOME holds the global configuration, so that nothing here reaches the user's own.
class GitPreferencesModelTest : public tarn::test::GitRunTest {
protected:
    // Asks git itself, so that the model's writes are not judged by the model's own reader.
    // trimmed() drops the newline that git prints after the value.
    QString globalValue(const QString& key) {
        QProcess git;
        git.start(QStringLiteral("/usr/bin/git"),
                  {QStringLiteral("config"), QStringLiteral("--global"), key});
        git.waitForFinished();
        return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
    }
    // The copy lies at a path of its own and so counts as custom. QFile::copy neither makes
    // folders nor overwrites a file, so bin is created first and a test can call this only once.
    QString gitCopy() {
        const QString copy = qpath("bin/git");
        std::filesystem::create_directories(path("bin"));
        EXPECT_TRUE(QFile::copy(QStringLiteral("/usr/bin/git"), copy));
        return copy;
    }
};

TEST_F(GitPreferencesModelTest, ACopyOfTheSystemGitIsACustomGitAndATextFileIsNot) {
    const QString copy = gitCopy();
    write_file("notes.txt", "not a program\n");
    write_file("silent.sh", "#!/bin/sh\nexit 0\n");
    // Without the right to execute, the script would be refused like notes.txt and not for its
    // missing version.
    std::filesystem::permissions(path("silent.sh"), std::filesystem::perms::owner_all);
    const std::pair<QString, bool> cases[] = {
        {copy, true},
        {qpath("notes.txt"), false},
        // Runs, but answers no version.
        {qpath("silent.sh"), false},
        {qpath("missing"), false},
    };
    for (const auto& [candidate, valid] : cases)
        EXPECT_EQ(GitPreferencesModel::isValidCustomGit(candidate), valid) << candidate.toStdString();
    EXPECT_EQ(GitPreferencesModel::invalidGitInformativeText("/tmp/x"), "/tmp/x is not a valid Git binary.");
}

TEST_F(GitPreferencesModelTest, AProgramThatNeverAnswersIsEndedAtTheLimit) {
    // exec puts sleep in the place of the shell, so ending the started process ends the sleeper
    // too and leaves no child running for the 300 seconds.
    write_file("hang.sh", "#!/bin/sh\nexec sleep 300\n");
    std::filesystem::permissions(path("hang.sh"), std::filesystem::perms::owner_all);
    EXPECT_FALSE(GitPreferencesModel::isValidCustomGit(qpath("hang.sh"), 200ms));
    // The hanging script is now the stored instance, and the same limit is passed on. The check
    // bounds the number of choices and leaves open which they are.
    EXPECT_TRUE(
        GitPreferencesModel::instanceChoices(GitInstanceType::custom(qpath("hang.sh")), 200ms).size() <= 3);
}

TEST_F(GitPreferencesModelTest, TheStoredCustomGitIsOfferedWithItsVersion) {
    const QString copy = gitCopy();
    const auto choices = GitPreferencesModel::instanceChoices(GitInstanceType::custom(copy));
    ASSERT_FALSE(choices.empty());
    // The stored custom instance is the last choice. The assertion before this keeps back() from
    // being called on an empty list.
    EXPECT_EQ(choices.back().instance, GitInstanceType::custom(copy));
    EXPECT_TRUE(choices.back().title.endsWith(u' ' + copy)) << choices.back().title.toStdString();
    // A title is the version, a blank and the path, hence the digit at its front.
    EXPECT_TRUE(choices.back().title.front().isDigit()) << choices.back().title.toStdString();
    EXPECT_EQ(GitPreferencesModel::choiceTitle(GitInstanceType::local(), "2.45.0"), "2.45.0 Tarn instance");
}

TEST_F(GitPreferencesModelTest, AClearedNameIsNeverWrittenAndATrimmedOneIs) {
    ASSERT_TRUE(GitPreferencesModel::storeGlobalUserName("  Ada Lovelace \n"));
    EXPECT_EQ(globalValue("user.name"), "Ada Lovelace");
    // Empty text and text of blanks alone are refused with false, and the name stored before
    // stays.
    EXPECT_FALSE(GitPreferencesModel::storeGlobalUserName(""));
    EXPECT_FALSE(GitPreferencesModel::storeGlobalUserName(" \n "));
    EXPECT_EQ(globalValue("user.name"), "Ada Lovelace");
    EXPECT_FALSE(GitPreferencesModel::storeGlobalUserEmail(""));
    ASSERT_TRUE(GitPreferencesModel::storeGlobalUserEmail(" ada@example.com"));
    const auto identity = GitPreferencesModel::readGlobalIdentity();
    EXPECT_EQ(identity.name, QString("Ada Lovelace"));
    EXPECT_EQ(identity.email, QString("ada@example.com"));
}

TEST_F(GitPreferencesModelTest, PathModesAreStoredWithTheDefaultAsNoKey) {
    // The argument is the shell's path: nullopt puts [error] into the third title, "/bin/zsh" puts
    // itself there.
    const auto choices = GitPreferencesModel::envPathModeChoices(std::nullopt);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].title, "Parent process + brew (default)");
    EXPECT_EQ(choices[2].title, "System shell '[error]'");
    EXPECT_EQ(GitPreferencesModel::envPathModeChoices(QString("/bin/zsh"))[2].title,
              "System shell '/bin/zsh'");
    const std::pair<EnvPathMode, bool> stores[] = {
        {EnvPathMode::parent, true}, {EnvPathMode::shell, true}, {EnvPathMode::brewAndParent, false}};
    // The default mode comes last on purpose of the check: it has to remove the key that shell has
    // just left. Stored first, it would find no key to remove.
    for (const auto& [mode, kept] : stores) {
        GitPreferencesModel::storeEnvPathMode(defaults(), mode);
        EXPECT_EQ(byKey(defaults()).objectForKey("envPathMode").isValid(), kept) << static_cast<int>(mode);
    }
    // With the registered default, the removed key reads as the default mode.
    registerAppDefaults(defaults());
    EXPECT_EQ(GitPreferencesModel::storedEnvPathMode(defaults()), EnvPathMode::brewAndParent);
    GitPreferencesModel::storeEnvPathMode(defaults(), EnvPathMode::shell);
    EXPECT_EQ(GitPreferencesModel::storedEnvPathMode(defaults()), EnvPathMode::shell);
    // 7 is none of the three modes stored above and reads as the default.
    byKey(defaults()).set("envPathMode", qint64(7));
    EXPECT_EQ(GitPreferencesModel::storedEnvPathMode(defaults()), EnvPathMode::brewAndParent);
}

} // namespace
