/*
 * Turns the library's result codes into the application's failures; where a failure carries text,
 * that decides the wording.
 */
#include "Extensions/Bt/BtCall.h"

GitResult<> btOutcome(BtResult code) {
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    return {};
}

LibraryFailure libraryFailure(const BtFailure& failure) {
    if (failure.text.isEmpty())
        return {toResult(failure.code), QString()};
    return {ResultError::btError(btFailureMessage(failure.text)), failure.text};
}
