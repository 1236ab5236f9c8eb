#include "Extensions/Foundation/DataExtensions.h"

#include "Platform/Log.h"

namespace {

std::optional<QString> decodeStrictly(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

namespace DataExtensions {

std::optional<QString> decodeString(const QByteArray& bytes, QStringConverter::Encoding defaultEncoding) {
    if (std::optional<QString> text = decodeStrictly(bytes, defaultEncoding))
        return text;
    if (std::optional<QString> text = decodeStrictly(bytes, QStringConverter::Latin1))
        return text;
    TARN_LOG_WARNING("Cannot decode string in {} bytes: {}", bytes.size(), bytes.toBase64().constData());
    return std::nullopt;
}

} // namespace DataExtensions

QString decodeStderr(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QString();
    if (std::optional<QString> text = DataExtensions::decodeString(bytes))
        return *text;
    return QStringLiteral("Cannot decode stderr. Unknown encoding");
}
