#include "Models/Diff/PartialDiff.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QStringList>

namespace {

using Option = SubChunk::NoNewLineAtEndOfFile;

class Selection {
public:
    Selection(std::span<const int64_t> indexes, int64_t lineCount)
        : selected_(static_cast<size_t>(std::max<int64_t>(lineCount, 0)), false) {
        for (const int64_t index : indexes) {
            if (index >= 0 && index < lineCount) {
                selected_[index] = true;
                low_ = low_ ? std::min(*low_, index) : index;
                high_ = high_ ? std::max(*high_, index) : index;
            }
        }
    }

    bool contains(int64_t index) const {
        return index >= 0 && index < static_cast<int64_t>(selected_.size()) && selected_[index];
    }
    std::optional<int64_t> low() const { return low_; }
    std::optional<int64_t> high() const { return high_; }

private:
    std::vector<bool> selected_;
    std::optional<int64_t> low_;
    std::optional<int64_t> high_;
};

bool hasTerminator(const QString& line) {
    return line.endsWith(QLatin1Char('\n'));
}

// The four groups of one change group of the result, in the order they are written.
struct Groups {
    QStringList pre;
    QStringList deleted;
    QStringList added;
    QStringList post;

    bool hasChanges() const { return !deleted.isEmpty() || !added.isEmpty(); }
    bool isEmpty() const { return pre.isEmpty() && !hasChanges() && post.isEmpty(); }

    // A line without a terminator ends its version. Where the cut put lines after it on a side, that
    // side gets it with a terminator; then the no-newline options are read from the lines themselves.
    Option settle() {
        if (!pre.isEmpty() && !hasTerminator(pre.back())) {
            if (!hasChanges() && post.isEmpty()) {
                // Only post-context lines carry the marker of an unchanged last line.
                post = std::move(pre);
                pre.clear();
            } else {
                const QString line = pre.takeLast();
                const bool oldSideGoesOn = !deleted.isEmpty() || !post.isEmpty();
                const bool newSideGoesOn = !added.isEmpty() || !post.isEmpty();
                deleted.prepend(oldSideGoesOn ? line + QLatin1Char('\n') : line);
                added.prepend(newSideGoesOn ? line + QLatin1Char('\n') : line);
            }
        }
        if (!post.isEmpty()) {
            if (!deleted.isEmpty() && !hasTerminator(deleted.back()))
                deleted.back() += QLatin1Char('\n');
            if (!added.isEmpty() && !hasTerminator(added.back()))
                added.back() += QLatin1Char('\n');
        }
        Option options;
        if (!deleted.isEmpty() && !hasTerminator(deleted.back()))
            options.insert(Option::deleted);
        if (!added.isEmpty() && !hasTerminator(added.back()))
            options.insert(Option::added);
        if (!post.isEmpty() && !hasTerminator(post.back()))
            options.insert(Option::context);
        return options;
    }

    // Appends the groups to lines and returns their sub-chunk.
    SubChunk appendTo(QStringList& lines, Option options) const {
        const int64_t start = lines.size();
        lines += pre;
        lines += deleted;
        lines += added;
        lines += post;
        const int64_t preEnd = start + pre.size();
        const int64_t deletedEnd = preEnd + deleted.size();
        const int64_t addedEnd = deletedEnd + added.size();
        return SubChunk(IndexRange{start, preEnd}, IndexRange{preEnd, deletedEnd},
                        IndexRange{deletedEnd, addedEnd}, IndexRange{addedEnd, addedEnd + post.size()},
                        options);
    }
};

// Collects the groups that the cut makes of one hunk. Lines stay in the order of the side that the patch
// is matched against: a deletion after context lines that follow the group's changes starts a new group,
// and so does an addition when the new side is the one matched (unstaging).
class GroupWriter {
public:
    GroupWriter(QStringList& lines, bool newSideMatched)
        : lines_(lines)
        , newSideMatched_(newSideMatched) {}

    Groups& current() { return groups_; }

    // Context: after the group's changes when it has some, else before them.
    void context(const QString& line) { (groups_.hasChanges() ? groups_.post : groups_.pre).push_back(line); }
    void deleted(const QString& line) {
        if (!groups_.post.isEmpty())
            finishGroup();
        groups_.deleted.push_back(line);
    }
    void added(const QString& line) {
        if (!groups_.post.isEmpty() && newSideMatched_)
            finishGroup();
        groups_.added.push_back(line);
    }

