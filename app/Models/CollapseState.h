#pragma once

// Which commits of the commit graph are collapsed: either everything except the toggled commits
// (collapse-all mode) or only the toggled ones. Immutable; shared by the snapshots of one tab.

#include <memory>
#include <unordered_set>
#include <utility>

#include "Models/OidHandle.h"

class CollapseState {
public:
    CollapseState(bool collapseAllMode, std::unordered_set<OidHandle> toggledHandles)
        : collapseAllMode_(collapseAllMode)
        , toggledHandles_(std::move(toggledHandles)) {}

    // Not collapse-all, nothing toggled; made once.
    static const std::shared_ptr<const CollapseState>& empty() {
        static const auto instance =
            std::make_shared<const CollapseState>(false, std::unordered_set<OidHandle>{});
        return instance;
    }

    bool collapseAllMode() const { return collapseAllMode_; }
    const std::unordered_set<OidHandle>& toggledHandles() const { return toggledHandles_; }

    friend bool operator==(const CollapseState&, const CollapseState&) = default;

private:
    bool collapseAllMode_;
    std::unordered_set<OidHandle> toggledHandles_;
};
