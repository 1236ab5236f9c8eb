#include "Commands/CopyWorktreePath.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "Controls/MenuItemWithActionHandler.h"

void copyToPasteboard(const QString& text) {
    // New mime data with only the text drops every format the clipboard held.
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

const std::shared_ptr<CopyWorktreePath>& CopyWorktreePath::shared() {
    static const std::shared_ptr<CopyWorktreePath> command = std::make_shared<CopyWorktreePath>();
    return command;
}

void CopyWorktreePath::execute(const Worktree& worktree) const {
    copyToPasteboard(worktree.path());
}

MenuItemWithActionHandler* CopyWorktreePath::menuItem(const Worktree& worktree, QObject* parent) {
    const std::weak_ptr<CopyWorktreePath> command = shared();
    return new MenuItemWithActionHandler(
        QStringLiteral("Copy Path"), true, QString(),
        [command, worktree] {
            if (const auto strong = command.lock())
                strong->execute(worktree);
        },
        parent);
}
