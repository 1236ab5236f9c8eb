/*
 * Finds the grammar of a language by using the enumerator's number as an index into a table of
 * pointers.
 */
#include "syntax_highlighting/grammars/grammars.h"

#include <array>

namespace syntax_highlighting::grammars {

const Grammar& grammar_of(Language language) {
    // The order must follow the Language enumerators: cpp is at index 2, so Language::Cpp must be
    // 2. With fewer entries than language_count the code still compiles, but the rest are null
    // pointers.
    static const std::array<const Grammar*, language_count> all = {
        &c,    &c_header,   &cpp,    &objective_c, &csharp,  &java,     &kotlin,     &swift, &go,
        &rust, &javascript, &dart,   &php,         &xbase,   &four_d,   &python,     &ruby,  &perl,
        &lua,  &elixir,     &erlang, &haskell,     &fortran, &shell,    &powershell, &sql,   &css,
        &tex,  &markdown,   &yaml,   &json,        &xml,     &makefile,
    };
    // Requires a value below language_count.
    return *all[static_cast<size_t>(language)];
}

} // namespace syntax_highlighting::grammars
