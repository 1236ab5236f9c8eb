#pragma once

// The outcome of an operation of several steps, each of which may change the repository: its result and,
// for a failure, whether a step before the failing one had already changed the repository (a tag created
// before its push was refused, a branch renamed before its remote). Such a failure is no refusal that left
// the repository as it was: whoever reports it also shows what was done.

#include <utility>

#include "Models/GitResult.h"

struct StepsResult {
    StepsResult(GitResult<> result = {}, bool changedBeforeFailure = false)
        : result(std::move(result))
        , changedBeforeFailure(!this->result && changedBeforeFailure) {}
    StepsResult(std::unexpected<ResultError> failure)
        : StepsResult(GitResult<>(std::move(failure))) {}

    explicit operator bool() const { return result.has_value(); }

    GitResult<> result;
    bool changedBeforeFailure = false;
};
