/*
 * Turns the token list into chunks with one forward pass. parse calls parseChunk repeatedly, which
 * picks the parser for a conflict, an unchanged run or a changed run from the token at the cursor.
 * All of them share that cursor and leave it on the last token taken, so parse itself steps over
 * it. A null chunk at any point makes parse drop everything built so far. The model's flags for a
 * side that ends without a line feed are not set here.
 */
#include "Git/Merge/MergeConflictParser.h"

#include "Platform/Log.h"

namespace {

using Kind = MergeTokenType::Kind;
using Selectable = std::shared_ptr<MergeConflict::SelectableLine>;

// Splits context tokens into two groups: a single mark on either side is enough to end an
// unchanged run and begin a change run.
bool isUnchanged(const MergeToken& token) {
    return token.type.kind == Kind::context && token.type.remote == ContextType::none &&
           token.type.local == ContextType::none;
}

Selectable selectable(ContextType changeType, const QString& text, MergeConflictPart side) {
    return std::make_shared<MergeConflict::SelectableLine>(changeType, text, side);
}

} // namespace

std::shared_ptr<MergeConflict> MergeConflictParser::parse(const QString& filepath, const QString& input,
                                                          bool noNewLineAtEndOfFile) const {
    const std::optional<std::vector<MergeToken>> tokens = tokenizer.tokenize(input);
    if (!tokens) {
        TARN_LOG_ERROR("Cannot create tokens for '{}'", filepath);
        return nullptr;
    }
    auto conflict = std::make_shared<MergeConflict>();
    conflict->filepath = filepath;
    conflict->noNewLineAtEndOfFile = noNewLineAtEndOfFile;
    std::size_t cursor = 0;
    // An empty token list skips the loop and gives a model without chunks, not null.
    while (cursor < tokens->size()) {
        std::shared_ptr<MergeConflict::Chunk> chunk = parseChunk(*tokens, cursor);
        if (!chunk)
            return nullptr;
        conflict->chunks.push_back(std::move(chunk));
        // Moves from the chunk's last token to the first one of the next chunk.
        ++cursor;
    }
    return conflict;
}

std::shared_ptr<MergeConflict::Chunk> MergeConflictParser::parseChunk(const std::vector<MergeToken>& tokens,
                                                                      std::size_t& cursor) {
    // Tokens of kind other belong to no chunk and are passed over before the choice is made.
    while (cursor < tokens.size() && tokens[cursor].type.kind == Kind::other)
        ++cursor;
    if (cursor >= tokens.size())
        return nullptr;
    const MergeToken& token = tokens[cursor];
    switch (token.type.kind) {
    case Kind::conflictStart:
        return parseConflictChunk(tokens, cursor);
    case Kind::context:
        return isUnchanged(token) ? parseContextChunk(tokens, cursor) : parseChangeChunk(tokens, cursor);
    // Reached by a marker outside a conflict, such as a separator or an end marker without its
    // start.
    default:
        TARN_LOG_ERROR("Unexpected token '{}'", token.type.description());
        return nullptr;
    }
}

std::shared_ptr<MergeConflict::Chunk>
MergeConflictParser::parseContextChunk(const std::vector<MergeToken>& tokens, std::size_t& cursor) {
    std::vector<std::shared_ptr<MergeConflict::Line>> lines;
    std::size_t position = cursor;
    while (position < tokens.size() && isUnchanged(tokens[position])) {
        lines.push_back(
            std::make_shared<MergeConflict::Line>(ContextType::none, tokens[position].type.string));
        ++position;
    }
    if (lines.empty()) {
        TARN_LOG_ERROR("Unexpected call of parseContextChunk");
        return nullptr;
    }
    // position stands on the first token not taken. With unchanged tokens at 4 to 6 it ends at 7,
    // the cursor becomes 6, and parse continues at 7.
    cursor = position - 1;
    return MergeConflict::ContextChunk::make(std::move(lines));
}

