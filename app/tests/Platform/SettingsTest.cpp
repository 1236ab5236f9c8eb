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
    defaults.set(Settings::updateCheckInterval, -3);
    EXPECT_EQ(defaults.value(Settings::updateCheckInterval), -3);
}

// A number whose values outside its range mean nothing reads as its default there; the others clamp.
TEST_F(SettingsTest, ANumberOutsideItsRangeReadsAsTheBoundOrTheDefault) {
    struct Case {
        const Settings::Setting<qint64>& setting;
        QVariant stored;
        qint64 read;
    };
    const Case cases[] = {
        {Settings::automaticStatusUpdateInterval, QVariant(), 60},
        {Settings::automaticStatusUpdateInterval, qint64(0), 60},
        {Settings::automaticStatusUpdateInterval, qint64(-30), 60},
        {Settings::automaticStatusUpdateInterval, qint64(1), 1},
        {Settings::automaticStatusUpdateInterval, qint64(600), 600},
        {Settings::maxCommitCount, qint64(-1), 0},
        {Settings::maxCommitCount, qint64(5000), 5000},
        {Settings::pageGuideLinePosition, qint64(-4), 0},
        {Settings::pageGuideLinePosition, qint64(72), 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.key.toStdString() + " " + c.stored.toString().toStdString());
        byKey(defaults).set(c.setting.key, c.stored);
        EXPECT_EQ(defaults.value(c.setting), c.read);
    }
}

// An enum setting reads as one of its enum's values: the stored number's, or for a number that is none
// of them (a damaged file, a newer version's value), the default, or the value the setting has always
// read such a number as. Writing stores the value's own number, which stays what the file keeps.
TEST_F(SettingsTest, AnEnumSettingReadsAKnownNumberAsItsValueAndAnyOtherAsItsDefault) {
    struct Case {
        QString key;
        QVariant stored;
        qint64 read;
    };
    const auto read = [&](const QString& key) -> qint64 {
        const auto as = [](auto value) { return static_cast<qint64>(value); };
        if (key == Settings::popupDiffLayoutMode.key)
            return as(defaults.value(Settings::popupDiffLayoutMode));
        if (key == Settings::commitDiffLayoutMode.key)
            return as(defaults.value(Settings::commitDiffLayoutMode));
        if (key == Settings::mergeType.key)
            return as(defaults.value(Settings::mergeType));
        if (key == Settings::tagSortOrder.key)
            return as(defaults.value(Settings::tagSortOrder));
        if (key == Settings::applicationUpdateChannel.key)
            return as(defaults.value(Settings::applicationUpdateChannel));
        if (key == Settings::envPathMode.key)
            return as(defaults.value(Settings::envPathMode));
        if (key == Settings::mergerLayoutOrientation.key)
            return as(defaults.value(Settings::mergerLayoutOrientation));
        if (key == Settings::gitInstanceType.key)
            return as(defaults.value(Settings::gitInstanceType));
        if (key == Settings::revisionDetailsActiveTab.key)
            return as(defaults.value(Settings::revisionDetailsActiveTab));
        if (key == Settings::activityManagerViewMode.key)
            return as(defaults.value(Settings::activityManagerViewMode));
        ADD_FAILURE() << key.toStdString();
        return -100;
    };
    const Case cases[] = {
        {"popupDiffLayoutMode", QVariant(), 1},
        {"popupDiffLayoutMode", qint64(0), 0},
        {"popupDiffLayoutMode", qint64(2), 1},
        {"commitDiffLayoutMode", qint64(1), 1},
        {"commitDiffLayoutMode", qint64(-1), 0},
        {"commitDiffLayoutMode", QString("side"), 0},
        {"mergeType", qint64(3), 3},
        {"mergeType", qint64(2), 0},
        {"mergeType", qint64(5), 0},
        {"tagSortOrder", QVariant(), 1},
        {"tagSortOrder", qint64(4), 4},
        {"tagSortOrder", qint64(7), 0},
        {"applicationUpdateChannel", QVariant(), 2},
        {"applicationUpdateChannel", qint64(1), 1},
        {"applicationUpdateChannel", qint64(0), 2},
        {"applicationUpdateChannel", qint64(9), 2},
        {"envPathMode", qint64(2), 2},
        {"envPathMode", qint64(3), 1},
        {"envPathMode", qint64(-1), 1},
        {"mergerLayoutOrientation", qint64(1), 1},
        {"mergerLayoutOrientation", qint64(2), 0},
        {"gitInstanceType", QVariant(), 0},
        {"gitInstanceType", qint64(3), 3},
        {"gitInstanceType", qint64(4), 1},
        {"revisionDetailsActiveTab", qint64(2), 2},
        {"revisionDetailsActiveTab", qint64(7), 0},
        {"activityManagerViewMode", QVariant(), 2},
        {"activityManagerViewMode", qint64(0), 0},
        {"activityManagerViewMode", qint64(7), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " " + c.stored.toString().toStdString());
        byKey(defaults).set(c.key, c.stored);
        EXPECT_EQ(read(c.key), c.read);
    }
    defaults.set(Settings::mergeType, MergeType::noCommit);
    EXPECT_EQ(byKey(defaults).integerForKey("mergeType"), 4);
    defaults.set(Settings::gitInstanceType, GitInstanceKind::custom);
    EXPECT_EQ(byKey(defaults).integerForKey("gitInstanceType"), 2);
    defaults.set(Settings::applicationUpdateChannel, ApplicationUpdateChannel::stable);
    EXPECT_EQ(byKey(defaults).integerForKey("applicationUpdateChannel"), 1);
}

