#pragma once

// The "Copy as Patch" action of the diff text views: the chosen lines of the shown diff as a patch of
// their own, in git's unified form, put on the clipboard. A view of local changes gives its chosen lines
// (the selection, or the active hunk); any other view the lines its selected text touches. Nothing is
// copied without a shown diff, without chosen lines or when no line of a hunk is among them. Main thread.

#include <optional>

#include <QString>

class DiffTextView;

namespace CopyAsPatch {

// The patch text that the action copies from view; none when it would copy nothing.
std::optional<QString> patchText(const DiffTextView& view);
// Puts patchText on the clipboard as plain text; leaves the clipboard alone when there is none.
void copy(const DiffTextView& view);

} // namespace CopyAsPatch
