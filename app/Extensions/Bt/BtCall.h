#pragma once

// The application's one way to call the library: a bt_ entry is called with its arguments, and its result
// code becomes a GitResult on the calling thread, right after the call, so that the library's error text
// is read by the thread that set it. A filled record comes back in its owner (BtRecord).

#include <expected>
#include <optional>
#include <type_traits>
#include <utility>

#include <QString>

#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/BtResultExtensions.h"
#include "Extensions/Bt/LibraryFailure.h"
#include "Models/GitResult.h"
#include "bt.h"

// Success for 0, otherwise the failure that toResult gives for the code (which reads, and for a failure
// logs, the thread's error text). For a code that came from a call made just before on this thread.
GitResult<> btOutcome(BtResult code);

// Calls entry(args...) and gives its outcome.
template <typename Entry, typename... Args> GitResult<> callBt(Entry entry, Args&&... args) {
    static_assert(std::is_same_v<std::invoke_result_t<Entry, Args...>, BtResult>,
                  "callBt takes an entry that returns a BtResult");
    return btOutcome(entry(std::forward<Args>(args)...));
}

// Calls entry(args..., record) with the record of a new Owner as the last argument, and gives the filled
// record in its owner, or the failure of the call (the owner then frees what the entry left).
template <typename Owner, typename Entry, typename... Args>
GitResult<Owner> fillBt(Entry entry, Args&&... args) {
    Owner owner;
    GitResult<> called = callBt(entry, std::forward<Args>(args)..., owner.fill());
    if (!called)
        return gitFailure(std::move(called.error()));
    return owner;
}

// Calls entry(args...) for a caller to whom a failure is no error: whether it succeeded. On failure the
// thread's error text is cleared unused and nothing is logged.
template <typename Entry, typename... Args> bool tryCallBt(Entry entry, Args&&... args) {
    static_assert(std::is_same_v<std::invoke_result_t<Entry, Args...>, BtResult>,
                  "tryCallBt takes an entry that returns a BtResult");
    if (entry(std::forward<Args>(args)...) == BT_RESULT_SUCCESS)
        return true;
    (void)lastBtErrorMessage();
    return false;
}

// fillBt for a caller to whom a failure is no error: nothing on failure, as tryCallBt.
template <typename Owner, typename Entry, typename... Args>
std::optional<Owner> tryFillBt(Entry entry, Args&&... args) {
    Owner owner;
    if (!tryCallBt(entry, std::forward<Args>(args)..., owner.fill()))
        return std::nullopt;
    return owner;
}

// A failed call as the library reported it: its code, and its own text (empty for the codes that carry
// none, such as a missing file).
struct BtFailure {
    BtResult code = BT_RESULT_FAILURE;
    QString text;
};

// fillBt for a caller that words the failure itself: on failure the code and the library's own text,
// read from the thread and not logged.
template <typename Owner, typename Entry, typename... Args>
std::expected<Owner, BtFailure> fillBtOrText(Entry entry, Args&&... args) {
    Owner owner;
    const BtResult code = entry(std::forward<Args>(args)..., owner.fill());
    if (code == BT_RESULT_SUCCESS)
        return owner;
    if (code == BT_RESULT_CANCELED || code == BT_RESULT_NOT_FOUND || code == BT_RESULT_UNSUPPORTED)
        return std::unexpected(BtFailure{code, QString()});
    return std::unexpected(BtFailure{code, lastBtErrorMessage().value_or(QString())});
}

// The failure as the door hands it up (LibraryFailure): for a code without text the failure the code gives
// (toResult, on the calling thread right after the call), else the default wording of the library's text.
LibraryFailure libraryFailure(const BtFailure& failure);
