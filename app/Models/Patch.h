#pragma once

// The parsed form of one diff text: its file diffs in text order. Immutable; shared by reference.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Models/Diff.h"

class Patch {
public:
    explicit Patch(std::vector<std::shared_ptr<const Diff>> diffs)
        : diffs_(std::move(diffs)) {}

    const std::vector<std::shared_ptr<const Diff>>& diffs() const { return diffs_; }

    // Deleted plus added lines over all diffs; context lines never count.
    int64_t changedLineCount() const;

private:
    std::vector<std::shared_ptr<const Diff>> diffs_;
};
