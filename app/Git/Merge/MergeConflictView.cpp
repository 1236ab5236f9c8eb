/*
 * Lays the conflict model out as the text of one pane and turns edits of that text back into
 * changes of model lines. createView walks the chunks once with a shared PresentationContext, so
 * text ranges and display rows follow each other without gaps, and the lookups rely on that order
 * to stop early. The edit methods are const because they change the model and leave the view's own
 * text and ranges alone. After an edit the view no longer matches the model, which is why replace
 * builds a new one between removal and insertion.
 */
#include "Git/Merge/MergeConflictView.h"

#include <algorithm>
#include <functional>

#include "Extensions/Foundation/TextWrapping.h"
#include "Platform/Log.h"
#include "Utils/LineBreaks.h"

namespace {

using ModelLine = MergeConflict::Line;
using ModelLines = std::vector<std::shared_ptr<ModelLine>>;

struct PresentationContext {
    QString string;
    int64_t cursor = 0;
    int64_t line = 0;

    CharRange append(const QString& text) {
        const int64_t start = cursor;
        string += text;
        cursor += text.size();
        return {start, cursor};
    }
};

// The merged pane takes the result lines whatever the chunk's kind, so a conflict with no result
// gives an empty list. For the side panes a change chunk has lines per side, while a context chunk
// gives both the same.
ModelLines presentedModelLines(const MergeConflict::Chunk& chunk, MergeConflictPart viewMode) {
    if (viewMode == MergeConflictPart::merged)
        return chunk.resultLines;
    if (const auto* change = dynamic_cast<const MergeConflict::ChangeChunk*>(&chunk)) {
        const auto& lines = change->lines(viewMode);
        return ModelLines(lines.begin(), lines.end());
    }
    if (const auto* context = dynamic_cast<const MergeConflict::ContextChunk*>(&chunk))
        return context->lines();
    return {};
}

MergeConflictView::Line createViewLine(PresentationContext& context, const std::shared_ptr<ModelLine>& line,
                                       MergeConflictPart viewMode) {
    QString text;
    // The merged pane must show exactly text(), since the edits turn a pane position into an
    // offset in that text by subtracting the start of the line's range.
    if (viewMode == MergeConflictPart::merged)
        text = line->text();
    else if (dynamic_cast<const MergeConflict::EmptyLine*>(line.get()))
        text = QStringLiteral("--- empty ---\n") + line->text();
    else
        text = line->originalString;
    MergeConflictView::Line presented{context.append(text), context.line++, line};
    return presented;
}

MergeConflictView::Chunk createViewChunk(PresentationContext& context,
                                         const std::shared_ptr<MergeConflict::Chunk>& chunk,
                                         MergeConflictPart viewMode, bool aligned) {
    const int64_t startCursor = context.cursor;
    const int64_t startLine = context.line;
    MergeConflictView::Chunk presented;
    presented.origin = chunk;
    for (const auto& line : presentedModelLines(*chunk, viewMode))
        presented.lines.push_back(createViewLine(context, line, viewMode));
    const int64_t shown = static_cast<int64_t>(presented.lines.size());
    // With a maxLineCount of 3 and one line shown, two filler rows follow. In the merged pane, a
    // conflict without result lines has its first filler row labelled and the others blank.
    if (aligned && chunk->maxLineCount() > shown) {
        const bool placeholder = viewMode == MergeConflictPart::merged &&
                                 dynamic_cast<const MergeConflict::ConflictChunk*>(chunk.get()) &&
                                 chunk->resultLines.empty();
        for (int64_t row = 0; row < chunk->maxLineCount() - shown; ++row) {
            const QString text =
                row == 0 && placeholder ? QStringLiteral("--- Merge Conflict ---\n") : QStringLiteral("\n");
            presented.alignmentLines.push_back({context.append(text), context.line++, nullptr});
        }
    }
    // Both ranges take in the filler rows, so a position inside filler still leads to this chunk
    // and scan can skip or stop by chunk range alone.
    presented.range = {startCursor, context.cursor};
    presented.lineRange = {startLine, context.line};
    return presented;
}

} // namespace