std::shared_ptr<MergeConflict::Chunk>
MergeConflictParser::parseChangeChunk(const std::vector<MergeToken>& tokens, std::size_t& cursor) {
    std::vector<Selectable> remoteLines;
    std::vector<Selectable> localLines;
    std::size_t position = cursor;
    while (position < tokens.size() && tokens[position].type.kind == Kind::context &&
           !isUnchanged(tokens[position])) {
        const MergeTokenType& type = tokens[position].type;
        // The order of the tests decides where a line marked on both sides goes. One added on both
        // sides matches the first test and lands only in the local list; in both lists it would
        // appear twice in the result. One removed on both sides goes to the local list by the
        // second test.
        if (type.local == ContextType::add)
            localLines.push_back(selectable(ContextType::add, type.string, MergeConflictPart::local));
        else if (type.remote == ContextType::remove)
            localLines.push_back(selectable(ContextType::remove, type.string, MergeConflictPart::local));
        else if (type.local == ContextType::remove)
            remoteLines.push_back(selectable(ContextType::remove, type.string, MergeConflictPart::remote));
        else if (type.remote == ContextType::add)
            remoteLines.push_back(selectable(ContextType::add, type.string, MergeConflictPart::remote));
        ++position;
    }
    if (remoteLines.empty() && localLines.empty()) {
        TARN_LOG_ERROR("Unexpected call of parseChangeChunk");
        return nullptr;
    }
    cursor = position - 1;
    // Passing true puts the added lines into the result at once, while removed ones stay available
    // but unchosen.
    return MergeConflict::ChangeChunk::make(std::move(remoteLines), std::move(localLines), true);
}

std::shared_ptr<MergeConflict::Chunk>
MergeConflictParser::parseConflictChunk(const std::vector<MergeToken>& tokens, std::size_t& cursor) {
    enum class Section { local, base, remote };
    std::vector<Selectable> localLines;
    std::vector<Selectable> remoteLines;
    QString localName;
    Section section = Section::local;
    for (; cursor < tokens.size(); ++cursor) {
        const MergeTokenType& type = tokens[cursor].type;
        switch (type.kind) {
        case Kind::conflictStart:
            // The conflict's own start marker comes through here first, with both lists still
            // empty. Another one after lines were collected rejects the whole file.
            if (!localLines.empty() || !remoteLines.empty()) {
                TARN_LOG_ERROR("Conflict parsing error. Unexpected conflict start");
                return nullptr;
            }
            localName = type.string.trimmed();
            break;
        case Kind::baseStart:
            if (!remoteLines.empty() || section == Section::remote) {
                TARN_LOG_ERROR("Conflict parsing error. Unexpected base start");
                return nullptr;
            }
            // While section is base, the context case below adds lines to neither list, so the
            // common ancestor's text is left out of the model.
            section = Section::base;
            break;
        case Kind::baseEnd:
            if (section == Section::base)
                section = Section::local;
            break;
        case Kind::conflictSeparator:
            if (!remoteLines.empty() || section == Section::remote) {
                TARN_LOG_ERROR("Conflict parsing error. Unexpected conflict separator");
                return nullptr;
            }
            // Gives an empty local side something to choose. It also means that localLines is
            // never empty once a separator was seen, which the check at the end marker relies on.
            if (localLines.empty())
                localLines.push_back(std::make_shared<MergeConflict::EmptyLine>(MergeConflictPart::local));
            section = Section::remote;
            break;
        case Kind::context:
            // Each section uses its own side's mark as the change type and skips a line that the
            // opposite side's mark calls removed.
            if (section == Section::remote) {
                if (type.local != ContextType::remove)
                    remoteLines.push_back(selectable(type.remote, type.string, MergeConflictPart::remote));
            } else if (section == Section::local) {
                if (type.remote != ContextType::remove)
                    localLines.push_back(selectable(type.local, type.string, MergeConflictPart::local));
            }
            break;
        case Kind::other:
            break;
        case Kind::conflictEnd: {
            // Both lists can be empty only if no separator came before this marker, as the
            // separator adds at least a local placeholder.
            if (localLines.empty() && remoteLines.empty()) {
                TARN_LOG_ERROR("Conflict parsing error. Unexpected conflict end");
                return nullptr;
            }
            if (remoteLines.empty())
                remoteLines.push_back(std::make_shared<MergeConflict::EmptyLine>(MergeConflictPart::remote));
            // The cursor still stands on the end marker, as parse expects.
            return MergeConflict::ConflictChunk::make(std::move(remoteLines), std::move(localLines),
                                                      type.string.trimmed(), localName);
        }
        }
    }
    // The input ended inside the conflict: what was collected stands, with no remote name.
    cursor = tokens.size() - 1;
    // No placeholder is added on this path, so either side's list may be empty.
    return MergeConflict::ConflictChunk::make(std::move(remoteLines), std::move(localLines), QString(),
                                              localName);
}
