/*
 * Works out the names a repository tab shows. names() first asks parentRepositoryNameOf() for a
 * parent, and the answer decides whether the module is named as an entry of the repository list or
 * as something nested under that parent. repositoryList() builds a list in the form the naming
 * functions take. Nothing is remembered between calls, and sameNamedWorktreePath() reads Git's
 * worktree records from disk each time.
 */
#include "Controllers/Repository/RepositoryTabNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Models/GitModule.h"

std::optional<QString>
RepositoryTabNames::parentRepositoryNameOf(const GitModule& module,
                                           const std::vector<RepositoryListEntry>& repositoryList) {
    // Tested first, so a module with both a parent path and a worktree folder is named after the
    // parent path.
    if (module.parentRepoPath())
        return RepositoryNames::parentName(*module.parentRepoPath(), repositoryList);
    if (!module.worktreeGitDir())
        return std::nullopt;
    // The main repository: the folder holding its ".git", or a bare repository's own folder.
    const QString& common = module.commonGitDir();
    // With "/src/app/.git" the name comes from "/src/app", where an alias can apply; a bare
    // "/srv/app.git" gives "app.git" without consulting the list.
    if (RepositoryNames::lastComponent(common) != QStringLiteral(".git"))
        return RepositoryNames::lastComponent(common);
    return RepositoryNames::parentName(QDir::cleanPath(common + QStringLiteral("/..")), repositoryList);
}

std::optional<QString> RepositoryTabNames::sameNamedWorktreePath(const GitModule& module) {
    const QString name = RepositoryNames::lastComponent(module.path());
    const QDir worktrees(module.commonGitDir() + QStringLiteral("/worktrees"));
    if (!worktrees.exists())
        return std::nullopt;
    for (const QString& entry : worktrees.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto bytes =
            FileManager::readRegularFile(worktrees.filePath(entry + QStringLiteral("/gitdir")));
        if (!bytes)
            continue;
        const QString gitFile = QString::fromUtf8(*bytes).trimmed();
        if (gitFile.isEmpty())
            continue;
        // A record holds the path of the worktree's ".git" file; a relative one is resolved
        // against the record's own folder. "/work/b/app/.git" yields the folder "/work/b/app",
        // which matches a module at "/work/a/app".
        const QString absolute = gitFile.startsWith(QLatin1Char('/'))
                                     ? gitFile
                                     : worktrees.filePath(entry + QLatin1Char('/') + gitFile);
        const QString folder = QFileInfo(QDir::cleanPath(absolute)).path();
        // The module's own record is among these and would otherwise match itself.
        if (folder == QDir::cleanPath(module.path()))
            continue;
        if (RepositoryNames::lastComponent(folder) == name)
            return folder;
    }
    return std::nullopt;
}

RepositoryTabNames::Names RepositoryTabNames::names(const GitModule& module,
                                                    const std::vector<RepositoryListEntry>& repositoryList) {
    const std::optional<QString> parent = parentRepositoryNameOf(module, repositoryList);
    if (!parent) {
        // A tab switched from a submodule or a worktree to an ordinary repository has no parent any more.
        RepositoryListEntry entry{module.path(), std::nullopt};
        // Picks up the alias; an unlisted repository keeps the entry without one.
        for (const RepositoryListEntry& listed : repositoryList)
            if (QDir::cleanPath(listed.path) == QDir::cleanPath(entry.path))
                entry = listed;
        return {RepositoryNames::repositoryName(entry, repositoryList), std::nullopt};
    }
    // Stays empty for a submodule, which is not compared with any namesake.
    QStringList sameNamed;
    if (module.worktreeGitDir())
        if (const auto other = sameNamedWorktreePath(module))
            sameNamed.push_back(*other);
    return {RepositoryNames::nestedName(module.path(), sameNamed), parent};
}

std::vector<RepositoryListEntry>
RepositoryTabNames::repositoryList(const GitModule& module,
                                   const std::vector<std::shared_ptr<const GitModule>>& shown,
                                   const std::vector<KnownRepository>& listed) {
    std::vector<RepositoryListEntry> list;
    for (const KnownRepository& repository : listed)
        list.push_back({repository.path, repository.alias});
    // Submodules and linked worktrees are left out because names() gives them a parent's name
    // instead. Comparing cleaned paths keeps the user's entry, and its alias, when the same
    // repository is also shown.
    auto add = [&](const GitModule& repository) {
        if (repository.parentRepoPath() || repository.worktreeGitDir())
            return;
        for (const RepositoryListEntry& entry : list)
            if (QDir::cleanPath(entry.path) == QDir::cleanPath(repository.path()))
                return;
        list.push_back({repository.path(), std::nullopt});
    };
    add(module);
    for (const auto& repository : shown)
        if (repository)
            add(*repository);
    return list;
}
