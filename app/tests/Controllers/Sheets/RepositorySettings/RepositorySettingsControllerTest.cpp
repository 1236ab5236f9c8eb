// The repository settings sheet on a tab over a clone: what each control writes and when, read back from
// git's configuration and the settings file; the signing keys from a stand-in gpg on PATH; and the
// embedded issue-link rules editor, whose files git itself reads back.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Commands/ShowRepositorySettings.h"
#include "Controllers/Preferences/CustomCommandsPreferencesController.h"
#include "Controllers/Sheets/RepositorySettings/BugtrackerRulesViewController.h"
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "Models/CustomCommandManager.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "RemoteSheetTestSupport.h"
#include "ToolEnvironment.h"
#include "UI/FileContent/FallbackView.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

// These rules are pure functions of their arguments, so they are checked without a repository or a
// sheet; the fixture below covers how the sheet uses them.
TEST(RepositorySettingsRulesTest, DefaultBranchAndTabWidthTexts) {
    using namespace RepositorySettingsRules;
    // The choice follows the order develop, main, master and not the order of the list: {"master",
    // "main"} gives main although master comes first. When none of the three exists, as with
    // {"feature"} or an empty list, the title names all of them instead of one.
    const struct {
        std::vector<QString> branches;
        const char* title;
    } defaults[] = {
        {{"master", "main"}, "default (main)"},    {{"feature", "develop", "main"}, "default (develop)"},
        {{"master"}, "default (master)"},          {{"feature"}, "default (develop, main or master)"},
        {{}, "default (develop, main or master)"},
    };
    for (const auto& item : defaults)
        EXPECT_EQ(defaultMainBranchTitle(item.branches), item.title);
    // A sign is accepted, but the whole text must be a number: a trailing space, an exponent or an
    // empty text gives no width, and so do twenty nines, which exceed int64_t. The function hands
    // -3 back as it is; raising it to 0 happens later, when the sheet stores the width.
    const struct {
        const char* text;
        std::optional<int64_t> width;
    } widths[] = {{"8", 8},
                  {"+8", 8},
                  {"-3", -3},
                  {"8 ", std::nullopt},
                  {"", std::nullopt},
                  {"x", std::nullopt},
                  {"1e3", std::nullopt},
                  {"99999999999999999999", std::nullopt}};
    for (const auto& item : widths)
        EXPECT_EQ(tabWidth(item.text), item.width) << item.text;
}

// Each test drives the controls of a sheet from show() and then reads the result back from outside
// it: localConfig() asks git, stored() reads the settings file again, and fileText() gives raw
// bytes. What the sheet holds in memory can therefore not pass for something it has written.
class RepositorySettingsControllerTest : public tarn::test::RemoteSheetTest {
protected:
    // The base goes first because everything here works below its root(). The tools, the global
    // identity and the develop branch must be in place before openLocal().
    void SetUp() override {
        RemoteSheetTest::SetUp();
        tools_ = std::make_unique<tarn::test::ToolEnvironment>(fs::path(root()));
        // The key listing has three secret keys, each followed by its user. The middle one has an
        // id of only five characters, for the signing key test to see that it is left out of the
        // pop-up.
        tools_->onPath("gpg", "cat <<'EOF'\n"
                              "sec:u:255:22:0123456789ABCDEF:1::::::\nuid:u::::1::H::Ann <ann@example.com>:\n"
                              "sec:u:255:22:SHORT:1::::::\nuid:u::::1::H::Short <s@example.com>:\n"
                              "sec:u:255:22:FEDCBA9876543210:1::::::\nuid:u::::1::H::Bob <bob@example.com>:\n"
                              "EOF\n");
        // These differ from the clone's own "Tarn Test", so a test can tell from the text alone
        // which of the two identities a field shows.
        git(root(), {"config", "--global", "user.name", "Global Name"});
        git(root(), {"config", "--global", "user.email", "global@example.com"});
        git("local", {"branch", "develop"});
        openLocal();
    }
    // The reverse of SetUp: the tool environment was built over root(), so it goes before the base
    // takes its own part down.
    void TearDown() override {
        tools_.reset();
        RemoteSheetTest::TearDown();
    }

