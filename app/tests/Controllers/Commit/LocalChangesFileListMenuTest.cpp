// The whole context menu of the local changes lists, one row of a table per kind of clicked row (a
// changed, new, deleted and image file, a folder, a submodule, the ignore file, two rows, a staged file),
// with every hook of the other features installed and with none: the groups, their separators, titles,
// keys and states as the view offers them.

#include <filesystem>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "Commands/ContextMenus/ContextMenus.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Shared/TabCommands.h"
#include "LoadedRepositorySupport.h"
#include "Platform/DesktopStandIn.h"

namespace {

using namespace tarn::test;

// Makes the inherited member nameable from the fixture, which calls it through a member pointer on
// its own controller.
struct TabAccess : TestRepositoryController {
    using RepositoryController::localChangesView;
};

class LocalChangesFileListMenuTest : public LoadedRepositoryTest {
protected:
    // Puts every kind of row that the table needs into one working tree, so that a single tab
    // serves all cases. Everything committed comes first, then the changes, and the tab is opened
    // last, on the finished state.
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        // The submodule's source needs a commit of its own before it can be added, because adding
        // it checks that commit out.
        const std::string lib = init_repository("lib");
        commit_file(lib, "lib.txt", "lib\n", "Library");
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "a\n", "First commit");
        commit_file(repo_, "f.txt", "f\n", "Second");
        commit_file(repo_, "img.png", "png\n", "Image");
        commit_file(repo_, "src/x.txt", "x\n", "Source");
        commit_file(repo_, ".gitignore", "*.o\n", "Ignores");
        // Git refuses by default to clone a submodule from a local path; the option lifts that for
        // this one command without touching any configuration.
        git(repo_, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", lib, "lib"});
        // Adding a submodule stages both its entry and ".gitmodules". Without this commit they
        // would appear as extra rows in the staged list.
        git(repo_, {"commit", "-q", "-m", "Submodule"});
        write_file("repo/a.txt", "changed\n");
        write_file("repo/new.txt", "new\n");
        // Removed from the working tree only, not from the index, so the deletion is an unstaged
        // change.
        std::filesystem::remove(path("repo/f.txt"));
        write_file("repo/img.png", "png2\n");
        // A change below a folder is what gives the unstaged list its "src" row.
        write_file("repo/src/x.txt", "x2\n");
        write_file("repo/.gitignore", "*.o\n*.a\n");
        // An edit inside the submodule, with no new commit there, is enough for the outer
        // repository to report "lib" as changed.
        write_file("repo/lib/lib.txt", "changed\n");
        write_file("repo/s.txt", "staged\n");
        // The only staged file. It is new to the index, so it has no history to offer.
        git(repo_, {"add", "s.txt"});
        open(repo_);
        QWidget* view = (controller_.get()->*(&TabAccess::localChangesView))();
        view->resize(900, 600);
        view->show();
        // Handling events can start further work and finished work can post further events, so
        // waiting and event handling take turns for a few rounds.
        for (int round = 0; round < 3; ++round) {
            waitForIdle();
            QCoreApplication::processEvents();
        }
    }

