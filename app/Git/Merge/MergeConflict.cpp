/*
 * Keeps each chunk's resultLines in step with what is chosen, typed, edited and taken out, and
 * joins those lists into the merged text. Lines reach their chunk through the weak parentChunk, so
 * the factories first put a chunk into a shared pointer, then attach its lines, and only then
 * select any. Edits live in customString beside the untouched original, which is what lets
 * deselect and takeAll bring the original text back. Removal always goes by line identity, and a
 * loop that removes lines walks a copy of the result.
 */
#include "Git/Merge/MergeConflict.h"

#include <algorithm>

#include "Git/Merge/CharacterBoundaries.h"
#include "Platform/Log.h"
#include "Utils/LineBreaks.h"

namespace {

// Templated because context chunks hold plain lines and change chunks selectable ones; in both
// cases the line gets only a weak reference, so chunk and lines do not keep each other alive.
template <typename LineList>
void attachAll(const LineList& lines, const std::shared_ptr<MergeConflict::Chunk>& chunk) {
    for (const auto& line : lines)
        line->parentChunk = chunk;
}

} // namespace

MergeConflict::Line::Line(ContextType changeType, QString originalString)
    : originalString(std::move(originalString))
    , changeType_(changeType) {}

void MergeConflict::Line::removeFromParentChunk() {
    const std::shared_ptr<Chunk> parent = parentChunk.lock();
    if (!parent) {
        TARN_LOG_WARNING("Line has no parent chunk!");
        return;
    }
    // The edit is dropped before the search, so a line that is not in the result loses it too.
    customString.reset();
    auto& result = parent->resultLines;
    // Compares addresses because a file may hold many lines with equal text, such as blank ones.
    const auto found =
        std::find_if(result.begin(), result.end(), [this](const auto& line) { return line.get() == this; });
    if (found != result.end())
        result.erase(found);
}

void MergeConflict::Line::meldWith(Line& other) {
    // Both texts are joined before other leaves the result, since leaving resets its edit and
    // would lose what was typed there.
    customString = text() + other.text();
    other.leaveResult();
}

void MergeConflict::Line::removeSubrange(int64_t lower, int64_t upper) {
    const QString current = text();
    if (lower < 0 || upper < lower || upper > current.size() ||
        !CharacterBoundaries::isBoundary(current, lower) ||
        !CharacterBoundaries::isBoundary(current, upper)) {
        TARN_LOG_ERROR("invalid local range");
        return;
    }
    QString rest = current;
    rest.remove(lower, upper - lower);
    // For a chosen line that became empty, leaveResult then resets this edit, so the line shows
    // its original text if it is chosen again.
    customString = rest;
    if (rest.isEmpty())
        leaveResult();
}

std::shared_ptr<MergeConflict::Line> MergeConflict::Line::insert(int64_t offset, const QString& str) {
    QString current = text();
    // A character must start at offset (the end of a line's text is after its line break); otherwise the
    // text stays as it is.
    if (offset >= 0 && offset < current.size() && CharacterBoundaries::isBoundary(current, offset))
        current.insert(offset, str);
    // A carriage return before the line feed belongs to the line end, so the split after the line feed
    // keeps CR LF whole.
    const qsizetype feed = current.indexOf(QLatin1Char('\n'));
    const qsizetype split = feed < 0 ? -1 : feed + 1;
    // Inserting "x\n" at 1 into "ab\r\n" gives "ax\nb\r\n": feed is 2 and split 3, so this line
    // keeps "ax\n" and "b\r\n" is returned. When the first line feed ends the text, split equals
    // the size and there is nothing to hand back.
    if (split > 0 && split < current.size()) {
        customString = current.left(split);
        return std::make_shared<Line>(ContextType::none, current.mid(split));
    }
    customString = current;
    return nullptr;
}

MergeConflict::SelectableLine::SelectableLine(ContextType changeType, QString originalString,
                                              MergeConflictPart viewMode)
    : Line(changeType, std::move(originalString))
    , viewMode_(viewMode) {}