    // A failed expectation here does not stop the caller, so the tests assert the returned pointer
    // before they use it.
    std::shared_ptr<RepositorySettingsController> show() {
        auto sheet = ShowRepositorySettings::showRepositorySettings(*controller_, tab_.get());
        EXPECT_TRUE(sheet);
        // git's configuration is read in a job.
        waitForJobs();
        return sheet;
    }
    // Reads the file anew on each call, so a comparison right after a click proves that the click
    // itself wrote.
    std::shared_ptr<const RepositoryConfig> stored() {
        return RepositoryConfig::readFromDisk(*controller_->gitModule());
    }
    // With --local a global value cannot stand in for a missing one. A failing git gives
    // "<unset>", which stays distinct from a key stored empty: git prints just a newline for that,
    // and cutting the last character leaves "".
    std::string localConfig(const std::string& key) {
        const tarn::test::ProcessOutput out = git_result("local", {"config", "--local", key});
        return out.exit_code == 0 ? out.out.substr(0, out.out.size() - 1) : std::string("<unset>");
    }
    // Binary mode keeps line ends as they are, for exact comparison. A missing file reads as an
    // empty string, the same as an empty one, so tests for a file's absence ask fs::exists
    // instead.
    std::string fileText(const std::string& file) {
        std::ifstream in(path(file), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::unique_ptr<tarn::test::ToolEnvironment> tools_;
};

TEST_F(RepositorySettingsControllerTest, TheIdentityIsWrittenWhenItsCheckBoxChangesAndWhenTheSheetEnds) {
    auto sheet = show();
    ASSERT_TRUE(sheet);
    // The clone has its own name and e-mail.
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox->isChecked());
    // Both keys are in the clone's configuration, so the box can move them out together; with only
    // one of them there it is disabled, as the next test shows.
    EXPECT_TRUE(sheet->useGlobalIdentityCheckBox->isEnabled());
    EXPECT_EQ(sheet->usernameTextField->text(), "Tarn Test");
    EXPECT_TRUE(sheet->emailTextField->isEnabled());

    // The global identity: both keys leave the clone's configuration and the global values show, disabled.
    sheet->useGlobalIdentityCheckBox->click();
    // The box's change reaches git through a job. Without the wait the configuration would be read
    // before git had written it.
    waitForJobs();
    EXPECT_EQ(localConfig("user.name"), "<unset>");
    EXPECT_EQ(localConfig("user.email"), "<unset>");
    EXPECT_EQ(sheet->usernameTextField->text(), "Global Name");
    EXPECT_FALSE(sheet->usernameTextField->isEnabled());

    // Turning it off writes the fields as they are; typing waits for the avatar and for the sheet's end,
    // and Cancel writes the typed text unchanged (the avatar looks up the trimmed one).
    sheet->useGlobalIdentityCheckBox->click();
    waitForJobs();
    EXPECT_EQ(localConfig("user.name"), "Global Name");
    sheet->usernameTextField->setText("Typed Name  ");
    // QLineEdit::setText does not emit textEdited, which Qt keeps for typing, so the test sends
    // the signal itself. The same pair of lines stands for typing in the tests below.
    emit sheet->usernameTextField->textEdited(sheet->usernameTextField->text());
    EXPECT_TRUE(sheet->saveLocalIdentityRequired());
    EXPECT_TRUE(sheet->isAvatarUpdatePending());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isAvatarUpdatePending(); }));
    EXPECT_EQ(sheet->userAvatarImageView->user()->name(), "Typed Name");
    // The avatar's update has run by now, yet the configuration still has the earlier name: the
    // delayed lookup does not save the identity.
    EXPECT_EQ(localConfig("user.name"), "Global Name");
    sheet->cancelAction();
    waitForJobs();
    // The two trailing spaces survive in git's configuration, while the avatar above was given
    // "Typed Name" without them.
    EXPECT_EQ(localConfig("user.name"), "Typed Name  ");
    EXPECT_FALSE(sheet->result.isError());
}

