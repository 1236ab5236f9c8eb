/*
 * Keeps the suggestion on offer in one static slot, which Offer fills for its lifetime and take
 * empties; nested offers restore the outer one as they end.
 */
#include "Controllers/Sheets/Errors/ErrorSuggestion.h"

namespace {

std::optional<ErrorSuggestion>& offered() {
    static std::optional<ErrorSuggestion> suggestion;
    return suggestion;
}

} // namespace

ErrorSuggestion::Offer::Offer(ErrorSuggestion suggestion)
    : previous_(std::move(offered())) {
    offered() = std::move(suggestion);
}

ErrorSuggestion::Offer::~Offer() {
    offered() = std::move(previous_);
}

std::optional<ErrorSuggestion> ErrorSuggestion::take() {
    std::optional<ErrorSuggestion> suggestion = std::move(offered());
    // A moved-from optional still holds a value, so without the reset a second take would return
    // an emptied suggestion.
    offered().reset();
    return suggestion;
}
