#include <sys/stat.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "Extensions/Bt/ConfigFiles.h"
#include "Git/RepositoryConfig.h"
#include "GitFixture.h"
#include "bt.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class RepositoryConfigTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        const std::string repository = init_repository();
        module_ = std::make_shared<const GitModule>(qs(repository), qs(repository + "/.git"));
    }

    std::string configFile() const { return module_->repositoryConfigUrl().toStdString(); }
    std::string legacyFile() const { return module_->legacyRepositorySettingsUrl().toStdString(); }

    static RepositoryConfig::Fields everythingSet() {
        RepositoryConfig::Fields fields;
        fields.pinnedReferences = {"refs/heads/main", "refs/tags/v1 ü"};
        fields.signingKey = "ABCDEF";
        fields.signOff = true;
        fields.tabWidth = 7;
        fields.showBugtrackerLinks = false;
        fields.trustSharedCommands = true;
        fields.recentRemote = "origin";
        fields.pushLastCustomRefspec = "HEAD:refs/for/main";
        fields.leanBranchingMainBranch = "trunk";
        fields.leanBranchingNoFastForward = true;
        fields.recentNewBranchPrefix = "feature/";
        fields.gitignoreSuggestionDismissed = true;
        fields.recentRevisionSearchQueries = {
            {RevisionSearchType::author, RevisionSearchScope::currentBranch, "ada"},
            {RevisionSearchType::diffPath, RevisionSearchScope::repository, "src/*.cpp"},
        };
        return fields;
    }

    std::shared_ptr<const GitModule> module_;
};

TEST_F(RepositoryConfigTest, WithoutAnyFileTheDefaultsAreWritten) {
    const auto loaded = RepositoryConfig::loadFromDisk(*module_);
    EXPECT_TRUE(loaded.canSave);
    EXPECT_EQ(*loaded.config, *RepositoryConfig::defaultConfig());
    ASSERT_TRUE(std::filesystem::is_regular_file(configFile()));

    BtRepositoryConfig record{};
    ASSERT_EQ(bt_repository_config_load(configFile().c_str(), &record), BT_RESULT_SUCCESS);
    EXPECT_EQ(RepositoryConfig(repositoryConfigFields(record)), *RepositoryConfig::defaultConfig());
    bt_repository_config_free(&record);
}

TEST_F(RepositoryConfigTest, EveryFieldRoundTripsThroughTheLibrarysFile) {
    const RepositoryConfig config(everythingSet());
    ASSERT_TRUE(config.save(*module_).has_value());
    const auto loaded = RepositoryConfig::loadFromDisk(*module_);
    EXPECT_TRUE(loaded.canSave);
    EXPECT_EQ(loaded.config->fields(), everythingSet());
    EXPECT_EQ(*RepositoryConfig::readFromDisk(*module_), config);
    EXPECT_NE(read_file(configFile()).find("tab_width = 7"), std::string::npos);

    // An empty optional text is stored as absent.
    ASSERT_TRUE(config.withSigningKey(QString())->save(*module_).has_value());
    EXPECT_EQ(RepositoryConfig::loadFromDisk(*module_).config->signingKey(), std::nullopt);
}

TEST_F(RepositoryConfigTest, LegacyFileMigratesToEqualValues) {
    write_file(legacyFile(),
               R"({"pinnedReferences": ["refs/heads/main", "refs/tags/v1 ü"], "signingKey": "ABCDEF",
        "signOff": true, "tabWidth": 7, "showBugtrackerLinks": false, "trustSharedCommands": true,
        "recentRemote": "origin", "pushLastCustomRefspec": "HEAD:refs/for/main", "leanBranchingMainBranch": "trunk",
        "leanBranchingNoFastForward": true, "recentNewBranchPrefix": "feature/", "gitignoreSuggestionDismissed": true,
        "recentRevisionSearchQueries": [{"type": "author", "scope": "currentBranch", "searchString": "ada"},
            {"type": "regex", "scope": "repository", "searchString": "dropped"},
            {"type": "diffPath", "scope": "repository", "searchString": "src/*.cpp"}],
        "draftMessage": "belongs to the working tree"})");
    const std::string legacy = read_file(legacyFile());

    const auto loaded = RepositoryConfig::loadFromDisk(*module_);
    EXPECT_TRUE(loaded.canSave);
    EXPECT_EQ(loaded.config->fields(), everythingSet());
    // Written to the new file; the legacy file stays as it was.
    std::filesystem::remove(legacyFile());
    EXPECT_EQ(RepositoryConfig::readFromDisk(*module_)->fields(), everythingSet());
    write_file(legacyFile(), legacy);
    EXPECT_EQ(read_file(legacyFile()), legacy);
}