TEST_F(RepositorySettingsControllerTest, AnIdentityHalfInTheRepositoryCannotBeChangedHere) {
    // Leaves user.email alone in the clone's configuration, so the identity is neither wholly the
    // repository's nor wholly global.
    git("local", {"config", "--unset", "user.name"});
    auto sheet = show();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox->isChecked());
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox->isEnabled());
    EXPECT_FALSE(sheet->usernameTextField->isEnabled());
    EXPECT_FALSE(sheet->emailTextField->isEnabled());
}

TEST_F(RepositorySettingsControllerTest, SettingsOfTheFileAreSavedTheMomentAControlChanges) {
    auto sheet = show();
    ASSERT_TRUE(sheet);
    sheet->signOffCheckBox->click();
    // No wait for jobs here, unlike the identity: the settings file must already be written when
    // click() returns.
    EXPECT_TRUE(stored()->signOff());
    sheet->noFastForwardCheckBox->click();
    EXPECT_TRUE(stored()->leanBranchingNoFastForward());

    // The default names develop; picking a branch stores it, picking the default removes it.
    QComboBox& branches = *sheet->mainBranchPopUpButton;
    EXPECT_EQ(branches.itemText(0), "default (develop)");
    const int mainIndex = branches.findText("main");
    // findText gives -1 for a missing text and 0 is the default entry, so a larger index proves
    // that main has an entry of its own.
    ASSERT_GT(mainIndex, 1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // with the index.
    emit branches.activated(mainIndex);
    EXPECT_EQ(stored()->leanBranchingMainBranch(), "main");
    emit branches.activated(0);
    EXPECT_EQ(stored()->leanBranchingMainBranch(), std::nullopt);

    // The rows run in order and build on one another. "-3" is stored as 0 and "+6" as 6; "7 " and
    // "" are no numbers, so the 6 of the row before them must stay. Moving a row changes what the
    // following ones expect.
    const struct {
        const char* text;
        uint32_t stored;
    } widths[] = {{"8", 8}, {"-3", 0}, {"+6", 6}, {"7 ", 6}, {"", 6}};
    for (const auto& item : widths) {
        sheet->tabWidthTextField->setText(item.text);
        emit sheet->tabWidthTextField->textEdited(item.text);
        EXPECT_EQ(stored()->tabWidth(), item.stored) << item.text;
    }

    // The configuration trust, kept in the preferences.
    EXPECT_FALSE(sheet->trustConfigurationCheckBox->isChecked());
    sheet->trustConfigurationCheckBox->click();
    EXPECT_EQ(RepositoryConfigTrust::answer(UserDefaults::standard(), *controller_->gitModule()),
              RepositoryConfigTrust::Answer::trusted);
    // Clearing the box records a refusal as an answer of its own; it does not merely take the
    // earlier trust away.
    sheet->trustConfigurationCheckBox->click();
    EXPECT_EQ(RepositoryConfigTrust::answer(UserDefaults::standard(), *controller_->gitModule()),
              RepositoryConfigTrust::Answer::notTrusted);
    sheet->submit();
    EXPECT_TRUE(sheet->result.isSuccess());
}

TEST_F(RepositorySettingsControllerTest, TheRepositorysOwnTemplateStartsAsACopyOfTheGlobalOne) {
    write_file("home/global-template.txt", "Global template\n");
    git(root(), {"config", "--global", "commit.template", path("home/global-template.txt")});
    auto sheet = show();
    ASSERT_TRUE(sheet);
    // The clone has no commit.template of its own, so git's global value applies and its text can
    // be read but not edited.
    EXPECT_TRUE(sheet->useGlobalCommitTemplateCheckBox->isChecked());
    EXPECT_EQ(sheet->commitTemplateTextView->toPlainText(), "Global template\n");
    EXPECT_TRUE(sheet->commitTemplateTextView->isReadOnly());

    sheet->useGlobalCommitTemplateCheckBox->click();
    waitForJobs();
    // The path is stored relative to the repository and the file lies inside .git, so the template
    // does not show up as a change of the working tree.
    EXPECT_EQ(localConfig("commit.template"), ".git/commit_msg_template.txt");
    EXPECT_EQ(fileText("local/.git/commit_msg_template.txt"), "Global template\n");
    EXPECT_FALSE(sheet->commitTemplateTextView->isReadOnly());

    // An edit is written when the sheet ends.
    sheet->commitTemplateTextView->setPlainText("Own template\n");
    EXPECT_TRUE(sheet->saveCommitTemplateRequired());
    sheet->submit();
    waitForJobs();
    EXPECT_EQ(fileText("local/.git/commit_msg_template.txt"), "Own template\n");

    // The global template again: the setting goes, the file stays.
    auto again = show();
    ASSERT_TRUE(again);
    // A new sheet starts from what is on disk, so an unchecked box shows that the first sheet's
    // switch was really stored.
    EXPECT_FALSE(again->useGlobalCommitTemplateCheckBox->isChecked());
    again->useGlobalCommitTemplateCheckBox->click();
    waitForJobs();
    EXPECT_EQ(localConfig("commit.template"), "<unset>");
    EXPECT_TRUE(fs::exists(path("local/.git/commit_msg_template.txt")));
    again->submit();
    waitForJobs();
    EXPECT_TRUE(again->result.isSuccess());
}

TEST_F(RepositorySettingsControllerTest, SigningKeysComeFromGpgAndTheStoredSuffixSelectsOne) {
    controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
        // The last eight digits of Bob's id, FEDCBA9876543210. The stored value is a suffix, not a
        // full id, and must still select his entry.
        fields.signingKey = QStringLiteral("76543210");
        return fields;
    });
    auto sheet = show();
    ASSERT_TRUE(sheet);
    QComboBox& keys = *sheet->gpgKeysPopUpButton;
    // "No GPG Key", the separator, and the two keys long enough to abbreviate.
    ASSERT_EQ(keys.count(), 4);
    // The label shows the last eight digits of the id and the address: 0123456789ABCDEF becomes
    // 89ABCDEF.
    EXPECT_EQ(keys.itemText(2), "89ABCDEF <ann@example.com>");
    EXPECT_EQ(keys.currentText(), "76543210 <bob@example.com>");
    emit keys.activated(2);
    // Choosing an entry stores the full id and not the abbreviation that the pop-up shows.
    EXPECT_EQ(stored()->signingKey(), "0123456789ABCDEF");
    emit keys.activated(0);
    EXPECT_EQ(stored()->signingKey(), std::nullopt);
    sheet->submit();

    // Without gpg the notice stands in for the settings; a failing gpg ends a shown sheet with its error.
    fs::remove(tools_->bin() / "gpg");
    auto without = show();
    ASSERT_TRUE(without);
    // isHidden tells whether the box itself was hidden. isVisible would also be false just because
    // its tab is not the current one.
    EXPECT_TRUE(without->gpgSettingsBox->isHidden());
    EXPECT_FALSE(without->installGpgBox->isHidden());
    tools_->onPath("gpg", "echo broken >&2\nexit 2\n");
    // The sheet was opened while gpg was missing; this reads the keys again, now from a gpg that
    // exits with 2.
    without->refreshGpgTab();
    EXPECT_EQ(without->presentation(), TarnSheetController::Presentation::ended);
    EXPECT_TRUE(without->result.isError());
}

