/*
 * Decides, without running git, what the sheets offer, reject and display. newBranchProblem feeds
 * the create sheet's validity check, finalPathHint the submodule sheet's folder hint, and the
 * update functions word a job or menu item for one or several submodules. No state is kept, so the
 * functions can be called in any order and as often as a text changes.
 */
#include "Controllers/Sheets/Worktrees/WorktreeSheetSupport.h"

#include <QDir>
#include <QFileInfo>

#include "Models/ReferenceNameRules.h"

namespace WorktreeSheetSupport {

std::shared_ptr<const LocalBranch>
startBranch(const std::vector<std::shared_ptr<const LocalBranch>>& branches,
            const std::optional<QString>& mainBranch) {
    std::vector<QString> wanted;
    if (mainBranch)
        wanted.push_back(*mainBranch);
    wanted.insert(wanted.end(),
                  {QStringLiteral("develop"), QStringLiteral("main"), QStringLiteral("master")});
    for (const QString& name : wanted) {
        for (const auto& branch : branches) {
            if (branch->name() == name)
                return branch;
        }
    }
    // Reached when no wanted name exists: branches topic, fix give topic. An empty list gives
    // null, which callers must handle.
    return branches.empty() ? nullptr : branches.front();
}

std::optional<NameProblem> newBranchProblem(const QString& name, const RepositoryWorktrees* worktrees,
                                            const std::vector<std::shared_ptr<const LocalBranch>>& branches) {
    if (name.isEmpty())
        return NameProblem{SheetStatus::idle, QString()};
    if (const std::optional<QString> invalid = validateReferenceName(name))
        return NameProblem{SheetStatus::error, *invalid};
    // The lookup needs the full reference in exact case; a null worktrees only skips this check.
    if (worktrees && worktrees->worktreesByFullReference().contains(QStringLiteral("refs/heads/") + name))
        return NameProblem{SheetStatus::warning,
                           QStringLiteral("Worktree '") + name + QStringLiteral("' already exists")};
    for (const auto& branch : branches) {
        // Case is ignored here: loose references are files, and on a case-insensitive file system
        // Fix and fix would be the same file.
        if (branch->name().toLower() == name.toLower())
            return NameProblem{SheetStatus::warning,
                               QStringLiteral("Branch '") + name + QStringLiteral("' already exists")};
    }
    return std::nullopt;
}

FinalPathHint finalPathHint(const QString& folderText, const QString& repositoryPath) {
    const QString folder = folderText.trimmed();
    const QString root = QDir::cleanPath(repositoryPath);
    const QString absolute = folder.isEmpty() ? root : QDir::cleanPath(root + '/' + folder);
    const QString relative = QDir(root).relativeFilePath(absolute);
    // relativeFilePath gives an absolute path when no relative one exists, as between Windows
    // drives.
    if (relative.startsWith(QStringLiteral("..")) || QDir::isAbsolutePath(relative))
        return {absolute, absolute};
    return {relative == QStringLiteral(".") ? QStringLiteral("/") : '/' + relative, absolute};
}

QString updateJobName(const std::vector<Submodule>& submodules) {
    if (submodules.size() == 1)
        return QStringLiteral("Updating submodule");
    return QStringLiteral("Updating ") + QString::number(submodules.size()) + QStringLiteral(" submodules");
}

// The path must not end in "/", as fileName() would then be empty; libs/zlib gives zlib.
QString updateJobMessage(const std::vector<Submodule>& submodules) {
    if (submodules.size() == 1)
        return QFileInfo(submodules.front().path()).fileName();
    return QString::number(submodules.size()) + QStringLiteral(" submodules");
}

QString updateMenuTitle(const std::vector<Submodule>& submodules) {
    if (submodules.size() == 1)
        return QStringLiteral("Update '") + submodules.front().path() + '\'';
    return QStringLiteral("Update ") + QString::number(submodules.size()) + QStringLiteral(" submodules");
}

} // namespace WorktreeSheetSupport