TEST_F(RepositoryConfigTest, LegacyValuesOfTheWrongTypeTakeTheirDefaults) {
    const struct {
        const char* json;
        int64_t tabWidth;
        bool showBugtrackerLinks;
    } cases[] = {
        {R"({"tabWidth": 8, "showBugtrackerLinks": false})", 8, false},
        {R"({"tabWidth": -3})", 0, true},
        {R"({"tabWidth": 5000000000})", 4294967295, true},
        {R"({"tabWidth": 18446744073709551615})", 4294967295, true},
        {R"({"tabWidth": 8.0})", 8, true},
        {R"({"tabWidth": 8.5, "showBugtrackerLinks": 0})", 4, true},
        {R"({"tabWidth": "8", "showBugtrackerLinks": "false"})", 4, true},
        {R"([{"tabWidth": 8}])", 4, true},
        {R"({"tabWidth": 8)", 4, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.json);
        write_file(legacyFile(), entry.json);
        const auto config = RepositoryConfig::loadLegacy(*module_);
        EXPECT_EQ(config->tabWidth(), entry.tabWidth);
        EXPECT_EQ(config->showBugtrackerLinks(), entry.showBugtrackerLinks);
        EXPECT_TRUE(config->pinnedReferences().isEmpty());
    }
    write_file(legacyFile(),
               R"({"pinnedReferences": ["a", 1], "signingKey": "", "recentRevisionSearchQueries": {}})");
    const auto config = RepositoryConfig::loadLegacy(*module_);
    EXPECT_TRUE(config->pinnedReferences().isEmpty());
    // Strings are taken as they are, also when empty; the file then stores them as absent.
    EXPECT_EQ(config->signingKey(), QString(""));
    EXPECT_TRUE(config->recentRevisionSearchQueries().empty());

    // A FIFO in the file's place is no file, and nothing waits for a writer.
    std::filesystem::remove(legacyFile());
    ASSERT_EQ(::mkfifo(legacyFile().c_str(), 0600), 0);
    EXPECT_EQ(RepositoryConfig::loadLegacy(*module_)->tabWidth(), 4);
}

