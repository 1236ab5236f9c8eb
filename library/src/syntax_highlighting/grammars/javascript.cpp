// The JavaScript grammar.

#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/rules.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// The slash row needs its start condition because a slash also means division. In a / b / c, the
// text between the two slashes would otherwise be taken for a regular expression and coloured as a
// string.
constexpr RegionRule regions[] = {
    {String, "\"", "\"", nullptr, escaped_by_backslash},
    {String, "'", "'", nullptr, escaped_by_backslash},
    {String, "`", "`"},
    {String, "/", "/", starts_js_regex, escaped_by_backslash},
    {Comment, "//", "\n"},
    {Comment, "/*", "*/"},
};

constexpr PatternRule patterns[] = {
    {Number, match_number, number_lead_bytes},
};

// Some of these, such as from, of, get and set, are keywords only in certain positions and are
// valid variable names elsewhere. The list records the bare word and cannot tell the two uses
// apart.
constexpr std::string_view keywords[] = {
    "break",     "case",     "catch", "class",  "const",      "continue", "default", "delete",
    "do",        "each",     "else",  "enum",   "export",     "extends",  "finally", "for",
    "from",      "function", "get",   "if",     "implements", "import",   "in",      "instanceof",
    "interface", "label",    "let",   "new",    "of",         "package",  "private", "protected",
    "public",    "return",   "set",   "static", "super",      "switch",   "throw",   "try",
    "typeof",    "var",      "void",  "while",  "with",       "yield",
};

// Global built-ins. Not all are constructors: Math, JSON, Atomics and Reflect are namespace
// objects, but they are grouped with the types as well.
constexpr std::string_view types[] = {
    "Boolean",
    "Function",
    "Object",
    "Symbol",
    "AggregateError",
    "Error",
    "EvalError",
    "InternalError",
    "RangeError",
    "ReferenceError",
    "SyntaxError",
    "TypeError",
    "URIError",
    "BigInt",
    "Date",
    "Math",
    "Number",
    "RegExp",
    "String",
    "Array",
    "BigInt64Array",
    "BigUint64Array",
    "Float16Array",
    "Float32Array",
    "Float64Array",
    "Int8Array",
    "Int16Array",
    "Int32Array",
    "Uint8Array",
    "Uint8ClampedArray",
    "Uint16Array",
    "Uint32Array",
    "Map",
    "Set",
    "WeakMap",
    "WeakSet",
    "ArrayBuffer",
    "Atomics",
    "DataView",
    "JSON",
    "SharedArrayBuffer",
    "AsyncIterator",
    "AsyncGeneratorFunction",
    "AsyncGenerator",
    "AsyncFunction",
    "Generator",
    "GeneratorFunction",
    "Iterator",
    "Promise",
    "Proxy",
    "Reflect",
};

// Global functions that are called without an object. Methods such as those of Math are not
// listed.
constexpr std::string_view commands[] = {
    "eval",      "isFinite",           "isNaN",  "parseFloat", "decodeURI", "decodeURIComponent",
    "encodeURI", "encodeURIComponent", "escape", "unescape",
};

// Objects supplied by the host, such as a browser, and not by the language itself.
constexpr std::string_view attributes[] = {
    "console",
    "document",
    "self",
    "window",
};

constexpr std::string_view variables[] = {
    "arguments",
    "this",
};

// PI is a property of Math, so Math.PI draws on two lists: Math is a Type and PI is a Value.
// Infinity, NaN and undefined are global properties, not reserved words.
constexpr std::string_view values[] = {
    "false", "Infinity", "NaN", "null", "PI", "true", "undefined",
};

constexpr KeywordGroup keyword_groups[] = {
    {Keyword, keywords},     {Type, types},         {Command, commands},
    {Attribute, attributes}, {Variable, variables}, {Value, values},
};

} // namespace

extern const Grammar javascript = {
    Language::JavaScript, "JavaScript", regions, patterns, keyword_groups,
};

} // namespace syntax_highlighting::grammars
