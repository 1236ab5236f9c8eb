#pragma once

// The parser of git configuration files. It works on bytes and checks UTF-8 only where it turns a
// subsection or a value into text.
//
// A configuration keeps the text of each file it was read from once, and its names, subsections and
// values are views into that text: a value that differs from what the file writes (quotes, escapes,
// comments, continued lines) is decoded over its own bytes, which are never fewer than the value's. A file
// of millions of small entries therefore costs its size and a few words per entry, not a string apiece.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.h"

namespace config {

struct ConfigEntry {
    std::string_view key;   // as written
    std::string_view value; // empty for a key written without "="
};

struct ConfigSection {
    std::string_view name;       // as written; may hold dots ([remote.origin] gives "remote.origin")
    std::string_view subsection; // the quoted subsection, empty when the header has none
    std::span<const ConfigEntry> entries;
};

// Sections in order, with the texts that they refer to. Copies share those texts (they never change), so
// a copy's sections stay valid however long either lives.
class ConfigSections {
public:
    using const_iterator = std::vector<ConfigSection>::const_iterator;
    using const_reverse_iterator = std::vector<ConfigSection>::const_reverse_iterator;

    ConfigSections() = default;

    const_iterator begin() const { return sections_.begin(); }
    const_iterator end() const { return sections_.end(); }
    const_reverse_iterator rbegin() const { return sections_.rbegin(); }
    const_reverse_iterator rend() const { return sections_.rend(); }
    size_t size() const { return sections_.size(); }
    bool empty() const { return sections_.empty(); }
    const ConfigSection& operator[](size_t index) const { return sections_[index]; }

    // What a file's text is kept as, with its entries; sections refer into both.
    struct File {
        std::string text;
        std::vector<ConfigEntry> entries;
    };

    // Sections that refer into file, which this keeps.
    void add_file(std::shared_ptr<const File> file) { files_.push_back(std::move(file)); }
    void add_section(const ConfigSection& section) { sections_.push_back(section); }
    // The sections and files of more after these.
    void append(ConfigSections&& more);
    // The sections, leaving none; the files stay, for sections that are added back.
    std::vector<ConfigSection> take_sections() { return std::exchange(sections_, {}); }

private:
    std::vector<std::shared_ptr<const File>> files_;
    std::vector<ConfigSection> sections_;
};

namespace parser {

// The sections of one file in file order; sections of the same name are not merged. The parse starts at
// start, past a leading byte-order mark that must already be recognised.
Result<ConfigSections> parse_config(std::string text, size_t start = 0);

} // namespace parser

} // namespace config
