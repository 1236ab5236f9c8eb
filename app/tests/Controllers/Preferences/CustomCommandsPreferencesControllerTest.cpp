/*
 * Drives the custom commands pane of the preferences, by itself and inside the preferences window,
 * and checks its widgets, its model and the JSON file it writes. The fixture lends the pane a
 * manager and a file path, and this has to happen before the pane appears. Edits stay in the
 * pane's model until it goes away; only then do the file and the manager's list take them over.
 * The tests therefore end the pane's showing first and load the file afterwards. One test needs no
 * pane and checks the texts that the action editor offers.
 */
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/CustomCommands/EditCustomCommandActionWindowController.h"
#include "Controllers/Preferences/CustomCommandsPreferencesController.h"
#include "Controllers/Preferences/PreferencesWindowController.h"
#include "GitRunSupport.h"
#include "Models/CustomCommandManager.h"
#include "Platform/UserDefaults.h"
#include "Screenshot.h"
#include "Services/PreferencesStore.h"
#include "Services/RepositoryManager.h"
#include "TextPrinting.h"

namespace {

using tarn::test::waitUntil;

// The pane on a global list and file of the test's own.
class CustomCommandsPreferencesControllerTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        registerAppDefaults(defaults());
    }
    // Nothing creates this file beforehand, and the first test relies on its absence to show that
    // edits are not written early.
    QString file() const { return qpath("custom-commands.json"); }
    // Call this before the pane appears. The pane gets a pointer to the fixture's manager and a
    // callback that captures the fixture, so it must not outlive the test object.
    void own(CustomCommandsPreferencesController& pane) {
        pane.manager = &manager_;
        pane.globalPath = [this] { return std::optional<QString>(file()); };
    }
    // The pane shown with a new branch command chosen, as the Add menu's item makes one.
    void showWithBranchCommand(CustomCommandsPreferencesController& pane) {
        own(pane);
        pane.viewWillAppear();
        pane.addCustomCommand(CustomCommandsPreferences::Template::reference);
    }
    // GoogleTest builds a new fixture object for each test, so every test starts with a fresh
    // manager.
    CustomCommandManager manager_;
};

TEST_F(CustomCommandsPreferencesControllerTest, AnEditedCommandIsWrittenWhenThePaneGoesAway) {
    CustomCommandsPreferencesController pane(defaults());
    own(pane);
    pane.viewWillAppear();
    EXPECT_EQ(pane.detailsFallbackLabel->text(), "No Custom Command Selected");
    // The pane itself is never shown here. isVisibleTo tells whether the widget would be visible
    // if the pane were, where isVisible would be false throughout.
    EXPECT_FALSE(pane.locationContainer->isVisibleTo(&pane));
    pane.addCustomCommand(CustomCommandsPreferences::Template::reference);
    EXPECT_EQ(pane.detailsStack->currentWidget(), pane.detailsBox.data());
    EXPECT_EQ(pane.detailsNameTextField->text(), "Branch Custom Command");
    EXPECT_TRUE(pane.localBranchReferenceTargetButton->isChecked());
    EXPECT_FALSE(pane.tagReferenceTargetButton->isChecked());
    EXPECT_TRUE(pane.detailsReferenceContainer->isVisibleTo(&pane));
    // Typed keys go in at the cursor, so the old name has to be selected first or it would stay as
    // part of the new one.
    pane.detailsNameTextField->selectAll();
    QTest::keyClicks(pane.detailsNameTextField, "Tools/Show");
    // A click toggles the box, adding tags to the branch kinds that the template already set.
    pane.tagReferenceTargetButton->click();
    // Nothing is written while the pane is up.
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(tarn::test::saveScreenshot(pane, "preferences-customactions-details").isEmpty());
    pane.viewWillDisappear();
    // Loading from disk, not asking the pane's model, is what shows that the edit was written.
    const CustomCommands saved = CustomCommandManager::load(file(), false);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name(), "Tools/Show");
    EXPECT_EQ(saved[0].referenceTargets(),
              (std::vector<CustomCommand::ReferenceTarget>{CustomCommand::ReferenceTarget::localBranch,
                                                           CustomCommand::ReferenceTarget::remoteBranch,
                                                           CustomCommand::ReferenceTarget::tag}));
    // Saving also updates the list in memory, so that the manager and the file agree.
    EXPECT_EQ(manager_.customCommands, saved);
    // Shown again, the pane lists the saved command; removing it writes an empty list.
    pane.viewWillAppear();
    // An assertion that stops the test, because selecting row 0 below needs a row to be there.
    ASSERT_EQ(pane.tableView->count(), 1);
    // Answers the removal question at once, so that no dialog waits for a user.
    pane.confirmRemove = [] { return true; };
    pane.selectRow(0);
    pane.removeSelectedItem();
    EXPECT_EQ(pane.detailsStack->currentWidget(), pane.detailsFallbackLabel.data());
    pane.viewWillDisappear();
    // The same file held one command above, so an empty result means that this second
    // disappearance wrote it again.
    EXPECT_TRUE(CustomCommandManager::load(file(), false).empty());
}

