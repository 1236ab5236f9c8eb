/*
 * Turns the parsed sections of a ".gitmodules" file into a sorted list of submodules. Each
 * matching section yields at most one entry, built from its variables and its subsection name.
 */
#include "Models/Submodule.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Models/GitConfig.h"

std::vector<Submodule> Submodule::declaredIn(const GitConfig& gitModules) {
    std::vector<Submodule> entries;
    for (const GitConfig::SectionView& section : gitModules.sections()) {
        if (!GitConfig::isName(section.name, QLatin1String("submodule")) || section.variables.empty())
            continue;
        std::optional<QString> entryPath;
        bool isActive = true;
        // The loop runs through all variables, so the last of several "path" values wins.
        for (const GitConfig::Variable& variable : section.variables) {
            if (GitConfig::isName(variable.name, QLatin1String("path")))
                entryPath = variable.value;
            // Once inactive, a later "active" of another value does not make the entry active again.
            else if (GitConfig::isName(variable.name, QLatin1String("active")) &&
                     variable.value == QLatin1String("false"))
                isActive = false;
        }
        // Moving the path out is fine because entryPath is created anew for each section.
        if (entryPath)
            entries.emplace_back(std::move(*entryPath), isActive, section.subSection);
    }
    // Paths that compare equal, such as two differing only in case, keep their file order; "lib2"
    // comes before "lib10".
    std::stable_sort(entries.begin(), entries.end(), [&](const Submodule& left, const Submodule& right) {
        return localizedNumericCompare(left.path(), right.path(), Qt::CaseInsensitive) < 0;
    });
    return entries;
}
