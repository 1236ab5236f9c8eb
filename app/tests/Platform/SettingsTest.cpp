#include <fstream>
// GCC 12 warns inside <regex> about a std::function it moves (a known false alarm of its flow analysis at
// -O2 with line tables only).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>

#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "TestPaths.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest()
        : defaults(folder.path() + "/Tarn/defaults.json") {}
    QTemporaryDir folder;
    // Nothing registered: reads fall back on the declarations themselves.
    UserDefaults defaults;
};

TEST_F(SettingsTest, ANumberReadsClampedIntoItsRangeWhateverIsStored) {
    struct Case {
        QVariant stored;
        qint64 read;
    };
    const Case cases[] = {
        {QVariant(), 3},
        {qint64(7), 7},
        {qint64(1), 1},
        {qint64(0), 1},
        {qint64(-5), 1},
        {qint64(100000), 100000},
        {qint64(1) << 40, 100000},
        {QString("12"), 12},
        {QString("many"), 1},
        {2.9, 2},
        {QVariantList{1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        byKey(defaults).set("contextSize", c.stored);
        EXPECT_EQ(defaults.value(Settings::contextSize), c.read);
    }
    // A number without a declared range reads as stored.
    defaults.set(Settings::maxCommitCount, -3);
    EXPECT_EQ(defaults.value(Settings::maxCommitCount), -3);
}

TEST_F(SettingsTest, ReadsGiveTheUsersValueElseARegisteredDefaultElseTheDeclaredOne) {
    EXPECT_TRUE(defaults.value(Settings::useTopologicalCommitOrder));
    EXPECT_EQ(defaults.value(Settings::maxCommitCount), 100000);
    EXPECT_EQ(defaults.value(Settings::feedbackServerAddress), "https://tarn.oskelo.com");
    EXPECT_FALSE(defaults.contains(Settings::useTopologicalCommitOrder)) << "a declared default alone";

    byKey(defaults).registerDefaults({{"useTopologicalCommitOrder", false}, {"maxCommitCount", 20}});
    EXPECT_FALSE(defaults.value(Settings::useTopologicalCommitOrder));
    EXPECT_EQ(defaults.value(Settings::maxCommitCount), 20);
    EXPECT_TRUE(defaults.contains(Settings::useTopologicalCommitOrder));

    defaults.set(Settings::useTopologicalCommitOrder, true);
    defaults.set(Settings::feedbackServerAddress, QString("http://localhost:9"));
    EXPECT_TRUE(defaults.value(Settings::useTopologicalCommitOrder));
    EXPECT_EQ(defaults.value(Settings::feedbackServerAddress), "http://localhost:9");

    // Texts and numbers convert as the raw reads do; what does not convert reads as false.
    byKey(defaults).set("fetchAllTags", QString("yes"));
    EXPECT_TRUE(defaults.value(Settings::fetchAllTags));
    byKey(defaults).set("fetchAllTags", QVariantList{1});
    EXPECT_FALSE(defaults.value(Settings::fetchAllTags));

    defaults.reset(Settings::useTopologicalCommitOrder);
    EXPECT_FALSE(defaults.value(Settings::useTopologicalCommitOrder)) << "the registered default again";
}

TEST_F(SettingsTest, ASettingWithoutADefaultIsAbsentUntilStoredAndWhenOfAnotherType) {
    EXPECT_EQ(defaults.value(Settings::theme), std::nullopt);
    EXPECT_EQ(defaults.value(Settings::sshKeys), std::nullopt);
    EXPECT_EQ(defaults.value(Settings::diffFontSize), std::nullopt);
    EXPECT_FALSE(defaults.contains(Settings::theme));

    defaults.set(Settings::theme, QString("dark"));
    defaults.set(Settings::sshKeys, QStringList{"/k/a", "/k/b"});
    defaults.set(Settings::diffFontSize, 13.5);
    EXPECT_EQ(defaults.value(Settings::theme), "dark");
    EXPECT_EQ(defaults.value(Settings::sshKeys), QStringList({"/k/a", "/k/b"}));
    EXPECT_EQ(defaults.value(Settings::diffFontSize), 13.5);
    EXPECT_TRUE(defaults.contains(Settings::theme));

    byKey(defaults).set("sshKeys", QVariantList{QString("/k/a"), 3});
    EXPECT_EQ(defaults.value(Settings::sshKeys), std::nullopt) << "not every element is a text";
    byKey(defaults).set("repositoryConfigurationTrust", QString("yes"));
    EXPECT_EQ(defaults.value(Settings::repositoryConfigurationTrust), std::nullopt);
    EXPECT_TRUE(defaults.contains(Settings::repositoryConfigurationTrust));

    defaults.reset(Settings::theme);
    EXPECT_EQ(defaults.value(Settings::theme), std::nullopt);
}

TEST_F(SettingsTest, WritesLandUnderTheStoredKeysInTheFile) {
    defaults.set(Settings::contextSize, 5);
    defaults.set(Settings::updateLastCheckDate, QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
    defaults.set(Settings::splitViewSizes("Main"), QVariantList{qint64(200), qint64(600)});
    ASSERT_TRUE(defaults.synchronize());
    const UserDefaults reloaded(defaults.filePath());
    EXPECT_EQ(byKey(reloaded).integerForKey("contextSize"), 5);
    EXPECT_EQ(byKey(reloaded).dateForKey("updateLastCheckDate"),
              QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
    EXPECT_EQ(byKey(reloaded).arrayForKey("NSSplitView Subview Frames Main"),
              QVariantList({qint64(200), qint64(600)}));
}

TEST(SettingsFamiliesTest, KeysBuiltAtRunTimeKeepTheirStoredForm) {
    const std::pair<QString, QString> cases[] = {
        {Settings::splitViewSizes("RepositoryController_ContentSplitView").key,
         "NSSplitView Subview Frames RepositoryController_ContentSplitView"},
        {Settings::fileListColumnWidths("FileListOutlineView_CombinedMode").key,
         "NSTableView Columns FileListOutlineView_CombinedMode"},
        {Settings::windowFrame("RevisionPopUpWindowFrame").key, "RevisionPopUpWindowFrame"},
    };
    for (const auto& [key, stored] : cases)
        EXPECT_EQ(key, stored);
}

TEST(SettingsDeclarationsTest, EveryDeclarationIsListedOnceWithItsDefault) {
    // The list that the registration and these tests walk must not miss a setting declared in the header.
    std::ifstream header(std::string(TARN_APP_SOURCE_DIR) + "/Platform/Settings.h");
    std::stringstream text;
    text << header.rdbuf();
    const std::string source = text.str();
    static const std::regex declaration{
        R"re(inline const (Optional)?Setting<\w+> (\w+)\{\s*QStringLiteral\("([^"]+)"\))re"};
    std::set<QString> declared;
    for (auto match = std::sregex_iterator(source.begin(), source.end(), declaration);
         match != std::sregex_iterator(); ++match)
        declared.insert(QString::fromStdString((*match)[3].str()));
    ASSERT_GT(declared.size(), 100u);
    std::set<QString> listed;
    for (const Settings::Declared& setting : Settings::declaredSettings())
        EXPECT_TRUE(listed.insert(setting.key).second) << setting.key.toStdString();
    EXPECT_EQ(listed, declared);
    EXPECT_EQ(Settings::declaredSettings().size(), declared.size());
}

} // namespace
