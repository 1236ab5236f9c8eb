#pragma once

// The presentation of a conflict model for one pane of the built-in merger (local, remote or merged
// result): the pane's text, the style of each line range, and for every chunk and line the range of text
// it takes. With alignment, filler rows make every chunk as tall in all three panes. A view is a snapshot
// built in one pass over the model and never updated: after any change of the model the caller builds new
// views. Edits of the merged pane's text become changes of model lines (removeRange, insert, replace).
//
// No GUI objects: the styles are theme attribute names that the merge text views resolve over their own
// base attributes, in the order given (a later one wins). Positions are UTF-16 units of the pane's text.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "Git/Merge/MergeConflict.h"
#include "Models/Diff/CharRange.h"

// The theme attribute a range of a merge pane gets.
enum class MergeTextStyle : uint8_t {
    // Lines of a conflict from the local or the remote side.
    mergeLocalLine,
    mergeRemoteLine,
    // Added and removed lines of the changes outside conflicts.
    mergeAddedLine,
    mergeRemovedLine,
    // The placeholder rows of an unresolved conflict in the merged pane.
    mergeUnmergedLine,
    // Filler rows that keep the panes aligned.
    diffAlignmentLine,
};

class MergeConflictView {
public:
    struct StyleRun {
        CharRange range;
        MergeTextStyle style = MergeTextStyle::diffAlignmentLine;

        friend bool operator==(const StyleRun&, const StyleRun&) = default;
    };

    struct Line {
        // The line's text in the pane, with its terminator.
        CharRange range;
        // The display row from 0 across the pane; filler rows count.
        int64_t lineNumber = 0;
        // The model line; none for a filler row.
        std::shared_ptr<MergeConflict::Line> origin;

        // This line's model line melds the other's (the other leaves the result); a filler row on either
        // side logs "cannot meld service lines" and changes nothing.
        void meldWith(const Line& other) const;
    };

    struct Chunk {
        std::shared_ptr<MergeConflict::Chunk> origin;
        // The presented model lines, then the filler rows.
        std::vector<Line> lines;
        std::vector<Line> alignmentLines;
        CharRange range;
        // The display rows.
        CharRange lineRange;

        // Chooses all of this pane's lines of the chunk, in pane order, after the lines chosen from the
        // other pane (a line chosen already moves to the end, forgetting its edit).
        void selectAll() const;
        // Takes this pane's chosen lines of the chunk out of the result.
        void deselectAll() const;
    };

    // The pane's text.
    QString string;
    // Style runs in the order they apply.
    std::vector<StyleRun> styles;
    // The model shown; the view keeps it alive.
    std::shared_ptr<MergeConflict> mergeConflict;
    std::vector<Chunk> chunks;
    MergeConflictPart viewMode = MergeConflictPart::merged;
    CharRange range;

    // The presented model line whose range holds position; never a filler row.
    const Line* line(int64_t position) const;
    // Every presented model line whose non-empty range meets the closed range lower to upper, in pane
    // order: a line that begins exactly at upper is included.
    std::vector<const Line*> lines(int64_t lower, int64_t upper) const;
    // Whether a filler row meets the closed range lower to upper.
    bool intersectsAlignmentLine(int64_t lower, int64_t upper) const;

    // Adds the styles of one chunk's lines to styles, each clipped to textLength; never changes a text.
    // A conflict's lines by their side (local or remote; a line of neither gets none), the lines of other
    // chunks by their change (added or removed), and the filler rows as unresolved placeholders in the
    // merged pane of a conflict with no result yet, else as alignment rows. The view builder calls it for
    // each chunk in order.
    static void applyConflictHighlighting(const Chunk& chunk, std::vector<StyleRun>& styles,
                                          int64_t textLength, MergeConflictPart viewMode);

    // The merged pane's edits: remove the half-open range [lower, upper) of the text, joining the lines
    // whose line break went; insert str at position, splitting lines at its line feeds. Failures are
    // logged and end the edit; the model keeps what was done before.
    void removeRange(int64_t lower, int64_t upper) const;
    // Typing at the very end of a text that ends with a line break starts a new last line.
    void insert(int64_t position, const QString& str) const;
    // A typed edit: the range [lower, upper) replaced by str, the removal first and the insertion through a
    // presentation of what is left. Text put over the end of a chunk's last line leaves that line its line
    // end, since the next row belongs to the next chunk (or is a filler row) and is never pulled into the
    // edited line: the text stands where the line stood, and a line end that ends str is the line's own.
    void replace(int64_t lower, int64_t upper, QString str) const;

private:
    // The pane's last row (a filler row too); none for an empty pane.
    const Line* lastRow() const;
    // Puts str at the end of last, the pane's last row, which is a line of the result.
    void appendAfter(const Line& last, const QString& str) const;
};

// The view of one pane; aligned adds the filler rows.
MergeConflictView createView(std::shared_ptr<MergeConflict> mergeConflict, MergeConflictPart viewMode,
                             bool aligned);
