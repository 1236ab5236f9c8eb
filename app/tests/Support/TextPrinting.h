#pragma once

// Texts in the failure messages of tests as the text they hold, not as bytes.

#include <ostream>

#include <QString>

#include "Git/Merge/UnifiedMergeTokenizer.h"

inline void PrintTo(const QString& text, std::ostream* stream) {
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const MergeTokenType& type, std::ostream* stream) {
    *stream << type.description().toStdString();
}
