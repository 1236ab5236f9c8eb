#include "Controllers/RevisionDetails/RevisionChangesMenuModel.h"

#include <QAction>
#include <QMenu>

#include "Controllers/Shared/MenuEntry.h"
#include "Git/GitEnvironment.h"
#include "Models/ChangedFile.h"
#include "Models/CustomCommand.h"
#include "Models/CustomCommandManager.h"
#include "Models/RepositoryData.h"
#include "Utils/PathUtilities.h"

namespace RevisionChangesMenuModel {

namespace {

using Action = Item::Action;

Item item(const QString& title, Action action, bool enabled = false, QKeySequence shortcut = {}) {
    Item made;
    made.title = title;
    made.action = action;
    made.enabled = enabled;
    made.shortcut = std::move(shortcut);
    return made;
}

QString pathOf(const FileListView::Component& component) {
    return component.isFile() ? component.changedFile->path() : component.folderPath;
}

bool addsOrDeletes(const ChangedFile& file) {
    return file.changeType() == ChangedFile::ChangeType::added ||
           file.changeType() == ChangedFile::ChangeType::deleted;
}

Item resetItem(const QString& title, const QString& revision) {
    Item made = item(title, Action::reset, true);
    made.argument = revision;
    return made;
}

std::vector<Item> resetItems(const std::vector<FileListView::Component>& components,
                             const RevisionDiffTarget& target) {
    for (const auto& component : components)
        if (!component.isFile())
            return {};
    const QString sha = target.sha().hexString();
    if (dynamic_cast<const RevisionDiffTarget::Revision*>(&target))
        return {resetItem(QStringLiteral("State at Commit…"), sha),
                resetItem(QStringLiteral("State Before Commit…"), sha + QStringLiteral("~"))};
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target)) {
        auto at = [](const Sha& end) {
            return resetItem(QStringLiteral("State at Commit '") + end.shortHexString() +
                                 QStringLiteral("'…"),
                             end.hexString());
        };
        return {at(range->sha()), at(range->src())};
    }
    return {};
}

Item customCommandItem(const CustomCommandMenu::Item& entry) {
    Item made = item(entry.title, entry.isSubmenu ? Action::none : Action::customCommand, entry.enabled);
    made.command = entry.command;
    for (const CustomCommandMenu::Item& child : entry.submenu)
        made.submenu.push_back(customCommandItem(child));
    return made;
}

} // namespace

std::vector<CustomCommandMenu::Item> customCommandItems(const RepositoryData& data,
                                                        std::shared_ptr<const GitModule> gitModule,
                                                        CustomCommand::Target target,
                                                        CustomCommandEnvironment::Parameter targetParameter) {
    return CustomCommandMenu::build(CustomCommandManager::shared().customCommands,
                                    data.customCommands().get(), target, std::move(gitModule),
                                    std::move(targetParameter), currentGitInstance().gitPath())
        .items;
}

void addCustomCommands(std::vector<Item>& menu, const std::vector<CustomCommandMenu::Item>& commands) {
    if (commands.empty())
        return;
    menu.push_back(Item::separatorItem());
    for (const CustomCommandMenu::Item& entry : commands)
        menu.push_back(customCommandItem(entry));
}

QString resetTitle(size_t count) {
    return count < 2 ? QStringLiteral("Reset File to") : QStringLiteral("Reset %1 Files to").arg(count);
}

