#pragma once

// Turning bytes from child processes and files into text. Git writes whatever bytes a repository holds
// (file names, messages, contents); the rule everywhere is the stream's encoding first (UTF-8 in every
// use) and ISO Latin 1 when that fails, so that every byte sequence gives some text.

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringConverter>

namespace DataExtensions {

// bytes in defaultEncoding, else in ISO Latin 1; nothing (with a warning naming the bytes) when neither
// works. An initial byte-order mark is kept as text.
std::optional<QString> decodeString(const QByteArray& bytes,
                                    QStringConverter::Encoding defaultEncoding = QStringConverter::Utf8);

} // namespace DataExtensions

// Standard error of a child: empty for no bytes, otherwise decoded as above, and
// "Cannot decode stderr. Unknown encoding" when that fails. Never fails.
QString decodeStderr(const QByteArray& bytes);
