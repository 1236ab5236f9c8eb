/*
 * Ties the stored preference keys, their built-in defaults and the typed accessors built on them
 * to fixed expectations, so a renamed key, a changed default or a different fallback makes a test
 * fail. The tests write raw values through byKey() and read them with functions such as
 * mergeTool() or readDiffFont(), or write typed and read raw, so that both sides have to agree on
 * one stored key. The fixture gives each test its own UserDefaults in an isolated profile, with
 * the defaults registered before the body runs. The key tables are compared with the application's
 * own lists, so adding or removing a setting means changing them as well.
 */
#include <set>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

#include "AppTestSupport.h"
#include "IsolatedProfile.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/PreferencesStore.h"

namespace {

// One expected default. `value` holds booleans as 0 or 1 and integers as they are; `type` decides
// which typed read it is compared with.
struct Registered {
    const char* key;
    QMetaType::Type type;
    qint64 value;
};

// Every built-in default: key, type and value.
const Registered kRegistered[] = {
    {"enabledTabsOnFirstRun", QMetaType::Bool, 0},
    {"useTopologicalCommitOrder", QMetaType::Bool, 1},
    {"fetchRemotesAutomatically", QMetaType::Bool, 1},
    {"revisionDiffLayoutMode", QMetaType::LongLong, 0},
    {"separateRevisionDiffLayoutMode", QMetaType::LongLong, 1},
    {"popupDiffLayoutMode", QMetaType::LongLong, 1},
    {"commitDiffLayoutMode", QMetaType::LongLong, 0},
    {"historyDiffLayoutMode", QMetaType::LongLong, 0},
    {"enableCommitSpellChecking", QMetaType::Bool, 1},
    {"pushSheetPushAllTags", QMetaType::Bool, 0},
    {"pullSheetRebase", QMetaType::Bool, 0},
    {"pullSheetStashAndReapply", QMetaType::Bool, 0},
    {"fetchSheetFetchAllTags", QMetaType::Bool, 0},
    {"fetchSheetFetchAllRemotes", QMetaType::Bool, 0},
    {"createBranchSheetCheckout", QMetaType::Bool, 1},
    {"createBranchSheetCheckoutDontRemember", QMetaType::Bool, 0},
    {"saveStashSheetStageNewFiles", QMetaType::Bool, 1},
    {"disableSyntaxHighlighting", QMetaType::Bool, 0},
    {"pushAutomacicallyOnCommit", QMetaType::Bool, 0},
    {"commitSubjectLimitLow", QMetaType::LongLong, 50},
    {"commitSubjectLimitHigh", QMetaType::LongLong, 70},
    {"createInteractiveRabaseBackup", QMetaType::Bool, 0},
    {"mergeType", QMetaType::LongLong, 0},
    {"deleteStashAfterApply", QMetaType::Bool, 0},
    {"fileListMode", QMetaType::LongLong, 0},
    {"localBranchSortOrder", QMetaType::LongLong, 2},
    {"remoteBranchSortOrder", QMetaType::LongLong, 2},
    {"tagSortOrder", QMetaType::LongLong, 1},
    {"appearance", QMetaType::LongLong, 0},
    {"terminalClient", QMetaType::LongLong, 0},
    {"showBugtrackerHyperlinks", QMetaType::Bool, 1},
    {"automaticStatusUpdateInterval", QMetaType::LongLong, 60},
    {"disableAutomaticStatusUpdate", QMetaType::Bool, 0},
    {"activityManagerViewMode", QMetaType::LongLong, 2},
    {"applicationUpdateChannel", QMetaType::LongLong, 2},
    {"cherryPickSheetAppendOriginSha", QMetaType::Bool, 0},
    {"checkoutAndSyncSheetStashAndReapply", QMetaType::Bool, 0},
    {"checkoutStashAndReapply", QMetaType::Bool, 0},
    {"compactBranchLabels", QMetaType::Bool, 1},
    {"createTagSheetPush", QMetaType::Bool, 0},
    {"diffShowChangeMarks", QMetaType::Bool, 0},
    {"contextSize", QMetaType::LongLong, 3},
    {"diffIgnoreWhitespaces", QMetaType::Bool, 0},
    {"diffShowEntireFile", QMetaType::Bool, 0},
    {"diffShowHiddenSymbols", QMetaType::Bool, 0},
    {"diffWordWrapKey", QMetaType::Bool, 0},
    {"disableExternalAvatarService", QMetaType::Bool, 0},
    {"envPathMode", QMetaType::LongLong, 1},
    {"externalDiffTool", QMetaType::LongLong, 0},
    {"mergeTool", QMetaType::LongLong, 0},
    {"fetchAllTags", QMetaType::Bool, 0},
    {"gitFlowFinishFeatureDeleteBranches", QMetaType::Bool, 1},
    {"gitFlowFinishFeatureRebase", QMetaType::Bool, 0},
    {"gitFlowFinishFeatureNoFastForward", QMetaType::Bool, 0},
    {"imageDiffHighlightPixels", QMetaType::Bool, 0},
    {"interactiveRebaseUpdateRefs", QMetaType::Bool, 0},
    {"maxCommitCount", QMetaType::LongLong, 100000},
    {"mergerLayoutOrientation", QMetaType::LongLong, 0},
    {"migratedToTarn2_15", QMetaType::Bool, 0},
    {"migratedToTarn2_41", QMetaType::Bool, 0},
    {"migratedToTarn2_64", QMetaType::Bool, 0},
    {"migratedToMacOs111", QMetaType::Bool, 0},
    {"revisionDetailsActiveTab", QMetaType::LongLong, 0},
    {"revisionDetailsPaneCollapsed", QMetaType::Bool, 0},
    {"repositoryManagerScanDepth", QMetaType::LongLong, 6},
    {"rebaseSheetAutostash", QMetaType::Bool, 0},
    {"rebaseSheetUpdateRefs", QMetaType::Bool, 0},
    {"separateRevisionDiffShowEntireFile", QMetaType::Bool, 0},
    {"showWorktrees", QMetaType::Bool, 0},
    {"tabListSidebarCollapsed", QMetaType::Bool, 1},
    {"updateSubmodulesOnCheckout", QMetaType::Bool, 1},
    {"verboseGitOutput", QMetaType::Bool, 0},
};

// Registers the defaults in the constructor, so a test body starts with the built-in values in
// place and with nothing stored by another test.
class PreferencesStoreTest : public ::testing::Test {
protected:
    PreferencesStoreTest()
        : defaults(profile.folder("config") + "/Tarn/defaults.json") {
        registerAppDefaults(defaults);
    }
    // Must stay above `defaults`: members are built in the order they are declared, and the path
    // given to `defaults` comes from profile.folder(). Destruction runs the other way, so the
    // store goes before its profile.
    tarn::test::IsolatedProfile profile;
    UserDefaults defaults;
};

// The two lists are compared position by position, so a row has to stand where registration puts
// it; being somewhere in the table is not enough.
TEST_F(PreferencesStoreTest, AFreshProfileReadsEveryRegisteredDefaultWithItsType) {
    ASSERT_EQ(std::size(kRegistered), 72u);
    // Has to stop the test on a mismatch, because the loop uses one index for both lists and would
    // run past the end of a shorter one.
    ASSERT_EQ(registeredAppDefaults().size(), std::size(kRegistered));
    for (size_t index = 0; index < std::size(kRegistered); ++index) {
        const Registered& row = kRegistered[index];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(registeredAppDefaults()[index].first, row.key) << "registration order";
        // The untyped value is looked at first because typed reads convert. A default registered
        // as the text "7" would still satisfy integerForKey(), and only the type check tells the
        // two apart.
        const QVariant value = byKey(defaults).objectForKey(row.key);
        ASSERT_EQ(value.typeId(), row.type);
        if (row.type == QMetaType::Bool)
            EXPECT_EQ(byKey(defaults).boolForKey(row.key), row.value != 0);
        else
            EXPECT_EQ(byKey(defaults).integerForKey(row.key), row.value);
    }
    // Registration is kept in memory only.
    EXPECT_TRUE(defaults.synchronize());
    // synchronize() reports success and yet no file exists, so registered defaults alone do not
    // count as something to write.
    EXPECT_FALSE(QFile::exists(defaults.filePath()));
}

// Follows one key through its layers: a stored value hides the registered default, even when it
// cannot be converted, and removing it uncovers the default again.
TEST_F(PreferencesStoreTest, StoredValuesWinOverDefaultsAndWrongTypesReadAsTheirFallback) {
    byKey(defaults).set("maxCommitCount", 500);
    byKey(defaults).set("useTopologicalCommitOrder", false);
    EXPECT_EQ(byKey(defaults).integerForKey("maxCommitCount"), 500);
    EXPECT_FALSE(byKey(defaults).boolForKey("useTopologicalCommitOrder"));

    // A stored value of the wrong type replaces the default; typed reads convert what they can.
    byKey(defaults).set("contextSize", QString("7"));
    byKey(defaults).set("commitSubjectLimitLow", QString("many"));
    byKey(defaults).set("fetchAllTags", QVariantList{1});
    EXPECT_EQ(byKey(defaults).integerForKey("contextSize"), 7);
    // "many" is no number, so the read gives 0 and not the registered 50. The fallback belongs to
    // the typed read; the default plays no part while something is stored.
    EXPECT_EQ(byKey(defaults).integerForKey("commitSubjectLimitLow"), 0);
    EXPECT_FALSE(byKey(defaults).boolForKey("fetchAllTags"));

    // Takes away the stored 500, after which the registered 100000 answers again.
    byKey(defaults).removeObjectForKey("maxCommitCount");
    EXPECT_EQ(byKey(defaults).integerForKey("maxCommitCount"), 100000);
}

TEST_F(PreferencesStoreTest, DeclaredSettingsAreTheStoredKeysAndOnlyTheRegisteredOnesAnswerTheRawStore) {
    // Every fixed setting the application reads or writes: the 72 registered and 49 more.
    ASSERT_EQ(Settings::declaredSettings().size(), 121u);
    EXPECT_EQ(Settings::activityManagerViewMode.key, "activityManagerViewMode");
    EXPECT_EQ(Settings::migratedToTarn2_15.key, "migratedToTarn2_15");
    EXPECT_EQ(Settings::verboseGitOutput.key, "verboseGitOutput");
    std::set<QString> registered;
    for (const auto& [key, value] : registeredAppDefaults())
        registered.insert(key);
    // Declared keys without a registered default. With 121 distinct declared keys and 49 of them
    // in this set, the other 72 have to be the registered ones, so a registered key that nobody
    // declared would fail here too.
    std::set<QString> unregistered;
    std::set<QString> seen;
    for (const Settings::Declared& setting : Settings::declaredSettings()) {
        // insert() gives false in `second` for a key already present, which catches two settings
        // declared under the same key.
        EXPECT_TRUE(seen.insert(setting.key).second) << setting.key.toStdString();
        if (!registered.contains(setting.key))
            unregistered.insert(setting.key);
    }
    // Compared as a set, so the order of this list does not matter, but a missing key and a
    // surplus one both fail.
    const std::set<QString> expected{"aiCommitMessageRequest",
                                     "aiCodeReviewRequest",
                                     "fileListLayout",
                                     "sshKeys",
                                     "spaceCharacter",
                                     "congratulationsDone2026",
                                     "diffFontName",
                                     "diffFontSize",
                                     "externalDiffToolCustomPath",
                                     "externalDiffToolCustomArguments",
                                     "externalMergeToolCustomPath",
                                     "externalMergeToolCustomArguments",
                                     "recentPatchDirectory",
                                     "theme",
                                     "customGitInstancePath",
                                     "defaultSourceFolder",
                                     "enableRemoteServiceNotifications",
                                     "expandedRepositoryManagerItems",
                                     "gitInstanceType",
                                     "openAiLoggedIn",
                                     "pageGuideLinePosition",
                                     "supportEmailAddress",
                                     "NSQuitAlwaysKeepsWindows",
                                     "updateAutomaticallyChecks",
                                     "updateAutomaticallyDownloads",
                                     "updateCheckInterval",
                                     "updateLastCheckDate",
                                     "updateFeedURL",
                                     "feedbackServerAddress",
                                     "feedbackToken",
                                     "lastFeedbackEmail",
                                     "recentCloneDirectories",
                                     "repositoryConfigurationTrust",
                                     "sharedCustomCommandsTrust",
                                     "trustedWorkTreeHooks",
                                     "hostingGitHubApiUrl",
                                     "hostingGitHubWebUrl",
                                     "hostingGitLabApiUrl",
                                     "hostingGitLabWebUrl",
                                     "hostingBitbucketApiUrl",
                                     "hostingBitbucketWebUrl",
                                     "hostingGitHubAvatarUrl",
                                     "hostingGravatarUrl",
                                     "hostingGitHubNoReplyDomain",
                                     "hostingGitHubNoReplySender",
                                     "hostingGitHubClientId",
                                     "hostingGitHubClientSecret",
                                     "hostingBitbucketConsumerKey",
                                     "hostingBitbucketConsumerSecret"};
    EXPECT_EQ(unregistered, expected);
}

// A fresh profile answers every registered setting with the default declared beside it, under its stored
// key, and the raw store knows nothing of the others.
TEST_F(PreferencesStoreTest, EveryRegisteredSettingReadsItsDeclaredDefaultUnderItsStoredKey) {
    std::set<QString> registered;
    for (const auto& [key, value] : registeredAppDefaults())
        registered.insert(key);
    for (const Settings::Declared& setting : Settings::declaredSettings()) {
        SCOPED_TRACE(setting.key.toStdString());
        const bool isRegistered = registered.contains(setting.key);
        // Whatever default an unregistered setting declares, the raw store answers an invalid
        // QVariant for it. Code that reads through byKey() therefore has to bring its own fallback
        // for those keys.
        EXPECT_EQ(byKey(defaults).objectForKey(setting.key),
                  isRegistered ? setting.defaultValue : QVariant());
        EXPECT_EQ(byKey(defaults).hasValueForKey(setting.key), isRegistered);
    }
    EXPECT_EQ(Settings::showWorktrees.key, QStringLiteral("showWorktrees"));
    // A typed write and a raw read meet under the same key: 9 is visible at once, and after
    // reset() the registered 3 answers.
    defaults.set(Settings::contextSize, 9);
    EXPECT_EQ(byKey(defaults).integerForKey(QStringLiteral("contextSize")), 9);
    defaults.reset(Settings::contextSize);
    EXPECT_EQ(byKey(defaults).integerForKey(Settings::contextSize.key), 3);
}

// Uses a key without a registered default, so hasValueForKey() turns false once the stored value
// is gone. For a registered key it would stay true, as the default would still answer.
TEST_F(PreferencesStoreTest, StoreWritesUnderTheKeyAndNoneRemoves) {
    defaults.set(Settings::recentPatchDirectory, QString("/tmp/patches"));
    EXPECT_EQ(byKey(defaults).stringForKey("recentPatchDirectory"), "/tmp/patches");
    // nullopt removes the key; it does not store an empty text in its place.
    setRecentPatchDirectory(std::nullopt, defaults);
    EXPECT_FALSE(byKey(defaults).hasValueForKey("recentPatchDirectory"));
    setRecentPatchDirectory(QString("/srv/p"), defaults);
    EXPECT_EQ(byKey(defaults).stringForKey("recentPatchDirectory"), "/srv/p");
    defaults.reset(Settings::recentPatchDirectory);
    EXPECT_FALSE(byKey(defaults).hasValueForKey("recentPatchDirectory"));
}

// Checks the mapping between stored integer codes and tool kinds in both directions, along with
// the extra keys that a custom tool needs. The codes are what a profile holds, so changing one
// gives existing users another tool.
TEST_F(PreferencesStoreTest, MergeAndDiffToolsReadTheirCodeTable) {
    struct Case {
        qint64 code;
        // Whether the row stores a custom path; the next field says the same for the arguments.
        bool withPath;
        bool withArguments;
        MergeTool::Kind kind;
    };
    // Code 8 gives a custom tool only when path and arguments are both there; with either one
    // missing it reads as fileMerge. Codes outside the table do the same, shown by 14, just past
    // the last one in use, and by -1.
    const Case cases[] = {
        {0, false, false, MergeTool::Kind::fileMerge},
        {1, false, false, MergeTool::Kind::bc},
        {2, false, false, MergeTool::Kind::kaleidoscope},
        {3, false, false, MergeTool::Kind::kdiff3Legacy},
        {4, false, false, MergeTool::Kind::p4Merge},
        {5, false, false, MergeTool::Kind::araxis},
        {6, false, false, MergeTool::Kind::diffMerge},
        {7, false, false, MergeTool::Kind::vsCode},
        {8, true, true, MergeTool::Kind::custom},
        {8, true, false, MergeTool::Kind::fileMerge},
        {8, false, true, MergeTool::Kind::fileMerge},
        {9, false, false, MergeTool::Kind::unity3d},
        {10, false, false, MergeTool::Kind::kaleidoscope3},
        {11, false, false, MergeTool::Kind::kdiff3},
        {12, false, false, MergeTool::Kind::bbEdit},
        {13, false, false, MergeTool::Kind::kaleidoscope4},
        {14, false, false, MergeTool::Kind::fileMerge},
        {-1, false, false, MergeTool::Kind::fileMerge},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        byKey(defaults).set("mergeTool", test.code);
        // Both custom keys are written on every pass, with an invalid QVariant where the row has
        // no value. Otherwise the path left by the row {8, true, false} would complete the row {8,
        // false, true}, which would then read as custom.
        byKey(defaults).set("externalMergeToolCustomPath",
                            test.withPath ? QVariant("/opt/tool") : QVariant());
        byKey(defaults).set("externalMergeToolCustomArguments",
                            test.withArguments ? QVariant(QStringList{"$LOCAL", "$REMOTE"}) : QVariant());
        EXPECT_EQ(mergeTool(defaults).kind(), test.kind);
        // The diff tool has keys of its own, so it stays at its registered code 0, fileMerge,
        // whatever the merge tool is set to.
        EXPECT_EQ(diffTool(defaults).kind(), MergeTool::Kind::fileMerge);
    }
    // Arguments that are not all texts count as missing.
    byKey(defaults).set("externalMergeToolCustomArguments", QVariantList{"-a", 3});
    EXPECT_EQ(mergeTool(defaults).kind(), MergeTool::Kind::fileMerge);

    // The way back through the table: kaleidoscope4 is stored as 13, and as a qint64, the same
    // type its default is registered with.
    setDiffTool(MergeTool(MergeTool::Kind::kaleidoscope4), defaults);
    EXPECT_EQ(byKey(defaults).objectForKey("externalDiffTool"), QVariant(qint64(13)));
    // A custom tool is stored as code 8 with its path and arguments beside it, and all three are
    // needed to read back an equal tool.
    setDiffTool(MergeTool::custom("/usr/bin/meld", {"$LOCAL", "$REMOTE"}), defaults);
    EXPECT_EQ(byKey(defaults).integerForKey("externalDiffTool"), 8);
    EXPECT_EQ(diffTool(defaults), MergeTool::custom("/usr/bin/meld", {"$LOCAL", "$REMOTE"}));
    EXPECT_EQ(diffTool(defaults).displayName(), "Custom (/usr/bin/meld)");
    // Choosing a built-in tool also clears the custom path and arguments, so nothing of the
    // earlier custom tool stays behind in the profile.
    setDiffTool(MergeTool(MergeTool::Kind::bc), defaults);
    EXPECT_FALSE(byKey(defaults).hasValueForKey("externalDiffToolCustomPath"));
    EXPECT_FALSE(byKey(defaults).hasValueForKey("externalDiffToolCustomArguments"));
    EXPECT_EQ(diffTool(defaults).displayName(), "Beyond Compare");
    EXPECT_EQ(diffTool(defaults).bundleIdentifier(), "com.ScooterSoftware.BeyondCompare");
}

// Unusable data is handled at two levels. A stored value that is not a list made up of
// dictionaries gives no result at all, while a bad dictionary inside a good list is skipped by
// itself.
TEST_F(PreferencesStoreTest, ExpandedItemsSkipUnusableEntriesAndKeepTheirSiblings) {
    // The result is an optional, so this checks that there is no value, which is not the same as
    // an empty list.
    EXPECT_FALSE(expandedRepositoryManagerItems(defaults));
    byKey(defaults).set("expandedRepositoryManagerItems", QString("not a list"));
    EXPECT_FALSE(expandedRepositoryManagerItems(defaults));
    byKey(defaults).set("expandedRepositoryManagerItems",
                        QVariantList{QVariantMap{{"title", "a"}, {"children", QVariantList{}}}, 5});
    EXPECT_FALSE(expandedRepositoryManagerItems(defaults)) << "not every element is a dictionary";

    // An entry needs a text as title and a list of dictionaries as children. The title 7 is not
    // converted to text, and a child that is no dictionary costs its parent. A child dictionary
    // that merely lacks its own children is dropped alone, so "Work" survives with "tarn".
    const QVariantList stored{
        QVariantMap{{"title", "Work"},
                    {"children", QVariantList{QVariantMap{{"title", "tarn"}, {"children", QVariantList{}}},
                                              QVariantMap{{"title", "no children"}}}}},
        QVariantMap{{"title", "without children"}},
        QVariantMap{},
        QVariantMap{{"title", 7}, {"children", QVariantList{}}},
        QVariantMap{{"title", "children not dictionaries"}, {"children", QVariantList{"x"}}},
        QVariantMap{{"title", "Home"}, {"children", QVariantList{}}},
    };
    byKey(defaults).set("expandedRepositoryManagerItems", stored);
    const auto items = expandedRepositoryManagerItems(defaults);
    ASSERT_TRUE(items);
    // Of the six stored entries two are left, in their stored order.
    const QList<ExpandedOutlineViewItem> expected{{"Work", {{"tarn", {}}}}, {"Home", {}}};
    EXPECT_EQ(*items, expected);

    // propertyList() writes the form that the reader accepts, so a list survives the round trip
    // unchanged, including items with no children.
    byKey(defaults).set("expandedRepositoryManagerItems", ExpandedOutlineViewItem::propertyList(expected));
    EXPECT_EQ(expandedRepositoryManagerItems(defaults), expected);
    const QVariantMap first = ExpandedOutlineViewItem::propertyList(expected).first().toMap();
    // QVariantMap keeps its keys sorted, so "children" comes first however the map was filled. The
    // comparison also shows that no further key is written.
    EXPECT_EQ(first.keys(), QStringList({"children", "title"}));
}

TEST_F(PreferencesStoreTest, RemoteServiceNotificationsSwitchIsOnlyABoolean) {
    EXPECT_EQ(enableRemoteServiceNotifications(defaults), std::nullopt);
    // The integer 1 is not taken for true. nullopt covers both an unset and an unusable value, so
    // callers can tell either from a stored false.
    byKey(defaults).set("enableRemoteServiceNotifications", 1);
    EXPECT_EQ(enableRemoteServiceNotifications(defaults), std::nullopt);
    byKey(defaults).set("enableRemoteServiceNotifications", false);
    EXPECT_EQ(enableRemoteServiceNotifications(defaults), false);
}

// readDiffFont() goes back to the stored keys on each call, which lets this test change them
// between reads.
TEST_F(PreferencesStoreTest, DiffFontFallsBackToTheFixedWidthFontAt11Points) {
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(readDiffFont(defaults).family(), fixedFamily);
    EXPECT_EQ(readDiffFont(defaults).pointSizeF(), 11.0);

    // An unknown family costs the stored size as well: the 15 is not carried over to the
    // substitute font, which stays at 11.
    byKey(defaults).set("diffFontName", QString("No Such Font Family 7"));
    byKey(defaults).set("diffFontSize", 15.0);
    EXPECT_EQ(readDiffFont(defaults).family(), fixedFamily);
    EXPECT_EQ(readDiffFont(defaults).pointSizeF(), 11.0);

    // Takes whichever family the machine lists first, so the test relies on no particular font,
    // but it does need at least one installed.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    byKey(defaults).set("diffFontName", families.first());
    // With a known family the size falls back by itself: the family is kept, and 0, -3 or a text
    // that is no number each turn into 11, while 14 is used as stored.
    byKey(defaults).set("diffFontSize", 0.0);
    EXPECT_EQ(readDiffFont(defaults).family(), families.first());
    EXPECT_EQ(readDiffFont(defaults).pointSizeF(), 11.0);
    byKey(defaults).set("diffFontSize", 14.0);
    EXPECT_EQ(readDiffFont(defaults).pointSizeF(), 14.0);
    byKey(defaults).set("diffFontSize", QString("huge"));
    EXPECT_EQ(readDiffFont(defaults).pointSizeF(), 11.0);
    byKey(defaults).set("diffFontSize", -3.0);
    EXPECT_EQ(readDiffFont(defaults).pointSizeF(), 11.0);
}

// diffFont() answers with the font kept in memory by setDiffFont(), unlike readDiffFont(), which
// looks at the stored keys.
TEST_F(PreferencesStoreTest, TheDiffFontIsKeptUntilItIsSetAgain) {
    QFont chosen = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    chosen.setPointSizeF(13.0);
    setDiffFont(chosen, defaults);
    EXPECT_EQ(byKey(defaults).stringForKey("diffFontName"), chosen.family());
    // The size is stored as a floating-point value, so fractions of a point are not lost.
    EXPECT_EQ(byKey(defaults).objectForKey("diffFontSize"), QVariant(13.0));
    EXPECT_EQ(diffFont(defaults), chosen);
    // Written by other means, the keys show only at the next launch.
    byKey(defaults).set("diffFontSize", 20.0);
    EXPECT_EQ(diffFont(defaults).pointSizeF(), 13.0);
}

TEST_F(PreferencesStoreTest, TheDiffFontsNameCarriesItsStyle) {
    const QString family = QStringLiteral("DejaVu Sans Mono");
    // The test needs a real face with a style name of two words; on a machine without it the test
    // is skipped, not failed.
    if (!QFontDatabase::styles(family).contains(QStringLiteral("Bold Oblique")))
        GTEST_SKIP() << "no bold oblique face of " << family.toStdString();
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    struct Case {
        QString name;
        QString family;
        QString style;
    };
    // A name made of a family and one of its styles is split into both, and a bare family leaves
    // the style empty. "Heavy" is expected to match no style, and then the whole name counts as
    // unknown and the fixed-width family is used, with no style.
    for (const Case& test : {Case{family + " Bold Oblique", family, "Bold Oblique"}, Case{family, family, ""},
                             Case{family + " Heavy", fixedFamily, ""}}) {
        SCOPED_TRACE(test.name.toStdString());
        byKey(defaults).set("diffFontName", test.name);
        const QFont font = readDiffFont(defaults);
        EXPECT_EQ(font.family(), test.family);
        EXPECT_EQ(font.styleName(), test.style);
    }
    // The opposite direction: family, a space and the style make up the name, which is the form
    // that readDiffFont() takes apart above.
    const QFont oblique = QFontDatabase::font(family, QStringLiteral("Bold Oblique"), 12);
    EXPECT_EQ(diffFontFullName(oblique), family + " Bold Oblique");
}

TEST_F(PreferencesStoreTest, SettingsFontIsTheFixedWidthFontAt12Points) {
    EXPECT_EQ(Settings::font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(Settings::font().pointSizeF(), 12.0);
    // Compares addresses, not fonts: both calls have to return the same object and not two equal
    // copies.
    EXPECT_EQ(&Settings::font(), &Settings::font());
}

} // namespace
