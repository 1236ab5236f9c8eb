/*
 * Builds the menu for the clicked rows of either list and gives its items actions that are checked
 * again when chosen. fileListMenu gathers the click into one Clicked, passes it to the group
 * builders in turn and joins what they return with separators. Clicked is gone once the menu is
 * built, so actions copy the files, components or path they need instead of pointing into it.
 * Actions that use this object go through mine or withTab, which test lifetime_ first. Hooks are
 * looked up twice: while building, to switch the item, and again when it runs.
 */
#include "Controllers/Commit/LocalChangesFileListMenu.h"

#include <algorithm>
#include <iterator>

#include <QFileInfo>
#include <QSet>

#include "Controllers/Commit/CommitControllerHost.h"
#include "Controllers/Commit/LocalChangesStaging.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Git/WorktreeConfig.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Platform/DesktopOpen.h"
#include "Utils/PathUtilities.h"

namespace {

using ChangeType = ChangedFile::ChangeType;

bool isSubmodule(const FileListView::Component& component) {
    return component.isFile() && component.changedFile->isSubmodule();
}

// The files whose ignore and LFS rules live in them are never ignored from the menu.
bool isRulesFile(const QString& nameOrPath) {
    return nameOrPath == QStringLiteral(".gitignore") || nameOrPath == QStringLiteral(".gitattributes");
}

// The ignore or LFS items of one row: a folder by its pattern, a file by itself or by its extension, and
// a custom pattern; all but the file itself through the feature's pattern sheet.
MenuModel patternItems(const FileListView::Component& component, const QString& verb,
                       const QString& folderPattern, std::function<void()> itself,
                       const std::function<std::function<void()>(const QString& pattern)>& openSheet) {
    // With the verb "Ignore", the file src/a.txt gives "Ignore a.txt", "Ignore All .txt Files…"
    // with the pattern *.txt, and a custom pattern item given src/a.txt; the folder src/img gives
    // "Ignore All Files in 'img'…" with folderPattern.
    const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
    const QString name = QFileInfo(path).fileName();
    MenuModel model;
    if (!component.isFile()) {
        model.push_back(MenuEntry::item((verb + QStringLiteral(" All Files in '%1'\u2026")).arg(name),
                                        openSheet(folderPattern)));
    } else {
        model.push_back(MenuEntry::item(verb + QLatin1Char(' ') + name, std::move(itself)));
        // QFileInfo::suffix takes what follows the last dot, so a.tar.gz offers *.gz; a name
        // without a dot, such as Makefile, gets no item by extension.
        const QString ext = QFileInfo(name).suffix();
        if (!ext.isEmpty())
            model.push_back(MenuEntry::item((verb + QStringLiteral(" All .%1 Files\u2026")).arg(ext),
                                            openSheet(QStringLiteral("*.") + ext)));
    }
    model.push_back(MenuEntry::separator());
    model.push_back(MenuEntry::item(QStringLiteral("Custom Pattern\u2026"), openSheet(path)));
    return model;
}

} // namespace

LocalChangesFileListMenu::LocalChangesFileListMenu(StageFileViewController& lists,
                                                   LocalChangesStaging& staging)
    : lists_(lists)
    , staging_(staging) {}

CommitControllerHost* LocalChangesFileListMenu::lockHost() const {
    return staging_.lockHost();
}

// Wraps an action that captures this. The closure holds a weak pointer to lifetime_, which dies
// with this object, so an item chosen from a menu that outlived it does nothing instead of calling
// into a destroyed object.
std::function<void()> LocalChangesFileListMenu::mine(std::function<void()> action) const {
    return [alive = std::weak_ptr<int>(lifetime_), action = std::move(action)] {
        if (!alive.expired())
            action();
    };
}

