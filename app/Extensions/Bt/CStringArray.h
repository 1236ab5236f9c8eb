#pragma once

// Lists of texts across the library boundary: in as arrays of NUL-terminated UTF-8 strings, and back.

#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Calls body with a pointer to an array of pointers to the texts as NUL-terminated UTF-8 and their
// number, and returns what body returns. The pointers are valid only while body runs; an empty list
// gives a count of 0 (and a pointer that must not be read).
template <typename Body> decltype(auto) withCStringArray(Body&& body, const QStringList& texts) {
    std::vector<QByteArray> encoded;
    encoded.reserve(static_cast<size_t>(texts.size()));
    std::vector<const char*> pointers;
    pointers.reserve(static_cast<size_t>(texts.size()));
    for (const QString& text : texts) {
        encoded.push_back(text.toUtf8());
        pointers.push_back(encoded.back().constData());
    }
    return std::forward<Body>(body)(pointers.data(), static_cast<uint64_t>(pointers.size()));
}

// The texts of an array of NUL-terminated UTF-8 strings that the library returned, in order. A null
// array gives an empty list; a null entry becomes the empty text.
QStringList stringArray(const char* const* cStrings, uint64_t count);