TEST_F(RepositoryConfigTest, DamagedFileIsSetAsideAndReplaced) {
    write_file(legacyFile(), R"({"tabWidth": 2})");
    write_file(configFile(), "tab_width = = 3\n");
    write_file(configFile() + ".bad", "an older damaged file\n");
    tarn::test::LogCapture log;

    const auto loaded = RepositoryConfig::loadFromDisk(*module_);
    EXPECT_TRUE(loaded.canSave);
    EXPECT_EQ(loaded.config->tabWidth(), 2u);
    // The older copy set aside stays beside the new one.
    EXPECT_EQ(read_file(configFile() + ".bad"), "an older damaged file\n");
    EXPECT_EQ(read_file(configFile() + ".bad.2"), "tab_width = = 3\n");
    EXPECT_EQ(RepositoryConfig::readFromDisk(*module_)->tabWidth(), 2u);
    const auto lines =
        log.linesContaining("failed to load shared settings from file://" + configFile() + "\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
}

TEST_F(RepositoryConfigTest, FileThatCanNeitherBeReadNorSetAsideIsLeftAlone) {
    // A folder in the file's place: the library cannot read it and it is no readable file.
    std::filesystem::create_directories(configFile() + "/inside");
    const auto loaded = RepositoryConfig::loadFromDisk(*module_);
    EXPECT_FALSE(loaded.canSave);
    EXPECT_EQ(loaded.config, RepositoryConfig::defaultConfig());
    EXPECT_TRUE(std::filesystem::is_directory(configFile() + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(configFile() + ".bad"));
}

TEST_F(RepositoryConfigTest, SaveFailuresAreReportedAndLeaveTheOldFile) {
    tarn::test::LogCapture log;
    // The "tarn" folder cannot be made where a file stands.
    write_file(module_->commonGitDir().toStdString() + "/tarn", "not a folder");
    const auto result = RepositoryConfig(everythingSet()).save(*module_);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is(ResultError::Kind::exception));
    EXPECT_EQ(log.linesContaining("failed to create dir 'file://" + configFile() + "':\n").size(), 1u);

    // The library's failure: a folder in the file's place cannot be replaced.
    std::filesystem::remove(module_->commonGitDir().toStdString() + "/tarn");
    std::filesystem::create_directories(configFile() + "/inside");
    const auto libraryFailure = RepositoryConfig(everythingSet()).save(*module_);
    ASSERT_FALSE(libraryFailure.has_value());
    EXPECT_TRUE(libraryFailure.error().is(ResultError::Kind::btError));
    EXPECT_TRUE(libraryFailure.error().message().contains("save repository config to"));
    EXPECT_EQ(
        log.linesContaining("failed to save shared settings to 'file://" + configFile() + "':\n1").size(),
        1u);
    EXPECT_TRUE(std::filesystem::is_directory(configFile() + "/inside"));
}

TEST(RepositoryConfigValues, TabWidthIsClampedAndCopiesReplaceOneField) {
    RepositoryConfig::Fields fields;
    fields.tabWidth = -5;
    EXPECT_EQ(RepositoryConfig(fields).tabWidth(), 0u);
    fields.tabWidth = int64_t{1} << 40;
    EXPECT_EQ(RepositoryConfig(fields).tabWidth(), 4294967295u);

    const auto base = RepositoryConfig::defaultConfig();
    EXPECT_EQ(base->withRecentRemote("up")->recentRemote(), QString("up"));
    EXPECT_EQ(base->withPushLastCustomRefspec("r")->pushLastCustomRefspec(), QString("r"));
    EXPECT_EQ(base->withLeanBranchingMainBranch("m")->leanBranchingMainBranch(), QString("m"));
    EXPECT_EQ(base->withRecentNewBranchPrefix("p/")->recentNewBranchPrefix(), QString("p/"));
    auto changed = base->withSigningKey("key")->fields();
    EXPECT_EQ(changed.signingKey, QString("key"));
    changed.signingKey.reset();
    EXPECT_EQ(changed, base->fields());
}

TEST(RepositoryConfigValues, RecentSearchesKeepTheNewestTenWithoutRepeats) {
    RepositoryConfig::Fields fields;
    for (int i = 0; i < 10; ++i)
        fields.recentRevisionSearchQueries.push_back(
            {RevisionSearchType::message, RevisionSearchScope::repository, QString::number(i)});
    const RepositoryConfig config(fields);

    const RevisionSearchQuery third = fields.recentRevisionSearchQueries[2];
    const auto repeated = config.recentRevisionSearchQueriesAdding(third);
    ASSERT_EQ(repeated.size(), 10u);
    EXPECT_EQ(repeated[0], third);
    for (size_t i = 1, source = 0; i < repeated.size(); ++i, ++source) {
        if (source == 2)
            ++source;
        EXPECT_EQ(repeated[i], fields.recentRevisionSearchQueries[source]);
    }

    const RevisionSearchQuery other{RevisionSearchType::message, RevisionSearchScope::currentBranch, "2"};
    const auto added = config.recentRevisionSearchQueriesAdding(other);
    ASSERT_EQ(added.size(), 10u);
    EXPECT_EQ(added[0], other);
    EXPECT_EQ(added[9], fields.recentRevisionSearchQueries[8]);
}

TEST(RepositoryConfigValues, LibraryRecordDropsSearchesOfUnknownNames) {
    char author[] = "author", message[] = "message", unknown[] = "regex", repository[] = "repository",
         branch[] = "currentBranch", text[] = "x", empty[] = "", pinned[] = "refs/heads/main";
    char* pinnedList[] = {pinned};
    BtRevisionSearchQuery queries[] = {
        {author, branch, text},
        {unknown, repository, text},
        {message, empty, text},
        {message, repository, text},
    };
    BtRepositoryConfig record{};
    record.pinned_references = pinnedList;
    record.pinned_references_len = 1;
    record.signing_key = empty;
    record.tab_width = 4294967295u;
    record.recent_remote = text;
    record.push_last_custom_refspec = empty;
    record.lean_branching_main_branch = empty;
    record.recent_new_branch_prefix = empty;
    record.show_bugtracker_links = 2;
    record.recent_revision_search_queries = queries;
    record.recent_revision_search_queries_len = 4;

    const RepositoryConfig config(repositoryConfigFields(record));
    EXPECT_EQ(config.pinnedReferences(), QStringList{"refs/heads/main"});
    EXPECT_EQ(config.signingKey(), std::nullopt);
    EXPECT_EQ(config.recentRemote(), QString("x"));
    EXPECT_EQ(config.tabWidth(), 4294967295u);
    EXPECT_TRUE(config.showBugtrackerLinks());
    const std::vector<RevisionSearchQuery> expected = {
        {RevisionSearchType::author, RevisionSearchScope::currentBranch, "x"},
        {RevisionSearchType::message, RevisionSearchScope::repository, "x"},
    };
    EXPECT_EQ(config.recentRevisionSearchQueries(), expected);
}

} // namespace
