#pragma once

// The names under which a repository is shown (tab, window title, navigation outline, tab list). Two
// repositories of the repository list with the same folder name are told apart by the first folder of
// their paths that differs, counted from the end.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

// One repository of the repository list.
struct RepositoryListEntry {
    QString path;
    std::optional<QString> alias;
};

namespace RepositoryNames {

// The last component of path ("/" and trailing slashes ignored).
QString lastComponent(const QString& path);
// The alias, or else the folder name.
QString displayName(const RepositoryListEntry& entry);
// The first component of path that differs from other, both compared from their ends; none when path
// runs out first or the two are the same.
std::optional<QString> firstDifferingComponent(const QString& path, const QString& other);
// The name of an ordinary repository: its alias, or its folder name with the differing component of the
// first other repository of list that has the same display name added as " (component)".
QString repositoryName(const RepositoryListEntry& entry, const std::vector<RepositoryListEntry>& list);
// The name of a submodule or linked worktree at path: its folder name, told apart from the other
// worktrees of the repository (empty for a submodule) that share it.
QString nestedName(const QString& path, const QStringList& otherWorktreePaths);
// A submodule's parent: its alias in list, or else its folder name.
QString parentName(const QString& parentPath, const std::vector<RepositoryListEntry>& list);
// "parent: name", the name alone, or "Repository Manager" without a name.
QString windowTitle(const std::optional<QString>& parentName, const std::optional<QString>& name);

} // namespace RepositoryNames
