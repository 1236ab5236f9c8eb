#pragma once

// The names the user gave repositories (the tab menu's "Rename…"), by working-directory path. Until the
// repository list keeps them with its entries they live here, for the running application. Main thread
// only.

#include <map>
#include <optional>

#include <QString>

class RepositoryAliases {
public:
    static RepositoryAliases& shared();

    std::optional<QString> alias(const QString& path) const;
    // An alias equal to the repository's folder name is no alias: it is removed.
    void setAlias(const QString& alias, const QString& path);

private:
    std::map<QString, QString> aliases_;
};
