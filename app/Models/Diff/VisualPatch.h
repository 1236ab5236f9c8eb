#pragma once

// The display model of one Diff: the text a diff text view shows, the structure of that text
// (VisualDiff), and the theme attribute that each range of it gets, in the order they are applied over the
// caller's base attributes (a later attribute replaces the same property of an earlier one). The text is
// built for the split layout, or as the two columns of the side-by-side layout, padded with alignment
// lines so that both columns have the same height. Word-level highlights mark what changed inside each
// deleted line and the added line that replaced it, where a change group replaces as many lines as it
// deletes. Every display line ends with a line feed: the last line of a version without a final line break
// gets one in the text, and the pragma line after it ("No newline at end of file") says that the file has
// none.
//
// No GUI objects: the model is built on any one thread (a job thread for large diffs) and is immutable
// afterwards. The attributes become text formats where the text is shown (Services/DiffTextAttributes).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "Models/Diff.h"
#include "Models/Diff/CharRange.h"
#include "Models/Diff/VisualDiff.h"

struct VisualPatch {
    // The theme attribute a range of the text gets.
    enum class Attribute : uint8_t {
        // File header, hunk header and pragma lines.
        serviceLine,
        removedLine,
        addedLine,
        alignmentLine,
        // The changed words of a deleted line.
        removedRange,
        // The changed words of an added line.
        addedRange,
    };

    struct AttributeRun {
        CharRange range;
        Attribute attribute = Attribute::serviceLine;

        friend bool operator==(const AttributeRun&, const AttributeRun&) = default;
    };

    QString string;
    std::vector<AttributeRun> attributes;
    VisualDiff visualDiff;
    // The display lines, in order, whose line feed only the text has: the file's version has no line
    // break there (the line before a "No newline at end of file" note).
    std::vector<int64_t> linesWithoutLineBreak;
};

// The text of diff for the split layout. With entireFile no hunk header lines are written (the diff was
// read with the whole file as context). Without a diff the text is empty.
VisualPatch splitVisualPatch(const std::shared_ptr<const Diff>& diff, bool entireFile,
                             VisualDiff::Location location);

// The old and the new column of the side-by-side layout, each a text of its own.
std::pair<VisualPatch, VisualPatch> sideBySideVisualPatches(const std::shared_ptr<const Diff>& diff,
                                                            bool entireFile, VisualDiff::Location location);
