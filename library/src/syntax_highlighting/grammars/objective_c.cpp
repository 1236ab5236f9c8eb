// The Objective-C grammar.

#include "syntax_highlighting/grammars/c_family.h"
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// Fields are kind, start text, end text, start condition and escape test. The string rules pass
// nullptr as condition, so a quote needs no further check to open one, and they close at the first
// quote escaped_by_backslash does not reject: "a\"b" closes at its third quote.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

// match_cocoa_type takes NS, UI or CG plus the letters that follow, so NSString is covered whole.
// Pattern items rank last when results are merged; a listed word with such a prefix keeps the kind
// of its group.
constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
    {Type, match_cocoa_type, cocoa_type_lead_bytes},
};

// The NS_ macros need full entries. On NS_ENUM match_cocoa_type stops at the underscore and yields
// only the two bytes NS as Type; a keyword item over the whole macro wins that overlap.
constexpr std::string_view keywords[] = {
    "asm",
    "assign",
    "auto",
    "break",
    "bycopy",
    "byref",
    "case",
    "const",
    "continue",
    "copy",
    "default",
    "do",
    "else",
    "enum",
    "export",
    "extern",
    "explicit",
    "for",
    "getter",
    "goto",
    "if",
    "in",
    "inout",
    "inline",
    "mutable",
    "nonatomic",
    "nonnull",
    "nullable",
    "oneway",
    "readonly",
    "readwrite",
    "register",
    "restrict",
    "retain",
    "return",
    "out",
    "setter",
    "sizeof",
    "static",
    "strong",
    "struct",
    "switch",
    "typedef",
    "typename",
    "typeof",
    "union",
    "unsafe_unretained",
    "volatile",
    "weak",
    "while",
    "dispatch_once_t",
    "dispatch_queue_t",
    "dispatch_sync",
    "dispatch_async",
    "dispatch_once",
    "NS_DESIGNATED_INITIALIZER",
    "NS_UNAVAILABLE",
    "NS_REQUIRES_SUPER",
    "NS_RETURNS_INNER_POINTER",
    "NS_INLINE",
    "NS_AVAILABLE",
    "NS_DEPRECATED",
    "NS_ENUM",
    "NS_OPTIONS",
    "NS_SWIFT_UNAVAILABLE",
    "NS_ASSUME_NONNULL_BEGIN",
    "NS_ASSUME_NONNULL_END",
    "NS_REFINED_FOR_SWIFT",
    "NS_SWIFT_NAME",
    "NS_SWIFT_NOTHROW",
    "NS_DURING",
    "NS_HANDLER",
    "NS_ENDHANDLER",
    "NS_VALUERETURN",
    "NS_VOIDRETURN",
    "using namespace",
    "alloc",
    "init",
    "autorelease",
};

constexpr std::string_view types[] = {
    "bool",     "BOOL",     "boolean",   "byte",    "char",         "clock_t", "char16_t", "char32_t",
    "div_t",    "double",   "float",     "int",     "int16_t",      "int32_t", "int64_t",  "int8_t",
    "ldiv_t",   "long",     "mbstate_t", "short",   "sig_atomic_t", "signed",  "size_t",   "time_t",
    "uint16_t", "uint32_t", "uint64_t",  "uint8_t", "unsigned",     "void",    "wchar_t",  "wint_t",
};

// NSApplicationMain is letters throughout, so match_cocoa_type would take it as Type. The entry
// here makes it Attribute, because keyword items beat pattern items.
constexpr std::string_view attributes[] = {
    "NSApplicationMain", "__strong", "__weak", "__block", "__autoreleasing",
};

constexpr std::string_view variables[] = {
    "self",
    "this",
    "super",
    "id",
};

constexpr std::string_view values[] = {
    "false", "nil", "true", "NO", "NULL", "YES",
};

// Words are numbered group by group in this order. A word present in two groups gets the kind of
// the earlier one, so moving a group can change colours.
constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},
    {Type, types},
    {Attribute, c_preprocessor_directives},
    {Attribute, objective_c_directives},
    {Attribute, attributes},
    {Variable, variables},
    {Value, values},
};

} // namespace

// Namespace-scope constants have internal linkage by default; extern lets other source files link
// to this one while the arrays above stay private.
extern const Grammar objective_c = {
    Language::ObjectiveC, "Objective-C", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars
