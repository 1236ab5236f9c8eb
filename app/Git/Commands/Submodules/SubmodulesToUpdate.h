#pragma once

// The submodules that an update after an operation looks at. A set flag leaves its submodule out (it has
// changes of its own).

#include <utility>
#include <vector>

#include "Models/Submodule.h"

struct SubmodulesToUpdate {
    std::vector<std::pair<Submodule, bool>> submodules;
};
