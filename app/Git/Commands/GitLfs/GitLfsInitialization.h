#pragma once

// Whether Git LFS is set up in a repository: the pre-push hook that git runs there calls
// "git lfs pre-push". The hook is looked for where git runs hooks, so a core.hooksPath (the repository's
// own or the user's) is respected; only when git cannot say is the "hooks" folder of the common git
// directory used. Runs git once; call it off the main thread.

#include <QString>

#include "Models/GitModule.h"

QString lfsPrePushHookPath(const GitModule& gitModule);
bool isGitLfsInitialized(const GitModule& gitModule);
// Whether the hook file at path exists and holds "git lfs pre-push"; false when it cannot be read.
bool isGitLfsPrePushHook(const QString& path);
