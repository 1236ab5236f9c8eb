/*
 * Drives the preferences panes as a user would, by clicks, typed keys and menu choices, and checks
 * what reaches the defaults store, the repository list, git's global configuration and the disk.
 * The fixture registers the defaults before a test makes its pane, as panes take their first state
 * from the store. The Git and Integration panes work in the background, so tests wait on isBusy()
 * before they read results. Choosers, questions and lookups that depend on a person or the machine
 * are replaced through function members of the panes.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Preferences/CliInstallation.h"
#include "Controllers/Preferences/CommitPreferencesController.h"
#include "Controllers/Preferences/GeneralPreferencesController.h"
#include "Controllers/Preferences/GitPreferencesController.h"
#include "Controllers/Preferences/IntegrationPreferencesController.h"
#include "Controllers/Preferences/PreferencesWindowController.h"
#include "Controllers/Preferences/UpdatesPreferencesController.h"
#include "Git/GitSystemConfig.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/PreferencesStore.h"
#include "Services/RepositoryManager.h"
#include "Services/Updater.h"
#include "TestPaths.h"
#include "TextPrinting.h"
#include "ToolEnvironment.h"
#include "WidgetEvents.h"

namespace {

using tarn::test::waitUntil;

// The panes on a store of the test's own, with the application's registered defaults, a HOME of the
// fixture's (the global git configuration, the user's bin folder) and no repository list file.
class PreferencesPanesTest : public tarn::test::GitRunTest {
protected:
    // The base class goes first, because the next line already uses its defaults store.
    // Registering here means that each pane made in a test body finds the defaults in place.
    void SetUp() override {
        GitRunTest::SetUp();
        registerAppDefaults(defaults());
        repositories_ = std::make_unique<RepositoryManager>(std::nullopt);
    }

    // The names of the notices that the store posts for these settings while the test runs.
    template <typename... Declared> std::shared_ptr<QStringList> record(const Declared&... settings) {
        // The list is shared between the caller and the observers, so it stays valid whichever of
        // them goes first. The fold expression adds one observer for each setting passed. Delivery
        // on the posting thread lets a test compare the list right after a click, without running
        // an event loop in between.
        auto posted = std::make_shared<QStringList>();
        (tokens_.push_back(defaults().observe(
             settings, [posted](const Notification& note) { posted->append(note.name); },
             NotificationCenter::Delivery::postingThread)),
         ...);
        return posted;
    }

    // The panes work on this very object and change its lists, so it has to outlive them. They are
    // locals of the test bodies, while this lasts as long as the fixture.
    std::unique_ptr<RepositoryManager> repositories_;
    // Holds one token for each setting observed. As a member of the derived class it is destroyed
    // before the base fixture that provides defaults().
    std::vector<ObserverToken> tokens_;
};

TEST_F(PreferencesPanesTest, GeneralCheckBoxesReadAndWriteTheirKeys) {
    GeneralPreferencesController pane(defaults(), *repositories_);
    // inverted marks a box whose key says the opposite, so that a checked box means false.
    // notification is the notice that a change must post, and it is empty where none is expected.
    struct Row {
        QCheckBox* box;
        const Settings::Setting<bool>* setting;
        bool inverted;
        QString notification;
    };
    // The notices are written out because they do not follow from the keys:
    // disableAutomaticStatusUpdate, for one, posts updateRepoStatusAutomaticallyChanged.
    const std::vector<Row> rows = {
        {pane.pushAutomaticallyOnCommitCheckbox, &Settings::pushAutomacicallyOnCommit, false,
         "pushAutomaticallyOnCommitChanged"},
        {pane.fetchRemotesAutomaticallyCheckbox, &Settings::fetchRemotesAutomatically, false, {}},
        {pane.fetchAllTagsCheckbox, &Settings::fetchAllTags, false, {}},
        {pane.updateRepoStatusAutomaticallyCheckbox, &Settings::disableAutomaticStatusUpdate, true,
         "updateRepoStatusAutomaticallyChanged"},
        {pane.updateSubmodulesAutomaticallyCheckbox, &Settings::updateSubmodulesOnCheckout, false, {}},
        {pane.compactBranchLabelsCheckbox, &Settings::compactBranchLabels, false,
         "compactBranchLabelsChanged"},
        {pane.rememberCreateBranchDialogStateCheckBox,
         &Settings::createBranchSheetCheckoutDontRemember,
         true,
         {}},
        {pane.disableSyntaxHighlightingCheckBox, &Settings::disableSyntaxHighlighting, false,
         "diffDisableSyntaxHighlightingChanged"},
        {pane.showChangeMarksCheckBox, &Settings::diffShowChangeMarks, false, "diffShowChangeMarksChanged"},
    };
    for (const Row& row : rows) {
        const QString& key = row.setting->key;
        SCOPED_TRACE(key.toStdString());
        // The box shows the registered default.
        EXPECT_EQ(row.box->isChecked(), byKey(defaults()).boolForKey(key) != row.inverted);
        // Recording starts anew for each row, so the list holds nothing from the rows before.
        const auto posted = record(*row.setting);
        const bool before = row.box->isChecked();
        row.box->click();
        // This is the value after one click. For an inverted box that was checked, !before is
        // false, and false != true gives true: the box is now off and its disabling key is on.
        EXPECT_EQ(byKey(defaults()).boolForKey(key), !before != row.inverted);
        EXPECT_EQ(*posted, row.notification.isEmpty() ? QStringList() : QStringList{row.notification});
        // The second click restores the value, so that no row leaves a change behind for the next.
        // Its notice comes after the comparison above and is not counted.
        row.box->click();
        EXPECT_EQ(byKey(defaults()).boolForKey(key), before != row.inverted);
        tokens_.clear();
    }
    // A pane made on the stored values shows them.
    byKey(defaults()).set("fetchAllTags", true);
    // This key is an inverted one, so true has to leave its box unchecked.
    byKey(defaults()).set("disableAutomaticStatusUpdate", true);
    GeneralPreferencesController again(defaults(), *repositories_);
    EXPECT_TRUE(again.fetchAllTagsCheckbox->isChecked());
    EXPECT_FALSE(again.updateRepoStatusAutomaticallyCheckbox->isChecked());
}

TEST_F(PreferencesPanesTest, GeneralMenusAndOrder) {
    // An unknown theme selects the first item of its menu, while the known space character selects
    // its own, the second.
    byKey(defaults()).set("theme", QString("purple"));
    byKey(defaults()).set("spaceCharacter", QString("underscore"));
    GeneralPreferencesController pane(defaults(), *repositories_);
    EXPECT_EQ(pane.appearancePopUpButton->currentIndex(), 0);
    EXPECT_EQ(pane.spaceCharacterPopUpButton->currentIndex(), 1);
    // Changing the index from code does not emit activated, which Qt reserves for a choice made by
    // the user. The test therefore emits it itself, here and at the other menus, since that is
    // what makes the pane store the choice.
    pane.spaceCharacterPopUpButton->setCurrentIndex(0);
    emit pane.spaceCharacterPopUpButton->activated(0);
    EXPECT_EQ(byKey(defaults()).stringForKey("spaceCharacter"), QString("hyphen"));
    const auto posted = record(Settings::useTopologicalCommitOrder);
    // The button to click is picked by the current value, so the click is a change whichever order
    // the defaults prefer. A click on the radio button already checked would change nothing.
    const bool topological = byKey(defaults()).boolForKey("useTopologicalCommitOrder");
    (topological ? pane.dateOrderRadioButton : pane.topologicalOrderRadioButton)->click();
    EXPECT_EQ(byKey(defaults()).boolForKey("useTopologicalCommitOrder"), !topological);
    EXPECT_FALSE(posted->isEmpty());
}

TEST_F(PreferencesPanesTest, SourceFoldersAreSortedKeptOnceAndRemovedWithTheirRepositories) {
    // Letter case is ignored and digits count as a number: alpha comes before Beta, and Projects2
    // before projects10. A plain comparison would put the capitals first.
    QStringList sorted{"/w/projects10/", "/w/Projects2/", "/w/Beta/", "/w/alpha/"};
    GeneralPreferencesController::sortSourceDirectories(sorted);
    EXPECT_EQ(sorted, QStringList({"/w/alpha/", "/w/Beta/", "/w/Projects2/", "/w/projects10/"}));

    // One repository lies in each of the two folders added below, so that deleting a folder shows
    // which repository goes with it.
    repositories_->repositories = {{"/w/one/app", std::nullopt, std::nullopt},
                                   {"/w/two/lib", std::nullopt, std::nullopt}};
    GeneralPreferencesController pane(defaults(), *repositories_);
    // Stands in for the folder chooser: /w/two, then /w/one, then /w/two again. Each call takes
    // one answer away, so there must be as many answers as calls to addSourceDir().
    QStringList answers{"/w/two", "/w/one", "/w/two"};
    pane.chooseDirectory = [&answers](const QString&) -> std::optional<QString> {
        return answers.takeFirst();
    };
    // Agrees without a message box. The box itself is tested at the end with a second pane that
    // keeps its own question.
    pane.confirmDelete = [](const QString&) { return true; };
    pane.addSourceDir();
    // isVisibleTo tells whether the button would show if the pane did, which works although this
    // pane is never shown. With a single folder in the list the delete button stays hidden.
    EXPECT_FALSE(pane.deleteSrcDirButton->isVisibleTo(&pane));
    pane.addSourceDir();
    pane.addSourceDir();
    // The folders gain a closing slash and are sorted, and the second /w/two adds no row.
    EXPECT_EQ(pane.sourceDirs(), QStringList({"/w/one/", "/w/two/"}));
    EXPECT_EQ(repositories_->sourceDirs, QStringList({"/w/one/", "/w/two/"}));
    // The repeated choice still selects the folder it names: /w/two/ is row 1.
    EXPECT_EQ(pane.tableView->currentRow(), 1);
    EXPECT_TRUE(pane.deleteSrcDirButton->isVisibleTo(&pane));
    // Row 0 is /w/one/, so the repository /w/one/app leaves the list with it. One folder remains,
    // and the delete button is hidden again.
    pane.deleteSourceDir(0);
    EXPECT_EQ(repositories_->sourceDirs, QStringList({"/w/two/"}));
    ASSERT_EQ(repositories_->repositories.size(), 1u);
    EXPECT_EQ(repositories_->repositories[0].path, "/w/two/lib");
    EXPECT_FALSE(pane.deleteSrcDirButton->isVisibleTo(&pane));

    // The pane's own question: Return means Cancel, and the folder stays.
    GeneralPreferencesController asking(defaults(), *repositories_);
    asking.show();
    QString defaultButton;
    // deleteSourceDir() returns only once its box has been answered, so the answer has to be
    // arranged before the call. The name of the default button is noted first, because the key
    // press closes the box.
    tarn::test::whenMessageBoxIsUp([&](QMessageBox& box) {
        defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    asking.deleteSourceDir(0);
    EXPECT_EQ(defaultButton, QStringLiteral("Cancel"));
    EXPECT_EQ(repositories_->sourceDirs, QStringList({"/w/two/"}));
}

TEST_F(PreferencesPanesTest, CommitFieldsStoreNumbersOrTheirFallbacks) {
    CommitPreferencesController pane(defaults());
    EXPECT_EQ(pane.commitSubjectLowLimitTextField->text(), "50");
    EXPECT_EQ(pane.commitSubjectHighLimitTextField->text(), "70");
    EXPECT_FALSE(pane.pageGuideAtColumnCheckbox->isChecked());
    // The field offers a column even while the box that would put it to use is off.
    EXPECT_EQ(pane.pageGuideAtColumnTextField->text(), "70");
    // typed is entered by key presses, and stored is what the key must hold afterwards.
    struct Row {
        QLineEdit* field;
        QString typed;
        QString key;
        qint64 stored;
    };
    // Empty text gives the fallback 50, and "7 2", which is no number, gives 70. The rows share
    // one store: 72 is in place when "7 2" arrives, so the 70 has to be written and is not merely
    // a default left untouched. -5 is stored as typed.
    const std::vector<Row> rows = {
        {pane.commitSubjectLowLimitTextField, "", "commitSubjectLimitLow", 50},
        {pane.commitSubjectLowLimitTextField, "-5", "commitSubjectLimitLow", -5},
        {pane.commitSubjectHighLimitTextField, "72", "commitSubjectLimitHigh", 72},
        {pane.commitSubjectHighLimitTextField, "7 2", "commitSubjectLimitHigh", 70},
        // The page guide box is off: the column is 0 whatever is typed.
        {pane.pageGuideAtColumnTextField, "80", "pageGuideLinePosition", 0},
    };
    const auto posted = record(Settings::commitSubjectLimitLow, Settings::pageGuideLinePosition);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        row.field->clear();
        QTest::keyClicks(row.field, row.typed);
        // An empty string presses no key, and clear() does not emit textEdited, which Qt sends for
        // the user's edits only. Without this the row would never reach the pane's handler.
        if (row.typed.isEmpty())
            emit row.field->textEdited(QString());
        EXPECT_EQ(byKey(defaults()).integerForKey(row.key), row.stored);
        // A fallback goes to the store alone; the field keeps what was typed.
        EXPECT_EQ(row.field->text(), row.typed);
    }
    EXPECT_FALSE(posted->isEmpty());
    // Turning the box on stores the column that has been waiting in the field, the 80 typed in the
    // last row.
    pane.pageGuideAtColumnCheckbox->click();
    EXPECT_EQ(byKey(defaults()).integerForKey("pageGuideLinePosition"), 80);
    pane.pageGuideAtColumnTextField->clear();
    // The text passes through 1 and 12 on its way, yet with the closing letter it is no number,
    // and the column ends at 0.
    QTest::keyClicks(pane.pageGuideAtColumnTextField, "12a");
    EXPECT_EQ(byKey(defaults()).integerForKey("pageGuideLinePosition"), 0);
    pane.enableCommitSpellCheckingCheckBox->click();
    EXPECT_FALSE(byKey(defaults()).boolForKey("enableCommitSpellChecking"));
    // A new pane takes both the box and the field from this one number: 80 checks the box and
    // fills in the column.
    byKey(defaults()).set("pageGuideLinePosition", qint64(80));
    CommitPreferencesController again(defaults());
    EXPECT_TRUE(again.pageGuideAtColumnCheckbox->isChecked());
    EXPECT_EQ(again.pageGuideAtColumnTextField->text(), "80");
}

TEST_F(PreferencesPanesTest, UpdatesReadAndWriteTheUpdatersSettings) {
    Updater updater(defaults());
    // Nothing is set in the store yet, and no feed address comes from elsewhere.
    EXPECT_EQ(updater.feedUrl(), std::nullopt);
    UpdatesPreferencesController pane(defaults(), updater);
    EXPECT_EQ(pane.lastUpdateCheckTextField->text(), "never");
    // Without a feed there is nothing to check: the automatic-check controls are off until one is set.
    const QWidget* automaticControls[] = {pane.automaticallyCheckForUpdatesCheckBox,
                                          pane.automaticallyDownloadUpdatesCheckBox,
                                          pane.updateIntervalPopUpButton};
    for (const QWidget* control : automaticControls)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // The address and the date of the last check are set after the pane was made. Once shown, it
    // has to present both.
    byKey(defaults()).set("updateFeedURL", QString("https://updates.example.com/tarn"));
    byKey(defaults()).set("updateLastCheckDate", QDateTime::fromString("2026-03-04T05:06:00Z", Qt::ISODate));
    pane.show();
    for (const QWidget* control : automaticControls)
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    // Just the year is compared, as the form of a date may vary with the locale and the time zone.
    // A day in March lies far enough from the turn of the year to be in 2026 in every zone.
    EXPECT_TRUE(pane.lastUpdateCheckTextField->text().contains("2026"))
        << pane.lastUpdateCheckTextField->text().toStdString();
    // The items carry the stored values as their data, so the selection is compared by value and
    // not by title. 86400 seconds are one day.
    EXPECT_EQ(pane.updateChannelPopUpButton->currentData().toLongLong(), 2);
    EXPECT_EQ(pane.updateIntervalPopUpButton->currentData().toLongLong(), 86400);
    // The clicks are read back through the updater, which shows that the pane and the updater
    // share their settings.
    pane.automaticallyCheckForUpdatesCheckBox->click();
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    pane.automaticallyDownloadUpdatesCheckBox->click();
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
    // The first entry is the shortest interval checked here, an hour of 3600 seconds.
    pane.updateIntervalPopUpButton->setCurrentIndex(0);
    emit pane.updateIntervalPopUpButton->activated(0);
    EXPECT_EQ(updater.updateCheckInterval(), 3600);
    pane.updateChannelPopUpButton->setCurrentIndex(0);
    emit pane.updateChannelPopUpButton->activated(0);
    EXPECT_EQ(byKey(defaults()).integerForKey("applicationUpdateChannel"), 1);
    // Only a named server gives a feed.
    byKey(defaults()).set("updateFeedURL", QString("https://updates.example.com/tarn/"));
    // The slash that ends the address is not doubled in the path. The file name follows from
    // channel 1, chosen in the menu just before.
    EXPECT_EQ(updater.feedUrl(), QUrl("https://updates.example.com/tarn/update/feed-stable.xml"));
    // Channel 9 has no feed name of its own and gets the plain feed.xml.
    byKey(defaults()).set("applicationUpdateChannel", qint64(9));
    EXPECT_EQ(updater.feedUrl(), QUrl("https://updates.example.com/tarn/update/feed.xml"));
    // A file address names no server, so it counts as no feed at all.
    byKey(defaults()).set("updateFeedURL", QString("file:///etc/passwd"));
    EXPECT_EQ(updater.feedUrl(), std::nullopt);
    // Pairs of stored seconds and the entry that shows them. 3600 and 604800 match an entry
    // exactly. 600 shows as the hour, and the others, 43200, fourteen days and -1, show as the
    // day; fourteen days do not go to the week, although it is nearer.
    const std::pair<qint64, qint64> intervals[] = {{600, 3600},         {3600, 3600}, {43200, 86400},
                                                   {14 * 86400, 86400}, {-1, 86400},  {604800, 604800}};
    for (const auto& [seconds, tag] : intervals)
        EXPECT_EQ(UpdatesPreferencesController::intervalTag(seconds), tag) << seconds;
}

TEST_F(PreferencesPanesTest, IntegrationMenusAndCheckBoxes) {
    // Stored before the pane is made, so that the menu meets it as an earlier choice.
    byKey(defaults()).set("terminalClient", qint64(4));
    IntegrationPreferencesController pane(defaults());
    // The constructor has already built the menu from what the machine has installed. The
    // predicates take effect only when a menu is built again, as is done below before anything is
    // checked.
    pane.isTerminalInstalled = [](qint64 code) { return code == 0 || code == 3; };
    pane.isToolInstalled = [](const MergeTool& tool) { return tool.kind() == MergeTool::Kind::meld; };
    pane.buildTerminalMenu();
    // Warp is missing: the desktop terminal is selected, the stored value stays.
    EXPECT_EQ(pane.selectedTerminalIndex(), 0);
    EXPECT_EQ(byKey(defaults()).integerForKey("terminalClient"), 4);
    pane.terminalClientPopUpButton->setCurrentIndex(3);
    emit pane.terminalClientPopUpButton->activated(3);
    EXPECT_EQ(byKey(defaults()).integerForKey("terminalClient"), 3);

    // The tool is stored and its file written before the menu is built, because the last item
    // takes its title from the stored path.
    setDiffTool(MergeTool::custom(qpath("mytool"), {"$LOCAL"}), defaults());
    write_file("mytool", "#!/bin/sh\n");
    pane.buildToolMenu(false);
    EXPECT_EQ(pane.externalDiffToolPopUpButton->currentText(), "Custom (" + qpath("mytool") + ")");
    EXPECT_TRUE(pane.editCustomDiffToolButton->isVisibleTo(&pane));
    // true builds the merge menu. The custom tool was stored for diffs alone, so this menu still
    // offers to choose one and hides its edit button.
    pane.buildToolMenu(true);
    EXPECT_EQ(pane.externalMergeToolPopUpButton->itemText(pane.externalMergeToolPopUpButton->count() - 1),
              "Custom Tool...");
    EXPECT_FALSE(pane.editCustomMergeToolButton->isVisibleTo(&pane));

    const auto posted = record(Settings::showBugtrackerHyperlinks);
    // The test program keeps the avatar service off by a registered default of its own, which the
    // application's built-in defaults leave in place: the box shows the stored state and a click turns it.
    const bool usesAvatarService = pane.useExternalAvatarServiceCheckbox->isChecked();
    EXPECT_EQ(usesAvatarService, !byKey(defaults()).boolForKey("disableExternalAvatarService"));
    pane.useExternalAvatarServiceCheckbox->click();
    // The key says the opposite of the box, so after one click it equals the state that the box
    // had before.
    EXPECT_EQ(byKey(defaults()).boolForKey("disableExternalAvatarService"), usesAvatarService);
    const bool links = pane.showBugtrackerHyperlinksCheckbox->isChecked();
    pane.showBugtrackerHyperlinksCheckbox->click();
    EXPECT_EQ(byKey(defaults()).boolForKey("showBugtrackerHyperlinks"), !links);
    // Just one setting is observed, yet two notices are expected by this point.
    EXPECT_EQ(posted->size(), 2);
    EXPECT_EQ(pane.editAiCodeReviewRequestButton->toolTip(), "Review changes in ${target}. Do not fetch.");
    EXPECT_EQ(pane.aiAgentIntegrationLabel->toolTip(), "Tarn looks for AI Agents at:\n"
                                                       "Claude: claude on PATH\n"
                                                       "Codex: codex on PATH\n"
                                                       "Cursor: cursor-agent, agent on PATH");
}

// The terminal items show the icons of their applications' desktop entries; a missing terminal shows none.
TEST_F(PreferencesPanesTest, TheTerminalMenuShowsTheIconsOfTheInstalledTerminals) {
    // Has to exist before the pane, which looks for the terminals and their icons while it is
    // being made.
    tarn::test::ToolEnvironment tools(root());
    // Puts a program on the PATH, paints a picture for it and joins the two by a desktop entry.
    // The picture has a single colour, so one pixel is enough to recognise it.
    const auto terminal = [&](const std::string& program, const std::string& desktopId,
                              Qt::GlobalColor color) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        const QString icon = qpath(program + ".png");
        EXPECT_TRUE(image.save(icon));
        tools.desktopEntry(desktopId, tools.onPath(program, "exit 0\n"), icon.toStdString());
    };
    terminal("konsole", "org.kde.konsole.desktop", Qt::red);
    terminal("kitty", "kitty.desktop", Qt::blue);
    IntegrationPreferencesController pane(defaults());
    // An item without an icon gives an invalid colour. Otherwise the pixel at (8, 8), in the
    // middle of the 16 by 16 picture, tells whose icon it is.
    const auto colour = [&pane](int index) {
        const QIcon icon = pane.terminalClientPopUpButton->itemIcon(index);
        return icon.isNull() ? QColor() : QColor(icon.pixmap(16, 16).toImage().pixel(8, 8));
    };
    // Item 0 takes the icon of Konsole and item 3 that of kitty, the two terminals made above.
    EXPECT_EQ(colour(0), QColor(Qt::red));
    EXPECT_EQ(colour(3), QColor(Qt::blue));
    for (const int missing : {1, 2, 4, 5})
        EXPECT_FALSE(colour(missing).isValid()) << missing;
    // The pane may still have work under way, which is waited for before the pane and the tools'
    // environment are torn down.
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
}

// GIO reads the desktop's folders once per process, so the link menus are checked in a child process of
// this test program with a desktop of the test's own: three applications, two of them declared for both
// link types; the GitHub links' default is the third, which declares neither.
TEST_F(PreferencesPanesTest, TheCloneLinkMenusSelectOnlyADefaultTheyList) {
    // Set for the child alone. Its value is the parent's root, because the fixture in the child
    // has a folder of its own and could not find the desktop prepared here.
    const QByteArray child = qgetenv("TARN_LINK_MENUS_CHILD");
    if (child.isEmpty()) {
        std::filesystem::create_directories(path("data/applications"));
        std::filesystem::create_directories(path("config"));
        std::filesystem::create_directories(path("share"));
        // XDG_DATA_DIRS will name just this share folder, so the system's MIME database is linked
        // into it.
        std::filesystem::create_symlink("/usr/share/mime", path("share/mime"));
        for (const std::string name : {"Alpha", "Beta", "Gamma"})
            write_file("data/applications/tarn-test-" + name + ".desktop",
                       "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true %u\n");
        write_file("config/mimeapps.list",
                   "[Default Applications]\n"
                   "x-scheme-handler/x-github-client=tarn-test-Gamma.desktop\n"
                   "x-scheme-handler/sourcetree=tarn-test-Beta.desktop\n"
                   "[Added Associations]\n"
                   "x-scheme-handler/x-github-client=tarn-test-Alpha.desktop;tarn-test-Beta.desktop;\n"
                   "x-scheme-handler/sourcetree=tarn-test-Alpha.desktop;tarn-test-Beta.desktop;\n");
        // The filter names this very test, so the child runs nothing else and, with the variable
        // set, takes the branch below. The offscreen platform lets it run without a display.
        const auto output = tarn::test::run_process(
            {QCoreApplication::applicationFilePath().toStdString(),
             "--gtest_filter=PreferencesPanesTest.TheCloneLinkMenusSelectOnlyADefaultTheyList"},
            root(), {{"TARN_LINK_MENUS_CHILD", root()}, {"QT_QPA_PLATFORM", "offscreen"}});
        EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
        // The exit code alone would not do: a run whose filter matches no test ends with 0 as
        // well. The file shows that the child came to the end of its checks.
        EXPECT_TRUE(std::filesystem::exists(path("child-finished"))) << output.out;
        return;
    }
    // In the child: the desktop's folders are the parent's, set over those of this process's own fixture
    // before GIO reads them.
    const std::string top = child.toStdString();
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(top + "/data"));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(top + "/share"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(top + "/config"));
    // This folder is never created, so no associations from the system's configuration come in.
    qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(top + "/config-none"));
    IntegrationPreferencesController pane(defaults());
    const auto titles = [](const QComboBox* popUp) {
        QStringList result;
        for (int index = 0; index < popUp->count(); ++index)
            result.append(popUp->itemText(index));
        return result;
    };
    EXPECT_EQ(titles(pane.defaultGitHubEditorPopUpButton), QStringList({"Alpha", "Beta"}));
    // -1 means that nothing is selected. The default is Gamma, which the menu does not list, and
    // showing the first item instead would pass Alpha off as the default.
    EXPECT_EQ(pane.defaultGitHubEditorPopUpButton->currentIndex(), -1);
    EXPECT_EQ(titles(pane.defaultBitbucketEditorPopUpButton), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(pane.defaultBitbucketEditorPopUpButton->currentText(), "Beta");
    // Choosing an application makes it the default, which the menu then names.
    pane.defaultGitHubEditorPopUpButton->setCurrentIndex(0);
    emit pane.defaultGitHubEditorPopUpButton->activated(0);
    // The text would read Alpha already from setting the index. Refreshing makes the pane ask for
    // the default again, so the check covers what was stored.
    pane.refresh();
    EXPECT_EQ(pane.defaultGitHubEditorPopUpButton->currentText(), "Alpha");
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    // Comes last, since a failed ASSERT leaves the function before it and the parent then misses
    // the file.
    std::ofstream(top + "/child-finished") << "done\n";
}

TEST_F(PreferencesPanesTest, InstallingTheCommandFromThePaneMakesItAnswerInTheUsersFolder) {
    IntegrationPreferencesController pane(defaults());
    // Names the command to install, so that the pane does not have to look for it. It has to be
    // set before installTarnCli() is called.
    pane.toolPath = [] { return std::optional<QString>(QStringLiteral(TARN_CLI_PATH)); };
    // The user's folder lies in the fixture's HOME.
    ASSERT_EQ(pane.cliFolder(), qpath("home/.local/bin"));
    // The first look for an installed command runs in the background, and the two buttons are
    // settled only after it.
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    EXPECT_TRUE(pane.installTarnCliButton->isVisibleTo(&pane));
    EXPECT_FALSE(pane.uninstallTarnCliButton->isVisibleTo(&pane));
    pane.installTarnCli();
    // Waits for the button as well as for the end of the work, so that the wait ends with the
    // result of the installation on show.
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy() && pane.uninstallTarnCliButton->isVisibleTo(&pane); }));
    QProcess command;
    // Starts the command by its installed path, which proves that the entry in the folder leads to
    // a working program.
    command.start(qpath("home/.local/bin/tarn"), {"--version"});
    ASSERT_TRUE(command.waitForFinished(20000));
    const auto version = CliInstallation::parseVersion(command.readAllStandardOutput());
    ASSERT_TRUE(version.has_value());
    // The number comes from the command itself, so the test holds no version that would have to be
    // kept up to date.
    EXPECT_EQ(pane.tarnCliInstalledLabel->text(), "Tarn CLI v" + QString::number(*version) + " installed.");
    EXPECT_FALSE(pane.installTarnCliButton->isVisibleTo(&pane));
    pane.uninstallTarnCli();
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy() && pane.installTarnCliButton->isVisibleTo(&pane); }));
    // isSymLink looks at the link and not at its target, so a link left behind would be noticed
    // even if it led nowhere.
    EXPECT_FALSE(QFileInfo(qpath("home/.local/bin/tarn")).isSymLink());
}

// A pane made after a restart finds the command in whichever folder an earlier run installed it, here the
// second of the folders offered, and acts on that folder.
TEST_F(PreferencesPanesTest, ThePaneShowsTheCommandInstalledInTheOtherFolder) {
    // The blank in the folder's name makes sure that the path is passed on whole and not split
    // into words.
    std::filesystem::create_directories(path("system bin"));
    // The script prints a blank before the number, which the pane has to skip to arrive at version
    // 12.
    write_file("system bin/tarn", "#!/bin/sh\nprintf ' 12\\n'\n");
    std::filesystem::permissions(path("system bin/tarn"), std::filesystem::perms::owner_all);
    IntegrationPreferencesController pane(defaults());
    // The first folder holds no command, so the pane settles on the second, and cliFolder() names
    // that one from then on.
    pane.setCliFolders({qpath("home/.local/bin"), qpath("system bin")});
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    EXPECT_EQ(pane.cliFolder(), qpath("system bin"));
    EXPECT_TRUE(pane.tarnCliInstalledLabel->isVisibleTo(&pane));
    EXPECT_EQ(pane.tarnCliInstalledLabel->text(), "Tarn CLI v12 installed.");
    EXPECT_FALSE(pane.installTarnCliButton->isVisibleTo(&pane));
    EXPECT_TRUE(pane.uninstallTarnCliButton->isVisibleTo(&pane));
    // The description depends on the folder too, and is compared with the model's text for an
    // installed command in this one.
    EXPECT_EQ(pane.tarnCliDescriptionLabel->text(),
              IntegrationPreferencesModel::cliDescription(true, qpath("system bin")));

    // Picking the user's folder shows it as it is, without the command.
    pane.cliFolderPopUpButton->setCurrentIndex(0);
    // The wait after this is needed because the newly picked folder is examined in the background.
    emit pane.cliFolderPopUpButton->activated(0);
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    EXPECT_EQ(pane.cliFolder(), qpath("home/.local/bin"));
    EXPECT_FALSE(pane.tarnCliInstalledLabel->isVisibleTo(&pane));
    EXPECT_TRUE(pane.installTarnCliButton->isVisibleTo(&pane));
    EXPECT_FALSE(pane.uninstallTarnCliButton->isVisibleTo(&pane));
}

TEST_F(PreferencesPanesTest, ClearingTheNameFieldLeavesTheGlobalName) {
    // The name has to be in the fixture's global configuration before the pane reads it.
    git(root(), {"config", "--global", "user.name", "Ada Lovelace"});
    GitPreferencesController pane(defaults());
    // No window shows this pane, so the call that goes with being shown is made by hand.
    pane.viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    EXPECT_EQ(pane.gitFullNameTextField->text(), "Ada Lovelace");
    // The executables offered, then the separator and the custom item.
    EXPECT_EQ(pane.gitPathPopUpButton->itemText(pane.gitPathPopUpButton->count() - 1),
              "Custom Git Instance…");
    // Select all and Backspace empty the field as a user would. Unlike setText(), key presses
    // count as an edit and set off the pane's handling of the text.
    pane.gitFullNameTextField->selectAll();
    QTest::keyClick(pane.gitFullNameTextField, Qt::Key_Backspace);
    EXPECT_TRUE(pane.gitFullNameTextField->text().isEmpty());
    // The pane writes a little after the edit. Waiting for idleness alone could succeed before the
    // work had begun, so its start is awaited first and its end second.
    ASSERT_TRUE(waitUntil([&] { return pane.isBusy(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    // The field stays empty on the screen, while git keeps the name it had. The newline is part of
    // git's output.
    EXPECT_EQ(git(root(), {"config", "--global", "user.name"}), "Ada Lovelace\n");
    // The blanks typed around the name are not stored.
    QTest::keyClicks(pane.gitFullNameTextField, " Grace ");
    ASSERT_TRUE(waitUntil([&] { return pane.isBusy(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    EXPECT_EQ(git(root(), {"config", "--global", "user.name"}), "Grace\n");
}

// Typing in the Git pane does not keep it from showing git's global identity when it is opened again, as
// after another program has changed it.
TEST_F(PreferencesPanesTest, ReopeningTheGitPaneShowsTheGlobalIdentityAgainAfterTyping) {
    git(root(), {"config", "--global", "user.name", "Mira Stone"});
    git(root(), {"config", "--global", "user.email", "mira@example.com"});
    PreferencesWindowController window(defaults(), *repositories_);
    // The window makes all its panes, so the integration pane does its background work even in a
    // test of the Git pane. It is given the command's path as in the tests above.
    window.integrationPreferencesController->toolPath = [] {
        return std::optional<QString>(QStringLiteral(TARN_CLI_PATH));
    };
    GitPreferencesController* pane = window.gitPreferencesController;
    // Opens the pane by its toolbar item, as a user does. It counts as open when it is the active
    // pane, the window has its size and both panes with background work are idle; before that the
    // fields may not hold git's answer yet.
    const auto openGitPane = [&] {
        window.showPreferencesWindow();
        window.toolbar()->findChild<QAction*>(QStringLiteral("git"))->trigger();
        return waitUntil([&] {
            return window.activeViewController() == pane && !window.isResizing() && !pane->isBusy() &&
                   !window.integrationPreferencesController->isBusy();
        });
    };
    const auto global = [this](const std::string& key) { return git(root(), {"config", "--global", key}); };
    ASSERT_TRUE(openGitPane());
    EXPECT_EQ(pane->gitFullNameTextField->text(), "Mira Stone");
    pane->gitFullNameTextField->selectAll();
    QTest::keyClicks(pane->gitFullNameTextField, "Tova Lind");
    pane->gitEmailTextField->selectAll();
    QTest::keyClicks(pane->gitEmailTextField, "tova@example.com");
    // The two fields are written after a delay. Asking git for both values, besides waiting for
    // idleness, keeps a quiet moment before or between the writes from ending the wait.
    ASSERT_TRUE(waitUntil([&] {
        return !pane->isBusy() && global("user.name") == "Tova Lind\n" &&
               global("user.email") == "tova@example.com\n";
    }));
    // Escape hides the window and destroys nothing: the same pane still holds the typed text,
    // which the next opening has to replace.
    QTest::keyClick(window.window(), Qt::Key_Escape);
    ASSERT_FALSE(window.window()->isVisible());

    // Plays the part of the other program, changing the identity while the window is hidden.
    git(root(), {"config", "--global", "user.name", "Ines Vale"});
    git(root(), {"config", "--global", "user.email", "ines@example.com"});
    ASSERT_TRUE(openGitPane());
    EXPECT_EQ(pane->gitFullNameTextField->text(), "Ines Vale");
    EXPECT_EQ(pane->gitEmailTextField->text(), "ines@example.com");
    // The picture's identity has to follow the fields, and it too must have dropped the typed name
    // and address.
    EXPECT_EQ(pane->userAvatarImageView->user(),
              UserIdentity(QStringLiteral("Ines Vale"), QStringLiteral("ines@example.com")));
}

// The pane shows the identity's avatar and draws it anew as the name is edited, although the picture cached
// for the address shows the initials the name had before.
TEST_F(PreferencesPanesTest, TheGitPanesAvatarFollowsTheEditedName) {
    // No other test here uses this address. Pictures are cached by address, so one left by another
    // test could otherwise turn up.
    const QString email = QStringLiteral("git-pane-preview@example.com");
    git(root(), {"config", "--global", "user.name", "Ada Lovelace"});
    git(root(), {"config", "--global", "user.email", email.toStdString()});
    GitPreferencesController pane(defaults());
    pane.viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    // Takes the picture at the side length of the avatars, so that it can be compared directly
    // with the image that makePlaceholderAvatar returns.
    const auto shown = [&pane] {
        return pane.userAvatarImageView->image().pixmap(AvatarManager::avatarSide).toImage();
    };
    const UserIdentity before(QStringLiteral("Ada Lovelace"), email);
    EXPECT_EQ(pane.userAvatarImageView->user(), before);
    EXPECT_EQ(shown(), AvatarManager::makePlaceholderAvatar(before));
    // Typing over the selection replaces the whole name. The two names have different initials, so
    // a picture left over from the old name would not pass for the new one.
    pane.gitFullNameTextField->selectAll();
    QTest::keyClicks(pane.gitFullNameTextField, "Grace Hopper");
    // The typing leaves the redraw pending. It has a flag of its own, apart from isBusy(), which
    // stands for the work with git.
    EXPECT_TRUE(pane.isAvatarUpdatePending());
    ASSERT_TRUE(waitUntil([&] { return !pane.isAvatarUpdatePending(); }));
    EXPECT_EQ(shown(),
              AvatarManager::makePlaceholderAvatar(UserIdentity(QStringLiteral("Grace Hopper"), email)));
    // The write to git must not be over when the avatar has been redrawn: had it ended by then,
    // this wait for its start would run out. The two delays in the pane are tied together by this
    // order.
    ASSERT_TRUE(waitUntil([&] { return pane.isBusy(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    EXPECT_EQ(git(root(), {"config", "--global", "user.name"}), "Grace Hopper\n");
}

TEST_F(PreferencesPanesTest, TheGitPaneTakesACopyOfTheSystemGitAndRefusesATextFile) {
    std::filesystem::create_directories(path("bin"));
    std::filesystem::copy_file("/usr/bin/git", path("bin/git"));
    write_file("notes.txt", "hello\n");
    // This state belongs to the whole process and not to the pane, so it is cleared here and again
    // at the end, to keep the chosen git out of other tests.
    GitSystemConfig::reset();
    GitPreferencesController pane(defaults());
    QStringList refused;
    // Collects the refused paths in place of a message box, which would wait for an answer.
    pane.showInvalidGit = [&refused](const QString& path) { refused.append(path); };
    pane.chooseCustomGit = [this] { return std::optional<QString>(qpath("notes.txt")); };
    pane.addCustomGitInstance();
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    EXPECT_EQ(refused, QStringList{qpath("notes.txt")});
    // A refused file must not reach the preferences, whatever instance they hold.
    EXPECT_NE(gitInstance(defaults()), GitInstanceType::custom(qpath("notes.txt")));
    pane.chooseCustomGit = [this] { return std::optional<QString>(qpath("bin/git")); };
    pane.addCustomGitInstance();
    // The program is checked and the menu filled in the background. An index of -1 would mean that
    // no item is selected yet.
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy() && pane.gitPathPopUpButton->currentIndex() >= 0; }));
    EXPECT_EQ(gitInstance(defaults()), GitInstanceType::custom(qpath("bin/git")));
    EXPECT_TRUE(pane.gitPathPopUpButton->currentText().endsWith(qpath("bin/git")));
    // Still the one refusal from the text file, so the copy was accepted without a complaint.
    EXPECT_EQ(refused.size(), 1);
    // Git children and the library now read the chosen git's system configuration.
    EXPECT_EQ(GitSystemConfig::lastGitPath(), qpath("bin/git"));
    EXPECT_TRUE(GitSystemConfig::isResolved());
    // Choosing the system's git drops the custom path from the preferences.
    int system = -1;
    // Titles end in a blank and the path. With the blank in the suffix, a longer path that merely
    // ends in the same way does not match.
    for (int index = 0; index < pane.gitPathPopUpButton->count(); ++index)
        if (pane.gitPathPopUpButton->itemText(index).endsWith(" /usr/bin/git"))
            system = index;
    // system stays at -1 when no title matches, and setting that index would deselect the menu
    // instead of choosing the system's git.
    ASSERT_GE(system, 0);
    pane.gitPathPopUpButton->setCurrentIndex(system);
    emit pane.gitPathPopUpButton->activated(system);
    ASSERT_TRUE(waitUntil([&] { return !pane.isBusy(); }));
    // Type 0 goes without a path, so the key for the custom path has to be gone and not just
    // ignored.
    EXPECT_EQ(byKey(defaults()).integerForKey("gitInstanceType"), 0);
    EXPECT_FALSE(byKey(defaults()).hasValueForKey("customGitInstancePath"));
    GitSystemConfig::reset();
}

TEST_F(PreferencesPanesTest, TheWindowShowsTheSixPanesInOrderAndEveryOneOfThem) {
    PreferencesWindowController window(defaults(), *repositories_);
    window.integrationPreferencesController->toolPath = [] {
        return std::optional<QString>(QStringLiteral(TARN_CLI_PATH));
    };
    QStringList identifiers;
    // The identifiers name the toolbar's actions as well, which is how the loop further down finds
    // the action for a pane.
    for (auto* pane : window.viewControllers)
        identifiers.append(pane->preferencesIdentifier());
    EXPECT_EQ(identifiers,
              QStringList({"general", "commit", "git", "integration", "customactions", "updates"}));
    // The toolbar has to offer the same panes in the same order as viewControllers.
    EXPECT_EQ(window.toolbarDefaultItemIdentifiers(), identifiers);
    window.showPreferencesWindow();
    EXPECT_EQ(window.window()->windowTitle(), "General");
    EXPECT_EQ(window.activeViewController(), window.viewControllers.front());
    for (auto* pane : window.viewControllers) {
        QAction* item = window.toolbar()->findChild<QAction*>(pane->preferencesIdentifier());
        // Ends the test when an action is missing, since the next line would call through a null
        // pointer.
        ASSERT_NE(item, nullptr);
        item->trigger();
        // The title names the new pane right after the trigger, while the window may still be
        // changing its size.
        EXPECT_EQ(window.window()->windowTitle(), pane->preferencesTitle());
        // The pane is the active one once the window has taken its size.
        ASSERT_TRUE(waitUntil([&] {
            return !window.gitPreferencesController->isBusy() &&
                   !window.integrationPreferencesController->isBusy() && !window.isResizing();
        }));
        EXPECT_EQ(window.activeViewController(), pane);
        // An empty result would mean that no picture was saved. Taking it after the wait shows the
        // pane at its final size.
        EXPECT_FALSE(
            tarn::test::saveScreenshot(*window.window(), "preferences-" + pane->preferencesIdentifier())
                .isEmpty());
    }
    // Escape hides the window; showing it again opens on the first pane.
    QTest::keyClick(window.window(), Qt::Key_Escape);
    EXPECT_FALSE(window.window()->isVisible());
    window.showPreferencesWindow();
    // The loop ended on the last pane, so this also shows that the window does not come back to
    // the pane it was left on.
    EXPECT_EQ(window.activeViewController(), window.viewControllers.front());
    EXPECT_EQ(window.window()->windowTitle(), "General");
}

} // namespace
