#include "Models/Diff/VisualPatch.h"

#include <algorithm>

#include "Models/Diff/DiffViewMode.h"
#include "Models/Diff/WordDiff.h"

namespace {

using Type = VisualLine::LineType;
using Attribute = VisualPatch::Attribute;

const QString& pragmaText() {
    static const QString text = QStringLiteral("No newline at end of file\n");
    return text;
}

const QString& alignmentText() {
    static const QString text = QStringLiteral("\n");
    return text;
}

QString modeText(const FileMode& mode) {
    return QString::asprintf("%06lld", static_cast<long long>(mode.rawValue));
}

// The file header: a mode change, or the mode of a new file that is not a regular file; else nothing.
QString fileHeader(const Diff& diff) {
    const std::optional<FileMode>& oldMode = diff.oldFileMode();
    const std::optional<FileMode>& newMode = diff.newFileMode();
    if (oldMode && newMode && *oldMode != *newMode)
        return QStringLiteral(" changed file mode ") + modeText(*oldMode) + QStringLiteral(" ") +
               QChar(0x2192) + QStringLiteral(" ") + modeText(*newMode) + QStringLiteral("\n");
    if (!oldMode && newMode && newMode->rawValue != 100644)
        return QStringLiteral("new file mode ") + modeText(*newMode) + QStringLiteral("\n");
    return {};
}

QString chunkHeader(const Chunk& chunk) {
    QString header = QStringLiteral("@@ -%1,%2 +%3,%4 @@")
                         .arg(chunk.fromStart())
                         .arg(chunk.fromLength())
                         .arg(chunk.toStart())
                         .arg(chunk.toLength());
    if (chunk.contextString())
        header += QLatin1Char(' ') + *chunk.contextString();
    header += QLatin1Char('\n');
    return header;
}

// The text built so far; every range of the model is taken from cursor before and after an append.
struct PresentationContext {
    DiffViewMode viewMode;
    bool entireFile;
    QString string;
    int64_t cursor = 0;
    int64_t lineNumber = 0;
    std::vector<int64_t> linesWithoutLineBreak;

    CharRange appendLine(QStringView text) {
        const int64_t start = cursor;
        string.append(text);
        cursor += text.size();
        // The last line of a version without a final line break still ends its display line; the pragma
        // line after it says that the file has no line break there.
        if (!text.endsWith(QLatin1Char('\n'))) {
            string.append(QLatin1Char('\n'));
            ++cursor;
            linesWithoutLineBreak.push_back(lineNumber);
        }
        ++lineNumber;
        return CharRange{start, cursor};
    }
};

// Builds one text (one column) chunk by chunk, so that the side-by-side columns can be built side by
// side and each chunk's word highlights follow its own line attributes.
class ColumnBuilder {
public:
    ColumnBuilder(const std::shared_ptr<const Diff>& diff, DiffViewMode mode, bool entireFile)
        : diff_(diff)
        , context_{mode, entireFile, {}, 0, 0, {}} {
        int64_t size = 1024;
        for (const QString& line : diff->lines())
            size += line.size() + 1;
        context_.string.reserve(size + static_cast<int64_t>(diff->chunks().size()) * 64);
        chunks_.reserve(diff->chunks().size());
    }

    void buildHeader() {
        const QString header = fileHeader(*diff_);
        headerCharRange_ = CharRange{context_.cursor, context_.cursor};
        if (!header.isEmpty()) {
            headerCharRange_ = context_.appendLine(header);
            addAttribute(headerCharRange_, Attribute::serviceLine);
        }
    }

