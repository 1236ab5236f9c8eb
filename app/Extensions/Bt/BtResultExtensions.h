#pragma once

// The application's side of the library's result codes: the one place that reads the library's
// per-thread error text and gives library failures their user-facing form.

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "Models/ResultError.h"
#include "bt.h"

// Reads the calling thread's last library error into a buffer, as bt_last_error_message does.
using BtLastErrorReader = std::function<int64_t(uint8_t* buffer, uint64_t capacity)>;

// The calling thread's last library error text (consumed), or nothing when a second, larger buffer was
// still too small. Short texts take one call, longer ones exactly two. Invalid UTF-8 becomes U+FFFD; no
// stored text gives the empty text.
std::optional<QString> lastBtErrorMessage(const BtLastErrorReader& reader = bt_last_error_message);

// "Unexpected error:\n", the library's context chain one layer per line (split at every ": "), then
// "\n\nPlease contact Tarn support".
QString unexpectedBtErrorMessage(const QString& libraryText);

// Whether the library's text names a damaged file or object of the repository (its "damaged file '...'"
// and "damaged object ..." layers): the repository needs repair, which is no fault of Tarn's.
bool namesDamagedRepository(const QString& libraryText);

// "The repository is damaged:\n", the chain one layer per line as above, then what the user can do.
QString damagedRepositoryMessage(const QString& libraryText);

// The user-facing message of a library failure's text: the damaged-repository message when the text names
// the damage, else the unexpected-error message.
QString btFailureMessage(const QString& libraryText);

// The ResultError for a library call's non-zero code. Call it on the thread of the failing call, right
// after it: 2 canceled, 3 notFound, 4 unsupported (0 gives unknown); any other code reads and logs the
// library's text and gives btError with the damaged-repository message when the text names the damage,
// else with the unexpected-error message.
ResultError toResult(BtResult code, const BtLastErrorReader& reader = bt_last_error_message);