TEST_F(RepositorySettingsControllerTest, TheRulesEditorWritesOnlyOnSubmitAndOnlyWhatItLoaded) {
    // After C++ unescaping the file holds \\d, which git's configuration syntax reads as \d. The
    // comment line is there to reveal a rewrite, since an editor that wrote the rules out again
    // would lose it.
    const std::string shared = "# The project's rules\n[issuetracker \"Project\"]\n\tregex = \"P-(\\\\d+)\"\n"
                               "\turl = \"https://p.example/$1\"\n";
    write_file("local/.issuetracker", shared);
    write_file("local/.git/issuetracker",
               "[issuetracker \"Mine\"]\n\tregex = \"M-(\\\\d+)\"\n\turl = \"https://m.example/$1\"\n");
    controller_->updateRepositoryConfig([](RepositoryConfig::Fields fields) {
        fields.showBugtrackerLinks = false;
        return fields;
    });
    byKey(UserDefaults::standard()).set("showBugtrackerHyperlinks", true);
    // A shared_ptr with a deleter calls it even for a null pointer, so the preference is removed
    // when the test leaves, also by a failed ASSERT.
    const std::shared_ptr<void> restore(nullptr, [](void*) {
        byKey(UserDefaults::standard()).removeObjectForKey(QStringLiteral("showBugtrackerHyperlinks"));
    });

    // Loaded whatever the switch, so that a save cannot replace rules the editor never showed.
    auto sheet = show();
    ASSERT_TRUE(sheet);
    BugtrackerRulesViewController& rules = *sheet->bugtrackerRulesViewController();
    // The rules of the shared file come first and those of .git/issuetracker after them; the row
    // numbers used below rest on this order.
    ASSERT_EQ(rules.bugtrackers().size(), 2u);
    EXPECT_EQ(rules.bugtrackers()[0].name, "Project");
    EXPECT_EQ(rules.bugtrackers()[1].level, BugtrackerLinkDefinition::Level::local);
    EXPECT_EQ(rules.tableView->item(0, 1)->text(), "shared");
    EXPECT_FALSE(rules.repositoryDisabledFallbackView->isHidden());
    EXPECT_EQ(rules.repositoryDisabledFallbackView->subtitle(),
              "Issue tracker integration for 'local' is disabled");
    rules.isEnabledCheckbox->click();
    EXPECT_TRUE(stored()->showBugtrackerLinks());
    EXPECT_TRUE(rules.repositoryDisabledFallbackView->isHidden());

    // Submitting without an edit leaves the files as they were, comments included.
    sheet->submit();
    EXPECT_EQ(fileText("local/.issuetracker"), shared);

    // A rule without a name cannot be saved; Cancel writes nothing.
    auto second = show();
    BugtrackerRulesViewController& edited = *second->bugtrackerRulesViewController();
    edited.selectRow(1);
    edited.bugtrackerNameTextField->setText("");
    emit edited.bugtrackerNameTextField->textEdited("");
    second->submit();
    // The refused submit leaves the sheet up with the reason in its status line, so the user can
    // still correct the rule or cancel.
    EXPECT_EQ(second->presentation(), TarnSheetController::Presentation::shown);
    EXPECT_EQ(second->statusLabel->text(), "Every issue tracker rule needs a name.");
    second->cancelAction();
    EXPECT_EQ(fileText("local/.issuetracker"), shared);

    // A sample rule, previewed with its link, then saved: git reads back what the editor wrote.
    auto third = show();
    BugtrackerRulesViewController& adding = *third->bugtrackerRulesViewController();
    adding.addJiraMultiprojectBugtrackerSample();
    // The sample goes to the end, after the two loaded rules, and is selected at once. Its level
    // is local, so it will be saved to the file inside .git.
    EXPECT_EQ(adding.selectedRow(), 2);
    EXPECT_EQ(adding.bugtrackerLevelTextField->text(), ".git/issuetracker");
    EXPECT_EQ(adding.bugtrackerRegexStatusLabel->text(), "valid");
    EXPECT_TRUE(adding.bugtrackerSampleTextView->toHtml().contains(
        "https://yourcompany.atlassian.example/browse/PRJ1-28"));
    adding.bugtrackerRegexTextField->setText("(unclosed");
    emit adding.bugtrackerRegexTextField->textEdited("(unclosed");
    EXPECT_EQ(adding.bugtrackerRegexStatusLabel->text(), "invalid");
    // The expression is made valid again before submitting, and it keeps two groups because the
    // sample's link refers to both $1 and $2.
    adding.bugtrackerRegexTextField->setText("(PRJ1|PRJ2)-(\\d+)");
    emit adding.bugtrackerRegexTextField->textEdited("(PRJ1|PRJ2)-(\\d+)");
    // Row 0 is the only shared rule. With it gone the shared file has nothing left to hold, and
    // the save removes the file instead of leaving it empty.
    adding.removeRule(0);
    third->submit();
    EXPECT_TRUE(third->result.isSuccess());
    EXPECT_FALSE(fs::exists(path("local/.issuetracker")));
    // git undoes the file's escaping, so \d has a single backslash here. It also keeps the case
    // and the spaces of the quoted rule name.
    EXPECT_EQ(git("local", {"config", "-f", ".git/issuetracker", "--get-regexp", "issuetracker"}),
              "issuetracker.Mine.regex M-(\\d+)\nissuetracker.Mine.url https://m.example/$1\n"
              "issuetracker.Sample Jira Multiproject Rule.regex (PRJ1|PRJ2)-(\\d+)\n"
              "issuetracker.Sample Jira Multiproject Rule.url "
              "https://yourcompany.atlassian.example/browse/$1-$2\n");
}