// Storing a setting that declares a notice posts it, with the stored value, to the observers of that
// setting on this store only, and to those of the settings sharing the notice; a reset posts it too. A
// setting without a notice, and a store that another writes, stay silent.
TEST_F(SettingsTest, StoringASettingPostsItsNoticeToTheObserversOfThatStore) {
    UserDefaults other(folder.path() + "/other.json");
    std::vector<QVariant> heard;
    const ObserverToken marks = defaults.observe(Settings::diffShowChangeMarks, [&](const Notification& n) {
        EXPECT_EQ(n.name, "diffShowChangeMarksChanged");
        heard.push_back(n.object);
    });
    int contextNotices = 0;
    const ObserverToken context =
        defaults.observe(Settings::contextSize, [&](const Notification&) { ++contextNotices; });
    int silent = 0;
    const ObserverToken never =
        defaults.observe(Settings::fetchAllTags, [&](const Notification&) { ++silent; });
    EXPECT_FALSE(never.isActive());

    defaults.set(Settings::diffShowChangeMarks, true);
    other.set(Settings::diffShowChangeMarks, false);
    defaults.reset(Settings::diffShowChangeMarks);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], QVariant(true));
    EXPECT_FALSE(heard[1].isValid());

    defaults.set(Settings::contextSize, 5);
    defaults.set(Settings::diffShowEntireFile, true);
    defaults.set(Settings::separateRevisionDiffShowEntireFile, true);
    defaults.set(Settings::fetchAllTags, true);
    EXPECT_EQ(contextNotices, 3);
    EXPECT_EQ(silent, 0);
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
        R"re(inline const (Optional|Enum)?Setting<\w+> (\w+)(\{\s*\.key = |\{\s*|\s*=\s*\w+\(\s*)QStringLiteral\("([^"]+)"\))re"};
    std::set<QString> declared;
    for (auto match = std::sregex_iterator(source.begin(), source.end(), declaration);
         match != std::sregex_iterator(); ++match)
        declared.insert(QString::fromStdString((*match)[4].str()));
    ASSERT_GT(declared.size(), 100u);
    std::set<QString> listed;
    for (const Settings::Declared& setting : Settings::declaredSettings())
        EXPECT_TRUE(listed.insert(setting.key).second) << setting.key.toStdString();
    EXPECT_EQ(listed, declared);
    EXPECT_EQ(Settings::declaredSettings().size(), declared.size());
}

} // namespace
