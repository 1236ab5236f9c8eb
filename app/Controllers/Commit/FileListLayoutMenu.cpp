#include "Controllers/Commit/FileListLayoutMenu.h"

#include <memory>

#include "Controllers/Commit/StageFileViewController.h"
#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Git/RepositorySettings.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

FileListLayoutMenu::FileListLayoutMenu(Hooks hooks, UserDefaults* defaults)
    : hooks_(std::move(hooks))
    , defaults_(defaults ? defaults : &UserDefaults::standard()) {}

bool FileListLayoutMenu::hideUntrackedFiles() const {
    RepositorySettings* settings = hooks_.settings ? hooks_.settings() : nullptr;
    return settings && settings->worktreeConfig && settings->worktreeConfig->hideUntrackedFiles();
}

void FileListLayoutMenu::layoutMenuNeedsUpdate(QMenu& menu) {
    menu.clear();
    if (!hooks_.settings || !hooks_.settings() || !hooks_.hasWorkingTree())
        return;
    addLayoutItems(menu, *defaults_);
    menu.addSeparator();
    // The menu lives only while it is open; the switches act on this object, which outlives it.
    auto* hide = new MenuItemWithActionHandler(
        QStringLiteral("Hide Untracked Files"), true, QString(), [this] { toggleHideUntrackedFiles(); },
        &menu);
    hide->setCheckable(true);
    hide->setChecked(hideUntrackedFiles());
    menu.addAction(hide);
    auto* show = new MenuItemWithActionHandler(
        QStringLiteral("Show Ignored Files"), true, QString(), [this] { toggleShowIgnoredFiles(); }, &menu);
    show->setCheckable(true);
    show->setChecked(showIgnoredFiles_);
    menu.addAction(show);
}

void FileListLayoutMenu::addLayoutItems(QMenu& menu, UserDefaults& defaults) {
    auto* title = new MenuItemWithActionHandler(
        QString(), true, QString(), [] {}, &menu);
    title->setVisible(false);
    menu.addAction(title);

    using Mode = ChangedFileOutlineView::LayoutMode;
    const Mode current = ChangedFileOutlineView::storedLayoutMode(defaults);
    const std::pair<const char*, Mode> layouts[] = {
        {"View as Tree", Mode::tree},
        {"View as List", Mode::list},
        {"View as Combined List", Mode::combinedList},
    };
    for (const auto& [text, mode] : layouts) {
        auto* item = new MenuItemWithActionHandler(
            QString::fromLatin1(text), true, QString(),
            [defaults = &defaults, mode = mode] {
                defaults->set(Settings::fileListLayout, ChangedFileOutlineView::rawValue(mode));
            },
            &menu);
        item->setCheckable(true);
        item->setChecked(mode == current);
        menu.addAction(item);
    }
}

void FileListLayoutMenu::toggleHideUntrackedFiles() {
    RepositorySettings* settings = hooks_.settings ? hooks_.settings() : nullptr;
    if (!settings)
        return;
    if (hooks_.hasWorkingTree())
        settings->updateWorktreeConfig(
            [](WorktreeConfig::Fields& fields) { fields.hideUntrackedFiles = !fields.hideUntrackedFiles; });
    if (hideUntrackedFiles())
        showIgnoredFiles_ = false;
    finish();
}

void FileListLayoutMenu::toggleShowIgnoredFiles() {
    RepositorySettings* settings = hooks_.settings ? hooks_.settings() : nullptr;
    if (!settings)
        return;
    showIgnoredFiles_ = !showIgnoredFiles_;
    if (showIgnoredFiles_ && hooks_.hasWorkingTree())
        settings->updateWorktreeConfig(
            [](WorktreeConfig::Fields& fields) { fields.hideUntrackedFiles = false; });
    finish();
}

void FileListLayoutMenu::finish() {
    if (hooks_.refreshStatus)
        hooks_.refreshStatus();
    if (hooks_.updateStatusLabel)
        hooks_.updateStatusLabel(hideUntrackedFiles(), showIgnoredFiles_);
}
