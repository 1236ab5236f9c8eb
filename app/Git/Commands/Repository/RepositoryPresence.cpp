/*
 * Probes the module's two paths on disk; one survivor means not gone.
 */
#include "Git/Commands/Repository/RepositoryPresence.h"

#include <QFileInfo>

#include "Models/GitModule.h"

bool isRepositoryGone(const GitModule& gitModule) {
    return !QFileInfo::exists(gitModule.path()) && !QFileInfo::exists(gitModule.worktreeOrCommonGitDir());
}
