/*
 * Checks the context menu for changed files in two stages. RevisionChangesMenuModel::build turns a
 * selection and a diff target into a list of items, which is compared as text or searched by
 * title; toMenu then draws such a list into a QMenu, where triggering an action hands the chosen
 * item to a callback. The inputs come from small helpers with fixed answers about applications, so
 * the expected lines don't depend on what is installed.
 */
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionChangesMenuModel.h"
#include "MenuLines.h"

namespace {

using Component = FileListView::Component;
using Item = RevisionChangesMenuItem;
using tarn::test::menuLines;

// The path becomes a QString and the file is shared as const. Only one of the two statuses is set,
// the other stays none, and there is no old path.
Component file(const char* path, ChangedFile::Status status, bool submodule = false) {
    return Component::file(std::make_shared<const ChangedFile>(std::nullopt, QString(path), status,
                                                               ChangedFile::Status::none, submodule));
}

// The two ids differ within their first seven digits, which is what the titles for a range show.
const Sha end = Sha::parsing(std::string_view("abcdef1234567890abcdef1234567890abcdef12"));
const Sha start = Sha::parsing(std::string_view("1234567890abcdef1234567890abcdef12345678"));

// Gives the least a filled menu needs: a module and a target. Every file has a default application
// and the only editor is "Editor", hence the "  Editor" line under "Open With". A test that needs
// LFS, custom commands or another place sets those fields on the returned value.
RevisionChangesMenuInput input(std::vector<Component> components,
                               std::shared_ptr<const RevisionDiffTarget> target) {
    RevisionChangesMenuInput made;
    made.components = std::move(components);
    made.target = std::move(target);
    made.hasGitModule = true;
    made.hasDefaultApplication = [](const QString&) { return true; };
    made.editors = [](const QStringList&) { return QStringList{"Editor"}; };
    return made;
}

TEST(RevisionChangesMenuModelTest, ItemsAndEnabledStatesFollowTheSelection) {
    const auto revision = std::make_shared<const RevisionDiffTarget::Revision>(end);
    const auto range = std::make_shared<const RevisionDiffTarget::Range>(end, start);
    const auto workingDirectory = std::make_shared<const RevisionDiffTarget::WorkingDirectory>(end);
    // The model holds both copy items, so both appear here. Only drawing into a QMenu reduces them
    // to one.
    const std::vector<std::string> tail = {"-", "Copy Path", "Copy Full Path"};
    struct Case {
        const char* name;
        RevisionChangesMenuInput input;
        std::vector<std::string> expected;
    };
    // Takes the head by value, so each case gets its own list with the shared tail appended.
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Parentheses mark a disabled item, two leading spaces a submenu entry and "-" a separator. A
    // disabled submenu lists no entries. Blame needs exactly one modified file that isn't an
    // image, and a folder disables the reset but still counts in "Reset 3 Files to". An empty
    // selection keeps the reset enabled. A submodule leaves out the items that don't apply instead
    // of disabling them, and a range names its commits by seven digits, the end before the start.
    std::vector<Case> cases = {
        {"one modified file of a commit", input({file("src/a.cpp", ChangedFile::Status::modified)}, revision),
         with({"Open", "Open With", "  Editor", "External Diff", "Show in File Manager", "-", "Reset File to",
               "  State at Commit…", "  State Before Commit…", "-", "Blame/Timeline…", "History…", "-",
               "Save as…", "Show in File Tree"})},
        {"one added file", input({file("new.txt", ChangedFile::Status::added)}, revision),
         with({"Open", "Open With", "  Editor", "(External Diff)", "Show in File Manager", "-",
               "Reset File to", "  State at Commit…", "  State Before Commit…", "-", "(Blame/Timeline…)",
               "History…", "-", "Save as…", "Show in File Tree"})},
        {"one modified image", input({file("logo.png", ChangedFile::Status::modified)}, revision),
         with({"Open", "Open With", "  Editor", "External Diff", "Show in File Manager", "-", "Reset File to",
               "  State at Commit…", "  State Before Commit…", "-", "(Blame/Timeline…)", "History…", "-",
               "Save as…", "Show in File Tree"})},
        {"one folder", input({Component::folder("src")}, revision),
         with({"Open", "Open With", "  Editor", "(External Diff)", "Show in File Manager", "-",
               "(Reset File to)", "-", "(Blame/Timeline…)", "History…", "-", "Save as…",
               "Show in File Tree"})},
        {"three files, one a folder",
         input({file("a", ChangedFile::Status::modified), file("b", ChangedFile::Status::modified),
                Component::folder("c")},
               revision),
         with({"Open", "Open With", "  Editor", "(External Diff)", "Show in File Manager", "-",
               "(Reset 3 Files to)", "-", "(Blame/Timeline…)", "(History…)", "-", "(Save as…)",
               "(Show in File Tree)"})},
        {"nothing", input({}, revision),
         with({"(Open)", "(Open With)", "(External Diff)", "Show in File Manager", "-", "Reset File to",
               "  State at Commit…", "  State Before Commit…", "-", "(Blame/Timeline…)", "(History…)", "-",
               "(Save as…)", "(Show in File Tree)"})},
        {"a submodule", input({file("lib", ChangedFile::Status::modified, true)}, revision),
         with({"Open Submodule in New Tab", "-", "Show in File Manager", "-", "Reset File to",
               "  State at Commit…", "  State Before Commit…", "-", "History…", "-", "Show in File Tree"})},
        {"the working directory", input({file("a", ChangedFile::Status::modified)}, workingDirectory),
         with({"Open", "Open With", "  Editor", "External Diff", "Show in File Manager", "-", "Reset File to",
               "-", "Blame/Timeline…", "History…", "-"})},
        {"a range", input({file("a", ChangedFile::Status::modified)}, range),
         with({"Open", "Open With", "  Editor", "External Diff", "Show in File Manager", "-", "Reset File to",
               "  State at Commit 'abcdef1'…", "  State at Commit '1234567'…", "-", "Blame/Timeline…",
               "History…", "-", "Save as…"})},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(menuLines(RevisionChangesMenuModel::build(entry.input)), entry.expected) << entry.name;
}

TEST(RevisionChangesMenuModelTest, LfsAndCustomCommandsJoinWhenTheRepositoryHasThem) {
    const auto revision = std::make_shared<const RevisionDiffTarget::Revision>(end);
    auto one = input({file("big.bin", ChangedFile::Status::modified)}, revision);
    one.hasRepositoryData = true;
    one.gitLfsInitialized = true;
    const auto module = std::make_shared<const GitModule>("/w/repo", "/w/repo/.git");
    // Only the name differs between these commands. A slash in it puts the command into a submenu,
    // so "Tools/Format" and "Tools/Count" share one "Tools" entry while "Lint" has none.
    const auto fileCommand = [](const char* name) {
        return CustomCommand(CustomCommand::Target::file, std::nullopt, name,
                             CustomCommandAction(CustomCommandAction::Cancel{}), std::nullopt,
                             CustomCommand::CustomCommandOS::any, false, CustomCommand::currentVersion);
    };
    one.customCommands = CustomCommandMenu::build(
                             {fileCommand("Lint"), fileCommand("Tools/Format"), fileCommand("Tools/Count")},
                             nullptr, CustomCommand::Target::file, module,
                             CustomCommandEnvironment::RepositoryFileParameter{"big.bin", end}, "git")
                             .items;
    auto menu = RevisionChangesMenuModel::build(one);
    // The lookup follows titles from the top level down, one for each submenu. The result points
    // into the menu, so it must be checked for null and not used once the menu is replaced.
    const Item* lfs = RevisionChangesMenuModel::find(menu, {"LFS"});
    ASSERT_TRUE(lfs);
    // No remote takes locks: present but off.
    EXPECT_FALSE(lfs->enabled);
    const Item* count = RevisionChangesMenuModel::find(menu, {"Tools", "Count"});
    ASSERT_TRUE(count);
    EXPECT_EQ(count->action, Item::Action::customCommand);
    ASSERT_TRUE(count->command);
    // The menu shows just "Count", but the command keeps its full name with the folder part.
    EXPECT_EQ(count->command->name(), "Tools/Count");
    EXPECT_EQ(RevisionChangesMenuModel::find(menu, {"Tools"})->submenu.size(), 2u);
    one.lfsLockingRemote = true;
    // Assigning the new list replaces the items that lfs and count point to, so neither may be
    // read from here on. With a remote that takes locks, "Lock" can be found under "LFS" and is
    // enabled.
    menu = RevisionChangesMenuModel::build(one);
    EXPECT_TRUE(RevisionChangesMenuModel::find(menu, {"LFS", "Lock"})->enabled);
    // No module or no target: an empty menu.
    one.hasGitModule = false;
    // The target is still set, so the missing module alone empties the menu.
    EXPECT_TRUE(RevisionChangesMenuModel::build(one).empty());
}

TEST(RevisionChangesMenuModelTest, TheQMenuCarriesTheModelAndRunsItsActions) {
    const auto revision = std::make_shared<const RevisionDiffTarget::Revision>(end);
    // An added file gives both situations in one menu: a disabled "External Diff" and an enabled
    // reset submenu.
    const auto items =
        RevisionChangesMenuModel::build(input({file("new.txt", ChangedFile::Status::added)}, revision));
    QMenu menu;
    std::vector<std::pair<Item::Action, QString>> ran;
    RevisionChangesMenuModel::toMenu(
        items, menu, [&](const Item& chosen) { ran.emplace_back(chosen.action, chosen.argument); });
    QAction* diff = nullptr;
    QMenu* reset = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == "External Diff")
            diff = action;
        if (action->menu() && action->text() == "Reset File to")
            reset = action->menu();
    }
    ASSERT_TRUE(diff && reset);
    EXPECT_FALSE(diff->isEnabled());
    // Qt ignores a trigger on a disabled action, so the callback must not have run.
    diff->trigger();
    EXPECT_TRUE(ran.empty());
    // Index 1 is "State Before Commit…". Its argument is the commit id followed by "~", git's
    // notation for the first parent, so the reset goes to the state before the commit.
    reset->actions().at(1)->trigger();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, Item::Action::reset);
    EXPECT_EQ(ran[0].second, end.hexString() + "~");
}

