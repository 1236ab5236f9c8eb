/*
 * Looks submodules up by path with linear scans and exact, case-sensitive comparison.
 */
#include "Models/SubmoduleStorage.h"

#include <algorithm>

const std::shared_ptr<const SubmoduleStorage>& SubmoduleStorage::empty() {
    // Created on the first call, which C++ makes thread-safe, and then shared, so the returned
    // reference stays valid between calls.
    static const auto instance =
        std::make_shared<const SubmoduleStorage>(std::vector<Submodule>(), std::nullopt);
    return instance;
}

bool SubmoduleStorage::containsPath(const QString& path) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Submodule& item) { return item.path() == path; });
}

std::vector<Submodule> SubmoduleStorage::submodules(const QStringList& forPaths) const {
    std::vector<Submodule> found;
    for (const QString& path : forPaths) {
        const auto item = std::find_if(items_.begin(), items_.end(),
                                       [&](const Submodule& submodule) { return submodule.path() == path; });
        // Adds a copy, so the result does not depend on the storage's lifetime.
        if (item != items_.end())
            found.push_back(*item);
    }
    return found;
}