void MergeConflictView::applyConflictHighlighting(const Chunk& chunk, std::vector<StyleRun>& styles,
                                                  int64_t textLength, MergeConflictPart viewMode) {
    // Clipping matters once the final line feed was dropped: over a text of 5 units, a range of 3
    // to 6 becomes 3 to 5, and one of 5 to 6 turns empty and adds no style.
    const auto add = [&](CharRange range, MergeTextStyle style) {
        range.upperBound = std::min(range.upperBound, textLength);
        if (!range.isEmpty())
            styles.push_back({range, style});
    };
    const bool conflict = dynamic_cast<const MergeConflict::ConflictChunk*>(chunk.origin.get()) != nullptr;
    for (const Line& line : chunk.lines) {
        if (conflict) {
            // By the side the line comes from; a line of the result itself keeps the base look.
            const auto* selectable = dynamic_cast<const MergeConflict::SelectableLine*>(line.origin.get());
            if (selectable && selectable->viewMode() == MergeConflictPart::local)
                add(line.range, MergeTextStyle::mergeLocalLine);
            else if (selectable && selectable->viewMode() == MergeConflictPart::remote)
                add(line.range, MergeTextStyle::mergeRemoteLine);
            continue;
        }
        if (!line.origin)
            continue;
        switch (line.origin->changeType()) {
        case ContextType::add:
            add(line.range, MergeTextStyle::mergeAddedLine);
            break;
        case ContextType::remove:
            add(line.range, MergeTextStyle::mergeRemovedLine);
            break;
        case ContextType::none:
            break;
        }
    }
    // Matches the condition for the placeholder label, but the style goes to all filler rows of
    // the chunk, the blank ones too.
    const bool unresolved = conflict && viewMode == MergeConflictPart::merged && chunk.lines.empty();
    for (const Line& filler : chunk.alignmentLines)
        add(filler.range, unresolved ? MergeTextStyle::mergeUnmergedLine : MergeTextStyle::diffAlignmentLine);
}

namespace {

// Tests a half-open range against closed bounds. Of two lines at 0 to 4 and 4 to 8, the bounds 4
// and 4 meet only the second, while 2 and 4 meet both.
bool meetsClosed(CharRange range, int64_t lower, int64_t upper) {
    return !range.isEmpty() && range.lowerBound < upper + 1 && range.upperBound > lower;
}

// Visits, in pane order, the lines that select picks from each chunk and that meet the bounds.
// Ranges ascend, so nothing after the first chunk beginning past upper can match. A visitor that
// returns false ends the whole scan, not just the current chunk.
template <typename Select>
void scan(const std::vector<MergeConflictView::Chunk>& chunks, int64_t lower, int64_t upper, Select select,
          const std::function<bool(const MergeConflictView::Line&)>& visit) {
    for (const MergeConflictView::Chunk& chunk : chunks) {
        if (chunk.range.lowerBound > upper)
            return;
        if (!meetsClosed(chunk.range, lower, upper))
            continue;
        for (const MergeConflictView::Line& line : select(chunk)) {
            if (line.range.lowerBound > upper)
                break;
            if (meetsClosed(line.range, lower, upper) && !visit(line))
                return;
        }
    }
}

QString lineText(const MergeConflictView::Line& line) {
    return line.origin ? line.origin->text() : QString();
}

} // namespace

void MergeConflictView::Line::meldWith(const Line& other) const {
    if (!origin || !other.origin) {
        TARN_LOG_ERROR("cannot meld service lines");
        return;
    }
    origin->meldWith(*other.origin);
}

void MergeConflictView::Chunk::selectAll() const {
    for (const Line& line : lines) {
        auto* selectable = dynamic_cast<MergeConflict::SelectableLine*>(line.origin.get());
        if (!selectable)
            continue;
        selectable->deselect();
        selectable->select();
    }
}

