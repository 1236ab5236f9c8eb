#include "Extensions/Bt/ReferenceList.h"

#include <algorithm>
#include <numeric>

#include <QStringDecoder>

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Foundation/TextOrdering.h"

namespace {

// Piece index of a buffer cut by end offsets; none when an offset lies outside the buffer or runs
// backwards, so a malformed record never reads outside it.
std::optional<QString> piece(const uint8_t* bytes, uint64_t length, const uint64_t* ends, uint64_t index) {
    const uint64_t start = index == 0 ? 0 : ends[index - 1];
    const uint64_t end = ends[index];
    if (end < start || end > length)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(
        QByteArrayView(reinterpret_cast<const char*>(bytes) + start, static_cast<qsizetype>(end - start)));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

GitResult<DecodedReferences> ReferenceList::decode() const {
    return decodeReferences(*record_);
}

GitResult<ReferenceList> readReferenceList(const GitModule& gitModule, bool hideTags,
                                           const CommitStore& commitStore) {
    GitResult<OwnedBtReferences> record = readReferences(gitModule, hideTags, commitStore);
    if (!record)
        return gitFailure(record.error());
    return ReferenceList(std::move(*record));
}

GitResult<std::pair<QStringList, std::vector<OidHandle>>> parseReference(const BtReferences& references) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(references.name_ends_len));
    for (uint64_t i = 0; i < references.name_ends_len; ++i) {
        auto name = piece(references.names, references.names_len, references.name_ends, i);
        if (!name)
            return gitFailure(ResultError::bug(QStringLiteral("Failed to decode ref name as utf8")));
        names.push_back(std::move(*name));
    }
    std::vector<OidHandle> handles(references.targets, references.targets + references.targets_len);
    return std::pair{std::move(names), std::move(handles)};
}

GitResult<std::pair<QStringList, QStringList>> parseSymbolicReference(const BtReferences& references) {
    QStringList names;
    QStringList targets;
    const uint64_t count = references.symref_ends_len / 2;
    for (uint64_t k = 0; k < count; ++k) {
        auto name = piece(references.symref_text, references.symref_text_len, references.symref_ends, 2 * k);
        if (!name)
            return gitFailure(ResultError::bug(QStringLiteral("Failed to decode symref name as utf8")));
        auto target =
            piece(references.symref_text, references.symref_text_len, references.symref_ends, 2 * k + 1);
        if (!target)
            return gitFailure(ResultError::bug(QStringLiteral("Failed to decode symref target as utf8")));
        names.push_back(std::move(*name));
        targets.push_back(std::move(*target));
    }
    return std::pair{std::move(names), std::move(targets)};
}

GitResult<DecodedReferences> decodeReferences(const BtReferences& references) {
    auto direct = parseReference(references);
    if (!direct)
        return gitFailure(direct.error());
    auto symbolic = parseSymbolicReference(references);
    if (!symbolic)
        return gitFailure(symbolic.error());
    auto& [names, handles] = *direct;
    if (static_cast<size_t>(names.size()) != handles.size())
        return gitFailure(ResultError::bug(QStringLiteral("Reference names and targets differ in number")));

    // Keep the library's order when it is already the plain name order, which is the usual case.
    const auto before = [&](qsizetype a, qsizetype b) { return plainTextCompare(names[a], names[b]) < 0; };
    std::vector<qsizetype> order(static_cast<size_t>(names.size()));
    std::iota(order.begin(), order.end(), 0);
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        std::stable_sort(order.begin(), order.end(), before);
        QStringList sortedNames;
        std::vector<OidHandle> sortedHandles;
        for (const qsizetype index : order) {
            sortedNames.push_back(names[index]);
            sortedHandles.push_back(handles[static_cast<size_t>(index)]);
        }
        names = std::move(sortedNames);
        handles = std::move(sortedHandles);
    }
    return DecodedReferences{std::move(names), std::move(handles), std::move(symbolic->first),
                             std::move(symbolic->second), skippedReferences(references)};
}
