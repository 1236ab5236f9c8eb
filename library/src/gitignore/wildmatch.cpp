#include "gitignore/wildmatch.h"

namespace gitignore::wildmatch {

namespace {

constexpr uint32_t kMaxDepth = 64;

using Byte = unsigned char;

Byte fold(Byte byte, bool case_fold) {
    return case_fold && byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
}

bool is_glob_special(Byte byte) {
    return byte == '*' || byte == '?' || byte == '[' || byte == '\\';
}

bool is_upper(Byte b) {
    return b >= 'A' && b <= 'Z';
}
bool is_lower(Byte b) {
    return b >= 'a' && b <= 'z';
}
bool is_digit(Byte b) {
    return b >= '0' && b <= '9';
}
bool is_alpha(Byte b) {
    return is_upper(b) || is_lower(b);
}

// Membership of byte in a named class; nothing for an unknown name.
int class_member(std::string_view name, Byte b, bool case_fold) {
    if (name == "alnum")
        return is_alpha(b) || is_digit(b);
    if (name == "alpha")
        return is_alpha(b);
    if (name == "blank")
        return b == ' ' || b == '\t';
    if (name == "cntrl")
        return b < 32 || b == 127;
    if (name == "digit")
        return is_digit(b);
    if (name == "graph")
        return b >= 33 && b <= 126;
    if (name == "lower")
        return is_lower(b);
    if (name == "print")
        return b >= 32 && b <= 126;
    if (name == "punct")
        return (b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96) || (b >= 123 && b <= 126);
    if (name == "space")
        return b == ' ' || b == '\t' || b == '\n' || b == '\f' || b == '\r';
    if (name == "upper")
        return is_upper(b) || (case_fold && is_lower(b));
    if (name == "xdigit")
        return is_digit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
    return -1;
}

struct Matcher {
    std::string_view pattern;
    std::string_view text;
    bool case_fold;

    Byte pattern_at(size_t p) const { return static_cast<Byte>(pattern[p]); }
    Byte text_at(size_t t) const { return static_cast<Byte>(text[t]); }

    // A bracket expression starting at pattern position p (just after "["), against text byte t_ch (already
    // folded). On success p is left on the closing "]".
    WildMatchResult bracket(size_t& p, Byte t_ch) const {
        const size_t end = pattern.size();
        if (p >= end)
            return WildMatchResult::WmAbortAll;
        bool negated = false;
        if (pattern_at(p) == '!' || pattern_at(p) == '^') {
            negated = true;
            ++p;
        }
        bool matched = false;
        bool have_previous = false; // a byte that may start a range
        Byte previous = 0;
        bool first = true;
        for (;; first = false) {
            if (p >= end)
                return WildMatchResult::WmAbortAll;
            Byte p_ch = pattern_at(p);
            if (p_ch == ']' && !first)
                break;
            if (p_ch == '\\') {
                if (++p >= end)
                    return WildMatchResult::WmAbortAll;
                p_ch = fold(pattern_at(p), case_fold);
                if (t_ch == p_ch)
                    matched = true;
                previous = p_ch;
                have_previous = true;
            } else if (p_ch == '-' && have_previous && p + 1 < end && pattern_at(p + 1) != ']') {
                ++p;
                Byte high = pattern_at(p);
                if (high == '\\') {
                    if (++p >= end)
                        return WildMatchResult::WmAbortAll;
                    high = pattern_at(p);
                }
                high = fold(high, case_fold);
                Byte low = previous;
                if (low > high)
                    std::swap(low, high);
                if (t_ch >= low && t_ch <= high)
                    matched = true;
                have_previous = false;
            } else if (p_ch == '[' && p + 1 < end && pattern_at(p + 1) == ':') {
                const size_t name_start = p + 2;
                const size_t close = pattern.find(":]", name_start);
                if (close == std::string_view::npos)
                    return WildMatchResult::WmAbortAll;
                const int member =
                    class_member(pattern.substr(name_start, close - name_start), t_ch, case_fold);
                if (member < 0)
                    return WildMatchResult::WmAbortAll;
                if (member)
                    matched = true;
                p = close + 1; // on the "]" of ":]"
                have_previous = false;
            } else {
                p_ch = fold(p_ch, case_fold);
                if (t_ch == p_ch)
                    matched = true;
                previous = p_ch;
                have_previous = true;
            }
            ++p;
        }
        if (matched == negated || t_ch == '/')
            return WildMatchResult::WmNoMatch;
        return WildMatchResult::WmMatch;
    }

