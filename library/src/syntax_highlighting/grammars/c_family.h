#pragma once

// Word lists that the C, C header and Objective-C grammars share: a header may be included from either
// language, so it takes the preprocessor of C and the directives of Objective-C.

#include <string_view>

namespace syntax_highlighting::grammars {

inline constexpr std::string_view c_preprocessor_directives[] = {
    "#define", "#elif",   "#else",    "#endif", "#error",  "#if",
    "#ifdef",  "#ifndef", "#include", "#line",  "#pragma", "#undef",
};

inline constexpr std::string_view objective_c_directives[] = {
    "#import",
    "@private",
    "@protected",
    "@public",
    "@try",
    "@property",
    "@end",
    "@throw",
    "@catch",
    "@finally",
    "@autoreleasepool",
    "@synthesize",
    "@dynamic",
    "@selector",
    "@optional",
    "@required",
    "@encode",
    "@package",
    "@import",
    "@defs",
    "@compatibility_alias",
    "@interface",
    "@available",
    "@class",
    "@protocol",
    "@implementation",
    "IBOutlet",
    "IBAction",
};

} // namespace syntax_highlighting::grammars