TEST_F(CustomCommandsPreferencesControllerTest,
       TheDialogKindShowsItsRowsAndTheActionEditorHandsBackItsAction) {
    RepositoryManager repositories(std::nullopt);
    PreferencesWindowController window(defaults(), repositories);
    // The pane belongs to the window here, and the window runs its appearing and disappearing when
    // panes are switched.
    CustomCommandsPreferencesController& pane = *window.customCommandsPreferencesController;
    own(pane);
    window.showPreferencesWindow();
    window.activateViewController(&pane);
    pane.addCustomCommand(CustomCommandsPreferences::Template::repository);
    // A command has either a dialog or an action. Choosing a kind fills in that kind's default, so
    // ui() is set here and action() is set after the next switch.
    pane.commandTypeUIRadioButton->click();
    EXPECT_TRUE(pane.uiContainer->isVisibleTo(&pane));
    EXPECT_EQ(pane.uiTitleTextField->text(), "Execute custom command");
    EXPECT_EQ(pane.uiControlsButton->text(), "No controls");
    ASSERT_TRUE(pane.model().selectedCommand()->ui());
    pane.commandTypeActionRadioButton->click();
    ASSERT_TRUE(pane.model().selectedCommand()->action());
    EXPECT_EQ(pane.model().selectedCommand()->action()->as<CustomCommandAction::Process>()->path, "${git}");

    // The index -1 asks for the command's own action, not for that of one of its dialog's buttons.
    pane.editAction(-1);
    auto* sheetWindow = window.window()->findChild<QWidget*>("EditCustomCommandActionWindowController");
    // The sheet may come up only after events have run, so each poll looks it up again and the
    // pointer is used only once the sheet is visible.
    ASSERT_TRUE(waitUntil([&] {
        sheetWindow = window.window()->findChild<QWidget*>("EditCustomCommandActionWindowController");
        return sheetWindow && sheetWindow->isVisible();
    }));
    auto* kinds = sheetWindow->findChild<QComboBox*>();
    ASSERT_NE(kinds, nullptr);
    // The command's own action never only closes the dialog.
    EXPECT_EQ(kinds->count(), 3);
    EXPECT_FALSE(
        tarn::test::saveScreenshot(*window.window(), "preferences-customactions-action-editor").isEmpty());
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand. Index 2 is the URL kind, as the wait after saving confirms.
    kinds->setCurrentIndex(2);
    emit kinds->activated(2);
    QList<QPushButton*> buttons = sheetWindow->findChildren<QPushButton*>();
    QPushButton* save = nullptr;
    for (QPushButton* button : buttons)
        if (button->text() == "Save")
            save = button;
    ASSERT_NE(save, nullptr);
    save->click();
    // The selected command is fetched anew in each poll, since saving the sheet changes the
    // command in the model.
    ASSERT_TRUE(waitUntil([&] {
        const auto selected = pane.model().selectedCommand();
        return selected && selected->action() && selected->action()->as<CustomCommandAction::Url>();
    }));
    EXPECT_TRUE(pane.actionButton->text().startsWith("Open Url"));
    // Leaving the pane saves.
    window.activateViewController(window.viewControllers.front());
    ASSERT_EQ(CustomCommandManager::load(file(), false).size(), 1u);
}

// Each text field of a command's dialog lists the variables of the target chosen, as the name field does;
// the target is changed as the user does, with the target pop-up's keys.
TEST_F(CustomCommandsPreferencesControllerTest, TheDialogsFieldsListTheTargetsVariables) {
    using Target = CustomCommand::Target;
    CustomCommandsPreferencesController pane(defaults());
    showWithBranchCommand(pane);
    pane.commandTypeUIRadioButton->click();
    // Builds the expected tooltip from the same help text that the command class gives, so the
    // test does not repeat the list of variables.
    const auto hint = [](Target target) {
        return QStringLiteral("Available Variables:\n\n") + CustomCommand::variablesHelp(target, false);
    };
    // If both targets had the same help, the second round of checks would pass even with tooltips
    // that never changed.
    ASSERT_NE(hint(Target::revision), hint(Target::reference));
    const auto expectHints = [&](Target target) {
        // The title, the description and both button titles are checked; the field's text is
        // printed to tell which one failed.
        for (QLineEdit* field :
             {pane.uiTitleTextField.data(), pane.uiDescriptionTextField.data(),
              pane.uiActionButtonTitleTextFields[0].data(), pane.uiActionButtonTitleTextFields[1].data()})
            EXPECT_EQ(field->toolTip(), hint(target)) << field->text().toStdString();
    };
    expectHints(Target::reference);
    // A key press counts as the user's choice and moves the pop-up one entry down, from reference
    // to revision.
    QTest::keyClick(pane.targetPopUpButton, Qt::Key_Down);
    ASSERT_EQ(pane.model().selectedCommand()->target(), Target::revision);
    expectHints(Target::revision);
}