// The lifetime test comes before lockHost, which already reads staging_. The host, its tab and its
// repository are asked for when the item runs, not when the menu is built, so run gets the tab of
// that moment and is skipped when one of the three is gone.
std::function<void()> LocalChangesFileListMenu::withTab(std::function<void(Tab&)> run) const {
    return [this, alive = std::weak_ptr<int>(lifetime_), run = std::move(run)] {
        if (alive.expired())
            return;
        const auto current = lockHost();
        if (current && current->tab() && current->gitModule())
            run(*current->tab());
    };
}

// Points into the tab's command table, so the result is for use at once and not for keeping in an
// action.
const LocalChangesHooks* LocalChangesFileListMenu::hooks() const {
    CommitControllerHost* current = lockHost();
    return current && current->tab() ? &current->tab()->commands().localChanges : nullptr;
}

// The action keeps the pointer to member and its own copies of the arguments, not the hook itself,
// so arguments may be locals of the caller. Example: tabHook(&LocalChangesHooks::blame, path)
// calls blame(tab, path) when the item is chosen.
template <typename Hook, typename... Arguments>
std::function<void()> LocalChangesFileListMenu::tabHook(Hook LocalChangesHooks::*hook,
                                                        Arguments... arguments) const {
    const LocalChangesHooks* installed = hooks();
    if (!installed || !(installed->*hook))
        return nullptr;
    // Looked up again when chosen, in the table of the tab the item runs in.
    return withTab([hook, arguments...](Tab& tab) {
        if (const auto& run = tab.commands().localChanges.*hook)
            run(tab, arguments...);
    });
}

// Works out once what the builders share. files and components describe the same click in two
// ways: for a folder row with three changed files below it, components holds the one folder and
// files the three files, so staging works on files while copying and revealing work on components.
MenuModel LocalChangesFileListMenu::fileListMenu(FileListView& list) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return {};
    Clicked clicked;
    clicked.files = LocalChangesStaging::clickedFiles(list);
    if (clicked.files.empty())
        return {};
    clicked.components = LocalChangesStaging::clickedComponents(list);
    clicked.unstaged = &list == lists_.unstagedFileListView();
    clicked.filterString = list.filterString();
    const auto data = controller->repositoryData();
    clicked.lfs = data && data->gitLfsInitialized();
    if (const Component* single = clicked.single())
        clicked.path = single->isFile() ? single->changedFile->path() : single->folderPath;

    // The groups, a separator between two; resolving is there only for files in conflict.
    MenuModel model;
    // The list is evaluated left to right, which gives the order in the menu. group is a copy, as
    // the elements of a braced list are const, and its entries can then be moved into model.
    for (MenuModel group :
         {openingItems(clicked), historyItems(clicked), resolvingItems(clicked), stagingItems(clicked),
          ignoringItems(clicked), sharingItems(clicked), copyingItems(clicked)}) {
        // An empty group, such as resolving without a conflict, must not leave two separators in a
        // row.
        if (group.empty())
            continue;
        if (!model.empty())
            model.push_back(MenuEntry::separator());
        std::move(group.begin(), group.end(), std::back_inserter(model));
    }
    return model;
}

