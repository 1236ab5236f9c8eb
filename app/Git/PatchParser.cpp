/*
 * Turns diff text into a Patch in three steps: blank context lines are restored in the UTF-8
 * bytes, tokenizePatch() cuts those bytes into typed ranges, and a Parser walks the ranges with
 * one shared cursor. parse() looks for file titles, parseDiff() gathers one file's header values
 * and hunks, and parseChunk() reads a hunk header and splits its body into groups through
 * parseSubChunk(). Tokens are only offsets, so the byte array must stay alive and unchanged until
 * the walk ends. The hunks of a file append to one list of lines, and groups refer to it by index.
 * An error returned at one level is passed up and ends the whole parse.
 */
#include "Git/PatchParser.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QTextBoundaryFinder>

#include "Extensions/Bt/PatchTokens.h"
#include "Git/GitQuotedPath.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

// The same text must reach git and parse(): titlePath() counts back by the prefix's byte length to
// look for an opening quote, so a different prefix would make it test the wrong byte.
const QString PatchParser::srcPrefix = QStringLiteral("tarnSrcPrefix/");
const QString PatchParser::dstPrefix = QStringLiteral("tarnDstPrefix/");

namespace {

using Token = PatchToken;

// The name of a token kind in the message of a token that does not decode.
const char* stringName(PatchTokenType type) {
    // There is no default case, so a compiler can warn when a token kind is added without a name;
    // the return after the switch serves values outside the enumerators.
    switch (type) {
    case PatchTokenType::diffHeaderTitle:
        return "diffHeaderTitle";
    case PatchTokenType::diffHeaderTitleSrcPath:
        return "diffHeaderTitleSrcPath";
    case PatchTokenType::diffHeaderTitleDstPath:
        return "diffHeaderTitleDstPath";
    case PatchTokenType::diffHeaderIndexSrcObject:
        return "diffHeaderIndexSrcObject";
    case PatchTokenType::diffHeaderIndexDstObject:
        return "diffHeaderIndexDstObject";
    case PatchTokenType::diffHeaderIndexFileMode:
        return "diffHeaderIndexFileMode";
    case PatchTokenType::diffHeaderSimilarity:
        return "diffHeaderSimilarity";
    case PatchTokenType::diffHeaderCopyFrom:
        return "diffHeaderCopyFrom";
    case PatchTokenType::diffHeaderCopyTo:
        return "diffHeaderCopyTo";
    case PatchTokenType::diffHeaderRenameFrom:
        return "diffHeaderRenameFrom";
    case PatchTokenType::diffHeaderRenameTo:
        return "diffHeaderRenameTo";
    case PatchTokenType::diffHeaderDeletedFileMode:
        return "diffHeaderDeletedFileMode";
    case PatchTokenType::diffHeaderNewFileMode:
        return "diffHeaderNewFileMode";
    case PatchTokenType::diffHeaderOldMode:
        return "diffHeaderOldMode";
    case PatchTokenType::diffHeaderNewMode:
        return "diffHeaderNewMode";
    case PatchTokenType::binaryFilesDiffer:
        return "binaryFilesDiffer";
    case PatchTokenType::chunkHeaderTitle:
        return "chunkHeaderTitle";
    case PatchTokenType::chunkHeaderOldStart:
        return "chunkHeaderOldStart";
    case PatchTokenType::chunkHeaderOldLength:
        return "chunkHeaderOldLength";
    case PatchTokenType::chunkHeaderNewStart:
        return "chunkHeaderNewStart";
    case PatchTokenType::chunkHeaderNewLength:
        return "chunkHeaderNewLength";
    case PatchTokenType::chunkHeaderContext:
        return "chunkHeaderContext";
    case PatchTokenType::contextLine:
        return "contextLine";
    case PatchTokenType::addedLine:
        return "added line";
    case PatchTokenType::deletedLine:
        return "deleted line";
    case PatchTokenType::pragma:
        return "pragma line";
    case PatchTokenType::other:
        return "other";
    }
    return "token";
}

// Returns the bare unexpected value, which converts to a GitResult of whatever type the calling
// method returns.
std::unexpected<ResultError> parseFailure(const QString& message) {
    return gitFailure(ResultError::parseError(message));
}

bool isContinuationByte(char byte) {
    // UTF-8 bytes after a character's first have the form 10xxxxxx. For "é" (C3 A9), A9 & C0 is
    // 80, so it continues a character; C3 & C0 is C0, so it starts one.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A signed decimal 64-bit number: an optional sign, then one or more digits and nothing else.
std::optional<int64_t> readNumber(std::string_view text) {
    bool negative = false;
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Rejects empty text and a lone sign; the loop below would otherwise accept both as 0.
    if (at == text.size())
        return std::nullopt;
    // Accumulate negatively so that the smallest value fits too.
    int64_t value = 0;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. Division rounds toward
        // zero, which makes the bound exact: at -922337203685477580 a next digit 8 still fits and
        // yields the minimum, while 9 gives the bound -922337203685477579 and is rejected.
        if (value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so 9223372036854775808 without a
        // minus sign is out of range and must not be negated.
        if (value == kMin)
            return std::nullopt;
        return -value;
    }
    return value;
}

// Walks the tokens once. The methods share the cursor by reference under one convention:
// parseDiff(), parseChunk() and parseSubChunk() leave it on the last token they used, or at the
// end, because the caller's loop advances it. A method that meets a token it does not own
// therefore steps back one, and the caller sees that token next.
class Parser {
public:
    Parser(const QByteArray& input, const QByteArray& srcPrefix, const QByteArray& dstPrefix,
           std::vector<Token> tokens)
        : input_(input)
        , srcPrefix_(srcPrefix)
        , dstPrefix_(dstPrefix)
        , tokens_(std::move(tokens))
        , count_(static_cast<int64_t>(tokens_.size())) {}

    GitResult<std::shared_ptr<const Patch>> parse() {
        std::vector<std::shared_ptr<const Diff>> diffs;
        // Tokens outside a file's diff, such as text before the first title, are skipped here.
        // Input without a title gives a Patch with no diffs, not an error.
        for (int64_t cursor = 0; cursor < count_; ++cursor) {
            if (tokens_[cursor].type != PatchTokenType::diffHeaderTitle)
                continue;
            GitResult<std::shared_ptr<const Diff>> diff = parseDiff(cursor);
            if (!diff)
                return gitFailure(diff.error());
            diffs.push_back(std::move(*diff));
        }
        return std::make_shared<const Patch>(std::move(diffs));
    }

private:
    std::string_view bytes(const Token& token) const {
        // The range is half open, and the view points into input_ without copying.
        return std::string_view(input_.constData() + token.start, token.end - token.start);
    }

    // The token's text. The whole input is valid UTF-8, so a range that neither starts nor ends inside a
    // character decodes.
    GitResult<QString> text(const Token& token) const {
        // An end equal to the input's size has no byte to inspect, hence the bound tests before
        // each at(). Checking the byte at the end offset catches a range that cuts its last
        // character in two.
        if ((token.start < static_cast<uint32_t>(input_.size()) &&
             isContinuationByte(input_.at(token.start))) ||
            (token.end < static_cast<uint32_t>(input_.size()) && isContinuationByte(input_.at(token.end))))
            return parseFailure(QStringLiteral("Cannot parse string for ") + stringName(token.type));
        const std::string_view view = bytes(token);
        return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
    }

    // A title path, unquoted when git put it in double quotes (just before its prefix), decoded as a file
    // name so that it equals the name the status gives for the same bytes.
    GitResult<QString> titlePath(const Token& token, const QByteArray& prefix) const {
        GitResult<QString> decoded = text(token);
        if (!decoded)
            return decoded;
        // The token starts after the prefix, so an opening quote lies one byte before the prefix.
        // With the 14-byte "tarnSrcPrefix/" and a title at offset 0, "diff --git " takes 11 bytes,
        // the quote is at 11, the path starts at 26, and 26 - 14 - 1 = 11.
        const int64_t quoteAt = static_cast<int64_t>(token.start) - prefix.size() - 1;
        if (quoteAt < 0 || input_.at(static_cast<qsizetype>(quoteAt)) != '"')
            return decoded;
        // Unquoting works on the raw bytes, because git's octal escapes stand for single bytes
        // that form characters only once they are put together.
        return FileNameBytes::decode(unquotedPath(bytes(token)));
    }

    GitResult<int64_t> number(const Token& token, const QString& failurePrefix,
                              const QString& failureSuffix) {
        // Decoded first for the error message, which quotes the offending text; the number itself
        // is read from the bytes.
        GitResult<QString> decoded = text(token);
        if (!decoded)
            return gitFailure(decoded.error());
        const std::optional<int64_t> value = readNumber(bytes(token));
        if (!value)
            return parseFailure(failurePrefix + *decoded + failureSuffix);
        return *value;
    }

    // The digits are read as a decimal number although git writes modes in octal: "100644" becomes
    // 100644, not 33188. Code that compares a FileMode's value must use the same reading.
    GitResult<int64_t> mode(const Token& token, const char* what) {
        return number(token, QStringLiteral("Cannot parse %1 in '").arg(QLatin1String(what)),
                      QStringLiteral("'"));
    }

    // Collects one file's values, starting at its title token. Header fields may come in any order
    // or be absent, so each stays empty until its token is seen; finish() decides what the
    // combination means.
    GitResult<std::shared_ptr<const Diff>> parseDiff(int64_t& cursor) {
        bool titleSeen = false;
        std::optional<QString> srcPath;
        std::optional<QString> dstPath;
        std::optional<FileMode> oldMode;
        std::optional<FileMode> newMode;
        std::optional<QString> srcObject;
        std::optional<QString> dstObject;
        std::optional<int64_t> similarity;
        bool newFile = false;
        bool deletedFile = false;
        bool binary = false;
        bool submodule = false;
        QStringList lines;
        std::vector<Chunk> chunks;

        for (; cursor < count_; ++cursor) {
            const Token& token = tokens_[cursor];
            switch (token.type) {
            case PatchTokenType::diffHeaderTitle:
                if (titleSeen) {
                    // The second title belongs to the next file. Stepping back lets the loop in
                    // parse() advance onto it again and start a new diff there.
                    --cursor;
                    return finish(srcPath, dstPath, oldMode, newMode, srcObject, dstObject, similarity,
                                  newFile, deletedFile, binary, submodule, std::move(lines),
                                  std::move(chunks));
                }
                titleSeen = true;
                break;
            case PatchTokenType::diffHeaderTitleSrcPath: {
                GitResult<QString> path = titlePath(token, srcPrefix_);
                if (!path)
                    return gitFailure(path.error());
                srcPath = std::move(*path);
                break;
            }
            case PatchTokenType::diffHeaderTitleDstPath: {
                GitResult<QString> path = titlePath(token, dstPrefix_);
                if (!path)
                    return gitFailure(path.error());
                dstPath = std::move(*path);
                break;
            }
            case PatchTokenType::diffHeaderIndexSrcObject:
            case PatchTokenType::diffHeaderIndexDstObject: {
                GitResult<QString> id = text(token);
                if (!id)
                    return gitFailure(id.error());
                // Another length is only logged and the id is stored all the same, so abbreviated
                // ids still reach the model.
                if (id->size() != 40)
                    TARN_LOG_WARNING("Incomplete object sha in '{}'", *id);
                (token.type == PatchTokenType::diffHeaderIndexSrcObject ? srcObject : dstObject) =
                    std::move(*id);
                break;
            }
            case PatchTokenType::diffHeaderIndexFileMode: {
                GitResult<int64_t> value = mode(token, "index file mode");
                if (!value)
                    return gitFailure(value.error());
                // git puts a mode on the index line only when it is the same on both sides, so
                // this one value fills both.
                oldMode = newMode = FileMode{*value};
                // The flag is only ever raised: if either side's mode is a submodule's, the file
                // stays one, even when it changes from or to a regular file.
                submodule = submodule || oldMode->isSubmodule();
                break;
            }
            case PatchTokenType::diffHeaderSimilarity:
                // Unlike the modes, a similarity that does not read as a number is left unset
                // instead of failing the patch.
                if (const std::optional<int64_t> value = readNumber(bytes(token)))
                    similarity = *value;
                break;
            case PatchTokenType::diffHeaderDeletedFileMode:
            case PatchTokenType::diffHeaderOldMode: {
                const bool deleted = token.type == PatchTokenType::diffHeaderDeletedFileMode;
                GitResult<int64_t> value = mode(token, deleted ? "deleted file mode" : "old mode");
                if (!value)
                    return gitFailure(value.error());
                // Only the old side has a mode for a deleted file; the new mode stays empty unless
                // another header line sets it.
                oldMode = FileMode{*value};
                deletedFile = deletedFile || deleted;
                submodule = submodule || oldMode->isSubmodule();
                break;
            }
            case PatchTokenType::diffHeaderNewFileMode:
            case PatchTokenType::diffHeaderNewMode: {
                const bool created = token.type == PatchTokenType::diffHeaderNewFileMode;
                GitResult<int64_t> value = mode(token, created ? "new file mode" : "new mode");
                if (!value)
                    return gitFailure(value.error());
                newMode = FileMode{*value};
                newFile = newFile || created;
                submodule = submodule || newMode->isSubmodule();
                break;
            }
            case PatchTokenType::binaryFilesDiffer:
                binary = true;
                break;
            case PatchTokenType::chunkHeaderTitle: {
                // Consumes the hunk header and its body, so the loop resumes at whatever follows
                // the hunk.
                GitResult<Chunk> chunk = parseChunk(lines, cursor);
                if (!chunk)
                    return gitFailure(chunk.error());
                chunks.push_back(std::move(*chunk));
                break;
            }
            // Copy and rename paths are not needed here, since the title already names both sides.
            case PatchTokenType::diffHeaderCopyFrom:
            case PatchTokenType::diffHeaderCopyTo:
            case PatchTokenType::diffHeaderRenameFrom:
            case PatchTokenType::diffHeaderRenameTo:
            case PatchTokenType::addedLine:
            case PatchTokenType::deletedLine:
            case PatchTokenType::other:
                // The "--- " and "+++ " header lines arrive as deleted and added lines.
                break;
            case PatchTokenType::chunkHeaderOldStart:
            case PatchTokenType::chunkHeaderOldLength:
            case PatchTokenType::chunkHeaderNewStart:
            case PatchTokenType::chunkHeaderNewLength:
            case PatchTokenType::chunkHeaderContext:
            case PatchTokenType::contextLine:
            case PatchTokenType::pragma:
                // These kinds belong inside a hunk, so meeting one here ends the file. Its values
                // are kept, and parse() skips ahead to the next title.
                --cursor;
                return finish(srcPath, dstPath, oldMode, newMode, srcObject, dstObject, similarity, newFile,
                              deletedFile, binary, submodule, std::move(lines), std::move(chunks));
            }
        }
        return finish(srcPath, dstPath, oldMode, newMode, srcObject, dstObject, similarity, newFile,
                      deletedFile, binary, submodule, std::move(lines), std::move(chunks));
    }

    static GitResult<std::shared_ptr<const Diff>>
    finish(const std::optional<QString>& srcPath, const std::optional<QString>& dstPath,
           std::optional<FileMode> oldMode, std::optional<FileMode> newMode, std::optional<QString> srcObject,
           std::optional<QString> dstObject, std::optional<int64_t> similarity, bool newFile,
           bool deletedFile, bool binary, bool submodule, QStringList lines, std::vector<Chunk> chunks) {
        // Both title paths are required even for a created or deleted file, as git names the path
        // on both sides of the title.
        if (!srcPath || !dstPath)
            return parseFailure(QStringLiteral("File patch parsing failed! File path not found"));
        // The absent side of a created or deleted file gets no path. If both flags were set,
        // creation would win: the old path is empty and the new one is kept.
        std::optional<QString> oldFilepath = newFile ? std::nullopt : srcPath;
        std::optional<QString> newFilepath = !newFile && deletedFile ? std::nullopt : dstPath;
        // Submodule outranks binary, and binary outranks text.
        const Diff::FileType type = submodule ? Diff::FileType::submodule
                                    : binary  ? Diff::FileType::binary
                                              : Diff::FileType::text;
        // Must run before the call below, which moves chunks and lines away.
        const bool minified = isMinified(chunks, lines);
        return std::make_shared<const Diff>(std::move(oldFilepath), std::move(newFilepath), oldMode, newMode,
                                            std::move(srcObject), std::move(dstObject), std::move(lines),
                                            std::move(chunks), similarity, type, minified);
    }

    GitResult<Chunk> parseChunk(QStringList& lines, int64_t& cursor) {
        // Steps past the hunk's title token, on which the caller left the cursor.
        ++cursor;
        std::optional<int64_t> oldStart;
        std::optional<int64_t> newStart;
        // git omits a length of 1: "@@ -5 +5,2 @@" has old length 1 and new length 2. The starts
        // have no such default and are checked after the header.
        int64_t oldLength = 1;
        int64_t newLength = 1;
        std::optional<QString> context;

        bool inHeader = true;
        for (; inHeader && cursor < count_; ++cursor) {
            const Token& token = tokens_[cursor];
            switch (token.type) {
            case PatchTokenType::chunkHeaderOldStart:
            case PatchTokenType::chunkHeaderOldLength:
            case PatchTokenType::chunkHeaderNewStart:
            case PatchTokenType::chunkHeaderNewLength: {
                static const char* const kWhat[] = {"old start", "old length", "new start", "new length"};
                // Relies on the four enumerators being consecutive and in the order of kWhat;
                // reordering them would put the wrong name in the message or index past the array.
                const auto index = static_cast<size_t>(token.type) -
                                   static_cast<size_t>(PatchTokenType::chunkHeaderOldStart);
                GitResult<int64_t> value = number(
                    token, QStringLiteral("Cannot parse %1 in chunk header:\n").arg(kWhat[index]), QString());
                if (!value)
                    return gitFailure(value.error());
                switch (token.type) {
                case PatchTokenType::chunkHeaderOldStart:
                    oldStart = *value;
                    break;
                case PatchTokenType::chunkHeaderOldLength:
                    oldLength = *value;
                    break;
                case PatchTokenType::chunkHeaderNewStart:
                    newStart = *value;
                    break;
                default:
                    newLength = *value;
                    break;
                }
                break;
            }
            case PatchTokenType::chunkHeaderContext: {
                // An empty context stays unset, so the model holds either no context or a
                // non-empty one.
                if (token.start == token.end) {
                    TARN_LOG_WARNING("Parsed empty header title");
                    break;
                }
                GitResult<QString> decoded = text(token);
                if (!decoded)
                    return gitFailure(decoded.error());
                context = std::move(*decoded);
                break;
            }
            default:
                // Another hunk header starts a hunk of its own.
                inHeader = false;
                // The loop's own increment still runs after this switch. Stepping back cancels it
                // and leaves the cursor on the first token after the header.
                --cursor;
                break;
            }
        }
        if (!oldStart || !newStart)
            return parseFailure(QStringLiteral("Could not parse old length and new length in chunk header"));

        std::vector<SubChunk> subChunks;
        // Each pass takes one change group. It always makes progress, because a group's first line
        // never meets the conditions that close a group.
        while (cursor < count_) {
            const PatchTokenType type = tokens_[cursor].type;
            if (type != PatchTokenType::contextLine && type != PatchTokenType::addedLine &&
                type != PatchTokenType::deletedLine) {
                // Leaves the cursor on the hunk's last token, so that the loop in parseDiff()
                // moves on to this one.
                --cursor;
                break;
            }
            GitResult<SubChunk> subChunk = parseSubChunk(lines, cursor);
            if (!subChunk)
                return gitFailure(subChunk.error());
            subChunks.push_back(*subChunk);
            ++cursor;
        }
        return Chunk(*oldStart, oldLength, *newStart, newLength, std::move(context), std::move(subChunks));
    }

    GitResult<SubChunk> parseSubChunk(QStringList& lines, int64_t& cursor) {
        // The list already holds the lines of earlier groups and hunks, so this group's indices
        // start at its present size.
        const int64_t start = lines.size();
        int64_t pre = 0;
        int64_t deleted = 0;
        int64_t added = 0;
        int64_t post = 0;
        SubChunk::NoNewLineAtEndOfFile noNewLine;

        bool complete = false;
        for (; !complete && cursor < count_; ++cursor) {
            const Token& token = tokens_[cursor];
            switch (token.type) {
            case PatchTokenType::contextLine:
            case PatchTokenType::deletedLine:
            case PatchTokenType::addedLine: {
                // A group holds its deleted lines before its added lines, so a deleted line after added
                // lines starts the next group.
                if ((token.type != PatchTokenType::contextLine && post > 0) ||
                    (token.type == PatchTokenType::deletedLine && added > 0)) {
                    complete = true;
                    // Context between two changes therefore goes to the earlier group. For " a",
                    // "-b", "+c", " d", "+e" the first group has one line of each kind, and "+e"
                    // opens a second group with no leading context.
                    --cursor;
                    break;
                }
                GitResult<QString> line = text(token);
                if (!line)
                    return gitFailure(line.error());
                lines.push_back(std::move(*line));
                // Context counts as leading until the group has a change, and as trailing from
                // then on.
                if (token.type == PatchTokenType::deletedLine)
                    ++deleted;
                else if (token.type == PatchTokenType::addedLine)
                    ++added;
                else if (deleted > 0 || added > 0)
                    ++post;
                else
                    ++pre;
                break;
            }
            case PatchTokenType::pragma: {
                GitResult<QString> pragma = text(token);
                if (!pragma)
                    return gitFailure(pragma.error());
                // Other marker texts are ignored and leave the group open.
                if (!pragma->startsWith(QLatin1String("No newline at end of file")))
                    break;
                // The marker refers to the line just before it. Lines come in the order leading
                // context, deleted, added, trailing context, so the last non-zero count tells
                // which kind that line is. After leading context alone the marker is ignored. In
                // the other cases the group has stored a line, so lines.back() exists.
                if (post > 0)
                    noNewLine.insert(SubChunk::NoNewLineAtEndOfFile::context);
                else if (added > 0)
                    noNewLine.insert(SubChunk::NoNewLineAtEndOfFile::added);
                else if (deleted > 0)
                    noNewLine.insert(SubChunk::NoNewLineAtEndOfFile::deleted);
                else
                    break;
                // The marked line ends its version: the line feed after it belongs to the diff text only.
                if (lines.back().endsWith(QLatin1Char('\n')))
                    lines.back().chop(1);
                break;
            }
            default:
                complete = true;
                --cursor;
                break;
            }
        }
        // The loop's last step moved one past the group's last token.
        --cursor;
        // The four ranges are half open and adjoin in the order in which the lines were stored.
        // With start 10 and counts 3, 1, 2 and 3 they are 10-13, 13-14, 14-16 and 16-19; an absent
        // kind gives an empty range.
        const int64_t preEnd = start + pre;
        const int64_t deletedEnd = preEnd + deleted;
        const int64_t addedEnd = deletedEnd + added;
        return SubChunk(IndexRange{start, preEnd}, IndexRange{preEnd, deletedEnd},
                        IndexRange{deletedEnd, addedEnd}, IndexRange{addedEnd, addedEnd + post}, noNewLine);
    }

    // A line of a change group with 10240 or more user-perceived characters, its terminator included.
    static bool isMinified(const std::vector<Chunk>& chunks, const QStringList& lines) {
        constexpr qsizetype kLimit = 10240;
        const auto isLong = [&](int64_t index) {
            const QString& line = lines[index];
            // A character takes at least one UTF-16 unit, so shorter texts need no counting.
            if (line.size() < kLimit)
                return false;
            // Counts graphemes, so a letter with combining marks is one character, as is a closing
            // "\r\n". A line of 10239 letters and a line feed reaches the limit.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
            qsizetype characters = 0;
            while (finder.toNextBoundary() >= 0) {
                // Stopping at the limit bounds the work for very long lines.
                if (++characters >= kLimit)
                    return true;
            }
            return false;
        };
        for (const Chunk& chunk : chunks) {
            for (const SubChunk& subChunk : chunk.subChunks()) {
                for (const IndexRange& range :
                     {subChunk.preContext(), subChunk.deleted(), subChunk.added(), subChunk.postContext()}) {
                    for (int64_t index = range.lowerBound; index < range.upperBound; ++index) {
                        if (isLong(index))
                            return true;
                    }
                }
            }
        }
        return false;
    }

    // The three references are to locals of PatchParser::parse(), so a Parser must not outlive
    // that call.
    const QByteArray& input_;
    const QByteArray& srcPrefix_;
    const QByteArray& dstPrefix_;
    std::vector<Token> tokens_;
    // Declared after tokens_ because its initializer reads the vector's size, and members are
    // initialized in declaration order. It is signed to match the cursor, which the methods step
    // backwards.
    int64_t count_;
};

// The count after "-" or "+" in a hunk header ("@@ -1,3 +1,4 @@"); a missing count is 1.
int64_t hunkCount(const QByteArray& header, char sign) {
    // For "@@ -1,3 +1,4 @@" and '-', the match is at 2, the scan stops at the comma at 5, and the
    // digit at 6 gives 3. A header without the sign gives 0.
    const qsizetype at = header.indexOf(QByteArray(" ") + sign);
    if (at < 0)
        return 0;
    qsizetype end = at + 2;
    while (end < header.size() && header[end] != ' ' && header[end] != ',')
        ++end;
    if (end >= header.size() || header[end] != ',')
        return 1;
    qsizetype countEnd = end + 1;
    while (countEnd < header.size() && header[countEnd] >= '0' && header[countEnd] <= '9')
        ++countEnd;
    return header.mid(end + 1, countEnd - end - 1).toLongLong();
}

// git writes an empty context line without its blank when diff.suppressBlankEmpty is set; inside a hunk
// that still has lines to come, such a line is a context line, not the end of the hunk.
QByteArray withBlankContextLines(const QByteArray& input) {
    // An empty line inside a hunk follows another line's feed, so without two feeds in a row there
    // is nothing to restore and the input is returned as it is.
    if (!input.contains("\n\n"))
        return input;
    QByteArray output;
    output.reserve(input.size() + 64);
    // Lines still expected on the old and new side of the current hunk; both are 0 outside a hunk,
    // where lines are copied unchanged.
    int64_t oldLeft = 0;
    int64_t newLeft = 0;
    qsizetype start = 0;
    while (start < input.size()) {
        const qsizetype feed = input.indexOf('\n', start);
        const qsizetype end = feed < 0 ? input.size() : feed + 1;
        const QByteArray line = input.mid(start, end - start);
        start = end;
        // Cannot be mistaken for file content, since a content line in a hunk begins with a blank,
        // a sign or a backslash.
        if (line.startsWith("@@ ")) {
            oldLeft = hunkCount(line, '-');
            newLeft = hunkCount(line, '+');
        } else if (oldLeft > 0 || newLeft > 0) {
            const char first = line.isEmpty() ? '\n' : line[0];
            // A context line counts on both sides, so both must have lines left. After "@@ -1,3
            // +1,3 @@" and " a", 2 and 2 are left: an empty line gets its blank and leaves 1 and
            // 1. Once " b" brings both to 0, a further empty line stays as it is.
            if (first == '\n' && oldLeft > 0 && newLeft > 0) {
                output += ' ';
                --oldLeft;
                --newLeft;
            } else if (first == ' ') {
                --oldLeft;
                --newLeft;
            } else if (first == '-') {
                --oldLeft;
            } else if (first == '+') {
                --newLeft;
            } else if (first != '\\') {
                // A line that fits no hunk ends the counting, so later empty lines are not
                // changed. A backslash line is a marker that takes no place in either count.
                oldLeft = newLeft = 0;
            }
        }
        output += line;
    }
    return output;
}

} // namespace

GitResult<std::shared_ptr<const Patch>> PatchParser::parse(const QString& text, const QString& srcPrefix,
                                                           const QString& dstPrefix) const {
    // Blanks must be restored before tokenizing, since they shift the offsets, and tokenizer and
    // Parser must get this same array. Encoding from a QString also yields the valid UTF-8 that
    // Parser::text() depends on.
    const QByteArray input = withBlankContextLines(text.toUtf8());
    const QByteArray src = srcPrefix.toUtf8();
    const QByteArray dst = dstPrefix.toUtf8();
    GitResult<std::vector<Token>> tokens = tokenizePatch(input, src, dst);
    if (!tokens)
        return gitFailure(tokens.error());
    return Parser(input, src, dst, std::move(*tokens)).parse();
}
