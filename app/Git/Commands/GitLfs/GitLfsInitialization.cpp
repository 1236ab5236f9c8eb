/*
 * Answers whether LFS is set up by finding the hooks folder, taking its pre-push file and
 * searching that file's bytes for the LFS call.
 */
#include "Git/Commands/GitLfs/GitLfsInitialization.h"

#include <QDir>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/Commands/Repository/RepositoryPaths.h"

QString lfsPrePushHookPath(const GitModule& gitModule) {
    const GitResult<QString> hooks = hooksDirectory(gitModule);
    // A path that still begins with "~/" is unexpanded, and QDir would read it as a relative
    // folder named "~", so the default folder is used.
    const QString folder = hooks && !hooks->startsWith(QLatin1String("~/"))
                               ? *hooks
                               : QDir(gitModule.commonGitDir()).filePath(QStringLiteral("hooks"));
    return QDir(folder).filePath(QStringLiteral("pre-push"));
}

bool isGitLfsPrePushHook(const QString& path) {
    const auto hook = FileManager::readRegularFile(path);
    return hook && hook->contains("git lfs pre-push");
}

bool isGitLfsInitialized(const GitModule& gitModule) {
    return isGitLfsPrePushHook(lfsPrePushHookPath(gitModule));
}
