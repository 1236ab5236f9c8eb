#pragma once

// A Git LFS pointer as a diff or a pointer file shows it: the object's SHA-256 as hexadecimal text and its
// size in bytes.

#include <cstdint>

#include <QString>

struct LfsPointer {
    QString sha256String;
    int64_t size = 0;

    friend bool operator==(const LfsPointer&, const LfsPointer&) = default;
};