    // Appends the group, also an empty one when keepEmpty.
    void finishGroup(bool keepEmpty = true) {
        if (keepEmpty || !groups_.isEmpty()) {
            const Option options = groups_.settle();
            changes_ = changes_ || groups_.hasChanges();
            oldLength_ += groups_.pre.size() + groups_.post.size() + groups_.deleted.size();
            newLength_ += groups_.pre.size() + groups_.post.size() + groups_.added.size();
            subChunks_.push_back(groups_.appendTo(lines_, options));
        }
        groups_ = Groups();
    }

    bool hasChanges() const { return changes_; }
    int64_t oldLength() const { return oldLength_; }
    int64_t newLength() const { return newLength_; }
    std::vector<SubChunk> takeSubChunks() { return std::move(subChunks_); }

private:
    QStringList& lines_;
    bool newSideMatched_;
    Groups groups_;
    std::vector<SubChunk> subChunks_;
    bool changes_ = false;
    int64_t oldLength_ = 0;
    int64_t newLength_ = 0;
};

template <typename Visit> void forEachIndex(const IndexRange& range, int64_t lineCount, Visit visit) {
    const int64_t end = std::min(range.upperBound, lineCount);
    for (int64_t index = std::max<int64_t>(range.lowerBound, 0); index < end; ++index)
        visit(index);
}

// The file's side of a partial diff: its paths and modes, which are those of the shown diff except where a
// new or deleted file needs other ones.
struct FileSides {
    std::optional<QString> oldFilepath;
    std::optional<QString> newFilepath;
    std::optional<FileMode> oldFileMode;
    std::optional<FileMode> newFileMode;

    static FileSides of(const Diff& diff) {
        return {diff.oldFilepath(), diff.newFilepath(), diff.oldFileMode(), diff.newFileMode()};
    }
};

std::shared_ptr<const Diff> withLines(const Diff& diff, FileSides sides, QStringList lines,
                                      std::vector<Chunk> chunks) {
    return std::make_shared<const Diff>(std::move(sides.oldFilepath), std::move(sides.newFilepath),
                                        sides.oldFileMode, sides.newFileMode, diff.srcObject(),
                                        diff.dstObject(), std::move(lines), std::move(chunks),
                                        diff.similarity(), diff.type(), diff.isMinified());
}

} // namespace

std::shared_ptr<const Diff> partialDiff(const Diff& diff, std::span<const int64_t> selectedLines,
                                        PartialDiffKind kind) {
    const QStringList& input = diff.lines();
    const int64_t lineCount = input.size();
    const Selection selection(selectedLines, lineCount);
    QStringList lines;
    std::vector<Chunk> chunks;
    // A discard is written against the working tree, which is the new side of the shown diff: its hunks
    // start where the shown hunks' new sides start, and each one's new start follows from the ones before.
    int64_t discardShift = 0;
    int64_t newSideLines = 0;
    const bool discard = kind == PartialDiffKind::discard;
    for (const Chunk& chunk : diff.chunks()) {
        GroupWriter writer(lines, kind == PartialDiffKind::unstage);
        for (const SubChunk& subChunk : chunk.subChunks()) {
            forEachIndex(subChunk.preContext(), lineCount,
                         [&](int64_t index) { writer.current().pre.push_back(input[index]); });
            forEachIndex(subChunk.deleted(), lineCount, [&](int64_t index) {
                if (!selection.contains(index)) {
                    if (kind == PartialDiffKind::stage)
                        writer.context(input[index]);
                } else if (discard) {
                    writer.added(input[index]);
                } else {
                    writer.deleted(input[index]);
                }
            });
            forEachIndex(subChunk.added(), lineCount, [&](int64_t index) {
                if (!selection.contains(index)) {
                    if (kind != PartialDiffKind::stage)
                        writer.context(input[index]);
                } else if (discard) {
                    writer.deleted(input[index]);
                } else {
                    writer.added(input[index]);
                }
            });
            forEachIndex(subChunk.postContext(), lineCount,
                         [&](int64_t index) { writer.context(input[index]); });
            writer.finishGroup();
        }
        const int64_t oldLength = writer.oldLength();
        const int64_t newLength = writer.newLength();
        std::vector<SubChunk> subChunks = writer.takeSubChunks();
        if (!writer.hasChanges())
            continue;
        int64_t fromStart = chunk.fromStart();
        int64_t toStart = chunk.toStart();
        if (kind == PartialDiffKind::discard) {
            fromStart = chunk.toStart();
            toStart = fromStart + discardShift;
            discardShift += newLength - oldLength;
        }
        // A side that an empty file had now holds lines (part of a new file kept, part of a deletion
        // undone): they start at the file's first line.
        if (fromStart == 0 && oldLength > 0)
            fromStart = 1;
        if (toStart == 0 && newLength > 0)
            toStart = 1;
        newSideLines += newLength;
        chunks.emplace_back(fromStart, oldLength, toStart, newLength, chunk.contextString(),
                            std::move(subChunks));
    }
    if (chunks.empty())
        return nullptr;

    FileSides sides = FileSides::of(diff);
    switch (kind) {
    case PartialDiffKind::stage:
        // Staging part of a deletion keeps the file, with the lines that were not staged.
        if (!sides.newFilepath && newSideLines > 0) {
            sides.newFilepath = sides.oldFilepath;
            sides.newFileMode = sides.oldFileMode;
        }
        break;
    case PartialDiffKind::unstage:
    case PartialDiffKind::discard:
        // Written against the new side, on which a new file exists: the patch names it on both sides.
        if (!sides.oldFilepath)
            sides.oldFilepath = sides.newFilepath;
        // Discarding part of a deletion brings the file back, with the discarded lines.
        if (kind == PartialDiffKind::discard && !sides.newFilepath) {
            sides.newFilepath = sides.oldFilepath;
            sides.newFileMode = sides.oldFileMode;
            sides.oldFilepath.reset();
            sides.oldFileMode.reset();
        }
        break;
    }
    return withLines(diff, std::move(sides), std::move(lines), std::move(chunks));
}

