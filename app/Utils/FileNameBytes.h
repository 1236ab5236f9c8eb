#pragma once

// File names as git, the library and the file system hold them: bytes, nearly always UTF-8 but not always.
// The application holds a name as a QString, decoded so that it encodes back to the very same bytes: valid
// UTF-8 as itself, and every byte that is not part of a valid UTF-8 sequence as the lone surrogate U+DC00
// plus that byte (U+DC80 to U+DCFF, which valid UTF-8 never gives). Two names are the same file exactly when
// their texts are equal. Every place where a name enters the application (the library's records, git's
// output) decodes it here, and every place where it leaves (git's arguments and standard input, the file
// system) encodes it here.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace FileNameBytes {

// The name of these bytes: valid UTF-8 decoded as such (overlong forms, encoded surrogates and code points
// above U+10FFFF are not valid), each other byte as its lone surrogate.
QString decode(QByteArrayView bytes);
// The same name written to units, which has room for bytes.size() of them (a name never has more units than
// bytes); the number of units written.
qsizetype decode(QByteArrayView bytes, char16_t* units);

// The bytes of a name: the inverse of decode, so encode(decode(b)) == b for all bytes b. A lone surrogate
// that decode never gives (U+D800 to U+DC7F, U+DD00 to U+DFFF alone) is written as U+FFFD.
QByteArray encode(QStringView name);

// A name as shown to the user: every byte that is not UTF-8 as U+FFFD. Never use it to name the file.
QString displayed(QStringView name);

} // namespace FileNameBytes
