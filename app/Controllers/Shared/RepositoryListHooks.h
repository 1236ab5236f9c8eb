#pragma once

// What a repository tab tells the user's repository list (Services/RepositoryManager), which is the
// application's and not the tab's: the composition root fills it in the tabs' command table
// (TabCommands::repositoryList, AppDelegateComposition); an entry that is not filled does nothing. Main
// thread.

#include <functional>

#include <QString>

struct RepositoryListHooks {
    // The tab showed a newly read snapshot of the repository whose working tree is at path (not a
    // submodule, not a linked worktree): the list marks it opened now, so that the recent lists (File ▸
    // Open Recent, the repository browser, the command palette) name it.
    std::function<void(const QString& path)> repositoryShown;
};
