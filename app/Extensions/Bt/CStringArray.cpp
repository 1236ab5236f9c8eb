/*
 * Copies library strings into Qt texts, so the list stays valid after the library's array is
 * released.
 */
#include "Extensions/Bt/CStringArray.h"

QStringList stringArray(const char* const* cStrings, uint64_t count) {
    QStringList texts;
    if (!cStrings)
        return texts;
    texts.reserve(static_cast<qsizetype>(count));
    for (uint64_t i = 0; i < count; ++i)
        texts.push_back(cStrings[i] ? QString::fromUtf8(cStrings[i]) : QString());
    return texts;
}
