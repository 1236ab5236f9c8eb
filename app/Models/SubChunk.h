#pragma once

// One change group of a hunk: the context before its first change, its deleted and added lines and the
// context after them. The four ranges index the lines of the owning Diff and follow each other without
// gaps, in that order. Immutable.

#include <cstdint>
#include <initializer_list>

// A half-open range of indexes into a Diff's lines.
struct IndexRange {
    int64_t lowerBound = 0;
    int64_t upperBound = 0;

    int64_t size() const { return upperBound - lowerBound; }
    bool isEmpty() const { return upperBound == lowerBound; }

    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

class SubChunk {
public:
    // Where a "\ No newline at end of file" marker stood in the group, as a bit set.
    struct NoNewLineAtEndOfFile {
        int64_t rawValue = 0;

        // The old version's last line is the group's last deleted line.
        static const NoNewLineAtEndOfFile deleted;
        // The new version's last line is the group's last added line.
        static const NoNewLineAtEndOfFile added;
        // The last line is the group's last post-context line, common to both versions.
        static const NoNewLineAtEndOfFile context;

        constexpr NoNewLineAtEndOfFile() = default;
        constexpr explicit NoNewLineAtEndOfFile(int64_t raw)
            : rawValue(raw) {}
        constexpr NoNewLineAtEndOfFile(std::initializer_list<NoNewLineAtEndOfFile> options) {
            for (const NoNewLineAtEndOfFile& option : options)
                rawValue |= option.rawValue;
        }

        bool isEmpty() const { return rawValue == 0; }
        bool contains(NoNewLineAtEndOfFile option) const {
            return (rawValue & option.rawValue) == option.rawValue;
        }
        void insert(NoNewLineAtEndOfFile option) { rawValue |= option.rawValue; }
        friend NoNewLineAtEndOfFile operator|(NoNewLineAtEndOfFile left, NoNewLineAtEndOfFile right) {
            return NoNewLineAtEndOfFile(left.rawValue | right.rawValue);
        }
        friend bool operator==(const NoNewLineAtEndOfFile&, const NoNewLineAtEndOfFile&) = default;
    };

    SubChunk(IndexRange preContext, IndexRange deleted, IndexRange added, IndexRange postContext,
             NoNewLineAtEndOfFile noNewLineAtEndOfFile)
        : preContext_(preContext)
        , deleted_(deleted)
        , added_(added)
        , postContext_(postContext)
        , noNewLineAtEndOfFile_(noNewLineAtEndOfFile) {}

    const IndexRange& preContext() const { return preContext_; }
    const IndexRange& deleted() const { return deleted_; }
    const IndexRange& added() const { return added_; }
    const IndexRange& postContext() const { return postContext_; }
    NoNewLineAtEndOfFile noNewLineAtEndOfFile() const { return noNewLineAtEndOfFile_; }

    friend bool operator==(const SubChunk&, const SubChunk&) = default;

private:
    IndexRange preContext_;
    IndexRange deleted_;
    IndexRange added_;
    IndexRange postContext_;
    NoNewLineAtEndOfFile noNewLineAtEndOfFile_;
};

inline constexpr SubChunk::NoNewLineAtEndOfFile SubChunk::NoNewLineAtEndOfFile::deleted{1};
inline constexpr SubChunk::NoNewLineAtEndOfFile SubChunk::NoNewLineAtEndOfFile::added{2};
inline constexpr SubChunk::NoNewLineAtEndOfFile SubChunk::NoNewLineAtEndOfFile::context{4};
