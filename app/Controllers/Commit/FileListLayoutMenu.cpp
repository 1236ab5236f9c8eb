/*
 * Builds a menu from scratch on each request and applies its two check items, one stored in the
 * working tree's configuration and the other in a member. Both toggles first look up the settings
 * through a hook and do nothing without them. They then change their own switch, turn the opposite
 * one off where needed, and end in a shared step that refreshes the status and reports both
 * values.
 */
#include "Controllers/Commit/FileListLayoutMenu.h"

#include <memory>

#include "Controllers/Shared/FileListLayoutItems.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Git/RepositorySettings.h"
#include "Platform/UserDefaults.h"

// Passed defaults are kept as a bare pointer, so they must outlive this object.
FileListLayoutMenu::FileListLayoutMenu(Hooks hooks, UserDefaults* defaults)
    : hooks_(std::move(hooks))
    , defaults_(defaults ? defaults : &UserDefaults::standard()) {}

bool FileListLayoutMenu::hideUntrackedFiles() const {
    RepositorySettings* settings = hooks_.settings ? hooks_.settings() : nullptr;
    return settings && settings->worktreeConfig && settings->worktreeConfig->hideUntrackedFiles();
}

void FileListLayoutMenu::layoutMenuNeedsUpdate(QMenu& menu) {
    menu.clear();
    // Checked after the clear, so without settings or a working tree the menu stays empty.
    if (!hooks_.settings || !hooks_.settings() || !hooks_.hasWorkingTree())
        return;
    addFileListLayoutItems(menu, *defaults_);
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

void FileListLayoutMenu::toggleHideUntrackedFiles() {
    RepositorySettings* settings = hooks_.settings ? hooks_.settings() : nullptr;
    if (!settings)
        return;
    if (hooks_.hasWorkingTree())
        settings->updateWorktreeConfig(
            [](WorktreeConfig::Fields& fields) { fields.hideUntrackedFiles = !fields.hideUntrackedFiles; });
    // Read back from the settings rather than assumed: ignored files are switched off just when
    // hiding really is on now.
    if (hideUntrackedFiles())
        showIgnoredFiles_ = false;
    finish();
}

void FileListLayoutMenu::toggleShowIgnoredFiles() {
    RepositorySettings* settings = hooks_.settings ? hooks_.settings() : nullptr;
    if (!settings)
        return;
    showIgnoredFiles_ = !showIgnoredFiles_;
    // Turning ignored files off leaves the hiding of untracked files as it is.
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