// Drawn into a menu, "Copy Full Path" stands in for "Copy Path" exactly while Alt is held, in the changes
// list and in the summary's rows.
TEST(RevisionChangesMenuModelTest, CopyFullPathIsTheAltAlternateOfCopyPath) {
    const auto revision = std::make_shared<const RevisionDiffTarget::Revision>(end);
    for (const auto place :
         {RevisionChangesMenuInput::Place::changesList, RevisionChangesMenuInput::Place::summaryOutline}) {
        RevisionChangesMenuInput shown = input({file("a.txt", ChangedFile::Status::modified)}, revision);
        shown.place = place;
        QMenu menu;
        std::vector<Item::Action> ran;
        // The built list is a temporary that ends with this call, while the actions are triggered
        // later. They therefore have to carry what they need and can't refer back to the list.
        RevisionChangesMenuModel::toMenu(RevisionChangesMenuModel::build(shown), menu,
                                         [&](const Item& chosen) { ran.push_back(chosen.action); });
        // Collects titles by text without looking at visibility. An alternate that was merely
        // hidden would still be counted, so the single title expected below means the menu holds
        // just one copy action at a time.
        const auto copyItems = [&] {
            QStringList titles;
            for (QAction* action : menu.actions())
                if (action->text().startsWith("Copy"))
                    titles.push_back(action->text());
            return titles;
        };
        struct Step {
            QEvent::Type type;
            const char* shown;
            Item::Action action;
        };
        // The steps share one menu and depend on their order: the untouched menu, then Alt
        // pressed, then Alt released. The last step shows that the swap is undone and not just
        // made once.
        for (const Step& step : {Step{QEvent::None, "Copy Path", Item::Action::copyPath},
                                 Step{QEvent::KeyPress, "Copy Full Path", Item::Action::copyFullPath},
                                 Step{QEvent::KeyRelease, "Copy Path", Item::Action::copyPath}}) {
            SCOPED_TRACE(step.shown);
            if (step.type != QEvent::None) {
                // The modifiers describe the state after the key has changed: Alt is set on the
                // press and already gone on the release.
                QKeyEvent alt(step.type, Qt::Key_Alt,
                              step.type == QEvent::KeyPress ? Qt::AltModifier : Qt::NoModifier);
                // sendEvent delivers at once, so the titles can be read on the next line without
                // running an event loop.
                QCoreApplication::sendEvent(&menu, &alt);
            }
            ASSERT_EQ(copyItems(), QStringList{step.shown});
            // Drops the previous step's action, so the comparison sees only what this trigger ran.
            ran.clear();
            // The copy item is the last action in the menu. An item added after it would be
            // triggered here instead.
            menu.actions().back()->trigger();
            EXPECT_EQ(ran, std::vector<Item::Action>{step.action});
        }
    }
}

} // namespace
