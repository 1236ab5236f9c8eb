#pragma once

// The parser of git configuration files. It works on bytes and checks UTF-8 only where it turns a
// subsection or a value into text.
//
// A configuration keeps the text of each file it was read from once, and its names, subsections and
// values are views into that text: a value that differs from what the file writes (quotes, escapes,
// comments, continued lines) is decoded over its own bytes, which are never fewer than the value's. An
// entry is kept as four offsets and sizes; a file of millions of small entries therefore costs its size
// and 16 bytes per entry, not two strings apiece.

#include <cstddef>
#include <cstdint>
#include <iterator>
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
    std::string_view value; // empty for a key written without "=", and for "key =" with nothing after it
    // false for a key written without "=": git reads that as a true boolean, "key =" as a false one.
    bool has_value = true;
};

// Where a file keeps an entry: the places of its key and its value in the file's text, which is why a
// file is at most 4 GiB.
struct StoredEntry {
    // The value size of a key written without "=". No value is that long: the text holds at least the
    // section header and the key besides.
    static constexpr uint32_t kNoValue = UINT32_MAX;

    uint32_t key_offset = 0;
    uint32_t key_size = 0;
    uint32_t value_offset = 0;
    uint32_t value_size = 0;
};

// The entries of a section in file order, each given as a ConfigEntry of views into the file's text.
class ConfigEntries {
public:
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = ConfigEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ConfigEntry;

        iterator() = default;
        iterator(const char* text, const StoredEntry* at)
            : text_(text)
            , at_(at) {}
        ConfigEntry operator*() const { return entry(text_, *at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) { return {text_, at_++}; }
        iterator& operator--() {
            --at_;
            return *this;
        }
        iterator operator--(int) { return {text_, at_--}; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

    private:
        const char* text_ = nullptr;
        const StoredEntry* at_ = nullptr;
    };
    using reverse_iterator = std::reverse_iterator<iterator>;

    ConfigEntries() = default;
    ConfigEntries(const char* text, std::span<const StoredEntry> stored)
        : text_(text)
        , stored_(stored) {}

    size_t size() const { return stored_.size(); }
    bool empty() const { return stored_.empty(); }
    ConfigEntry operator[](size_t index) const { return entry(text_, stored_[index]); }
    iterator begin() const { return {text_, stored_.data()}; }
    iterator end() const { return {text_, stored_.data() + stored_.size()}; }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }
    // count entries from offset on, or all that follow it.
    ConfigEntries subrange(size_t offset, size_t count = std::dynamic_extent) const {
        return {text_, stored_.subspan(offset, count)};
    }

private:
    static ConfigEntry entry(const char* text, const StoredEntry& stored) {
        const std::string_view key(text + stored.key_offset, stored.key_size);
        if (stored.value_size == StoredEntry::kNoValue)
            return {key, {}, false};
        return {key, std::string_view(text + stored.value_offset, stored.value_size)};
    }

    const char* text_ = nullptr;
    std::span<const StoredEntry> stored_;
};

struct ConfigSection {
    std::string_view name;       // as written; may hold dots ([remote.origin] gives "remote.origin")
    std::string_view subsection; // the quoted subsection, empty when the header has none
    ConfigEntries entries;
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
        std::vector<StoredEntry> entries;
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
