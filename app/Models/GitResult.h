#pragma once

// The outcome of every operation that can fail: a value, or the ResultError that says why not.
// Operations without a value use GitResult<>.

#include <expected>
#include <utility>

#include "Models/ResultError.h"

template <typename Value = void> using GitResult = std::expected<Value, ResultError>;

inline std::unexpected<ResultError> gitFailure(ResultError error) {
    return std::unexpected(std::move(error));
}
