// The TeX grammar.

#include "syntax_highlighting/grammars/grammars.h"

namespace syntax_highlighting::grammars {

namespace {

using enum HighlightKind;

// The percent sign belongs to the comment, which ends at the line feed. Commands inside it keep
// the Comment colour, because regions win over keyword items.
constexpr RegionRule regions[] = {
    {Comment, "%", "\n"},
};

// Each doubled backslash is one byte in the text, and it is part of the entry, so section without
// it is not found. Case matters: \large, \Large and \LARGE are different commands in TeX and need
// an entry each. Some entries are prefixes of others, such as \em of \emph.
constexpr std::string_view types[] = {
    "\\documentclass",
    "\\usepackage",
    "\\title",
    "\\author",
    "\\caption",
    "\\linespread",
    "\\input",
    "\\begin",
    "\\end",
    "\\pagenumbering",
    "\\section",
    "\\name",
    "\\basicInfo",
    "\\item",
    "\\subsection",
    "\\subsubsection",
    "\\texttt",
    "\\date",
    "\\today",
    "\\maketitle",
    "\\cite",
    "\\emph",
    "\\em",
    "\\chapter",
    "\\paragraph",
    "\\subparagraph",
    "\\part",
    "\\frontmatter",
    "\\mainmatter",
    "\\appendix",
    "\\backmatter",
    "\\hyphenation",
    "\\large",
    "\\Large",
    "\\LARGE",
    "\\slash",
    "\\indent",
    "\\noindent",
    "\\color",
    "\\textcolor",
    "\\tableofcontents",
    "\\normalfont",
    "\\textit",
    "\\textbf",
    "\\textmd",
    "\\huge",
    "\\Huge",
    "\\small",
    "\\pagestyle",
    "\\newcommand",
    "\\renewcommand",
    "\\providecommand",
    "\\newenvironment",
    "\\renewenvironment",
    "\\centering",
    "\\newpage",
    "\\geometry",
    "\\doublespacing",
    "\\footnote",
    "\\newcounter",
    "\\makeatletter",
    "\\makeatother",
    "\\urlstyle",
    "\\nonumber",
    "\\texorpdfstring",
    "\\setmainfont",
    "\\setsansfont",
    "\\setbeamerfont",
    "\\setbeamertemplate",
    "\\hbox",
    "\\justifying",
    "\\addtobeamertemplate",
    "\\nopagebreak",
    "\\stepcounter",
    "\\threeEmDash",
    "\\thispagestyle",
    "\\twocolumn",
    "\\parindent",
    "\\textbackslash",
    "\\bibitem",
    "\\bgroup",
    "\\egroup",
    "\\itshape",
    "\\setcounter",
    "\\linebreak",
    "\\bibliography",
    "\\setlength",
    "\\footnotesize",
    "\\nocite",
    "\\fi",
    "\\iffalse",
};

constexpr std::string_view attributes[] = {
    "\\includegraphics",
    "\\hline",
    "\\LaTeX",
};

// Two groups only set the colour; the search runs over one joined list, with the attribute
// commands numbered after the last type.
constexpr KeywordGroup keyword_groups[] = {
    {Type, types},
    {Attribute, attributes},
};

} // namespace

// The empty braces leave the pattern list empty, so numbers get no colour of their own here. No
// rule names a start condition or an escape test either, which is why rules.h is not included.
extern const Grammar tex = {
    Language::Tex, "TeX", regions, {}, keyword_groups,
};

} // namespace syntax_highlighting::grammars
