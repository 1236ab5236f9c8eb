#include "Models/RepositoryAliases.h"

#include <QDir>
#include <QFileInfo>

RepositoryAliases& RepositoryAliases::shared() {
    static RepositoryAliases aliases;
    return aliases;
}

std::optional<QString> RepositoryAliases::alias(const QString& path) const {
    const auto found = aliases_.find(QDir::cleanPath(path));
    if (found == aliases_.end())
        return std::nullopt;
    return found->second;
}

void RepositoryAliases::setAlias(const QString& alias, const QString& path) {
    const QString key = QDir::cleanPath(path);
    if (alias.isEmpty() || alias == QFileInfo(key).fileName())
        aliases_.erase(key);
    else
        aliases_[key] = alias;
}
