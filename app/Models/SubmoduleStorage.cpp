#include "Models/SubmoduleStorage.h"

#include <algorithm>

const std::shared_ptr<const SubmoduleStorage>& SubmoduleStorage::empty() {
    static const auto instance =
        std::make_shared<const SubmoduleStorage>(std::vector<Submodule>(), std::nullopt);
    return instance;
}

bool SubmoduleStorage::containsPath(const QString& path) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Submodule& item) { return item.path() == path; });
}
