/*
 * Tests the model behind the list of custom commands in the preferences, from functions on plain
 * values to the saved file. A model is loaded with commands, and adding, removing or applying a
 * form changes its list and marks it for saving; a save passes the list to the manager and the
 * file and clears the mark. A form's values travel as Details: detailsOf reads them from a
 * command, and apply builds the selected command anew from them. The last test runs the script of
 * a template in a real Git repository.
 */
#include <filesystem>

#include <QFile>

#include <gtest/gtest.h>

#include "Controllers/CustomCommands/CustomCommandsPreferencesModel.h"
#include "Git/Commands/CustomCommands/ShCustomCommandAction.h"
#include "GitFixture.h"
#include "Jobs/JobMonitor.h"
#include "Models/CustomCommandEnvironment.h"
#include "Models/CustomCommandManager.h"
#include "OperationTestSupport.h"
#include "TextPrinting.h"

namespace {

namespace CCP = CustomCommandsPreferences;
using Target = CustomCommand::Target;
using ReferenceTarget = CustomCommand::ReferenceTarget;

// A shell command whose name, version and shared flag are the only things that vary, so the tests
// of order and versions need not look at the rest.
CustomCommand named(const QString& name, int64_t version = 2, bool shared = false) {
    return CustomCommand(
        Target::repository, std::nullopt, name,
        CustomCommandAction::Sh{QStringLiteral("/bin/bash"), QStringLiteral("true"), true, true},
        std::nullopt, CustomCommand::CustomCommandOS::any, shared, version);
}

TEST(CustomCommandsPreferencesModelTest, ABranchCommandIsAddedSortedAndSelected) {
    // The flag tells the two kinds of model apart: true for a repository's commands, false for the
    // global ones, whose edits drop the shared flag and the system.
    CCP::Model model(true);
    model.load({named("zeta"), named("alpha")});
    // Loading is no change, even when the commands arrive unsorted.
    EXPECT_FALSE(model.saveRequired());
    const int row = model.add(CCP::templateCommand(CCP::Template::reference));
    // The row is the one after sorting: alpha, Branch Custom Command, zeta.
    EXPECT_EQ(row, 1);
    ASSERT_EQ(model.selectedRow(), 1);
    const CustomCommand added = *model.selectedCommand();
    EXPECT_EQ(added.name(), "Branch Custom Command");
    EXPECT_EQ(added.target(), Target::reference);
    EXPECT_FALSE(added.shared());
    ASSERT_TRUE(added.action() && added.action()->as<CustomCommandAction::Sh>());
    // --end-of-options makes Git read what follows as a revision, even if the name begins with a
    // dash.
    EXPECT_EQ(added.action()->as<CustomCommandAction::Sh>()->script, "git show --end-of-options ${ref}");
    EXPECT_EQ(added.referenceTargets(),
              (std::vector<ReferenceTarget>{ReferenceTarget::localBranch, ReferenceTarget::remoteBranch}));
    EXPECT_TRUE(model.saveRequired());
    // The same template again: the first of the two equal commands is selected.
    EXPECT_EQ(model.add(CCP::templateCommand(CCP::Template::reference)), 1);
}

TEST(CustomCommandsPreferencesModelTest, NamesSortWithoutCaseAndWithNumbersByValue) {
    CustomCommands commands{named("Cmd 10"), named("cmd 2"), named("Cmd 1"), named("same", 1),
                            named("same", 2)};
    // Compared character by character, "Cmd 10" would come before "cmd 2", both for the capital
    // and for the digit 1.
    CCP::sortByName(commands);
    QStringList names;
    for (const auto& command : commands)
        names.append(command.name());
    EXPECT_EQ(names, QStringList({"Cmd 1", "cmd 2", "Cmd 10", "same", "same"}));
    // The two equal names stand in the order they were given, version 1 first, which the list of
    // names alone cannot show.
    EXPECT_EQ(commands[3].version(), 1);
}

TEST(CustomCommandsPreferencesModelTest, ApplyingBuildsTheCommandOfTheForm) {
    CCP::Model global(false);
    global.load({named("one", 1)});
    // load selects nothing, and without a selection there is no command to build anew, so apply
    // returns false.
    EXPECT_FALSE(global.apply(CCP::detailsOf(named("x"))));
    global.select(0);
    CCP::Details details = CCP::detailsOf(*global.selectedCommand());
    details.name = "renamed";
    details.shared = true;
    details.osIndex = 2;
    ASSERT_TRUE(global.apply(details));
    const CustomCommand applied = *global.selectedCommand();
    EXPECT_EQ(applied.name(), "renamed");
    // Global commands are never shared and are for any system; an edit raises the version to 2.
    EXPECT_FALSE(applied.shared());
    EXPECT_EQ(applied.os(), CustomCommand::CustomCommandOS::any);
    EXPECT_EQ(applied.version(), 2);

    CCP::Model local(true);
    local.load({named("three", 3)});
    local.select(0);
    details = CCP::detailsOf(*local.selectedCommand());
    // The form holds the target as an index, and targetIndex translates it.
    details.targetIndex = CCP::targetIndex(Target::reference);
    details.referenceTargets = {ReferenceTarget::tag};
    details.shared = true;
    details.osIndex = 1;
    ASSERT_TRUE(local.apply(details));
    // An edit raises the version to 2 but does not lower it: 1 became 2 above, and 3 stays 3.
    EXPECT_EQ(local.selectedCommand()->version(), 3);
    EXPECT_TRUE(local.selectedCommand()->shared());
    EXPECT_EQ(local.selectedCommand()->os(), CustomCommand::CustomCommandOS::mac);
    EXPECT_EQ(local.selectedCommand()->referenceTargets(),
              std::vector<ReferenceTarget>{ReferenceTarget::tag});
}

TEST(CustomCommandsPreferencesModelTest, DialogButtonsMoveUpAndDefaultsFillTheRest) {
    CCP::Model model(false);
    model.load({named("dialog")});
    model.select(0);
    // The command has an action and no dialog to take over, so switchKind fills in the default
    // title and two enabled buttons.
    CCP::Details details =
        CCP::switchKind(CCP::detailsOf(*model.selectedCommand()), true, *model.selectedCommand());
    ASSERT_TRUE(details.dialog);
    EXPECT_EQ(details.uiTitle, "Execute custom command");
    EXPECT_TRUE(details.buttons[0].enabled && details.buttons[1].enabled);
    // Row 1 off, row 2 on: one button, which is row 1 when shown again.
    details.buttons[0].enabled = false;
    ASSERT_TRUE(model.apply(details));
    ASSERT_TRUE(model.selectedCommand()->ui());
    // Disabled rows are not stored, so the second row's button becomes the only one.
    ASSERT_EQ(model.selectedCommand()->ui()->buttons.size(), 1u);
    const CCP::Details shown = CCP::detailsOf(*model.selectedCommand());
    // The stored button was in row 2 and comes back in row 1. Row 2 is filled with a default,
    // which is titled "Cancel" too but is switched off.
    EXPECT_EQ(shown.buttons[0].title, "Cancel");
    EXPECT_TRUE(shown.buttons[0].enabled);
    EXPECT_EQ(shown.buttons[1].title, "Cancel");
    EXPECT_FALSE(shown.buttons[1].enabled);
    // Back to an action: the default program, since applying kept only the dialog.
    const CCP::Details action = CCP::switchKind(shown, false, *model.selectedCommand());
    // The default action is a process, not the shell command that this command began with.
    ASSERT_TRUE(action.action && action.action->as<CustomCommandAction::Process>());
    EXPECT_EQ(action.action->as<CustomCommandAction::Process>()->path, "${git}");
}

TEST(CustomCommandsPreferencesModelTest, TextsOfTheListAndTheSummaries) {
    EXPECT_EQ(CCP::fallbackText(std::nullopt), QString("No Custom Command Selected"));
    EXPECT_TRUE(
        CCP::fallbackText(named("newer", 3, true))->startsWith("This custom command was created in a newer"));
    // The text for newer versions replaces the details of a shared command; a local command of
    // version 3 gets none.
    EXPECT_EQ(CCP::fallbackText(named("local newer", 3, false)), std::nullopt);
    EXPECT_EQ(CCP::controlsSummary({}), "No controls");
    EXPECT_EQ(CCP::controlsSummary({CustomCommandUI::GenericTextBox{}}), "No controls");
    // Titles are joined with a comma and a space, and "No controls" stands for an empty result.
    // One untitled control gives an empty text, two give the bare separator.
    EXPECT_EQ(CCP::controlsSummary({CustomCommandUI::GenericTextBox{}, CustomCommandUI::CheckBox{}}), ", ");
    EXPECT_EQ(CCP::controlsSummary({CustomCommandUI::GenericTextBox{"Name", std::nullopt, std::nullopt},
                                    CustomCommandUI::CheckBox{"Force", false, std::nullopt, std::nullopt}}),
              "Name, Force");
    const CCP::ActionSummary process =
        CCP::actionSummary(CustomCommandAction::Process{"/usr/bin/env", QString(), true, true});
    EXPECT_EQ(process.title, "Process");
    // The space at the end separates the path from the arguments, which are empty here.
    EXPECT_EQ(process.details, "/usr/bin/env ");
    EXPECT_EQ(CCP::actionSummary(CustomCommandAction::Cancel{}).details, "close dialog");
    EXPECT_EQ(CCP::targetText(Target::file), "Repository File");
    EXPECT_EQ(CCP::detailsText(named("x")), "bash command");
}

class CustomCommandsPreferencesSaveTest : public tarn::test::GitFixture {};

TEST_F(CustomCommandsPreferencesSaveTest, SavesOnlyAfterAChangeAndWritesTheSortedList) {
    CustomCommandManager manager;
    const QString file = QString::fromStdString(path("custom-commands.json"));
    CCP::Model model(false);
    model.load({named("b"), named("a")});
    model.saveGlobal(manager, file);
    // Nothing has changed since the load, so the save does not even create the file.
    EXPECT_FALSE(QFile::exists(file));
    // Row 0 is removed twice because the second command moves up after the first removal.
    model.remove(0);
    model.remove(0);
    model.saveGlobal(manager, file);
    // An empty global list is still written.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(CustomCommandManager::load(file, false).empty());
    model.add(named("Cmd 10"));
    model.add(named("cmd 2"));
    model.saveGlobal(manager, file);
    EXPECT_FALSE(model.saveRequired());
    // One save fills both places: the manager's list in memory and the file, each in sorted order,
    // with 2 before 10.
    ASSERT_EQ(manager.customCommands.size(), 2u);
    EXPECT_EQ(manager.customCommands[0].name(), "cmd 2");
    const CustomCommands loaded = CustomCommandManager::load(file, false);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].name(), "Cmd 10");
}

class CustomCommandTemplatesTest : public tarn::test::OperationTest {};

// The shipped file command prints the chosen file as HEAD has it.
TEST_F(CustomCommandTemplatesTest, TheFileCommandPrintsTheFile) {
    init_repository();
    commit_file("repo", "a.txt", "a, committed\n", "first");
    const CustomCommand command = CCP::templateCommand(CCP::Template::file);
    ASSERT_TRUE(command.action());
    const auto* sh = command.action()->as<CustomCommandAction::Sh>();
    ASSERT_TRUE(sh);
    // The file the command is run on comes in as the parameter, and the template's script gets the
    // name a.txt through its variables.
    const CustomCommandEnvironment environment(
        open(), {CustomCommandEnvironment::RepositoryFileParameter{"a.txt", std::nullopt}}, "/usr/bin/git");
    const auto monitor = JobMonitor::create();
    const auto result = ShCustomCommandAction{sh->bashPath, sh->script}.execute(environment, *monitor);
    // The result holds either the output or an error, so it is checked before it is dereferenced,
    // and a failure prints the error's description.
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ((*result)->stdOut, QStringLiteral("a, committed\n"));
}

} // namespace
