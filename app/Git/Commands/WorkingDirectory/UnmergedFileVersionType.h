#pragma once

// One side of a conflicted file: the index stage of the merge base, our side or their side.

#include <cstdint>
#include <optional>

#include <QString>

enum class UnmergedFileVersionType : uint8_t {
    base = 1,
    local = 2,
    remote = 3,
};

// 1 to 3; anything else gives none.
inline std::optional<UnmergedFileVersionType> unmergedFileVersionType(int rawValue) {
    if (rawValue < 1 || rawValue > 3)
        return std::nullopt;
    return static_cast<UnmergedFileVersionType>(rawValue);
}

// The case name.
inline QString toString(UnmergedFileVersionType type) {
    switch (type) {
    case UnmergedFileVersionType::base:
        return QStringLiteral("base");
    case UnmergedFileVersionType::local:
        return QStringLiteral("local");
    case UnmergedFileVersionType::remote:
        return QStringLiteral("remote");
    }
    return QString();
}
