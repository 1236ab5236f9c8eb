#pragma once

// Installs the repository browser's hooks in the tab's command table (TabCommands::repositoryBrowser,
// Controllers/Shared/RepositoryBrowserHooks.h): the rescans of the shared repository list, the rescan
// sheet and the details pane's statistics page. Main thread.

struct TabCommands;

void installRepositoryBrowserHooks(TabCommands& commands);
