// The custom-command menu as a model: nesting by "/", shared submenus, expanded titles, disabled commands
// of a newer format, commands of other systems left out, reference kinds filtered; and its Qt form.

#include <gtest/gtest.h>

#include <QMenu>

#include "AppTestSupport.h"
#include "Controllers/CustomCommands/CustomCommandMenuModel.h"

namespace {

using E = CustomCommandEnvironment;
using Kind = CustomCommand::ReferenceTarget;

// Called with a name alone, it makes an enabled reference command that names no kinds and runs a
// Cancel action. With dialog set, the action is absent and a dialog takes its place, so a command
// here has exactly one of the two.
CustomCommand command(const QString& name, CustomCommand::Target target = CustomCommand::Target::reference,
                      std::optional<std::vector<Kind>> kinds = std::nullopt,
                      CustomCommand::CustomCommandOS os = CustomCommand::CustomCommandOS::any,
                      int64_t version = 2, bool dialog = false) {
    return CustomCommand(
        target, std::move(kinds), name,
        dialog ? std::nullopt : std::optional<CustomCommandAction>(CustomCommandAction::Cancel{}),
        dialog ? std::optional<CustomCommandUI>(CustomCommandUI{"t", "d", {}, {}}) : std::nullopt, os, false,
        version);
}

// Writes a menu as one line of text: a submenu is its title with its items in brackets, by
// recursion, and a disabled command ends in "(off)". An untitled command adds no letters, so
// "Trailing[]" stands for an empty submenu as well as for one that holds a single untitled
// command.
QString shape(const std::vector<CustomCommandMenu::Item>& items) {
    QStringList parts;
    for (const auto& item : items)
        parts.push_back(item.isSubmenu ? item.title + "[" + shape(item.submenu) + "]"
                                       : item.title + (item.enabled ? "" : "(off)"));
    return parts.join(",");
}

TEST(CustomCommandMenuModelTest, NestingTitlesAndFilters) {
    const auto module = std::make_shared<const GitModule>("/w/repo", "/w/repo/.git");
    const auto branch = Reference::make("refs/heads/main", OidHandle{}, QDateTime());
    // The reference the menu is opened on; "Push ${ref}" becomes "Push main" through it.
    const E::Parameter target = E::ReferenceParameter{branch, Sha()};
    // Global commands come before those of the repository. "Commit" has another target and must
    // not turn up in the reference menu.
    const CustomCommands global = {command("Tools/Lint"), command("Push ${ref}"),
                                   command("Commit", CustomCommand::Target::revision)};
    const CustomCommands repository = {
        command("tools/Format"),
        command("A//B"),
        command("Trailing/"),
        command("${ref}/x"),
        command("Newer", CustomCommand::Target::reference, std::nullopt, CustomCommand::CustomCommandOS::any,
                3),
        command("Windows only", CustomCommand::Target::reference, std::nullopt,
                CustomCommand::CustomCommandOS::windows),
        command("Mac", CustomCommand::Target::reference, std::nullopt, CustomCommand::CustomCommandOS::mac),
        command("Tags only", CustomCommand::Target::reference, std::vector<Kind>{Kind::tag}),
        command("No kinds", CustomCommand::Target::reference, std::vector<Kind>{}),
        command("Ask", CustomCommand::Target::reference, std::nullopt, CustomCommand::CustomCommandOS::any, 2,
                true),
    };
    const auto menu = CustomCommandMenu::build(global, &repository, CustomCommand::Target::reference, module,
                                               target, "/usr/bin/git", Kind::localBranch);
    // "tools/Format" joins the global "Tools" in spite of its small t. The empty part of "A//B"
    // becomes an untitled submenu. A submenu's title stays unexpanded, as "${ref}[x]" shows,
    // unlike a command's. Of the commands bound to a system, the mac one stays and the windows one
    // goes.
    EXPECT_EQ(shape(menu.items).toStdString(),
              "Tools[Lint,Format],Push main,A[[B]],Trailing[],${ref}[x],Newer(off),Mac,Ask\u2026");
    // Without a reference kind (another target's menu) no command is filtered by kinds.
    const auto revision = CustomCommandMenu::build(global, &repository, CustomCommand::Target::revision,
                                                   module, E::RevisionParameter{Sha()}, "/usr/bin/git");
    EXPECT_EQ(shape(revision.items), QStringLiteral("Commit"));
    const auto tags = CustomCommandMenu::build({}, &repository, CustomCommand::Target::reference, module,
                                               target, "/usr/bin/git", Kind::tag);
    EXPECT_TRUE(shape(tags.items).contains("Tags only"));
    // An empty list of kinds is not the same as none given: "Mac" without a list appears for a
    // local branch, while "No kinds" appears neither there nor here.
    EXPECT_FALSE(shape(tags.items).contains("No kinds"));
    // The menu's environment is the menu's target.
    ASSERT_TRUE(menu.environment);
    // The full name comes from ${ref:full}; the plain ${ref} gave "main" in the title above.
    EXPECT_EQ(menu.environment->expandVariables("${ref:full}", false), QStringLiteral("refs/heads/main"));
}

TEST(CustomCommandMenuModelTest, TheQtMenuRunsTheChosenCommand) {
    const auto module = std::make_shared<const GitModule>("/w/repo", "/w/repo/.git");
    const CustomCommands commands = {command("Group/One", CustomCommand::Target::repository),
                                     command("Off", CustomCommand::Target::repository, std::nullopt,
                                             CustomCommand::CustomCommandOS::any, 3)};
    // The repository's list may be null, which leaves the global commands alone in the menu.
    const auto menu = CustomCommandMenu::build(commands, nullptr, CustomCommand::Target::repository, module,
                                               E::DummyParameter{}, "git");
    QMenu qtMenu;
    qtMenu.addAction(QStringLiteral("Tools")); // a host item of the same name is not shared
    QStringList ran;
    CustomCommandMenu::addTo(qtMenu, menu.items,
                             [&](const CustomCommand& chosen) { ran.push_back(chosen.name()); });
    // addTo appends to what the menu holds: Tools, then Group, then Off, which gives the indexes
    // used below.
    ASSERT_EQ(qtMenu.actions().size(), 3);
    QMenu* group = qtMenu.actions()[1]->menu();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(qtMenu.actions()[1]->text(), QStringLiteral("Group"));
    group->actions()[0]->trigger();
    EXPECT_FALSE(qtMenu.actions()[2]->isEnabled());
    // Qt ignores a trigger on a disabled action, so "Off" never reaches the callback.
    qtMenu.actions()[2]->trigger();
    // The callback gets the command itself, hence the full name "Group/One" and not the entry's
    // title "One".
    EXPECT_EQ(ran, QStringList({"Group/One"}));
}

// An "&" of a command's name, or of a branch name put into its title, is shown as it is, never taken for
// the mark of a mnemonic. (An action's icon text is its title as a menu shows it, mnemonic marks taken out.)
TEST(CustomCommandMenuModelTest, AnAmpersandInATitleIsShown) {
    const auto module = std::make_shared<const GitModule>("/w/repo", "/w/repo/.git");
    const auto branch = Reference::make("refs/heads/fix&test", OidHandle{}, QDateTime());
    const CustomCommands commands = {command("Build & Test/Push ${ref}"), command("R&D")};
    const auto menu =
        CustomCommandMenu::build(commands, nullptr, CustomCommand::Target::reference, module,
                                 E::ReferenceParameter{branch, Sha()}, "git", Kind::localBranch);
    QMenu qtMenu;
    QStringList ran;
    CustomCommandMenu::addTo(qtMenu, menu.items,
                             [&](const CustomCommand& chosen) { ran.push_back(chosen.name()); });
    ASSERT_EQ(qtMenu.actions().size(), 2);
    // In an action's text a single "&" marks a mnemonic and "&&" stands for the character. With
    // the mark left unescaped, "R&D" would read "RD" here.
    EXPECT_EQ(qtMenu.actions()[0]->iconText(), QStringLiteral("Build & Test"));
    QMenu* group = qtMenu.actions()[0]->menu();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->actions().size(), 1);
    // This "&" enters with the branch name, so escaping has to come after ${ref} is expanded; done
    // before, it would miss it.
    EXPECT_EQ(group->actions()[0]->iconText(), QStringLiteral("Push fix&test"));
    EXPECT_EQ(qtMenu.actions()[1]->iconText(), QStringLiteral("R&D"));
    group->actions()[0]->trigger();
    // The command's own name stays as written, neither expanded nor escaped.
    EXPECT_EQ(ran, QStringList({"Build & Test/Push ${ref}"}));
}

} // namespace