MenuModel LocalChangesFileListMenu::openingItems(const Clicked& clicked) {
    const Component* single = clicked.single();
    const auto components = clicked.components;
    MenuEntry showInFolder =
        MenuEntry::item(QStringLiteral("Show in File Manager"),
                        mine([this, components] { staging_.revealInFileManager(components); }));
    // A submodule opens as a repository of its own.
    if (single && isSubmodule(*single))
        return {MenuEntry::item(QStringLiteral("Open Submodule in New Tab"),
                                tabHook(&LocalChangesHooks::openSubmodule, clicked.path)),
                showInFolder};

    // A folder row opens every file below it, each once.
    std::vector<Component> files;
    for (const auto& file : clicked.files)
        files.push_back(Component::file(file));
    MenuEntry open = MenuEntry::item(QStringLiteral("Open"),
                                     mine([this, files] { staging_.openWithDefaultApplications(files); }),
                                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_O));
    // Several rows need one plain file among them: two folders leave Open disabled, a folder and a
    // file leave it on. A single folder keeps it on too.
    if (!single && std::none_of(components.begin(), components.end(), [](const Component& component) {
            return component.isFile() && !isSubmodule(component);
        }))
        open.disable();
    MenuModel applications;
    const QStringList paths = staging_.absolutePaths(components);
    // These actions hold copies and do not touch this object, so they go without mine.
    for (const DesktopApplication& application : DesktopOpen::applications(paths))
        applications.push_back(MenuEntry::item(
            application.name, [application, paths] { DesktopOpen::openWith(application, paths); }));
    // Starts switched off and is replaced below when it can run; the replacement takes title and
    // shortcut from it, so both are written once.
    MenuEntry externalDiff =
        MenuEntry::off(QStringLiteral("External Diff"), QKeySequence(Qt::CTRL | Qt::Key_D));
    if (single && single->isFile() && hooks() && hooks()->openExternalDiff) {
        const ChangeType type = single->changedFile->changeType();
        // The file is captured, not single, which points into clicked.components.
        const auto file = single->changedFile;
        // An added or deleted file lacks one of the two sides to compare.
        if (type != ChangeType::added && type != ChangeType::deleted)
            externalDiff = MenuEntry::item(
                externalDiff.title, mine([this, file] { staging_.openExternalDiff(Component::file(file)); }),
                externalDiff.shortcut);
    }
    return {open, MenuEntry::menu(QStringLiteral("Open With"), std::move(applications)), externalDiff,
            showInFolder};
}

// Both items stand in the menu in every case and are switched by the row. With the hooks
// installed, several rows leave both off, a modified text file has both, a deleted file has
// history alone, a new file has neither, and a folder has history but no blame.
MenuModel LocalChangesFileListMenu::historyItems(const Clicked& clicked) {
    MenuEntry blame = MenuEntry::off(QStringLiteral("Blame/Timeline\u2026"));
    MenuEntry history = MenuEntry::off(QStringLiteral("History\u2026"));
    if (const Component* single = clicked.single()) {
        const QString& path = clicked.path;
        if (!single->isFile()) {
            history = MenuEntry::item(history.title, tabHook(&LocalChangesHooks::fileHistory, path, true));
        } else {
            // A file that is new has no history yet; blame reads text of a file that was there before.
            const ChangeType type = single->changedFile->changeType();
            if (!isSubmodule(*single) && type != ChangeType::added && type != ChangeType::deleted &&
                !isImageFile(path))
                blame = MenuEntry::item(blame.title, tabHook(&LocalChangesHooks::blame, path));
            if (type != ChangeType::added)
                history =
                    MenuEntry::item(history.title, tabHook(&LocalChangesHooks::fileHistory, path, false));
        }
    }
    return {blame, history};
}

MenuModel LocalChangesFileListMenu::resolvingItems(const Clicked& clicked) {
    // One file in conflict among the clicked ones is enough for the group. The whole selection is
    // passed on, as resolveWithVersion picks out the unmerged files itself.
    const Files& files = clicked.files;
    if (std::none_of(files.begin(), files.end(),
                     [](const auto& file) { return file->changeType() == ChangeType::unmerged; }))
        return {};
    // Each side by the name the operation in progress gives it.
    QString local = QStringLiteral("Mine");
    QString remote = QStringLiteral("Theirs");
    if (const auto controller = lockHost(); controller && controller->repositoryStatus()) {
        const RepositoryState& state = controller->repositoryStatus()->repositoryState();
        if (const auto point = state.localGitPoint())
            local = point->friendlyName();
        if (const auto point = state.remoteGitPoint())
            remote = point->friendlyName();
    }
    // 1 stands for the local side and 2 for the remote one in resolveWithVersion.
    return {MenuEntry::item(QStringLiteral("Resolve Using '") + local + QLatin1Char('\''),
                            mine([this, files] { staging_.resolveWithVersion(files, 1); })),
            MenuEntry::item(QStringLiteral("Resolve Using '") + remote + QLatin1Char('\''),
                            mine([this, files] { staging_.resolveWithVersion(files, 2); }))};
}

