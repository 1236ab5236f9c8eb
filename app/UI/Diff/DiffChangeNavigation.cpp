/*
 * Both directions share one template that looks up a target character from the view's current
 * position and glides there; only the lookup function differs.
 */
#include "UI/Diff/DiffChangeNavigation.h"

#include <optional>

#include "Models/Diff/VisualDiffLookups.h"
#include "UI/Diff/DiffTextView.h"

namespace {

template <typename Find> void scrollToChange(DiffTextView* textView, Find find) {
    if (!textView || !textView->visualPatch())
        return;
    const int64_t position = textView->navigationPosition();
    // An empty result leaves the scroll position as it is.
    if (const std::optional<int64_t> target = find(textView->visualPatch()->visualDiff, position))
        textView->glideToCharacter(*target);
}

} // namespace

void scrollToNextChange(DiffTextView* textView) {
    scrollToChange(textView, nextChangeStart);
}

void scrollToPreviousChange(DiffTextView* textView) {
    scrollToChange(textView, previousChangeStart);
}
