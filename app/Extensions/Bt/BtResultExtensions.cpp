/*
 * Turns a library result code into a ResultError whose text a user can read. Codes with a meaning
 * of their own map directly; for the rest the last error text is fetched, logged as it came, and
 * worded by whether one of its layers names repository damage. Layers are the pieces between ": "
 * separators, and they serve both that test and the line breaks of the message.
 */
#include "Extensions/Bt/BtResultExtensions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Log.h"

namespace {

constexpr size_t kFirstBufferSize = 12;

// The scan stops at the buffer's end when there is no zero byte, so a text that fills the buffer
// is decoded whole and nothing past it is read.
QString decodeUpToZero(const std::vector<uint8_t>& buffer) {
    const size_t length = strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(length));
}

// The library's context chain one layer per line.
QString chainLines(const QString& libraryText) {
    // A colon without a space after it does not split: "open C:/x: denied" becomes the two lines
    // "open C:/x" and "denied".
    return libraryText.split(QStringLiteral(": ")).join(QLatin1Char('\n'));
}

} // namespace

std::optional<QString> lastBtErrorMessage(const BtLastErrorReader& reader) {
    std::vector<uint8_t> buffer(kFirstBufferSize, 0);
    const int64_t first = reader(buffer.data(), buffer.size());
    if (first >= 0)
        return decodeUpToZero(buffer);
    // A negative return carries the needed size as its bitwise complement: -41 asks for 40 bytes.
    // Plain negation would be one too many.
    const uint64_t needed = ~static_cast<uint64_t>(first);
    buffer.assign(needed, 0);
    const int64_t second = reader(buffer.data(), buffer.size());
    // The buffer is not grown a second time; toResult then reports that the text cannot be read.
    if (second < 0)
        return std::nullopt;
    return decodeUpToZero(buffer);
}

QString unexpectedBtErrorMessage(const QString& libraryText) {
    return QStringLiteral("Unexpected error:\n") + chainLines(libraryText) +
           QStringLiteral("\n\nPlease contact Tarn support");
}

bool namesDamagedRepository(const QString& libraryText) {
    const QStringList layers = libraryText.split(QStringLiteral(": "));
    // The phrase counts at any depth of the chain, but only at the start of a layer: "open:
    // damaged object 12" matches, "no damaged object found" does not.
    return std::any_of(layers.begin(), layers.end(), [](const QString& layer) {
        return layer.startsWith(QStringLiteral("damaged file '")) ||
               layer.startsWith(QStringLiteral("damaged object "));
    });
}

QString damagedRepositoryMessage(const QString& libraryText) {
    return QStringLiteral("The repository is damaged:\n") + chainLines(libraryText) +
           QStringLiteral("\n\nRepair or restore what is named above (git fsck lists the damage git finds), "
                          "or ask the repository's owner.");
}

QString btFailureMessage(const QString& libraryText) {
    return namesDamagedRepository(libraryText) ? damagedRepositoryMessage(libraryText)
                                               : unexpectedBtErrorMessage(libraryText);
}

ResultError toResult(BtResult code, const BtLastErrorReader& reader) {
    switch (code) {
    case BT_RESULT_SUCCESS:
        return ResultError::unknown();
    case BT_RESULT_CANCELED:
        return ResultError::canceled();
    case BT_RESULT_NOT_FOUND:
        return ResultError::notFound();
    case BT_RESULT_UNSUPPORTED:
        return ResultError::unsupported();
    default:
        break;
    }
    const std::optional<QString> text = lastBtErrorMessage(reader);
    if (!text)
        return ResultError::btError(QStringLiteral("Cannot read last bt error message"));
    // This text is what support tools grep for.
    TARN_LOG_ERROR("Bt error: {}", *text);
    return ResultError::btError(btFailureMessage(*text));
}
