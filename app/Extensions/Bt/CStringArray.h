#pragma once

// Lists of texts across the library boundary: in as arrays of NUL-terminated strings, and back. Texts go
// in through the file-name codec (`FileNameBytes`), which gives UTF-8 for any text that holds no escaped
// byte: a path list, or an argument that names a file, reaches the library as the file's own bytes.

#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Utils/FileNameBytes.h"

// The texts as NUL-terminated bytes and an array of pointers to them, valid as long as the value lives.
// An empty list gives a count of 0 and a null array.
class CStringArray {
public:
    explicit CStringArray(const QStringList& texts) {
        encoded_.reserve(static_cast<size_t>(texts.size()));
        pointers_.reserve(static_cast<size_t>(texts.size()));
        for (const QString& text : texts) {
            encoded_.push_back(FileNameBytes::encode(text));
            pointers_.push_back(encoded_.back().constData());
        }
    }
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;

    const char* const* data() const { return pointers_.empty() ? nullptr : pointers_.data(); }
    uint64_t size() const { return static_cast<uint64_t>(pointers_.size()); }

private:
    std::vector<QByteArray> encoded_;
    std::vector<const char*> pointers_;
};

// Calls body with the texts as a CStringArray's pointer and count, and returns what body returns. The
// pointers are valid only while body runs.
template <typename Body> decltype(auto) withCStringArray(Body&& body, const QStringList& texts) {
    const CStringArray array(texts);
    return std::forward<Body>(body)(array.data(), array.size());
}

// The texts of an array of NUL-terminated UTF-8 strings that the library returned, in order. A null
// array gives an empty list; a null entry becomes the empty text.
QStringList stringArray(const char* const* cStrings, uint64_t count);