std::vector<Item> build(const RevisionChangesMenuInput& input) {
    std::vector<Item> menu;
    if (!input.hasGitModule || !input.target)
        return menu;
    const RevisionDiffTarget& target = *input.target;
    const bool summary = input.place == RevisionChangesMenuInput::Place::summaryOutline;
    const auto& components = input.components;
    const size_t count = components.size();
    const bool submodule =
        count == 1 && components.front().isFile() && components.front().changedFile->isSubmodule();
    bool anyFolder = false;
    for (const auto& component : components)
        anyFolder = anyFolder || !component.isFile();

    // The changes tab's list binds the keys of Open and Copy Full Path; the summary's rows bind neither, so
    // their menu shows none.
    const auto listKey = [summary](QKeyCombination key) {
        return summary ? QKeySequence() : QKeySequence(key);
    };
    Item open = item(QStringLiteral("Open"), Action::open, false,
                     listKey(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_O));
    Item openWith = item(QStringLiteral("Open With"), Action::none);
    Item externalDiff = item(QStringLiteral("External Diff"), Action::externalDiff, false,
                             QKeySequence(Qt::CTRL | Qt::Key_D));
    Item showInFileManager = item(QStringLiteral("Show in File Manager"), Action::showInFileManager, true);
    Item reset = item(resetTitle(count), Action::none, !anyFolder);
    reset.submenu = resetItems(components, target);
    Item blame = item(QStringLiteral("Blame/Timeline…"), Action::blame);
    Item history = item(QStringLiteral("History…"), Action::history);
    Item saveAs = item(QStringLiteral("Save as…"), Action::saveAs);
    Item showInFileTree = item(QStringLiteral("Show in File Tree"), Action::showInFileTree);
    Item lfs = item(QStringLiteral("LFS"), Action::none);

    auto addEditors = [&](const QStringList& paths) {
        if (!input.editors)
            return;
        for (const QString& editor : input.editors(paths)) {
            Item entry = item(editor, Action::openWith, true);
            entry.argument = editor;
            openWith.submenu.push_back(std::move(entry));
            openWith.enabled = true;
        }
    };

    if (count == 1) {
        const FileListView::Component& component = components.front();
        saveAs.enabled = showInFileTree.enabled = history.enabled = true;
        const QString path = pathOf(component);
        if (component.isFile()) {
            const ChangedFile& file = *component.changedFile;
            externalDiff.enabled = !addsOrDeletes(file);
            blame.enabled = !addsOrDeletes(file) && !isImageFile(file.path());
            if (input.hasRepositoryData && input.gitLfsInitialized && input.lfsLockingRemote) {
                lfs.submenu = {item(QStringLiteral("Lock"), Action::lfsLock, true),
                               item(QStringLiteral("Unlock"), Action::lfsUnlock, true)};
                lfs.enabled = true;
            }
        }
        open.enabled = input.hasDefaultApplication && input.hasDefaultApplication(path);
        addEditors({path});
        if (submodule) {
            Item openSubmodule =
                item(QStringLiteral("Open Submodule in New Tab"), Action::openSubmodule, true);
            openSubmodule.argument = path;
            menu.push_back(std::move(openSubmodule));
            menu.push_back(Item::separatorItem());
            if (summary) {
                menu.push_back(open);
                menu.push_back(openWith);
            }
        } else {
            menu.push_back(open);
            menu.push_back(openWith);
            if (!summary)
                menu.push_back(externalDiff);
        }
    } else {
        if (count >= 2) {
            QStringList paths;
            for (const auto& component : components)
                if (component.isFile() && !component.changedFile->isSubmodule())
                    paths.push_back(component.changedFile->path());
            if (!paths.isEmpty()) {
                bool all = static_cast<bool>(input.hasDefaultApplication);
                for (const QString& path : paths)
                    all = all && input.hasDefaultApplication(path);
                open.enabled = all;
                addEditors(paths);
            }
        }
        menu.push_back(open);
        menu.push_back(openWith);
        if (!summary)
            menu.push_back(externalDiff);
    }

    menu.push_back(showInFileManager);
    menu.push_back(Item::separatorItem());
    menu.push_back(reset);
    menu.push_back(Item::separatorItem());
    if (!submodule)
        menu.push_back(blame);
    menu.push_back(history);
    menu.push_back(Item::separatorItem());
    if (!dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target) && !submodule)
        menu.push_back(saveAs);
    if (dynamic_cast<const RevisionDiffTarget::Revision*>(&target))
        menu.push_back(showInFileTree);
    if (input.hasRepositoryData && input.gitLfsInitialized && !submodule) {
        menu.push_back(Item::separatorItem());
        menu.push_back(lfs);
    }
    if (count == 1 && input.hasRepositoryData)
        addCustomCommands(menu, input.customCommands);
    menu.push_back(Item::separatorItem());
    menu.push_back(
        item(QStringLiteral("Copy Path"), Action::copyPath, true, QKeySequence(Qt::CTRL | Qt::Key_C)));
    Item fullPath = item(QStringLiteral("Copy Full Path"), Action::copyFullPath, true,
                         listKey(Qt::CTRL | Qt::ALT | Qt::Key_C));
    fullPath.alternate = true;
    menu.push_back(std::move(fullPath));
    return menu;
}

namespace {

MenuModel menuModel(const std::vector<Item>& items, const std::function<void(const Item&)>& run) {
    MenuModel model;
    for (const Item& entry : items) {
        if (entry.separator) {
            model.push_back(MenuEntry::separator());
            continue;
        }
        if (entry.action == Action::none) {
            MenuEntry submenu = MenuEntry::menu(entry.title, menuModel(entry.submenu, run));
            submenu.enabled = entry.enabled;
            model.push_back(std::move(submenu));
            continue;
        }
        // A switched-off item keeps no action.
        MenuEntry item = entry.enabled
                             ? MenuEntry::item(
                                   entry.title, [run, chosen = entry] { run(chosen); }, entry.shortcut)
                             : MenuEntry::off(entry.title, entry.shortcut);
        item.alternate = entry.alternate;
        model.push_back(std::move(item));
    }
    return model;
}

} // namespace

void toMenu(const std::vector<Item>& items, QMenu& menu, const std::function<void(const Item&)>& run) {
    renderMenuFollowingAlt(menu, menuModel(items, run));
}

const Item* find(const std::vector<Item>& items, const QStringList& titles) {
    const std::vector<Item>* level = &items;
    const Item* found = nullptr;
    for (const QString& title : titles) {
        found = nullptr;
        for (const Item& entry : *level)
            if (!entry.separator && entry.title == title)
                found = &entry;
        if (!found)
            return nullptr;
        level = &found->submenu;
    }
    return found;
}

} // namespace RevisionChangesMenuModel