MenuModel LocalChangesFileListMenu::stagingItems(const Clicked& clicked) {
    const Files& files = clicked.files;
    // Stage and Unstage share a shortcut, as do the two All items: a menu belongs to one list, so
    // just one of each pair is in it.
    const QKeySequence stageKey(Qt::CTRL | Qt::Key_S);
    const QKeySequence allKey(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S);
    if (!clicked.unstaged)
        return {MenuEntry::item(QStringLiteral("Unstage"),
                                mine([this, files] { staging_.unstageFiles(files); }), stageKey),
                MenuEntry::separator(),
                MenuEntry::item(QStringLiteral("Unstage All"), mine([this] {
                                    // Read when the item is chosen, so files staged since the menu
                                    // opened are included.
                                    staging_.unstageFiles(
                                        lists_.stagedFileListView()->dataSource()->changedFiles());
                                }),
                                allKey)};

    const QKeySequence discardKey(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
    const Component* single = clicked.single();
    MenuEntry discard =
        single && isSubmodule(*single)
            ? MenuEntry::item(QStringLiteral("Discard Submodule Changes\u2026"),
                              tabHook(&LocalChangesHooks::discardSubmoduleChanges, QStringList{clicked.path}),
                              discardKey)
            : MenuEntry::item(QStringLiteral("Discard Changes\u2026"),
                              mine([this, files] { staging_.discardChangedFiles(files); }), discardKey);
    MenuModel model{
        MenuEntry::item(QStringLiteral("Stage"), mine([this, files] { staging_.stageFiles(files); }),
                        stageKey),
        discard,
        MenuEntry::separator(),
        MenuEntry::item(QStringLiteral("Stage All"), mine([this] { staging_.stageAll(false); }), allKey),
    };
    // Only asked for: what the list hides (untracked files while hidden, rows the filter leaves out) is
    // staged too.
    const auto controller = lockHost();
    const auto config = controller ? controller->worktreeConfig() : nullptr;
    // With untracked files shown and no filter set, neither of these hides a file, so the item is
    // left out.
    if ((config && config->hideUntrackedFiles()) || !clicked.filterString.isEmpty())
        model.push_back(MenuEntry::item(QStringLiteral("Stage All, Hidden Files Too"),
                                        mine([this] { staging_.stageAll(true); })));
    return model;
}

MenuModel LocalChangesFileListMenu::ignoringItems(const Clicked& clicked) {
    // This empty submenu stays when nothing can be ignored: for staged rows, for a lone rules
    // file, or for several rows without a plain file.
    MenuEntry ignore = MenuEntry::menu(QStringLiteral("Ignore"), {});
    const Component* single = clicked.single();
    if (single) {
        if (clicked.unstaged && !isRulesFile(QFileInfo(clicked.path).fileName()))
            ignore = MenuEntry::menu(ignore.title, ignoreMenu(*single));
    } else {
        QStringList paths;
        // Folders and submodules in a selection are passed over, so the count can be smaller than
        // the selection: two plain files and a folder give "Ignore 2 Files".
        for (const auto& component : clicked.components)
            if (component.isFile() && !isSubmodule(component) && !isRulesFile(component.changedFile->path()))
                paths.append(component.changedFile->path());
        if (clicked.unstaged && !paths.isEmpty())
            ignore = MenuEntry::menu(ignore.title,
                                     {MenuEntry::item(QStringLiteral("Ignore %1 Files").arg(paths.size()),
                                                      mine([this, paths] { staging_.ignorePaths(paths); }))});
    }
    if (!clicked.lfs)
        return {ignore};
    MenuModel lfs;
    if (single) {
        const auto controller = lockHost();
        Tab* tab = controller ? controller->tab() : nullptr;
        // Empty both without a tab and without an installed hook; locking is then not offered.
        const auto& available = tab ? tab->commands().localChanges.lfsLockingAvailable : nullptr;
        lfs = lfsMenu(*single, tab && available && available(*tab));
    }
    return {ignore, MenuEntry::menu(QStringLiteral("LFS"), std::move(lfs))};
}

MenuModel LocalChangesFileListMenu::sharingItems(const Clicked& clicked) {
    const Files& files = clicked.files;
    const auto controller = lockHost();
    // Counts paths, not entries: a path that occurs twice in files counts once in the title, while
    // the hook gets files as they are.
    QSet<QString> distinct;
    for (const auto& file : files)
        distinct.insert(file->path());
    MenuModel model{
        MenuEntry::item(LocalChangesTexts::stashTitle(distinct.size()),
                        controller && controller->repositoryStatus()
                            ? tabHook(&LocalChangesHooks::createPartialStash, files)
                            : nullptr),
        // Of the clicked rows, as every item of this menu: the row right-clicked outside the selection,
        // else the selection.
        MenuEntry::item(QStringLiteral("Save as Patch\u2026"),
                        hooks() && hooks()->saveAsPatch ? withTab([this, files](Tab& tab) {
                            if (const auto& save = tab.commands().localChanges.saveAsPatch)
                                save(tab, files, staging_.amending());
                        })
                                                        : nullptr),
    };
    // Offered for one file only: a command takes one path.
    const auto& commands = hooks() ? hooks()->customCommandItems : nullptr;
    // Goes by files, not rows: a folder with one changed file below it gets the custom commands
    // too.
    if (files.size() == 1 && controller && controller->repositoryData() && commands && controller->tab())
        for (MenuEntry& entry : commands(*controller->tab(), files.front()->path()))
            model.push_back(std::move(entry));
    return model;
}

MenuModel LocalChangesFileListMenu::copyingItems(const Clicked& clicked) {
    const auto components = clicked.components;
    MenuEntry full = MenuEntry::item(QStringLiteral("Copy Full Path"),
                                     mine([this, components] { staging_.copyPaths(components, true); }),
                                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    full.alternate = true;
    return {MenuEntry::item(QStringLiteral("Copy Path"),
                            mine([this, components] { staging_.copyPaths(components, false); }),
                            QKeySequence(Qt::CTRL | Qt::Key_C)),
            full};
}

// The submenus of one row

MenuModel LocalChangesFileListMenu::ignoreMenu(const Component& component) {
    // A folder's pattern is its path as it stands, and a file is ignored at once, without a sheet.
    // The lambda given as openSheet is called while the menu is built and returns the item's
    // action, so without the hook the pattern items are off.
    const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
    return patternItems(component, QStringLiteral("Ignore"), path,
                        mine([this, path] { staging_.ignorePaths({path}); }), [this](const QString& pattern) {
                            return tabHook(&LocalChangesHooks::showIgnorePatternSheet, pattern);
                        });
}

MenuModel LocalChangesFileListMenu::lfsMenu(const Component& component, bool lockingAvailable) {
    const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
    MenuModel model =
        patternItems(component, QStringLiteral("Track"), path + QStringLiteral("/**"),
                     mine([this, path] { staging_.trackWithLfs(path); }), [this](const QString& pattern) {
                         return tabHook(&LocalChangesHooks::showLfsTrackSheet, pattern);
                     });
    if (component.isFile() && lockingAvailable) {
        model.push_back(MenuEntry::separator());
        model.push_back(MenuEntry::item(QStringLiteral("Lock"), tabHook(&LocalChangesHooks::lfsLock, path)));
        model.push_back(
            MenuEntry::item(QStringLiteral("Unlock"), tabHook(&LocalChangesHooks::lfsUnlock, path)));
    }
    return model;
}
