#pragma once

// Stepping through the change blocks (custom hunks) of a diff text view, shared by every text diff child:
// from the first visible character to the start of the next block (in its hunk or the hunk after it) or
// of the previous one (in its hunk or the hunk before it), which a short eased scroll brings to the top of
// the view.
// Nothing happens without a patch or outside every hunk. Main thread only.

#include <cstdint>

class DiffTextView;

void scrollToNextChange(DiffTextView* textView);
void scrollToPreviousChange(DiffTextView* textView);