TEST_F(RepositorySettingsControllerTest, RemovingAsksFirstAndTheLastRuleLeavesTheNotice) {
    write_file("local/.git/issuetracker", "[issuetracker \"Mine\"]\n\tregex = \"M\"\n\turl = \"u\"\n");
    auto sheet = show();
    ASSERT_TRUE(sheet);
    BugtrackerRulesViewController& rules = *sheet->bugtrackerRulesViewController();
    bool answer = false;
    // Takes the place of the question to the user. The lambda reads answer by reference, so
    // changing the variable changes the reply to the next removal.
    rules.confirmRemoval = [&] { return answer; };
    rules.removeSelectedBugtrackerItem();
    EXPECT_EQ(rules.bugtrackers().size(), 1u);
    answer = true;
    rules.removeSelectedBugtrackerItem();
    EXPECT_TRUE(rules.bugtrackers().empty());
    EXPECT_FALSE(rules.itemFallbackView->isHidden());
    sheet->submit();
    EXPECT_FALSE(fs::exists(path("local/.git/issuetracker")));
}

} // namespace

namespace {

TEST_F(RepositorySettingsControllerTest, TheCustomCommandsTabWritesTheRepositorysLocalCommands) {
    auto sheet = show();
    ASSERT_TRUE(sheet);
    CustomCommandsPreferencesController& pane = *sheet->customCommandsController;
    EXPECT_TRUE(pane.localMode());
    // The page is found by what it contains and not by its title or position, so moving or
    // renaming tabs does not break the test.
    for (int index = 0; index < sheet->tabView->count(); ++index)
        if (sheet->tabView->widget(index)->isAncestorOf(&pane))
            sheet->tabView->setCurrentIndex(index);
    pane.addCustomCommand(CustomCommandsPreferences::Template::revision);
    EXPECT_TRUE(pane.locationContainer->isVisibleTo(&pane));
    EXPECT_EQ(pane.locationLabel->text(), ".git/tarn/custom-commands.json");
    EXPECT_TRUE(pane.localRadioButton->isChecked());
    // The added command lives only in the pane so far; the file appears with the submit below.
    EXPECT_FALSE(fs::exists(path("local/.git/tarn/custom-commands.json")));
    // The action editor goes on top of the settings sheet.
    pane.editAction(-1);
    QWidget* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "EditCustomCommandActionWindowController" && widget->isVisible())
                editor = widget;
        return editor != nullptr;
    }));
    // Cancel drops the new action, so the command saved below is the one the template made.
    for (QPushButton* button : editor->findChildren<QPushButton*>())
        if (button->text() == "Cancel")
            button->click();
    // The editor lies on top of the settings sheet, so it has to be gone before the sheet
    // underneath is submitted.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "EditCustomCommandActionWindowController" && widget->isVisible())
                return false;
        return true;
    }));
    sheet->submit();
    const CustomCommands saved = CustomCommandManager::load(
        QString::fromStdString(path("local/.git/tarn/custom-commands.json")), false);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name(), "Revision Custom Command");
    // Local commands belong in .git/tarn; nothing may land in the working tree's .tarn folder.
    EXPECT_FALSE(fs::exists(path("local/.tarn/custom-commands.json")));
}

} // namespace
