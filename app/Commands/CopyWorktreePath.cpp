/*
 * Puts a worktree's path on the clipboard, either directly or through a menu item whose handler
 * ends in the same execute().
 */
#include "Commands/CopyWorktreePath.h"

#include "Controls/MenuItemWithActionHandler.h"
#include "Platform/Pasteboard.h"

const std::shared_ptr<CopyWorktreePath>& CopyWorktreePath::shared() {
    static const std::shared_ptr<CopyWorktreePath> command = std::make_shared<CopyWorktreePath>();
    return command;
}

void CopyWorktreePath::execute(const Worktree& worktree) const {
    copyToPasteboard(worktree.path());
}

MenuItemWithActionHandler* CopyWorktreePath::menuItem(const Worktree& worktree, QObject* parent) {
    // The closure takes copies, because the item outlives this call and the caller's reference to
    // the worktree may not.
    const std::weak_ptr<CopyWorktreePath> command = shared();
    return new MenuItemWithActionHandler(
        QStringLiteral("Copy Path"), true, QString(),
        [command, worktree] {
            if (const auto strong = command.lock())
                strong->execute(worktree);
        },
        parent);
}
