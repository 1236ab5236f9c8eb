#include "Models/Submodule.h"

#include <algorithm>

#include <QFileInfo>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/GitConfig.h"

GitResult<std::vector<Submodule>> Submodule::readAll(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::vector<Submodule>();
    const auto config = GitConfig::open(path);
    if (!config)
        return gitFailure(config.error());

    std::vector<Submodule> entries;
    for (const GitConfig::Section& section : (*config)->sections()) {
        if (!GitConfig::isName(section.name, QLatin1String("submodule")) || section.variables.empty())
            continue;
        std::optional<QString> entryPath;
        bool isActive = true;
        for (const GitConfig::Variable& variable : section.variables) {
            if (GitConfig::isName(variable.name, QLatin1String("path")))
                entryPath = variable.value;
            // Once inactive, a later "active" of another value does not make the entry active again.
            else if (GitConfig::isName(variable.name, QLatin1String("active")) &&
                     variable.value == QLatin1String("false"))
                isActive = false;
        }
        if (entryPath)
            entries.emplace_back(std::move(*entryPath), isActive);
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Submodule& left, const Submodule& right) {
        return localizedNumericCompare(left.path(), right.path(), Qt::CaseInsensitive) < 0;
    });
    return entries;
}