    void buildChunk(size_t index) {
        const Chunk& chunk = diff_->chunks()[index];
        VisualChunk visual;
        visual.node = std::shared_ptr<const Chunk>(diff_, &chunk);
        const int64_t start = context_.cursor;
        if (!context_.entireFile) {
            visual.headerCharRange = context_.appendLine(chunkHeader(chunk));
            addAttribute(*visual.headerCharRange, Attribute::serviceLine);
        }
        size_t lineCount = 0;
        for (const SubChunk& subChunk : chunk.subChunks())
            lineCount += subChunk.postContext().upperBound - subChunk.preContext().lowerBound + 2;
        visual.visualLines.reserve(lineCount);
        visual.visualSubChunks.reserve(chunk.subChunks().size());
        for (const SubChunk& subChunk : chunk.subChunks())
            visual.visualSubChunks.push_back(buildSubChunk(subChunk, visual.visualLines));
        visual.customHunks = VisualChunk::makeCustomHunks(visual.visualLines);
        visual.charRange = CharRange{start, context_.cursor};
        visual.innerCharRange =
            CharRange{visual.headerCharRange ? visual.headerCharRange->upperBound : start, context_.cursor};
        chunks_.push_back(std::move(visual));
    }

    void addAttribute(CharRange range, Attribute attribute) {
        if (range.isEmpty())
            return;
        // Neighbouring ranges of one kind are one run: the result is the same, the list shorter.
        if (!attributes_.empty() && attributes_.back().attribute == attribute &&
            attributes_.back().range.upperBound == range.lowerBound) {
            attributes_.back().range.upperBound = range.upperBound;
            return;
        }
        attributes_.push_back(VisualPatch::AttributeRun{range, attribute});
    }

    const QString& text() const { return context_.string; }
    const VisualChunk& lastChunk() const { return chunks_.back(); }

    VisualPatch finish(VisualDiff::Location location) {
        VisualPatch patch;
        patch.visualDiff.charRange = CharRange{0, context_.cursor};
        patch.visualDiff.headerCharRange = headerCharRange_;
        patch.visualDiff.lineCount = context_.lineNumber;
        patch.visualDiff.visualChunks = std::move(chunks_);
        patch.visualDiff.node = diff_;
        patch.visualDiff.location = location;
        patch.string = std::move(context_.string);
        patch.attributes = std::move(attributes_);
        patch.linesWithoutLineBreak = std::move(context_.linesWithoutLineBreak);
        return patch;
    }

private:
    VisualSubChunk buildSubChunk(const SubChunk& subChunk, std::vector<VisualLine>& lines) {
        using Option = SubChunk::NoNewLineAtEndOfFile;
        VisualSubChunk visual;
        visual.node = std::shared_ptr<const SubChunk>(diff_, &subChunk);
        const int64_t start = context_.cursor;
        const auto count = [&] { return static_cast<int64_t>(lines.size()); };
        const auto appendGroup = [&](const IndexRange& range, Type type) {
            const int64_t first = count();
            const int64_t end = std::min<int64_t>(range.upperBound, diff_->lines().size());
            for (int64_t index = std::max<int64_t>(range.lowerBound, 0); index < end; ++index) {
                const int64_t lineNumber = context_.lineNumber;
                const CharRange charRange = context_.appendLine(diff_->lines()[index]);
                lines.push_back(VisualLine{type, charRange, lineNumber, index});
                if (type == Type::deleted)
                    addAttribute(charRange, Attribute::removedLine);
                else if (type == Type::added)
                    addAttribute(charRange, Attribute::addedLine);
            }
            return IndexRange{first, count()};
        };
        const auto appendNote = [&](const QString& text, Type type, Attribute attribute) {
            const int64_t lineNumber = context_.lineNumber;
            const CharRange charRange = context_.appendLine(text);
            lines.push_back(VisualLine{type, charRange, lineNumber, std::nullopt});
            addAttribute(charRange, attribute);
        };
        const auto appendPragmaAfter = [&](const IndexRange& group, Option option) {
            if (group.isEmpty() || !subChunk.noNewLineAtEndOfFile().contains(option))
                return;
            visual.pragmeLines.push_back(count());
            appendNote(pragmaText(), Type::pragma, Attribute::serviceLine);
        };

        const DiffViewMode mode = context_.viewMode;
        visual.preContextLines = appendGroup(subChunk.preContext(), Type::context);
        if (mode != DiffViewMode::sideBySideNew) {
            visual.deletedLines = appendGroup(subChunk.deleted(), Type::deleted);
            appendPragmaAfter(visual.deletedLines, Option::deleted);
        } else {
            visual.deletedLines = IndexRange{count(), count()};
        }
        if (mode != DiffViewMode::sideBySideOld) {
            visual.addedLines = appendGroup(subChunk.added(), Type::added);
            appendPragmaAfter(visual.addedLines, Option::added);
        } else {
            visual.addedLines = IndexRange{count(), count()};
        }
        int64_t alignment = 0;
        if (mode == DiffViewMode::sideBySideOld)
            alignment = subChunk.added().size() - subChunk.deleted().size();
        else if (mode == DiffViewMode::sideBySideNew)
            alignment = subChunk.deleted().size() - subChunk.added().size();
        for (int64_t line = 0; line < alignment; ++line)
            appendNote(alignmentText(), Type::alignment, Attribute::alignmentLine);
        visual.postContextLines = appendGroup(subChunk.postContext(), Type::context);
        appendPragmaAfter(visual.postContextLines, Option::context);
        visual.charRange = CharRange{start, context_.cursor};
        return visual;
    }

