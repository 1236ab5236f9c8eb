#pragma once

// Cuts the text of a unified diff, as `git diff` prints it, into typed tokens with byte ranges. One pass
// over the bytes; the text is neither copied nor decoded.

#include <cstdint>
#include <string_view>
#include <vector>

#include "bt.h"
#include "error.h"

namespace patch {

// The tokens of text in text order. src_prefix and dst_prefix are the prefixes git was given, so that the
// two paths of a "diff --" line can be told apart even when they hold spaces. A path that git quoted on that
// line (a name with non-ASCII bytes, a tab, a quote or a backslash) is accepted too: its token covers the
// quoted text between the prefix and the closing quote, escapes included. Fails on text of 4 GiB or more and
// on lines that cannot be read; the message ends with the caret context of the failing position.
Result<std::vector<BtPatchToken>> tokenize(std::string_view text, std::string_view src_prefix,
                                           std::string_view dst_prefix);

} // namespace patch
