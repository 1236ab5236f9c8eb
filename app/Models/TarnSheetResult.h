#pragma once

// How a sheet ended: the user cancelled (also the value before a sheet ends), the user submitted and the
// sheet's work succeeded or was handed on, or the sheet's operation failed with a ResultError, which the
// caller shows through the error sheet. A failure after the operation had already changed the repository
// (an earlier of its steps succeeded) is marked so: the sheet then ends whatever the failure, so that what
// was done is shown and its caller's refresh runs. A failure may come with the words and the action that
// help against it (ErrorSuggestion), which whoever shows the error hands to the error window.

#include <cstdint>
#include <optional>

#include "Models/ErrorSuggestion.h"
#include "Models/ResultError.h"

class TarnSheetResult {
public:
    enum class Kind : uint8_t { error, success, cancel };

    static TarnSheetResult error(ResultError error) { return TarnSheetResult(Kind::error, std::move(error)); }
    static TarnSheetResult errorAfterChange(ResultError error) {
        TarnSheetResult result(Kind::error, std::move(error));
        result.afterChange_ = true;
        return result;
    }
    // The same result with suggestion for its error (none takes it away).
    TarnSheetResult withSuggestion(std::optional<ErrorSuggestion> suggestion) && {
        suggestion_ = std::move(suggestion);
        return std::move(*this);
    }
    static TarnSheetResult success() { return TarnSheetResult(Kind::success, std::nullopt); }
    static TarnSheetResult cancel() { return TarnSheetResult(Kind::cancel, std::nullopt); }

    Kind kind() const { return kind_; }
    bool isError() const { return kind_ == Kind::error; }
    bool isSuccess() const { return kind_ == Kind::success; }
    bool isCancel() const { return kind_ == Kind::cancel; }
    // Whether the error came after an earlier step had changed the repository.
    bool isErrorAfterChange() const { return kind_ == Kind::error && afterChange_; }
    // The error of an error result; none for the others.
    const std::optional<ResultError>& resultError() const { return error_; }
    // What the error window shows above the error; none for most errors and for the other results.
    const std::optional<ErrorSuggestion>& suggestion() const { return suggestion_; }

private:
    TarnSheetResult(Kind kind, std::optional<ResultError> error)
        : kind_(kind)
        , error_(std::move(error)) {}

    Kind kind_;
    std::optional<ResultError> error_;
    std::optional<ErrorSuggestion> suggestion_;
    bool afterChange_ = false;
};