    CommitController& commit() { return *controller_->commitController(); }
    FileListView& list(bool staged) {
        StageFileViewController& lists = commit().stageFileViewController();
        return staged ? *lists.stagedFileListView() : *lists.unstagedFileListView();
    }
    // The menu of the rows titled titles in the unstaged list, or the staged one.
    QString menuOf(const QStringList& titles, bool staged) {
        // Rows are found by their visible title, not by path: the folder row is "src", while a
        // file below it would be "x.txt".
        FileListView& shown = list(staged);
        QList<int> rows;
        for (int row = 0; row < shown.numberOfRows(); ++row)
            if (titles.contains(shown.itemAtRow(row)->title()))
                rows.append(row);
        // Fails when a title is missing or matches more than one row, since the menu would then
        // belong to a different selection than the case names.
        EXPECT_EQ(rows.size(), titles.size()) << titles.join(' ').toStdString();
        shown.selectRows(rows);
        // The menu is built from the list's selection, so the rows must be selected before this
        // call.
        MenuModel model = commit().fileListMenu().fileListMenu(shown);
        // The desktop's applications differ from machine to machine.
        for (MenuEntry& entry : model)
            if (entry.title == QStringLiteral("Open With"))
                entry = MenuEntry::menu(entry.title, {MenuEntry::off(QStringLiteral("(applications)"))});
        // Turns the model into text with one line per entry: submenu entries are indented, "---"
        // is a separator, brackets hold the keys, "(off)" marks a disabled entry.
        return ContextMenus::dump(model);
    }
    // The hooks do nothing when run. Their presence alone decides whether the entries that depend
    // on them are enabled, and that is all the table compares.
    void installEveryHook() {
        LocalChangesHooks& hooks = controller_->commands().localChanges;
        hooks.openExternalDiff = [](auto&, const auto&, bool) {};
        hooks.blame = [](auto&, const QString&) {};
        hooks.fileHistory = [](auto&, const QString&, bool) {};
        hooks.openSubmodule = [](auto&, const QString&) {};
        hooks.discardSubmoduleChanges = [](auto&, const QStringList&) {};
        hooks.createPartialStash = [](auto&, const auto&) {};
        hooks.saveAsPatch = [](auto&, const auto&, bool) {};
        hooks.showIgnorePatternSheet = [](auto&, const QString&) {};
        // Supplies its own leading separator, so without this hook both the "Run on" line and the
        // separator before it are absent. The path is that of a file even for a folder row: "src"
        // gives "Run on src/x.txt".
        hooks.customCommandItems = [](auto&, const QString& path) {
            return std::vector<MenuEntry>{MenuEntry::separator(), MenuEntry::item("Run on " + path, [] {})};
        };
    }

    std::string repo_;
};

// One row of the table; menu is the complete expected text, so an added, moved or renamed entry
// makes the comparison fail.
struct Case {
    QStringList titles;
    bool staged = false;
    bool hooks = true;
    QString menu;
};

TEST_F(LocalChangesFileListMenuTest, EachKindOfRowHasItsGroupsOfItems) {
    // The first nine cases have every hook, the last two have none. Entries whose hook is absent
    // stay in the menu but are off, such as "Stash 1 File…", while Stage stays on. Discard stays
    // on for a.txt but is off for the submodule, whose discarding goes through a hook. For the
    // staged file, Unstage takes over the key of Stage and there is no Discard entry.
    const std::vector<Case> cases = {
        {{"a.txt"}, false, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D]
Show in File Manager
---
Blame/Timeline…
History…
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore a.txt
  Ignore All .txt Files…
  ---
  Custom Pattern…
---
Stash 1 File…
Save as Patch…
---
Run on a.txt
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"new.txt"}, false, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D] (off)
Show in File Manager
---
Blame/Timeline… (off)
History… (off)
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore new.txt
  Ignore All .txt Files…
  ---
  Custom Pattern…
---
Stash 1 File…
Save as Patch…
---
Run on new.txt
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"f.txt"}, false, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D] (off)
Show in File Manager
---
Blame/Timeline… (off)
History…
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore f.txt
  Ignore All .txt Files…
  ---
  Custom Pattern…
---
Stash 1 File…
Save as Patch…
---
Run on f.txt
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"img.png"}, false, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D]
Show in File Manager
---
Blame/Timeline… (off)
History…
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore img.png
  Ignore All .png Files…
  ---
  Custom Pattern…
---
Stash 1 File…
Save as Patch…
---
Run on img.png
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"src"}, false, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D] (off)
Show in File Manager
---
Blame/Timeline… (off)
History…
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore All Files in 'src'…
  ---
  Custom Pattern…
---
Stash 1 File…
Save as Patch…
---
Run on src/x.txt
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"lib"}, false, true, R"(Open Submodule in New Tab
Show in File Manager
---
Blame/Timeline… (off)
History…
---
Stage [Ctrl+S]
Discard Submodule Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore lib
  ---
  Custom Pattern…
