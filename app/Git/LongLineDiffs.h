#pragma once

// Text diffs that no text view is given to lay out: a diff with a line longer than any text layout's
// buffers (a file of hundreds of megabytes in one line) is shown as a binary file is, with its sizes, so
// its content keeps only the ids of its two versions (LongLineDiffContent), never its text. The last few
// such diffs of the process are remembered by their ids, so that the same diff read again (after a
// refresh, in another view) is not parsed again. Any thread.

#include <memory>
#include <optional>
#include <utility>

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/Diff.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/Sha.h"

namespace DiffContentLoading {

// The longest line, in UTF-16 units, that a text view is given to lay out, also after "Load Diff": a
// longer line (a file of hundreds of megabytes in one line) fits no text layout's buffers and would hold
// the window for seconds, so such a diff is shown as a binary file is, with its sizes.
inline constexpr qsizetype longestLaidOutLine = 1048576;
bool hasLineTooLongToLayOut(const Diff& diff);

// The ids of the two versions that the diff's "index" line names; none without both.
std::optional<std::pair<Sha, Sha>> objectIds(const Diff& diff);

// How a diff was asked for: with other options the same two versions may give a diff that lays out.
struct DiffReading {
    int contextSize = 3;
    bool ignoreWhitespaces = false;
    bool entireFile = false;

    friend bool operator==(const DiffReading&, const DiffReading&) = default;
};

// The two ids of the "index" line of the first file diff in git's text (written with full ids), read
// from its header lines only; none without one.
std::optional<std::pair<Sha, Sha>> indexLineIds(const QString& diffText);
// What git's text diffText of changedFile is shown from when the same diff (the same two versions, change
// and reading) was found before to hold a line too long to lay out: its ids, without parsing it again.
// Null when it was not, or when its ids say nothing (both zero).
std::shared_ptr<const DiffContent> knownLongLineContent(const QString& diffText,
                                                        const std::shared_ptr<const ChangedFile>& changedFile,
                                                        const DiffReading& reading);
// What a parsed text diff is shown from: the ids of a diff with a line too long to lay out, which is
// remembered for knownLongLineContent (the last few such diffs of the process), else the parsed diff.
std::shared_ptr<const DiffContent> parsedContent(const std::shared_ptr<const ChangedFile>& changedFile,
                                                 const std::shared_ptr<const GitModule>& gitModule,
                                                 std::shared_ptr<const Diff> diff,
                                                 const DiffReading& reading);

} // namespace DiffContentLoading
