#pragma once

// What Tarn says about a failure in its own words, and the one action that helps, given by the code that
// met the failure and knows what to try next (a pull refused for local changes: stash them and pull again).
// The error window shows the headline above git's message and offers the action as its button.
//
// It travels with the failure it belongs to: the code that knows it passes it with the error to the error
// window it shows (TabContext::showErrorSheet), or a sheet ends with it in its result (TarnSheetResult),
// which the one who shows that result's error hands on. Main thread only.

#include <functional>

#include <QString>

struct ErrorSuggestion {
    QString headline;
    // The button's title ("Stash and Retry", "Pull", "Fetch"); empty offers no button.
    QString actionTitle;
    // Run on the main thread once the error window has closed.
    std::function<void()> action;
    // What the user must read to act, under the headline (the reason a remote gave); mostly empty.
    QString advice{};
};