    std::shared_ptr<const Diff> diff_;
    PresentationContext context_;
    CharRange headerCharRange_;
    std::vector<VisualChunk> chunks_;
    std::vector<VisualPatch::AttributeRun> attributes_;
};

// The word highlights of the chunk just built: each deleted line of a change group that replaces as many
// lines as it deletes against the added line at the same place. In the split layout both columns are one.
void addWordHighlights(ColumnBuilder& oldColumn, ColumnBuilder& newColumn, WordDiff::Budget& budget) {
    const VisualChunk& oldChunk = oldColumn.lastChunk();
    const VisualChunk& newChunk = newColumn.lastChunk();
    const size_t count = std::min(oldChunk.visualSubChunks.size(), newChunk.visualSubChunks.size());
    for (size_t group = 0; group < count; ++group) {
        const IndexRange deleted = oldChunk.visualSubChunks[group].deletedLines;
        const IndexRange added = newChunk.visualSubChunks[group].addedLines;
        if (deleted.size() < 1 || deleted.size() != added.size())
            continue;
        for (int64_t pair = 0; pair < deleted.size(); ++pair) {
            const VisualLine& oldLine = oldChunk.visualLines[deleted.lowerBound + pair];
            const VisualLine& newLine = newChunk.visualLines[added.lowerBound + pair];
            const WordDiff::ChangedRanges ranges = WordDiff::changedRanges(
                oldColumn.text(), oldLine.charRange, newColumn.text(), newLine.charRange, &budget);
            for (const CharRange& range : ranges.oldRanges)
                oldColumn.addAttribute(range, Attribute::removedRange);
            for (const CharRange& range : ranges.newRanges)
                newColumn.addAttribute(range, Attribute::addedRange);
        }
    }
}

} // namespace

VisualPatch splitVisualPatch(const std::shared_ptr<const Diff>& diff, bool entireFile,
                             VisualDiff::Location location) {
    if (!diff)
        return VisualPatch{QString(), {}, VisualDiff{{}, {}, 0, {}, nullptr, location}, {}};
    ColumnBuilder column(diff, DiffViewMode::split, entireFile);
    WordDiff::Budget budget;
    column.buildHeader();
    for (size_t index = 0; index < diff->chunks().size(); ++index) {
        column.buildChunk(index);
        addWordHighlights(column, column, budget);
    }
    return column.finish(location);
}

std::pair<VisualPatch, VisualPatch> sideBySideVisualPatches(const std::shared_ptr<const Diff>& diff,
                                                            bool entireFile, VisualDiff::Location location) {
    if (!diff)
        return {splitVisualPatch(nullptr, entireFile, location),
                splitVisualPatch(nullptr, entireFile, location)};
    ColumnBuilder oldColumn(diff, DiffViewMode::sideBySideOld, entireFile);
    ColumnBuilder newColumn(diff, DiffViewMode::sideBySideNew, entireFile);
    WordDiff::Budget budget;
    oldColumn.buildHeader();
    newColumn.buildHeader();
    for (size_t index = 0; index < diff->chunks().size(); ++index) {
        oldColumn.buildChunk(index);
        newColumn.buildChunk(index);
        addWordHighlights(oldColumn, newColumn, budget);
    }
    return {oldColumn.finish(location), newColumn.finish(location)};
}