// The line goes to the end of the result, so lines stand there in the order they were chosen, not
// in file order.
void MergeConflict::SelectableLine::select() {
    if (isSelected_)
        return;
    if (const std::shared_ptr<Chunk> parent = parentChunk.lock())
        parent->resultLines.push_back(shared_from_this());
    isSelected_ = true;
}

void MergeConflict::SelectableLine::deselect() {
    // Without this check an unchosen line would lose its edit in removeFromParentChunk.
    if (!isSelected_)
        return;
    removeFromParentChunk();
    isSelected_ = false;
}

MergeConflict::EmptyLine::EmptyLine(MergeConflictPart viewMode)
    : SelectableLine(ContextType::none, QString(), viewMode) {}

std::shared_ptr<MergeConflict::ContextChunk>
MergeConflict::ContextChunk::make(std::vector<std::shared_ptr<Line>> lines) {
    auto chunk = std::make_shared<ContextChunk>();
    chunk->lines_ = std::move(lines);
    attachAll(chunk->lines_, chunk);
    // The result shares the line objects with lines_ rather than copying them: an edit shows in
    // both lists, while a line taken out of the result stays in lines_, from where takeAll
    // restores it.
    chunk->resultLines = chunk->lines_;
    return chunk;
}

int64_t MergeConflict::ContextChunk::maxLineCount() const {
    return static_cast<int64_t>(std::max(lines_.size(), resultLines.size()));
}

void MergeConflict::ChangeChunk::attach() {
    // shared_from_this works only once a shared pointer owns the chunk, so this cannot be done in
    // a constructor; make calls it right after make_shared.
    const std::shared_ptr<Chunk> self = shared_from_this();
    attachAll(remoteLines_, self);
    attachAll(localLines_, self);
}

std::shared_ptr<MergeConflict::ChangeChunk>
MergeConflict::ChangeChunk::make(std::vector<std::shared_ptr<SelectableLine>> remoteLines,
                                 std::vector<std::shared_ptr<SelectableLine>> localLines, bool selectAdded) {
    auto chunk = std::make_shared<ChangeChunk>();
    chunk->remoteLines_ = std::move(remoteLines);
    chunk->localLines_ = std::move(localLines);
    // Must come before any select, which finds the result list through the line's parentChunk.
    chunk->attach();
    if (selectAdded) {
        for (const auto* lines : {&chunk->remoteLines_, &chunk->localLines_}) {
            for (const auto& line : *lines) {
                if (line->changeType() == ContextType::add && !line->isSelected())
                    line->select();
            }
        }
    }
    return chunk;
}

int64_t MergeConflict::ChangeChunk::maxLineCount() const {
    // With 3 remote, 1 local and 2 result lines the chunk needs 3 rows.
    return static_cast<int64_t>(std::max({remoteLines_.size(), localLines_.size(), resultLines.size()}));
}

std::shared_ptr<MergeConflict::ConflictChunk>
MergeConflict::ConflictChunk::make(std::vector<std::shared_ptr<SelectableLine>> remoteLines,
                                   std::vector<std::shared_ptr<SelectableLine>> localLines,
                                   QString remoteName, QString localName) {
    auto chunk = std::make_shared<ConflictChunk>();
    chunk->remoteLines_ = std::move(remoteLines);
    chunk->localLines_ = std::move(localLines);
    chunk->remoteName_ = std::move(remoteName);
    chunk->localName_ = std::move(localName);
    chunk->attach();
    return chunk;
}

void MergeConflict::ConflictChunk::unselectAll() {
    // deselect erases from resultLines, which would invalidate the iterators of a loop over the
    // list itself.
    const std::vector<std::shared_ptr<Line>> copy = resultLines;
    for (const auto& line : copy) {
        if (auto* selectable = dynamic_cast<SelectableLine*>(line.get());
            selectable && selectable->isSelected())
            selectable->deselect();
    }
}

int64_t MergeConflict::unresolvedConflictCount() const {
    // Plain change chunks are not counted even when their result is empty: the cast matches only
    // conflict chunks.
    return std::count_if(chunks.begin(), chunks.end(), [](const auto& chunk) {
        const auto* conflict = dynamic_cast<const ConflictChunk*>(chunk.get());
        return conflict && !conflict->isResolved();
    });
}

