/*
 * Builds display names by cutting paths into components and adding a distinguishing one when two
 * names clash. repositoryName and nestedName stop at the first clash in their list, so its order
 * can decide the suffix. Paths are cleaned as text only, so a symbolic link and its target count
 * as different repositories.
 */
#include "Controllers/Repository/RepositoryNames.h"

#include <QDir>

namespace {

QStringList components(const QString& path) {
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool samePath(const QString& a, const QString& b) {
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString withSuffix(const QString& name, const std::optional<QString>& component) {
    return component ? name + QStringLiteral(" (") + *component + QStringLiteral(")") : name;
}

} // namespace

namespace RepositoryNames {

QString lastComponent(const QString& path) {
    const QStringList parts = components(path);
    return parts.isEmpty() ? QString() : parts.last();
}

QString displayName(const RepositoryListEntry& entry) {
    return entry.alias ? *entry.alias : lastComponent(entry.path);
}

std::optional<QString> firstDifferingComponent(const QString& path, const QString& other) {
    const QStringList mine = components(path);
    const QStringList theirs = components(other);
    for (qsizetype i = 1; i <= mine.size(); ++i) {
        const QString& component = mine[mine.size() - i];
        // For "/work/a/app" against "/home/b/app", i = 1 finds "app" twice and i = 2 returns "a".
        // For "/x/app" against "/app" the size test returns "x" before theirs is indexed below
        // zero.
        if (i > theirs.size() || component != theirs[theirs.size() - i])
            return component;
    }
    return std::nullopt;
}

QString repositoryName(const RepositoryListEntry& entry, const std::vector<RepositoryListEntry>& list) {
    if (entry.alias)
        return *entry.alias;
    const QString name = lastComponent(entry.path);
    for (const RepositoryListEntry& other : list) {
        // The entry may itself be in the list and must not clash with its own name. The other side
        // is compared by displayName, so an alias equal to this folder name also brings a suffix.
        if (!samePath(other.path, entry.path) && displayName(other) == name)
            return withSuffix(name, firstDifferingComponent(entry.path, other.path));
    }
    return name;
}

QString nestedName(const QString& path, const QStringList& otherWorktreePaths) {
    const QString name = lastComponent(path);
    for (const QString& other : otherWorktreePaths) {
        if (!samePath(other, path) && lastComponent(other) == name)
            return withSuffix(name, firstDifferingComponent(path, other));
    }
    return name;
}

QString parentName(const QString& parentPath, const std::vector<RepositoryListEntry>& list) {
    for (const RepositoryListEntry& entry : list) {
        // A match without an alias does not end the search.
        if (samePath(entry.path, parentPath) && entry.alias)
            return *entry.alias;
    }
    return lastComponent(parentPath);
}

QString windowTitle(const std::optional<QString>& parentName, const std::optional<QString>& name) {
    if (!name)
        return QStringLiteral("Repository Manager");
    return parentName ? *parentName + QStringLiteral(": ") + *name : *name;
}

} // namespace RepositoryNames
