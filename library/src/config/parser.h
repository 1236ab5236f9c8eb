#pragma once

// The parser of git configuration files. It works on bytes and checks UTF-8 only where it turns a
// subsection or a value into text.

#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace config {

struct ConfigEntry {
    std::string key;   // as written
    std::string value; // empty for a key written without "="
};

struct ConfigSection {
    std::string name;       // as written; may hold dots ([remote.origin] gives "remote.origin")
    std::string subsection; // the quoted subsection, empty when the header has none
    std::vector<ConfigEntry> entries;
};

namespace parser {

// The sections of one file in file order; sections of the same name are not merged. A leading byte-order
// mark must already be removed.
Result<std::vector<ConfigSection>> parse_config(std::string_view bytes);

} // namespace parser

} // namespace config