// A side other than remote is read as local, because ChangeChunk::lines tests only for remote.
void MergeConflict::takeAll(MergeConflictPart side) {
    for (const auto& chunk : chunks) {
        if (auto* context = dynamic_cast<ContextChunk*>(chunk.get())) {
            // Walks lines() rather than the result, so that lines the user had taken out lose
            // their edits as well.
            for (const auto& line : context->lines())
                line->customString.reset();
            context->resultLines = context->lines();
            continue;
        }
        auto* change = dynamic_cast<ChangeChunk*>(chunk.get());
        if (!change)
            continue;
        // Every line is taken out first, also those of the wanted side. Otherwise select would
        // skip the ones already chosen, and they would keep their old place and edits.
        const std::vector<std::shared_ptr<Line>> copy = change->resultLines;
        for (const auto& line : copy) {
            if (auto* selectable = dynamic_cast<SelectableLine*>(line.get()))
                selectable->deselect();
            else
                line->removeFromParentChunk();
        }
        // Lines marked as removed are chosen too, since they are this side's text that the other
        // side removed. An EmptyLine is also chosen: it adds no text but makes the result
        // non-empty, so the conflict counts as resolved.
        for (const auto& line : change->lines(side))
            line->select();
    }
}

QString MergeConflict::resultText() const {
    // What the merged pane shows unaligned: a chosen empty line adds nothing.
    QString text;
    const Line* last = nullptr;
    for (const auto& chunk : chunks) {
        for (const auto& line : chunk->resultLines) {
            text += line->text();
            if (!line->text().isEmpty())
                last = line.get();
        }
    }
    // Returns before the check of the two sides, so no more than one line end is ever taken off.
    if (noNewLineAtEndOfFile) {
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    }
    // The line end git gave the last line of a side that has none; an edit of that line keeps it the
    // side's last line, a line typed after it does not.
    if (last && ((localEndsWithoutLineFeed && last == lastLineOf(MergeConflictPart::local)) ||
                 (remoteEndsWithoutLineFeed && last == lastLineOf(MergeConflictPart::remote))))
        text.chop(Strings::lengthOfLineEnd(text));
    return text;
}

// Searches from the end of the file and passes over chunks where the side has no lines. An
// EmptyLine is only a placeholder, so it is skipped in favour of a real line in an earlier chunk.
const MergeConflict::Line* MergeConflict::lastLineOf(MergeConflictPart side) const {
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
        if (const auto* context = dynamic_cast<const ContextChunk*>(chunk->get())) {
            if (!context->lines().empty())
                return context->lines().back().get();
        } else if (const auto* change = dynamic_cast<const ChangeChunk*>(chunk->get())) {
            const auto& lines = change->lines(side);
            const auto found = std::find_if(lines.rbegin(), lines.rend(), [](const auto& line) {
                return !dynamic_cast<const EmptyLine*>(line.get());
            });
            if (found != lines.rend())
                return found->get();
        }
    }
    return nullptr;
}

// The first chunk with a line end decides. Original texts are read, so edits do not change the
// answer. If the two sides of that chunk differ, with lengths 1 and 2, the larger wins and CR LF
// is returned.
QString MergeConflict::lineEnd() const {
    const auto endOf = [](const auto& lines) -> qsizetype {
        for (const auto& line : lines)
            if (const qsizetype length = Strings::lengthOfLineEnd(line->originalString); length > 0)
                return length;
        return 0;
    };
    for (const auto& chunk : chunks) {
        qsizetype length = 0;
        if (const auto* context = dynamic_cast<const ContextChunk*>(chunk.get()))
            length = endOf(context->lines());
        else if (const auto* change = dynamic_cast<const ChangeChunk*>(chunk.get()))
            length = std::max(endOf(change->localLines()), endOf(change->remoteLines()));
        if (length > 0)
            return length == 2 ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    return QStringLiteral("\n");
}
