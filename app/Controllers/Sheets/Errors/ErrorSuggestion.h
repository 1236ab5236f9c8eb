#pragma once

// What Tarn says about a failure in its own words, and the one action that helps, given by the code that
// met the failure and knows what to try next (a pull refused for local changes: stash them and pull again).
// The error window shows the headline above git's message and offers the action as its button.
//
// The code that knows the suggestion shows the error while an Offer lives: the error window made meanwhile
// takes it (error windows are made at once, on the main thread, when an error is shown); an error shown
// later gets nothing. Main thread only.

#include <functional>
#include <optional>

#include <QString>

struct ErrorSuggestion {
    QString headline;
    // The button's title ("Stash and Retry", "Pull", "Fetch"); empty offers no button.
    QString actionTitle;
    // Run on the main thread once the error window has closed.
    std::function<void()> action;
    // What the user must read to act, under the headline (the reason a remote gave); mostly empty.
    QString advice{};

    class Offer;
    // The suggestion on offer, taken: none when nothing is offered or it was taken already.
    static std::optional<ErrorSuggestion> take();
};

// Offers a suggestion to the error window made while it lives; an offer that nothing took ends with it.
class ErrorSuggestion::Offer {
public:
    explicit Offer(ErrorSuggestion suggestion);
    ~Offer();
    Offer(const Offer&) = delete;
    Offer& operator=(const Offer&) = delete;

private:
    std::optional<ErrorSuggestion> previous_;
};