// Choosing another target for a branch command and then Branch again gives the command back its reference
// kinds, so that it is in the reference menus as before.
TEST_F(CustomCommandsPreferencesControllerTest, ABranchCommandKeepsItsKindsThroughAnotherTarget) {
    using Kind = CustomCommand::ReferenceTarget;
    CustomCommandsPreferencesController pane(defaults());
    showWithBranchCommand(pane);
    // The template sets only the two branch kinds. Adding tags makes the list differ from that
    // default, so that a mere return to the default would fail below.
    pane.tagReferenceTargetButton->click();
    const std::vector<Kind> allKinds{Kind::localBranch, Kind::remoteBranch, Kind::tag};
    ASSERT_EQ(pane.model().selectedCommand()->referenceTargets(), allKinds);

    QTest::keyClick(pane.targetPopUpButton, Qt::Key_Down);
    ASSERT_EQ(pane.targetPopUpButton->currentIndex(), 2);
    EXPECT_EQ(pane.model().selectedCommand()->target(), CustomCommand::Target::revision);
    // A revision command has no reference kinds at all, which is nullopt and not an empty list.
    EXPECT_EQ(pane.model().selectedCommand()->referenceTargets(), std::nullopt);
    EXPECT_FALSE(pane.detailsReferenceContainer->isVisibleTo(&pane));

    QTest::keyClick(pane.targetPopUpButton, Qt::Key_Up);
    ASSERT_EQ(pane.targetPopUpButton->currentIndex(), 1);
    EXPECT_EQ(pane.model().selectedCommand()->target(), CustomCommand::Target::reference);
    // All three kinds are back, including the tag kind that the user added and the template lacks.
    EXPECT_EQ(pane.model().selectedCommand()->referenceTargets(), allKinds);
    EXPECT_TRUE(pane.detailsReferenceContainer->isVisibleTo(&pane));
    EXPECT_TRUE(pane.localBranchReferenceTargetButton->isChecked());
    EXPECT_TRUE(pane.remoteBranchReferenceTargetButton->isChecked());
    EXPECT_TRUE(pane.tagReferenceTargetButton->isChecked());
    pane.viewWillDisappear();
    const CustomCommands saved = CustomCommandManager::load(file(), false);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].referenceTargets(), allKinds);
}

TEST_F(CustomCommandsPreferencesControllerTest, TheActionEditorsTextsAndDefaults) {
    // The default script depends on the target; for a submodule it uses the submodule variable.
    EXPECT_EQ(EditCustomCommandActionWindowController::defaultScript(CustomCommand::Target::submodule),
              "echo ${submodule} status:\n\ngit submodule update --remote -- ${submodule}");
    // Controls are numbered from 1 in the order of this list, so the text box "Name" is $1 and the
    // check box "Force" is $2.
    CustomCommandUI dialog;
    dialog.controls = {CustomCommandUI::GenericTextBox{"Name", std::nullopt, std::nullopt},
                       CustomCommandUI::CheckBox{"Force", false, std::nullopt, std::nullopt}};
    const CustomCommand withDialog(CustomCommand::Target::repository, std::nullopt, "c", std::nullopt, dialog,
                                   CustomCommand::CustomCommandOS::any, false, 2);
    const QString help = EditCustomCommandActionWindowController::variablesHelp(withDialog, 0);
    EXPECT_TRUE(help.startsWith(
        "Available Variables:\n\n$1 - 'Name' control variables:\n  $1{text}\t\t string value\n"))
        << help.toStdString();
    // The suffix follows the kind of control: a text box offers {text}, a check box {value}.
    EXPECT_TRUE(help.contains("$2 - 'Force' control variables:\n  $2{value}\t string value\n"))
        << help.toStdString();
    EXPECT_TRUE(EditCustomCommandActionWindowController::variablesHelp(withDialog, 3).isEmpty());
}

} // namespace
