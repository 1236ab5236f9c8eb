#include "UI/Diff/DiffChangeNavigation.h"

#include <optional>

#include "Models/Diff/VisualDiffLookups.h"
#include "UI/Diff/DiffTextView.h"

namespace {

template <typename Find> void scrollToChange(DiffTextView* textView, Find find) {
    if (!textView || !textView->visualPatch())
        return;
    const int64_t position = textView->firstVisibleCharacter().first;
    if (const std::optional<int64_t> target = find(textView->visualPatch()->visualDiff, position))
        scrollToCharacter(*target, textView);
}

} // namespace

void scrollToNextChange(DiffTextView* textView) {
    scrollToChange(textView, nextChangeStart);
}

void scrollToPreviousChange(DiffTextView* textView) {
    scrollToChange(textView, previousChangeStart);
}

void scrollToCharacter(int64_t character, DiffTextView* textView) {
    if (textView)
        textView->scrollToCharacter(character);
}
