#pragma once

// The five attributes that decide how git converts a file on its way into the repository ("text", "eol",
// "filter", "ident", "working-tree-encoding"), read from the system's and the user's attributes files,
// ".gitattributes" files and "info/attributes", each overriding the ones before.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gitignore/parser.h"

namespace attributes {

// One line of an attributes file. States as written; the highest value of each means "not mentioned".
struct AttrRule {
    gitignore::IgnorePattern rule_pattern;
    uint8_t encoding_state = 2; // 0 unset, 1 set (with or without a value)
    uint8_t ident_state = 2;    // 0 unset or any value, 1 set
    uint8_t eol_state = 3;      // 0 set/unset/other value, 1 lf, 2 crlf
    uint8_t filter_state = 3;   // 0 unset, 1 lfs, 2 set or another filter
    uint8_t text_state = 4;     // 1 set ("-binary" too), 2 unset ("binary" too), 3 auto
    std::string filter_name;    // the driver named by "filter=<name>" (state 2); empty otherwise
};

inline constexpr uint8_t kEncodingUnspecified = 2;
inline constexpr uint8_t kIdentUnspecified = 2;
inline constexpr uint8_t kEolUnspecified = 3;
inline constexpr uint8_t kFilterUnspecified = 3;
inline constexpr uint8_t kTextUnspecified = 4;

// The answer for one path, in this packed order. 0 means no matching rule set the attribute (or the last
// one gave it its 0 value); other values keep their rule meaning.
struct AttrValues {
    uint8_t encoding_state = 0;
    uint8_t ident_state = 0;
    uint8_t eol_state = 0;
    uint8_t filter_state = 0;
    uint8_t text_state = 0;

    bool operator==(const AttrValues&) const = default;
};
static_assert(sizeof(AttrValues) == 5);

using AttrRuleList = std::shared_ptr<const std::vector<AttrRule>>;

// The text of the file the index holds at path (relative to the working tree), none when it holds none: the
// ".gitattributes" read in place of one the working tree does not give, as git reads it for a file's way in.
using IndexCopy = std::function<std::optional<std::string>(const std::string& path)>;

// One per status or dirty-check run, shared by its workers. Each directory's ".gitattributes" is read at
// most once in the common case; absent files are remembered as absent.
class AttributeCache {
public:
    AttributeCache(std::string work_dir, AttrRuleList info_rules, bool ignore_case,
                   std::vector<AttrRuleList> outside_rules = {}, IndexCopy index_copy = {});
    AttributeCache(const AttributeCache&) = delete;
    AttributeCache& operator=(const AttributeCache&) = delete;

    const std::string& work_dir() const { return work_dir_; }
    bool ignore_case() const { return ignore_case_; }
    const AttrRuleList& info_rules() const { return info_rules_; }
    // The rules of the files outside the repository, weakest first.
    const std::vector<AttrRuleList>& outside_rules() const { return outside_rules_; }

    // The rules of the ".gitattributes" in the directory prefix ("" or "dir/sub/"), null when absent. One
    // that cannot be read from the working tree is read from the index.
    AttrRuleList dir_rules(const std::string& prefix);

private:
    std::string work_dir_;
    AttrRuleList info_rules_;
    std::vector<AttrRuleList> outside_rules_;
    IndexCopy index_copy_;
    bool ignore_case_;
    std::mutex mutex_;
    std::unordered_map<std::string, AttrRuleList> dir_rules_;
};

// Reads "info/attributes" of git_dir and the outside files (weakest first) at once; a file that cannot be
// read gives no rules. Never fails.
AttributeCache new_attribute_cache(std::string work_dir, const std::string& git_dir, bool ignore_case,
                                   const std::vector<std::string>& outside_files = {},
                                   IndexCopy index_copy = {});

std::vector<AttrRule> parse_attributes(std::string_view bytes);

// file_path is relative to the working tree, "/"-separated. With filter_name, also the driver name of
// the rule that decided filter_state (empty unless that rule named one). Never fails.
AttrValues lookup_attributes(AttributeCache& cache, std::string_view file_path,
                             std::string* filter_name = nullptr);

} // namespace attributes