void MergeConflictView::Chunk::deselectAll() const {
    for (const Line& line : lines) {
        if (auto* selectable = dynamic_cast<MergeConflict::SelectableLine*>(line.origin.get()))
            selectable->deselect();
    }
}

MergeConflictView createView(std::shared_ptr<MergeConflict> mergeConflict, MergeConflictPart viewMode,
                             bool aligned) {
    MergeConflictView view;
    view.viewMode = viewMode;
    PresentationContext context;
    context.string.reserve(1024);
    for (const auto& chunk : mergeConflict->chunks)
        view.chunks.push_back(createViewChunk(context, chunk, viewMode, aligned));
    if (mergeConflict->noNewLineAtEndOfFile && context.string.endsWith(QLatin1Char('\n'))) {
        // The ranges keep their values: the last line may reach one unit past the text.
        context.string.chop(1);
        // The cursor has to follow the text, because it becomes the clipping length for the styles
        // and the upper bound of the view's range.
        --context.cursor;
    }
    for (const MergeConflictView::Chunk& chunk : view.chunks)
        MergeConflictView::applyConflictHighlighting(chunk, view.styles, context.cursor, viewMode);
    view.string = std::move(context.string);
    view.range = {0, context.cursor};
    // Moved last, since the loop and the line feed check above still read the model through this
    // pointer.
    view.mergeConflict = std::move(mergeConflict);
    return view;
}