---
Stash 1 File…
Save as Patch…
---
Run on lib
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{".gitignore"}, false, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D]
Show in File Manager
---
Blame/Timeline…
History…
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore (off):
---
Stash 1 File…
Save as Patch…
---
Run on .gitignore
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"a.txt", "new.txt"}, false, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D] (off)
Show in File Manager
---
Blame/Timeline… (off)
History… (off)
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore 2 Files
---
Stash 2 Files…
Save as Patch…
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"s.txt"}, true, true, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D] (off)
Show in File Manager
---
Blame/Timeline… (off)
History… (off)
---
Unstage [Ctrl+S]
---
Unstage All [Ctrl+Alt+Shift+S]
---
Ignore (off):
---
Stash 1 File…
Save as Patch…
---
Run on s.txt
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"a.txt"}, false, false, R"(Open [Ctrl+Alt+Shift+O]
Open With:
  (applications) (off)
External Diff [Ctrl+D] (off)
Show in File Manager
---
Blame/Timeline… (off)
History… (off)
---
Stage [Ctrl+S]
Discard Changes… [Ctrl+Shift+D]
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore a.txt
  Ignore All .txt Files… (off)
  ---
  Custom Pattern… (off)
---
Stash 1 File… (off)
Save as Patch… (off)
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
        {{"lib"}, false, false, R"(Open Submodule in New Tab (off)
Show in File Manager
---
Blame/Timeline… (off)
History… (off)
---
Stage [Ctrl+S]
Discard Submodule Changes… [Ctrl+Shift+D] (off)
---
Stage All [Ctrl+Alt+Shift+S]
---
Ignore:
  Ignore lib
  ---
  Custom Pattern… (off)
---
Stash 1 File… (off)
Save as Patch… (off)
---
Copy Path [Ctrl+C]
Copy Full Path [Ctrl+Alt+C] (alt))"},
    };
    for (const Case& c : cases) {
        // All cases share one controller, so the hooks are emptied before each case; otherwise
        // those installed for an earlier case would still enable entries in the two cases without
        // hooks.
        controller_->commands().localChanges = LocalChangesHooks();
        if (c.hooks)
            installEveryHook();
        EXPECT_EQ(menuOf(c.titles, c.staged).toStdString(), c.menu.toStdString())
            << c.titles.join(' ').toStdString() << (c.staged ? " staged" : "")
            << (c.hooks ? "" : " no hooks");
    }
}

} // namespace

// Open on a folder row opens each file below the folder with its application, not the folder itself.
TEST_F(LocalChangesFileListMenuTest, OpenOnAFolderRowOpensTheFilesBelowIt) {
    // Only x.txt was changed below "src", so the folder row stands for exactly one file.
    FileListView& shown = list(false);
    QList<int> rows;
    for (int row = 0; row < shown.numberOfRows(); ++row)
        if (shown.itemAtRow(row)->title() == QStringLiteral("src"))
            rows.append(row);
    // Ends the test unless exactly one row has the title, since the single request expected below
    // depends on that selection.
    ASSERT_EQ(rows.size(), 1);
    shown.selectRows(rows);
    const MenuModel model = commit().fileListMenu().fileListMenu(shown);
    const MenuEntry* open = findMenuEntry(model, QStringLiteral("Open"));
    // An entry can be present without an action, so both are checked before the action is called.
    ASSERT_TRUE(open && open->action);
    std::vector<DesktopStandIn::Request> requests;
    // Records each request in place of starting an application, and returns true to report it as
    // handled.
    DesktopStandIn::set([&requests](const DesktopStandIn::Request& request) {
        requests.push_back(request);
        return true;
    });
    open->action();
    // The handler refers to the local vector, so it is removed before the assertions, any of which
    // may end the test early and leave it installed.
    DesktopStandIn::set({});
    // One request for the one changed file; opening the folder itself would have asked for
    // "repo/src" instead of the full path of x.txt.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().kind, DesktopStandIn::Request::Kind::openWithDefaultApplication);
    EXPECT_EQ(requests.front().arguments, QStringList{QString::fromStdString(path("repo/src/x.txt"))});
}
