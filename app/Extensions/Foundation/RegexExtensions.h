#pragma once

// Reading numbers out of regular-expression matches, for the parsers of git's and Git LFS's output.

#include <cstdint>
#include <optional>

#include <QRegularExpressionMatch>

// The decimal number that capture group `group` of match holds: an optional "+" or "-", then one or more
// digits 0 to 9 and nothing else, within a signed 64-bit integer ("007" is 7). None when the group took
// no part in the match, captured nothing, or holds anything else ("12a", a 20-digit number).
std::optional<int64_t> capturedInt(const QRegularExpressionMatch& match, int group);
