/*
 * Fills the HEAD lookup with the worktrees and decides whether worktree features show, reading the
 * user default only when no worktree is known.
 */
#include "Models/RepositoryWorktrees.h"

#include <utility>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

RepositoryWorktrees::RepositoryWorktrees(std::optional<Worktree> primaryWorktree, std::vector<Worktree> items)
    : primaryWorktree_(std::move(primaryWorktree))
    , items_(std::move(items)) {
    if (primaryWorktree_)
        worktreesByFullReference_.insert(primaryWorktree_->headString(), *primaryWorktree_);
    for (const Worktree& item : items_)
        worktreesByFullReference_.insert(item.headString(), item);
}

const std::shared_ptr<const RepositoryWorktrees>& RepositoryWorktrees::empty() {
    // Built on the first call and shared from then on; C++ guarantees that a function-local static
    // is initialised once, even when several threads arrive together.
    static const auto instance =
        std::make_shared<const RepositoryWorktrees>(std::nullopt, std::vector<Worktree>());
    return instance;
}

bool RepositoryWorktrees::isVisible() const {
    return isVisible(UserDefaults::standard());
}

bool RepositoryWorktrees::isVisible(const UserDefaults& defaults) const {
    if (primaryWorktree_ || !items_.empty())
        return true;
    return defaults.value(Settings::showWorktrees);
}
