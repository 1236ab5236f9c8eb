#include <sys/stat.h>

#include <filesystem>

#include <fmt/format.h>

#include "AppTestSupport.h"

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/RepositorySettings.h"
#include "GitFixture.h"
#include "Platform/AtomicFile.h"

namespace {

using RepositorySettingsTest = tarn::test::GitFixture;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Rewrites a file from another process and gives it exactly the modification time given.
void rewriteElsewhere(const std::string& file, const std::string& content, const FileTime& time) {
    const auto result = tarn::test::run_process(
        {"sh", "-c", "printf '%s' \"$1\" > \"$2\" && touch -m -d \"@$3\" \"$2\"", "sh", content, file,
         fmt::format("{}.{:09}", time.seconds, time.nanoseconds)},
        "/");
    ASSERT_EQ(result.exit_code, 0) << result.err;
}

TEST_F(RepositorySettingsTest, ChangesByAnotherProcessAreSeenToTheNanosecond) {
    const std::string repository = init_repository();
    RepositorySettings tab(std::make_shared<const GitModule>(qs(repository), qs(repository + "/.git")));

    const auto first = tab.reloadSettingsIfChanged();
    EXPECT_TRUE(first.repositoryConfig);
    EXPECT_TRUE(first.worktreeConfig);
    ASSERT_NE(tab.repositoryConfig, nullptr);
    ASSERT_NE(tab.worktreeConfig, nullptr);
    // The first load wrote both files; reading them again finds the same settings and keeps the objects.
    const auto written = tab.repositoryConfig;
    EXPECT_FALSE(tab.reloadSettingsIfChanged().repositoryConfig);
    EXPECT_EQ(tab.repositoryConfig, written);
    ASSERT_TRUE(tab.repositoryConfigUpdateTime.has_value());

    const std::string file = tab.gitModule->repositoryConfigUrl().toStdString();
    FileTime time{tab.repositoryConfigUpdateTime->seconds, 100};
    rewriteElsewhere(file, "tab_width = 8\n", time);
    EXPECT_TRUE(tab.reloadSettingsIfChanged().repositoryConfig);
    EXPECT_EQ(tab.repositoryConfig->tabWidth(), 8u);

    // One nanosecond later, within the same millisecond: still a change.
    time.nanoseconds += 1;
    rewriteElsewhere(file, "tab_width = 2\n", time);
    const auto reloaded = tab.reloadSettingsIfChanged();
    EXPECT_TRUE(reloaded.repositoryConfig);
    EXPECT_FALSE(reloaded.worktreeConfig);
    EXPECT_EQ(tab.repositoryConfig->tabWidth(), 2u);
    EXPECT_EQ(tab.repositoryConfigUpdateTime, time);

    // Only the time tells: a rewrite that keeps the time is not read.
    rewriteElsewhere(file, "tab_width = 3\n", time);
    EXPECT_FALSE(tab.reloadSettingsIfChanged().repositoryConfig);
    EXPECT_EQ(tab.repositoryConfig->tabWidth(), 2u);

    // The worktree's file the same way.
    const std::string worktreeFile = tab.gitModule->worktreeConfigUrl().toStdString();
    const FileTime worktreeTime{tab.worktreeSettingsUpdateTime->seconds,
                                tab.worktreeSettingsUpdateTime->nanoseconds + 1};
    rewriteElsewhere(worktreeFile, "draft_message = \"from elsewhere\"\n", worktreeTime);
    EXPECT_TRUE(tab.reloadSettingsIfChanged().worktreeConfig);
    EXPECT_EQ(tab.worktreeConfig->draftMessage(), QString("from elsewhere"));
}

TEST_F(RepositorySettingsTest, MoveAsideKeepsAnOlderBackupAndReportsAMissingFile) {
    write_file("config.toml", "new");
    write_file("config.toml.bad", "old");
    EXPECT_EQ(moveFileAside(qs(path("config.toml"))), qs(path("config.toml.bad.2")));
    EXPECT_EQ(read_file("config.toml.bad"), "old");
    EXPECT_EQ(read_file("config.toml.bad.2"), "new");
    EXPECT_FALSE(std::filesystem::exists(path("config.toml")));

    tarn::test::LogCapture log;
    EXPECT_EQ(moveFileAside(qs(path("config.toml"))), std::nullopt);
    EXPECT_EQ(log.linesContaining("failed to move 'file://" + path("config.toml") + "' aside:\n").size(), 1u);
    EXPECT_EQ(read_file("config.toml.bad.2"), "new");
}

TEST(FileTimeTest, AbsentTimesAreEqualAndNanosecondsCount) {
    EXPECT_EQ(FileManager::modificationDate("/nonexistent/file"), std::nullopt);
    EXPECT_EQ(std::optional<FileTime>(), std::optional<FileTime>());
    EXPECT_NE((FileTime{10, 1}), (FileTime{10, 2}));
    EXPECT_EQ((FileTime{10, 999999999}).toDateTime().toMSecsSinceEpoch(), 10999);
}

// A repository with a linked worktree, each opened as a tab's module.
class RepositorySettingsDraftTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        const std::string repository = init_repository();
        commit_file(repository, "a.txt", "a\n", "first");
        git(repository, {"worktree", "add", "--quiet", path("wt")});
        main_ = OpenRepositoryGitCommand::execute(qs(repository)).value();
        linked_ = OpenRepositoryGitCommand::execute(qs(path("wt"))).value();
    }

    std::shared_ptr<const GitModule> main_;
    std::shared_ptr<const GitModule> linked_;
};

