#pragma once

// The model of one conflicted file for the built-in merger: the file as chunks in file order (unchanged
// lines, changes git already merged, conflicts between markers). Every chunk keeps the ordered list of
// lines that make up its part of the merged result; a line of a change or conflict is chosen into that
// list or taken out of it, and lines of the result can be edited, split and joined. The model touches no
// file, no git and no widget; it is built and changed on one thread at a time.
//
// Ownership: the model owns its chunks, a chunk owns the lines of its lists and of its result, and a line
// refers to its chunk only weakly. Identity, not text, tells two lines apart.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

// The three panes, and on a line that can be chosen, the side it comes from.
enum class MergeConflictPart : uint8_t { local, remote, merged };

// Whether a line is removed, added or unchanged relative to one side.
enum class ContextType : uint8_t { remove, add, none };

class MergeConflict {
public:
    class Chunk;

    class Line : public std::enable_shared_from_this<Line> {
    public:
        Line(ContextType changeType, QString originalString);
        virtual ~Line() = default;

        std::weak_ptr<Chunk> parentChunk;
        ContextType changeType() const { return changeType_; }
        // The text from the diff, with its line terminator.
        QString originalString;
        // The edited text; none while the line is unedited.
        std::optional<QString> customString;

        // The edited text when there is one, else the original.
        const QString& text() const { return customString ? *customString : originalString; }

        // Takes the line out of its chunk's result (first position holding this very line) and forgets
        // its edit. A line whose chunk is gone logs "Line has no parent chunk!" and changes nothing.
        void removeFromParentChunk();
        // Appends other's current text to this line's, then takes other out of the result (a chosen line
        // is deselected, a typed line removed, an unchosen line left alone).
        void meldWith(Line& other);
        // Removes the half-open range [lower, upper) of UTF-16 units of the current text. A range that
        // does not fall on character boundaries logs "invalid local range" and changes nothing. A line
        // left empty leaves the result (an unchosen line keeps its empty edit).
        void removeSubrange(int64_t lower, int64_t upper);
        // Inserts str before the character that starts at offset (nothing is inserted when none starts
        // there: the end of the text, or inside CR LF). The text is then split after its first line feed
        // (after CR LF, which is one line end) when more follows: this line keeps the first part and the
        // rest comes back as a new unattached line for the caller to place. Only a line feed ends a line:
        // a lone carriage return or another line break character stays a character of its line, as the
        // panes show it on the line's own row.
        std::shared_ptr<Line> insert(int64_t offset, const QString& str);

    protected:
        // Takes the line out of the result the way its kind does: a typed line is removed, a chosen line
        // deselected, an unchosen line left alone.
        virtual void leaveResult() { removeFromParentChunk(); }

    private:
        ContextType changeType_;
    };

    // A line of a change or conflict that can be chosen into the result.
    class SelectableLine : public Line {
    public:
        SelectableLine(ContextType changeType, QString originalString, MergeConflictPart viewMode);

        MergeConflictPart viewMode() const { return viewMode_; }
        // True exactly while the line is in its parent's result.
        bool isSelected() const { return isSelected_; }

        // Appends the line to its parent's result unless already chosen.
        void select();
        // Takes a chosen line out of the result, forgetting its edit.
        void deselect();

    protected:
        void leaveResult() override { deselect(); }

    private:
        MergeConflictPart viewMode_;
        bool isSelected_ = false;
    };

    // Stands for a side of a conflict that has no lines: choosing it resolves with nothing from that side.
    class EmptyLine : public SelectableLine {
    public:
        explicit EmptyLine(MergeConflictPart viewMode);
    };

    class Chunk : public std::enable_shared_from_this<Chunk> {
    public:
        virtual ~Chunk() = default;
        // The lines of this chunk that form the merged result, in result order.
        std::vector<std::shared_ptr<Line>> resultLines;
        // The rows the chunk needs when the panes are aligned.
        virtual int64_t maxLineCount() const { return 0; }
    };

