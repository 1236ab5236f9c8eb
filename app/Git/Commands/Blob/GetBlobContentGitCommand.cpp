/*
 * Reads a blob by its id and sorts its bytes into one of four kinds of content: LFS pointer first,
 * then image by path, then text, with binary as what remains. The pointer and text tests share one
 * UTF-8 decoder and work on bytes alone, so they can also classify data that was read elsewhere.
 * Nothing is kept between calls.
 */
#include "Git/Commands/Blob/GetBlobContentGitCommand.h"

#include <algorithm>

#include <QStringDecoder>

#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Utils/PathUtilities.h"

namespace {

constexpr qsizetype kBinaryProbeLength = 2000;
constexpr qsizetype kBinaryZeroBytes = 6;
constexpr qsizetype kLfsPointerMinimum = 121;
constexpr qsizetype kLfsPointerMaximum = 1023;

// Strict: any malformed sequence gives none.
std::optional<QString> decodeUtf8(const QByteArray& data) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    // The decoder converts only when its result becomes a QString, so the error can be asked for
    // only after that line.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> GetBlobContentGitCommand::textIfNotBinary(const QByteArray& data) {
    const qsizetype probe = std::min(data.size(), kBinaryProbeLength);
    // Zero bytes are valid UTF-8, so decoding alone would pass them: 5 zeros in the first 2000
    // bytes can still be text, 6 cannot.
    if (std::count(data.begin(), data.begin() + probe, '\0') >= kBinaryZeroBytes)
        return std::nullopt;
    return decodeUtf8(data);
}

bool GetBlobContentGitCommand::isLfsPointerData(const QByteArray& data) {
    if (data.size() < kLfsPointerMinimum || data.size() > kLfsPointerMaximum)
        return false;
    const std::optional<QString> text = decodeUtf8(data);
    return text && GetRevisionFileChangesGitCommand::isLfsPointer(*text);
}

GitResult<std::shared_ptr<const Content>>
GetBlobContentGitCommand::execute(const GitModule& gitModule, const Sha& sha, const QString& path) {
    using Result = GitResult<std::shared_ptr<const Content>>;
    const auto notFound = [&sha] {
        return gitFailure(
            ResultError::bug(QStringLiteral("Blob '") + sha.hexString() + QStringLiteral("' not found")));
    };
    if (sha.isZero())
        return notFound();
    const GitResult<QByteArray> data = readBlob(gitModule, sha);
    // A blob the object store lacks (a partial clone, a damaged store) is named by its id.
    if (!data)
        return data.error().is(ResultError::Kind::notFound) ? notFound()
                                                            : Result(std::unexpect, data.error());

    // Pointers come first because the image test looks only at the path and would take a pointer's
    // text for a picture. One that does not parse falls through to the tests below.
    if (isLfsPointerData(*data)) {
        if (const std::optional<QString> text = decodeUtf8(*data)) {
            if (std::optional<LfsPointer> pointer = GetRevisionFileChangesGitCommand::parseLfsPointer(*text))
                return std::make_shared<const LfsContent>(path, true, std::move(*pointer), isImageFile(path));
        }
    }
    if (isImageFile(path))
        return std::make_shared<const ImageContent>(path, true, *data);
    if (std::optional<QString> text = textIfNotBinary(*data))
        return std::make_shared<const TextContent>(path, true, std::move(*text));
    return std::make_shared<const BinaryContent>(path, true, data->size());
}
