#pragma once

// Handing work to the main (UI) thread, where every view and controller lives.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Whether the caller runs on the application's main thread. False while no QCoreApplication exists.
bool isMainThread();

// Queues work to run on the main thread's event loop and returns at once, also when called on the main
// thread (the work then runs after the caller has returned to the loop).
void runOnMain(std::function<void()> work);

// Runs work on the main thread and waits for it: directly when already there, otherwise queued while the
// caller blocks. The main thread must not be waiting for the caller at the same time.
void runOnMainAndWait(const std::function<void()>& work);

// The same, giving back what work returns.
template <typename Work>
auto runOnMainAndWait(Work&& work)
    -> std::enable_if_t<!std::is_void_v<std::invoke_result_t<Work&>>, std::invoke_result_t<Work&>> {
    std::optional<std::invoke_result_t<Work&>> result;
    runOnMainAndWait(std::function<void()>([&] { result.emplace(work()); }));
    return std::move(*result);
}