TEST_F(RepositorySettingsDraftTest, DraftIsKeptOutOfTheFileWhileGitHoldsAMergeMessage) {
    RepositorySettings tab(main_);
    const std::string file = main_->worktreeConfigUrl().toStdString();
    const std::string mergeMessage = main_->mergeMessageUrl().toStdString();

    tab.saveDraftMessage("first draft");
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->draftMessage(), QString("first draft"));
    ASSERT_NE(tab.worktreeConfig, nullptr);
    EXPECT_EQ(tab.worktreeConfig->draftMessage(), QString("first draft"));
    EXPECT_EQ(tab.worktreeSettingsUpdateTime, FileManager::modificationDate(qs(file)));

    // An equal draft writes nothing.
    const std::string before = read_file(file);
    const auto timeBefore = FileManager::modificationDate(qs(file));
    tab.saveDraftMessage("first draft");
    EXPECT_EQ(FileManager::modificationDate(qs(file)), timeBefore);

    write_file(mergeMessage, "Merge branch 'x'\n");
    tab.saveDraftMessage("typed during the merge");
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(tab.worktreeConfig->draftMessage(), QString("first draft"));

    // An empty merge message does not block the draft, nor does a missing one.
    write_file(mergeMessage, "");
    tab.saveDraftMessage("after the merge");
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->draftMessage(), QString("after the merge"));
    std::filesystem::remove(mergeMessage);
    tab.saveDraftMessage(QString());
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->draftMessage(), QString());

    // A FIFO where git keeps its merge message is no message, and nothing waits for a writer.
    ASSERT_EQ(::mkfifo(mergeMessage.c_str(), 0600), 0);
    tab.saveDraftMessage("beside a FIFO");
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->draftMessage(), QString("beside a FIFO"));
    std::filesystem::remove(mergeMessage);

    // A linked worktree keeps a draft of its own; without a module nothing happens.
    RepositorySettings linkedTab(linked_);
    linkedTab.saveDraftMessage("linked draft");
    tab.saveDraftMessage("main draft");
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*linked_).config->draftMessage(), QString("linked draft"));
    EXPECT_EQ(WorktreeConfig::loadFromDisk(*main_).config->draftMessage(), QString("main draft"));
    RepositorySettings noModule;
    noModule.saveDraftMessage("nowhere");
    EXPECT_EQ(noModule.worktreeConfig, nullptr);
}

TEST_F(RepositorySettingsDraftTest, DraftLivesInMemoryWhenTheFileCannotBeWritten) {
    RepositorySettings tab(linked_);
    std::filesystem::create_directories(linked_->worktreeConfigUrl().toStdString() + "/inside");
    tab.saveDraftMessage("only in memory");
    ASSERT_NE(tab.worktreeConfig, nullptr);
    EXPECT_EQ(tab.worktreeConfig->draftMessage(), QString("only in memory"));
    EXPECT_TRUE(std::filesystem::is_directory(linked_->worktreeConfigUrl().toStdString() + "/inside"));
}

} // namespace
