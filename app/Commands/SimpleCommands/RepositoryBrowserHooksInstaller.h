#pragma once

// Installs the repository browser's hooks (Controllers/RepositoryManager/RepositoryBrowserHooks.h): the
// rescans of the shared repository list and the rescan sheet. Once, at start-up; main thread.

void installRepositoryBrowserHooks();
