/*
 * Turns the text of attributes files into rules and works out from them the attribute states of
 * one path. Text goes through parse_attributes and parse_line into rule lists that stay constant
 * once built, so threads can share them without a lock. lookup_attributes applies the lists from
 * weakest to strongest, and apply_rules overwrites just the states that a matching rule mentions.
 * Directory lists are read when a lookup first needs them and kept in the AttributeCache, whose
 * mutex guards that map; the other lists are loaded before the cache is built.
 */
#include "attributes.h"

#include <optional>

#include "gitignore/gitignore.h"
#include "utils.h"

namespace attributes {

namespace {

// Counting '\r' as space keeps a CRLF line ending out of the last token: "text=auto\r" would
// otherwise not compare equal to "auto".
bool is_space(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// A C-style quoted string at the start of text (which begins with a double quote). On success, gives the
// unquoted bytes and the position just after the closing quote.
std::optional<std::pair<std::string, size_t>> unquote(std::string_view text) {
    std::string out;
    size_t i = 1;
    while (i < text.size()) {
        const char byte = text[i];
        if (byte == '"')
            return std::pair{std::move(out), i + 1};
        if (byte != '\\') {
            out += byte;
            ++i;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        const char escaped = text[i];
        switch (escaped) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case '"':
        case '\\':
            out += escaped;
            break;
        default: {
            // An octal escape has exactly three digits. A first digit of at most 3 keeps the value
            // within one byte (\377 is 255), and the size check keeps text[i + 2] in range.
            if (escaped < '0' || escaped > '3' || i + 2 >= text.size())
                return std::nullopt;
            int value = 0;
            for (size_t k = 0; k < 3; ++k) {
                const char digit = text[i + k];
                if (digit < '0' || digit > '7')
                    return std::nullopt;
                value = value * 8 + (digit - '0');
            }
            out += static_cast<char>(value);
            // Leaves i on the third digit; the shared ++i below then steps past it. For \303 the
            // value is 3 * 64 + 0 * 8 + 3 = 195.
            i += 2;
            break;
        }
        }
        ++i;
    }
    // The text ended before a closing quote.
    return std::nullopt;
}

// Records one token of a line in rule. Tokens are applied from left to right, so a later one
// overrides an earlier one about the same attribute; names other than those below change nothing.
void apply_token(std::string_view token, AttrRule& rule) {
    if (token.empty() || token[0] == '!' || token[0] == '=')
        return;
    const size_t equals = token.find('=');
    // Without a "=", equals is npos and substr gives the whole token as the name.
    const std::string_view name = token.substr(0, equals);
    const bool has_value = equals != std::string_view::npos;
    const std::string_view value = has_value ? token.substr(equals + 1) : std::string_view();

    if (name == "text") {
        // A value other than "auto" leaves text_state as it was.
        if (!has_value)
            rule.text_state = 1;
        else if (value == "auto")
            rule.text_state = 3;
    } else if (name == "-text" && !has_value) {
        rule.text_state = 2;
    } else if (name == "binary" && !has_value) {
        rule.text_state = 2;
    } else if (name == "-binary" && !has_value) {
        rule.text_state = 1;
    } else if (name == "eol") {
        rule.eol_state = !has_value ? 0 : value == "lf" ? 1 : value == "crlf" ? 2 : 0;
    } else if (name == "-eol" && !has_value) {
        rule.eol_state = 0;
    } else if (name == "filter") {
        rule.filter_state = has_value && value == "lfs" ? 1 : 2;
        // The name is kept for state 2 alone: "filter=foo" gives "foo", while "filter=lfs" and a
        // bare "filter" give an empty name.
        rule.filter_name = rule.filter_state == 2 ? std::string(value) : std::string();
    } else if (name == "-filter" && !has_value) {
        rule.filter_state = 0;
        // Drops the name that an earlier "filter=foo" on the same line may have left, so that
        // state and name stay in step.
        rule.filter_name.clear();
    } else if (name == "ident") {
        rule.ident_state = has_value ? 0 : 1;
    } else if (name == "-ident" && !has_value) {
        rule.ident_state = 0;
    } else if (name == "working-tree-encoding") {
        rule.encoding_state = 1;
    } else if (name == "-working-tree-encoding" && !has_value) {
        rule.encoding_state = 0;
    }
}

// Relies on the unspecified constants being equal to the defaults of AttrRule; change both
// together, or untouched rules will look as if they said something.
bool specifies_anything(const AttrRule& rule) {
    return rule.encoding_state != kEncodingUnspecified || rule.ident_state != kIdentUnspecified ||
           rule.eol_state != kEolUnspecified || rule.filter_state != kFilterUnspecified ||
           rule.text_state != kTextUnspecified;
}

// Gives the rule of one line, or nothing for blank lines, comments, "[attr]" definitions, negative
// or unparsable patterns, and lines that mention none of the known attributes.
std::optional<AttrRule> parse_line(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && is_space(line[start]))
        ++start;
    line.remove_prefix(start);
    if (line.empty() || line[0] == '#')
        return std::nullopt;

    std::string pattern_bytes;
    std::string_view rest;
    std::optional<std::pair<std::string, size_t>> quoted;
    if (line[0] == '"')
        quoted = unquote(line);
    // When unquoting fails, the line is read as an unquoted one and the leading double quote
    // becomes part of the pattern.
    if (quoted) {
        pattern_bytes = std::move(quoted->first);
        rest = line.substr(quoted->second);
    } else {
        size_t end = 0;
        while (end < line.size() && !is_space(line[end]))
            ++end;
        pattern_bytes = std::string(line.substr(0, end));
        rest = line.substr(end);
    }
    if (pattern_bytes.starts_with("[attr]"))
        return std::nullopt;
    auto pattern = gitignore::parser::parse_pattern(pattern_bytes);
    if (!pattern || pattern->has(gitignore::NEGATIVE))
        return std::nullopt;

    AttrRule rule;
    rule.rule_pattern = std::move(*pattern);
    size_t position = 0;
    while (position < rest.size()) {
        while (position < rest.size() && is_space(rest[position]))
            ++position;
        const size_t token_start = position;
        while (position < rest.size() && !is_space(rest[position]))
            ++position;
        // Trailing space yields one last empty token, which apply_token ignores.
        apply_token(rest.substr(token_start, position - token_start), rule);
    }
    // Dropping such a rule changes no answer and spares each lookup a pattern match.
    if (!specifies_anything(rule))
        return std::nullopt;
    return rule;
}

// Null stands for "no rules", so a file without useful lines is treated just like an absent one.
AttrRuleList rules_of(std::string_view bytes) {
    auto rules = parse_attributes(bytes);
    if (rules.empty())
        return nullptr;
    return std::make_shared<const std::vector<AttrRule>>(std::move(rules));
}

AttrRuleList read_rules(const std::string& path, bool follow_last_link) {
    auto bytes = utils::read_file(path, nullptr, follow_last_link);
    return bytes ? rules_of(*bytes) : nullptr;
}

// Applies the rules in file order, so for each attribute the last matching rule that mentions it
// wins. path must be relative to the directory the rules belong to.
void apply_rules(const AttrRuleList& rules, std::string_view path, bool ignore_case, AttrValues& values,
                 std::string* filter_name) {
    if (!rules)
        return;
    const size_t offset = gitignore::basename_offset_of(path);
    for (const AttrRule& rule : *rules) {
        if (!gitignore::match_pattern(rule.rule_pattern, path, offset, false, ignore_case))
            continue;
        if (rule.encoding_state != kEncodingUnspecified)
            values.encoding_state = rule.encoding_state;
        if (rule.ident_state != kIdentUnspecified)
            values.ident_state = rule.ident_state;
        if (rule.eol_state != kEolUnspecified)
            values.eol_state = rule.eol_state;
        if (rule.filter_state != kFilterUnspecified) {
            values.filter_state = rule.filter_state;
            // The name is replaced together with the state, even by an empty one, so the driver of
            // an overridden rule does not survive.
            if (filter_name)
                *filter_name = rule.filter_name;
        }
        if (rule.text_state != kTextUnspecified)
            values.text_state = rule.text_state;
    }
}

} // namespace

AttributeCache::AttributeCache(std::string work_dir, AttrRuleList info_rules, bool ignore_case,
                               std::vector<AttrRuleList> outside_rules, IndexCopy index_copy)
    : work_dir_(std::move(work_dir))
    , info_rules_(std::move(info_rules))
    , outside_rules_(std::move(outside_rules))
    , index_copy_(std::move(index_copy))
    , ignore_case_(ignore_case) {}

AttrRuleList AttributeCache::dir_rules(const std::string& prefix) {
    {
        // The lock covers just the map search and is released before any file is read, so a slow
        // read does not hold up the other workers.
        std::lock_guard lock(mutex_);
        // A stored null is a hit too, which keeps a directory without rules from being read again.
        if (auto found = dir_rules_.find(prefix); found != dir_rules_.end())
            return found->second;
    }
    // Read without the lock; a worker that raced us on the same prefix read the same file.
    // A working tree's attributes file that is a symbolic link is not followed, as git does not follow it.
    AttrRuleList rules;
    // prefix is empty or ends in "/", so "src/" gives work_dir_ + "/src/.gitattributes". The index
    // is asked only when this read fails; a file that is there but empty still counts. index_copy_
    // runs without the mutex, so workers may call it at the same time.
    if (auto bytes = utils::read_file(work_dir_ + "/" + prefix + ".gitattributes", nullptr, false))
        rules = rules_of(*bytes);
    else if (index_copy_)
        if (std::optional<std::string> copy = index_copy_(prefix + ".gitattributes"))
            rules = rules_of(*copy);
    std::lock_guard lock(mutex_);
    // Two racing workers may both store here. Replacing the entry is harmless to lists already
    // handed out, since their shared pointers keep them alive.
    dir_rules_[prefix] = rules;
    return rules;
}

AttributeCache new_attribute_cache(std::string work_dir, const std::string& git_dir, bool ignore_case,
                                   const std::vector<std::string>& outside_files, IndexCopy index_copy) {
    std::vector<AttrRuleList> outside_rules;
    for (const std::string& file : outside_files)
        if (AttrRuleList rules = read_rules(file, true))
            outside_rules.push_back(std::move(rules));
    // The cache can be neither copied nor moved, so it has to be built directly in the return
    // statement.
    return AttributeCache(std::move(work_dir), read_rules(git_dir + "/info/attributes", true), ignore_case,
                          std::move(outside_rules), std::move(index_copy));
}

std::vector<AttrRule> parse_attributes(std::string_view bytes) {
    std::vector<AttrRule> rules;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        const std::string_view line = bytes.substr(0, newline);
        // The npos case needs its own branch: npos + 1 wraps to 0, and the loop would read the
        // last line forever.
        bytes = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
        if (auto rule = parse_line(line))
            rules.push_back(std::move(*rule));
    }
    return rules;
}

// Later lists override earlier ones: outside files, then the directories from the root down to the
// file's own, then the info rules.
AttrValues lookup_attributes(AttributeCache& cache, std::string_view file_path, std::string* filter_name) {
    AttrValues values;
    if (filter_name)
        filter_name->clear();
    for (const AttrRuleList& rules : cache.outside_rules())
        apply_rules(rules, file_path, cache.ignore_case(), values, filter_name);
    std::string prefix;
    size_t level_end = 0;
    for (;;) {
        // Each level sees the path relative to itself. For "src/lib/a.c" the prefixes are "",
        // "src/" and "src/lib/", matched against "src/lib/a.c", "lib/a.c" and "a.c".
        apply_rules(cache.dir_rules(prefix), file_path.substr(prefix.size()), cache.ignore_case(), values,
                    filter_name);
        const size_t slash = file_path.find('/', level_end);
        if (slash == std::string_view::npos)
            break;
        prefix = std::string(file_path.substr(0, slash + 1));
        level_end = slash + 1;
    }
    apply_rules(cache.info_rules(), file_path, cache.ignore_case(), values, filter_name);
    return values;
}

} // namespace attributes