    // Lines that are the same on both sides; the result starts as all of them.
    class ContextChunk : public Chunk {
    public:
        static std::shared_ptr<ContextChunk> make(std::vector<std::shared_ptr<Line>> lines);
        const std::vector<std::shared_ptr<Line>>& lines() const { return lines_; }
        int64_t maxLineCount() const override;

    private:
        std::vector<std::shared_ptr<Line>> lines_;
    };

    // Changes outside conflict markers.
    class ChangeChunk : public Chunk {
    public:
        // With selectAdded, every added line is chosen at once (remote lines first, then local ones), so
        // that the result reproduces the merged working-tree text of the run.
        static std::shared_ptr<ChangeChunk> make(std::vector<std::shared_ptr<SelectableLine>> remoteLines,
                                                 std::vector<std::shared_ptr<SelectableLine>> localLines,
                                                 bool selectAdded);
        // The remote side's lines of the run (what it added, and what the local side removed).
        const std::vector<std::shared_ptr<SelectableLine>>& remoteLines() const { return remoteLines_; }
        // The local side's lines of the run (what it added, and what the remote side removed).
        const std::vector<std::shared_ptr<SelectableLine>>& localLines() const { return localLines_; }
        const std::vector<std::shared_ptr<SelectableLine>>& lines(MergeConflictPart side) const {
            return side == MergeConflictPart::remote ? remoteLines_ : localLines_;
        }
        int64_t maxLineCount() const override;

    protected:
        void attach();

        std::vector<std::shared_ptr<SelectableLine>> remoteLines_;
        std::vector<std::shared_ptr<SelectableLine>> localLines_;
    };

    // The lines between a conflict-start marker and its end marker; nothing is chosen at first.
    class ConflictChunk : public ChangeChunk {
    public:
        static std::shared_ptr<ConflictChunk> make(std::vector<std::shared_ptr<SelectableLine>> remoteLines,
                                                   std::vector<std::shared_ptr<SelectableLine>> localLines,
                                                   QString remoteName, QString localName);
        // The end marker's label, trimmed; "" when the input ended before it.
        const QString& remoteName() const { return remoteName_; }
        // The start marker's label, trimmed.
        const QString& localName() const { return localName_; }
        // An empty result is an unresolved conflict.
        bool isResolved() const { return !resultLines.empty(); }
        // Deselects every chosen line of a copy of the result; lines the user typed stay.
        void unselectAll();

    private:
        QString remoteName_;
        QString localName_;
    };

    QString filepath;
    // Always false.
    bool isMinified = false;
    std::vector<std::shared_ptr<Chunk>> chunks;
    // The working-tree file does not end with a line feed: every pane's text drops its last one.
    bool noNewLineAtEndOfFile = false;
    // The local or the remote version ends without a line feed. git still gives that side's last line a
    // line end inside a conflict (the next marker follows it), so the merged text leaves it off where that
    // line ends the result.
    bool localEndsWithoutLineFeed = false;
    bool remoteEndsWithoutLineFeed = false;

    // Conflict chunks whose result is empty.
    int64_t unresolvedConflictCount() const;
    // Takes the whole file from one side (local or remote): the result of every change and conflict
    // becomes that side's lines in order, and every context chunk's result its lines again; typed lines
    // and edits are dropped.
    void takeAll(MergeConflictPart side);
    // The merged text: each chunk's result in file order, without the last line feed when the
    // working-tree file has none, and without the last line's line end when that line is the last line of
    // a side that ends without a line feed.
    QString resultText() const;
    // The line end the file's lines use, which Return types: CR LF when the first line with a line end
    // ends with CR LF, else a line feed.
    QString lineEnd() const;

private:
    // The last line of side (local or remote) in file order, a context line too; none when it has none.
    const Line* lastLineOf(MergeConflictPart side) const;
};