std::shared_ptr<const Diff> copyPatchDiff(const Diff& diff, std::span<const int64_t> selectedLines) {
    const QStringList& input = diff.lines();
    const int64_t lineCount = input.size();
    const Selection selection(selectedLines, lineCount);
    if (!selection.low())
        return nullptr;
    const int64_t low = *selection.low();
    const int64_t high = *selection.high();
    QStringList lines;
    std::vector<Chunk> chunks;
    for (const Chunk& chunk : diff.chunks()) {
        int64_t oldCounter = 0;
        int64_t newCounter = 0;
        std::optional<int64_t> oldStart;
        std::optional<int64_t> newStart;
        const auto taken = [&] {
            if (!oldStart) {
                oldStart = chunk.fromStart() + oldCounter - 1;
                newStart = chunk.toStart() + newCounter - 1;
            }
        };
        GroupWriter writer(lines, false);
        for (const SubChunk& subChunk : chunk.subChunks()) {
            forEachIndex(subChunk.preContext(), lineCount, [&](int64_t index) {
                ++oldCounter;
                ++newCounter;
                if (selection.contains(index)) {
                    writer.current().pre.push_back(input[index]);
                    taken();
                }
            });
            forEachIndex(subChunk.deleted(), lineCount, [&](int64_t index) {
                ++oldCounter;
                if (selection.contains(index)) {
                    writer.deleted(input[index]);
                    taken();
                } else if (index >= low && index <= high) {
                    // A deleted line kept as context may open the hunk (the chosen lines began in an
                    // earlier hunk): the hunk then starts at it, on the old side at its own line and on
                    // the new side after the new lines walked so far.
                    if (!oldStart) {
                        oldStart = chunk.fromStart() + oldCounter - 1;
                        newStart = chunk.toStart() + newCounter;
                    }
                    writer.context(input[index]);
                }
            });
            forEachIndex(subChunk.added(), lineCount, [&](int64_t index) {
                ++newCounter;
                if (selection.contains(index)) {
                    writer.added(input[index]);
                    taken();
                }
            });
            forEachIndex(subChunk.postContext(), lineCount, [&](int64_t index) {
                ++oldCounter;
                ++newCounter;
                if (selection.contains(index)) {
                    writer.context(input[index]);
                    taken();
                }
            });
            writer.finishGroup(false);
        }
        const int64_t oldLength = writer.oldLength();
        const int64_t newLength = writer.newLength();
        std::vector<SubChunk> subChunks = writer.takeSubChunks();
        if (subChunks.empty())
            continue;
        chunks.emplace_back(std::max<int64_t>(oldStart.value_or(chunk.fromStart()), 0), oldLength,
                            std::max<int64_t>(newStart.value_or(chunk.toStart()), 0), newLength,
                            chunk.contextString(), std::move(subChunks));
    }
    // git refuses a hunk without a change as a corrupt patch: where other hunks carry changes, the hunks
    // that got only context are left out, so that the copy applies. The lines stay, unreferenced.
    const auto hasChange = [](const Chunk& chunk) {
        return std::ranges::any_of(chunk.subChunks(), [](const SubChunk& subChunk) {
            return subChunk.deleted().size() > 0 || subChunk.added().size() > 0;
        });
    };
    if (std::ranges::any_of(chunks, hasChange))
        std::erase_if(chunks, [&](const Chunk& chunk) { return !hasChange(chunk); });
    if (chunks.empty())
        return nullptr;
    return withLines(diff, FileSides::of(diff), std::move(lines), std::move(chunks));
}
