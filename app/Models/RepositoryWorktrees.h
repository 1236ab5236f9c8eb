#pragma once

// The main working tree and the linked worktrees of a repository snapshot, with a lookup from a reference
// name to the worktree whose HEAD names it. Never changes after creation; read from any thread.

#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "Models/Worktree.h"

class UserDefaults;

class RepositoryWorktrees {
public:
    // Every worktree goes into the lookup under its HEAD text, the main one first and the linked ones in
    // order, so that a later one with the same HEAD text takes the key.
    RepositoryWorktrees(std::optional<Worktree> primaryWorktree, std::vector<Worktree> items);

    // No main worktree, no linked ones.
    static const std::shared_ptr<const RepositoryWorktrees>& empty();

    const std::optional<Worktree>& primaryWorktree() const { return primaryWorktree_; }
    // The linked worktrees in the reader's order.
    const std::vector<Worktree>& items() const { return items_; }
    // A full reference name, or the commit id of a detached worktree, to its worktree.
    const QHash<QString, Worktree>& worktreesByFullReference() const { return worktreesByFullReference_; }

    // Whether worktree features are offered: when any worktree is known, else as the user default
    // "showWorktrees" says.
    bool isVisible() const;
    bool isVisible(const UserDefaults& defaults) const;

private:
    std::optional<Worktree> primaryWorktree_;
    std::vector<Worktree> items_;
    QHash<QString, Worktree> worktreesByFullReference_;
};