// Finds the chunk, then its first line that ends after position. A position in filler lies past
// the chunk's last line, so the loop runs out and the result is null. After a dropped line feed, a
// last line ranged 0 to 4 over 3 units of text still holds position 3.
const MergeConflictView::Line* MergeConflictView::line(int64_t position) const {
    for (const Chunk& chunk : chunks) {
        if (!chunk.range.contains(position))
            continue;
        for (const Line& line : chunk.lines) {
            if (line.range.upperBound > position)
                return line.range.lowerBound <= position ? &line : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

// The pointers lead into this view's chunks and last only as long as those vectors stay unchanged.
std::vector<const MergeConflictView::Line*> MergeConflictView::lines(int64_t lower, int64_t upper) const {
    std::vector<const Line*> found;
    scan(
        chunks, lower, upper, [](const Chunk& chunk) -> const std::vector<Line>& { return chunk.lines; },
        [&found](const Line& line) {
            found.push_back(&line);
            return true;
        });
    return found;
}

bool MergeConflictView::intersectsAlignmentLine(int64_t lower, int64_t upper) const {
    bool intersects = false;
    scan(
        chunks, lower, upper,
        [](const Chunk& chunk) -> const std::vector<Line>& { return chunk.alignmentLines; },
        [&intersects](const Line&) {
            intersects = true;
            return false;
        });
    return intersects;
}

// Gives each affected line its share of the range as offsets from the line's start in this view,
// whose ranges stay put while the model changes. Removing 2 to 6 from "abc\n" and "def\n" cuts the
// first to "ab" and the second to "f\n", then melds the second into the first.
void MergeConflictView::removeRange(int64_t lower, int64_t upper) const {
    if (upper <= lower)
        return;
    TARN_LOG_DEBUG("remove range: {}..<{}", lower, upper);
    // The bounds are closed, so a line beginning exactly at upper is listed too. It loses no text
    // but is needed for joining when the line break before it goes.
    const std::vector<const Line*> affected = lines(lower, upper);
    for (const Line* line : affected) {
        if (line->origin)
            TARN_LOG_DEBUG("old line {}: '{}'", line->lineNumber, lineText(*line));
    }
    int64_t removalStart = lower;
    bool joinPending = false;
    for (std::size_t index = 0; index < affected.size(); ++index) {
        const Line& line = *affected[index];
        const bool first = index == 0;
        const bool last = index + 1 == affected.size();
        if (!line.origin) {
            TARN_LOG_ERROR("cannot remove alignment line");
            return;
        }
        // A range that begins before its first line (in a filler row) removes from that line's start.
        removalStart = std::max(removalStart, line.range.lowerBound);
        // Removing 3 to 4 from "abc\n" at 0 to 4 arrives at the next line with removalStart 4:
        // none of that line is in the range, so it is melded whole.
        if (last && joinPending && removalStart >= upper) {
            TARN_LOG_DEBUG("reached remaining range length. Meld the last line into the first one");
            affected.front()->meldWith(line);
            return;
        }
        const int64_t cut = std::min(line.range.upperBound, upper);
        line.origin->removeSubrange(removalStart - line.range.lowerBound, cut - line.range.lowerBound);
        // A join is due only when the first line keeps some text at its front and loses everything
        // up to its end. A cut from its very start leaves nothing to join to.
        if (first && removalStart > line.range.lowerBound && removalStart < line.range.upperBound &&
            cut == line.range.upperBound) {
            TARN_LOG_INFO("removed \\n. line merge required");
            joinPending = true;
        }
        TARN_LOG_INFO("new line: '{}'", line.origin->text());
        // The range ends inside the last line, so the remainder moves up to the first. An edit
        // within a single line never gets here, as joinPending needs a cut that reaches the line's
        // end.
        if (last && joinPending && upper < line.range.upperBound) {
            TARN_LOG_DEBUG("reached remaining range length. Meld the last line into the first one");
            affected.front()->meldWith(line);
        }
        removalStart = cut;
    }
}

void MergeConflictView::insert(int64_t position, const QString& str) const {
    if (str.isEmpty())
        return;
    TARN_LOG_DEBUG("insert at {} string: '{}'", position, str);
    // Equal bounds find the line that holds position; on a boundary that is the line beginning
    // there, not the one ending there.
    const std::vector<const Line*> candidates = lines(position, position);
    if (candidates.empty() || !candidates.front()->origin) {
        // The end of a text whose last row is a line of the result: what is typed there follows that line.
        if (const Line* last = lastRow();
            last && last->origin && last->range.upperBound == position && position == range.upperBound) {
            appendAfter(*last, str);
            return;
        }
        TARN_LOG_ERROR("can't find line with location {}", position);
        return;
    }
    const Line& target = *candidates.front();
    const std::shared_ptr<MergeConflict::Chunk> parent = target.origin->parentChunk.lock();
    if (!parent) {
        TARN_LOG_ERROR("target line has no parent chunk");
        return;
    }
    auto& result = parent->resultLines;
    const auto found = std::find(result.begin(), result.end(), target.origin);
    if (found == result.end()) {
        TARN_LOG_ERROR("cannot find target line in the parent chunk");
        return;
    }
    // An index stays usable where an iterator would not, since inserting can move the vector's
    // elements. Counting it up keeps the placed lines in order.
    std::size_t placeAt = static_cast<std::size_t>(found - result.begin()) + 1;
    const auto place = [&](const std::shared_ptr<ModelLine>& line) {
        // A later insert finds the result list through parentChunk, so a new line without it could
        // not be edited.
        line->parentChunk = parent;
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(placeAt++), line);
    };

    const QList<Strings::TextRange> pieces = lineRanges(str);
    const auto piece = [&str](const Strings::TextRange& range) {
        return str.mid(range.location, range.length);
    };
    TARN_LOG_DEBUG("old line {}: '{}'", target.lineNumber, target.origin->text());
    // The first piece goes into the target line, and insert may hand back a further line as tail.
    // With three pieces, the second becomes a line of its own and the third goes to the front of
    // tail, which is placed after it.
    const std::shared_ptr<ModelLine> tail =
        target.origin->insert(position - target.range.lowerBound, piece(pieces.front()));
    TARN_LOG_DEBUG("new line: '{}'", target.origin->text());
    if (pieces.size() == 1) {
        if (tail)
            place(tail);
        return;
    }
    for (qsizetype index = 1; index + 1 < pieces.size(); ++index) {
        const QString middle = piece(pieces[index]);
        place(std::make_shared<ModelLine>(ContextType::none, middle));
        TARN_LOG_DEBUG("new line: '{}'", middle);
    }
    if (!tail) {
        TARN_LOG_ERROR("tail is not defined");
        return;
    }
    const std::shared_ptr<ModelLine> rest = tail->insert(0, piece(pieces.back()));
    place(tail);
    TARN_LOG_DEBUG("new line: '{}'", tail->text());
    if (rest)
        place(rest);
}

void MergeConflictView::replace(int64_t lower, int64_t upper, QString str) const {
    if (!str.isEmpty()) {
        const auto ends = std::find_if(chunks.begin(), chunks.end(), [upper](const Chunk& chunk) {
            return !chunk.lines.empty() && chunk.lines.back().range.upperBound == upper;
        });
        const qsizetype lineEnd =
            ends == chunks.end() ? 0 : Strings::lengthOfLineEnd(lineText(ends->lines.back()));
        // Applies only when the range covers the whole line end. For a chunk ending in "abc\n" at
        // 4 to 8, replacing 4 to 8 by "xyz\n" becomes replacing 4 to 7 by "xyz", and replacing 7
        // to 8 by "\n" comes down to no edit. A plain removal skips this step and does take the
        // line end.
        if (lineEnd > 0 && upper - lineEnd >= lower) {
            upper -= lineEnd;
            str.chop(Strings::lengthOfLineEnd(str));
        }
    }
    removeRange(lower, upper);
    if (str.isEmpty())
        return;
    // A removal puts this view's ranges out of date, so the insertion looks up its line in a fresh
    // view, which lives until the call returns. When nothing was to be removed, this view still
    // fits the model.
    if (upper > lower)
        createView(mergeConflict, MergeConflictPart::merged, true).insert(lower, str);
    else
        insert(lower, str);
}

// Within a chunk the filler comes after the model lines, so it is looked at first. Chunks that
// show no row are stepped over.
const MergeConflictView::Line* MergeConflictView::lastRow() const {
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
        if (!chunk->alignmentLines.empty())
            return &chunk->alignmentLines.back();
        if (!chunk->lines.empty())
            return &chunk->lines.back();
    }
    return nullptr;
}

void MergeConflictView::appendAfter(const Line& last, const QString& str) const {
    const std::shared_ptr<MergeConflict::Chunk> parent = last.origin->parentChunk.lock();
    if (!parent) {
        TARN_LOG_ERROR("target line has no parent chunk");
        return;
    }
    auto& result = parent->resultLines;
    const auto found = std::find(result.begin(), result.end(), last.origin);
    if (found == result.end()) {
        TARN_LOG_ERROR("cannot find target line in the parent chunk");
        return;
    }
    // The line keeps its text up to its first line break (a line without one takes the typed text's first
    // line); every further line of the text becomes a line of its own after it.
    const QString text = last.origin->text() + str;
    const QList<Strings::TextRange> pieces = lineRanges(text);
    const QString first = text.mid(pieces.front().location, pieces.front().length);
    // Typing "x" after a last line "abc\n" gives "abc\n" as the first piece again, so customString
    // is not touched and "x" becomes a new line.
    if (first != last.origin->text())
        last.origin->customString = first;
    TARN_LOG_DEBUG("new line: '{}'", first);
    auto placeAt = found + 1;
    for (qsizetype index = 1; index < pieces.size(); ++index) {
        const QString piece = text.mid(pieces[index].location, pieces[index].length);
        if (piece.isEmpty())
            continue;
        auto line = std::make_shared<ModelLine>(ContextType::none, piece);
        line->parentChunk = parent;
        // Inserting makes the old iterator unusable, so the next place comes from the returned
        // one, just after the new line.
        placeAt = result.insert(placeAt, line) + 1;
        TARN_LOG_DEBUG("new line: '{}'", piece);
    }
}