    WildMatchResult match(size_t p, size_t t, uint32_t depth) const {
        if (depth >= kMaxDepth)
            return WildMatchResult::WmNoMatch;
        const size_t p_end = pattern.size();
        const size_t t_end = text.size();
        for (; p < p_end; ++p, ++t) {
            Byte p_ch = pattern_at(p);
            if (t >= t_end && p_ch != '*')
                return WildMatchResult::WmAbortAll;
            Byte t_ch = t < t_end ? fold(text_at(t), case_fold) : 0;
            switch (p_ch) {
            case '\\':
                if (p + 1 >= p_end)
                    return WildMatchResult::WmNoMatch;
                p_ch = pattern_at(++p);
                if (t_ch != fold(p_ch, case_fold))
                    return WildMatchResult::WmNoMatch;
                continue;
            case '?':
                if (t_ch == '/')
                    return WildMatchResult::WmNoMatch;
                continue;
            case '[': {
                ++p;
                const WildMatchResult result = bracket(p, t_ch);
                if (result != WildMatchResult::WmMatch)
                    return result;
                continue;
            }
            case '*': {
                const size_t run_start = p;
                while (p < p_end && pattern_at(p) == '*')
                    ++p;
                // p is now on the first byte after the run of stars.
                bool match_slash = false;
                if (p - run_start >= 2 && (run_start == 0 || pattern_at(run_start - 1) == '/') &&
                    (p == p_end || pattern_at(p) == '/' ||
                     (pattern_at(p) == '\\' && p + 1 < p_end && pattern_at(p + 1) == '/'))) {
                    if (p < p_end && pattern_at(p) == '/' &&
                        match(p + 1, t, depth + 1) == WildMatchResult::WmMatch)
                        return WildMatchResult::WmMatch;
                    match_slash = true;
                }
                if (p == p_end) {
                    if (!match_slash && text.find('/', t) != std::string_view::npos)
                        return WildMatchResult::WmAbortToStarStar;
                    return WildMatchResult::WmMatch;
                }
                if (!match_slash && pattern_at(p) == '/') {
                    const size_t slash = t < t_end ? text.find('/', t) : std::string_view::npos;
                    if (slash == std::string_view::npos)
                        return WildMatchResult::WmAbortAll;
                    t = slash;
                    if (++depth >= kMaxDepth)
                        return WildMatchResult::WmNoMatch;
                    break;
                }
                for (;;) {
                    if (t >= t_end)
                        break;
                    if (!is_glob_special(pattern_at(p))) {
                        const Byte literal = fold(pattern_at(p), case_fold);
                        while (t < t_end) {
                            t_ch = fold(text_at(t), case_fold);
                            if (!match_slash && t_ch == '/')
                                break;
                            if (t_ch == literal)
                                break;
                            ++t;
                        }
                        if (t >= t_end || t_ch != literal)
                            return match_slash ? WildMatchResult::WmAbortAll
                                               : WildMatchResult::WmAbortToStarStar;
                    }
                    const WildMatchResult nested = match(p, t, depth + 1);
                    if (nested != WildMatchResult::WmNoMatch) {
                        if (!match_slash || nested != WildMatchResult::WmAbortToStarStar)
                            return nested;
                    } else if (!match_slash && t_ch == '/') {
                        return WildMatchResult::WmAbortToStarStar;
                    }
                    ++t;
                    if (t < t_end)
                        t_ch = fold(text_at(t), case_fold);
                }
                return WildMatchResult::WmAbortAll;
            }
            default:
                if (t_ch != fold(p_ch, case_fold))
                    return WildMatchResult::WmNoMatch;
                continue;
            }
            // Reached only by a single star before "/": the increment steps past that "/" in both.
        }
        return t >= t_end ? WildMatchResult::WmMatch : WildMatchResult::WmNoMatch;
    }
};

} // namespace

WildMatchResult wildmatch(std::string_view pattern, std::string_view text, uint32_t depth, bool case_fold) {
    return Matcher{pattern, text, case_fold}.match(0, 0, depth);
}

} // namespace gitignore::wildmatch
