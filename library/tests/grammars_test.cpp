// Each grammar on a short sample: the coloured pieces are written out by hand, in order. Most samples
// hold a character outside the Basic Multilingual Plane before later pieces, so that the UTF-16 offsets
// of everything after it are checked too.

#include <gtest/gtest.h>

#include "highlight_test_support.h"
#include "syntax_highlighting/grammars/rules.h"

namespace {

using namespace highlight_test;

// An entry holds a file name, a source text and the pieces expected from it in order; text that
// gets no colour is simply not listed. Only the file name tells which language a sample is in, and
// "Main.JAVA" shows that the case of the extension does not matter. The character written as four
// hex escapes takes four bytes in UTF-8 but two units in UTF-16, so offsets after it differ
// between the two. In a new sample it must not be followed directly by a hex digit, which the last
// escape would swallow.
TEST(Grammars, CLikeLanguages) {
    check_samples({
        {"src/x.c",
         "#include <stdio.h>\n"
         "static const int n = 0x1F; // \xF0\x9F\x98\x80 note\n"
         "char *s = \"a\\\"b\"; /* c\n"
         "1 */\n"
         "unsigned long big = 1'000'000 + 10L + 2.5e3;\n"
         "char q = u8'x';\n"
         "return NULL;",
         {{"#include", At},
          {"static", Kw},
          {"const", Kw},
          {"int", Ty},
          {"0x1F", Nu},
          {"// \xF0\x9F\x98\x80 note\n", Cm},
          {"char", Ty},
          {"\"a\\\"b\"", St},
          {"/* c\n", Cm},
          {"1 */", Cm},
          {"unsigned", Ty},
          {"long", Ty},
          {"1'000'000", Nu},
          {"2.5e3", Nu},
          {"char", Ty},
          {"'x'", St},
          {"return", Kw},
          {"NULL", Vl}}},
        {"x.h",
         "#import \"a.h\"\n"
         "@interface Foo : NSObject\n"
         "@end\n"
         "#define MAX 8\n"
         "bool ok = true;",
         {{"#import", At},
          {"\"a.h\"", St},
          {"@interface", At},
          {"@end", At},
          {"#define", At},
          {"8", Nu},
          {"bool", Ty},
          {"true", Vl}}},
        {"x.cpp",
         "template <typename T> bool f() { return nullptr != this; } // \xF0\x9F\x98\x80\n"
         "auto c = 'a'; int x = 1'000; /* n 1 */",
         {{"template", Kw},
          {"typename", Kw},
          {"bool", Kw},
          {"return", Kw},
          {"nullptr", Kw},
          {"this", Kw},
          {"// \xF0\x9F\x98\x80\n", Cm},
          {"auto", Kw},
          {"'a'", St},
          {"int", Kw},
          {"1'000", Nu},
          {"/* n 1 */", Cm}}},
        {"x.m",
         "@interface Foo : NSObject @property (nonatomic) NSString *name; @end\n"
         "BOOL ok = YES; id x = nil; int n = 42; // \xF0\x9F\x98\x80\n"
         "NSApplicationMain(argc, argv);",
         {{"@interface", At},
          {"NSObject", Ty},
          {"@property", At},
          {"nonatomic", Kw},
          {"NSString", Ty},
          {"@end", At},
          {"BOOL", Ty},
          {"YES", Vl},
          {"id", Va},
          {"nil", Vl},
          {"int", Ty},
          {"42", Nu},
          {"// \xF0\x9F\x98\x80\n", Cm},
          {"NSApplicationMain", At}}},
        {"x.cs",
         "#region R\n"
         "var s = @\"say \"\"hi\"\" \\\"; // c\n"
         "string t = $@\"a\"\"b\" + @$\"\xF0\x9F\x98\x80\" + \"q\\\"r\"; int n = 7;",
         {{"#region", Kw},
          {"var", Ty},
          {"@\"say \"\"hi\"\" \\\"", St},
          {"// c\n", Cm},
          {"string", Ty},
          {"$@\"a\"\"b\"", St},
          {"@$\"\xF0\x9F\x98\x80\"", St},
          {"\"q\\\"r\"", St},
          {"int", Ty},
          {"7", Nu}}},
        {"Main.JAVA",
         "@Override public String name() { return \"n\\\\\"; } // \xF0\x9F\x98\x80\n"
         "long v = 10L; double d = 1.5;",
         {{"@Override", At},
          {"public", Kw},
          {"String", Ty},
          {"return", Kw},
          {"\"n\\\\\"", St},
          {"// \xF0\x9F\x98\x80\n", Cm},
          {"long", Ty},
          {"double", Ty},
          {"1.5", Nu}}},
        {"x.kts",
         "val s = \"\"\"raw \"x\" \xF0\x9F\x98\x80\"\"\"\n"
         "if (a !is B) false else true // 42",
         {{"val", Kw},
          {"\"\"\"raw \"x\" \xF0\x9F\x98\x80\"\"\"", St},
          {"if", Kw},
          {"!is", Kw},
          {"false", Kw},
          {"else", Kw},
          {"true", Vl},
          {"// 42", Cm}}},
        {"x.swift",
         "@objc func f(_ x: Int) -> String? { print(\"\\(x) \xF0\x9F\x98\x80\") }\n"
         "let y = 0xFFp2 // hex",
         {{"@objc", At},
          {"func", Kw},
          {"_", Kw},
          {"Int", Ty},
          {"String", Ty},
          {"print", Cd},
          {"\"\\(x) \xF0\x9F\x98\x80\"", St},
          {"let", Kw},
          {"0xFFp2", Nu},
          {"// hex", Cm}}},
        {"x.go",
         "func main() { s := `raw\\` + \"\xF0\x9F\x98\x80\"; r := 'x'; fmt.Println(len(s), nil) }\n"
         "var n int64 = 3",
         {{"func", Kw},
          {"`raw\\`", St},
          {"\"\xF0\x9F\x98\x80\"", St},
          {"'x'", St},
          {"len", Cd},
          {"nil", Vl},
          {"var", Kw},
          {"int64", Ty},
          {"3", Nu}}},
        {"x.rs",
         "#[test]\n"
         "fn f<'a>(s: &'a str) -> Option<u8> { let c = 'x'; let r = r\"\xF0\x9F\x98\x80\\\"; "
         "println!(\"{}\", "
         "c); None }",
         {{"#[test]", At},
          {"fn", Kw},
          {"str", Ty},
          {"Option", Ty},
          {"u8", Ty},
          {"let", Kw},
          {"'x'", St},
          {"let", Kw},
          {"r\"\xF0\x9F\x98\x80\\\"", St},
          {"println!", Cd},
          {"\"{}\"", St},
          {"None", Vl}}},
        {"x.tsx",
         "const re = /ab+c/g; let half = total / 2; // \xF0\x9F\x98\x80\n"
         "console.log(`t ${x}`, 'it\\'s', NaN);",
         {{"const", Kw},
          {"/ab+c/", St},
          {"let", Kw},
          {"2", Nu},
          {"// \xF0\x9F\x98\x80\n", Cm},
          {"console", At},
          {"`t ${x}`", St},
          {"'it\\'s'", St},
          {"NaN", Vl}}},
        {"x.dart",
         "final s = @\"raw \xF0\x9F\x98\x80\"; var t = 'q'; int n = 3; // c\n"
         "this.x = null;",
         {{"final", Kw},
          {"@\"raw \xF0\x9F\x98\x80\"", St},
          {"var", Kw},
          {"'q'", St},
          {"int", Kw},
          {"3", Nu},
          {"// c\n", Cm},
          {"this", Va},
          {"null", Vl}}},
        {"x.php",
         "<?php $a = \"\xF0\x9F\x98\x80\"; if ($a OR null) { echo 1; } ?>",
         {{"<?php", Kw},
          {"\"\xF0\x9F\x98\x80\"", St},
          {"if", Kw},
          {"OR", Kw},
          {"null", Ty},
          {"1", Nu},
          {"?>", Kw}}},
        {"x.prg",
         "#region Main\n"
         "local n := 10 // \xF0\x9F\x98\x80\n"
         "return true",
         {{"#region", Kw},
          {"local", Kw},
          {"10", Nu},
          {"// \xF0\x9F\x98\x80\n", Cm},
          {"return", Kw},
          {"true", Vl}}},
        {"x.4dm",
         "var $t : Text\n"
         "For each ($o; $c) $n:=5\n"
         "End for each // \xF0\x9F\x98\x80 This",
         {{"var", Kw},
          {"Text", Ty},
          {"For each", Kw},
          {"End", Kw},
          {"for each", Kw},
          {"// \xF0\x9F\x98\x80 This", Cm}}},
    });
}

// These samples concentrate on delimiters that are easy to end too early or too late: triple
// quotes, block comments closed by a word or a pair of characters, and quoted text that holds
// escapes. Code placed after a closing mark, such as "local" after "]]" in the Lua sample, shows
// that normal colouring starts again on the same line.
TEST(Grammars, ScriptingLanguages) {
    // Block comments are split at line breaks here too: "=begin", the text and "=end" are three
    // pieces, and so are the lines of the Elixir "@moduledoc" text, which counts as a comment and
    // not as a string. Interpolation such as "#{name}" or "$HOME" stays inside its string without
    // a piece of its own. In the Haskell sample the escaped "'\ESC'" is coloured but the plain
    // "'x'" is not. Fortran's ".GT." is one piece with both dots.
    check_samples({
        {"x.py",
         "def f(self):\n"
         "    \"\"\"doc \xF0\x9F\x98\x80\"\"\"\n"
         "    return len('it\\'s') + 0.5  # c",
         {{"def", Kw},
          {"self", Va},
          {"\"\"\"doc \xF0\x9F\x98\x80\"\"\"", St},
          {"return", Kw},
          {"len", Cd},
          {"'it\\'s'", St},
          {"0.5", Nu},
          {"# c", Cm}}},
        {"x.rb",
         "=begin\n"
         "doc \xF0\x9F\x98\x80\n"
         "=end\n"
         "def greet(name) puts \"hi #{name}\" if $stdout end",
         {{"=begin\n", Cm},
          {"doc \xF0\x9F\x98\x80\n", Cm},
          {"=end", Cm},
          {"def", Kw},
          {"\"hi #{name}\"", St},
          {"if", Kw},
          {"$stdout", Va},
          {"end", Kw}}},
        {"x.pm",
         "my $x = q/raw \xF0\x9F\x98\x80/; print \"v\\n\" if $ARGV; # c\n"
         "sleep 12;",
         {{"my", Cd},
          {"q/raw \xF0\x9F\x98\x80/", St},
          {"print", Cd},
          {"\"v\\n\"", St},
          {"if", Kw},
          {"$ARGV", Vl},
          {"# c\n", Cm},
          {"sleep", Cd},
          {"12", Nu}}},
        {"x.lua",
         "--[[ long \xF0\x9F\x98\x80\n"
         "comment]] local t = {n = 1} -- c\n"
         "if t then return nil end",
         {{"--[[ long \xF0\x9F\x98\x80\n", Cm},
          {"comment]]", Cm},
          {"local", Kw},
          {"1", Nu},
          {"-- c\n", Cm},
          {"if", Kw},
          {"then", Kw},
          {"return", Kw},
          {"nil", Vl},
          {"end", Kw}}},
        {"x.exs",
         "@moduledoc \"\"\"\n"
         "Docs \xF0\x9F\x98\x80\n"
         "\"\"\"\n"
         "defmodule M do\n"
         "  def f(x), do: Enum.map(x, 1) # c\n"
         "end",
         {{"@moduledoc \"\"\"\n", Cm},
          {"Docs \xF0\x9F\x98\x80\n", Cm},
          {"\"\"\"", Cm},
          {"defmodule", Kw},
          {"do", Kw},
          {"def", Kw},
          {"do", Kw},
          {"Enum", Ty},
          {"1", Nu},
          {"# c\n", Cm},
          {"end", Kw}}},
        {"x.hrl",
         "f(X) when X > 0 -> \"\xF0\x9F\x98\x80\"; % c\n"
         "f(_) -> 'neg' andalso true.",
         {{"when", Kw},
          {"0", Nu},
          {"\"\xF0\x9F\x98\x80\"", St},
          {"% c\n", Cm},
          {"'neg'", St},
          {"andalso", Kw},
          {"true", Vl}}},
        {"x.lhs",
         "main :: IO ()\n"
         "main = putStrLn \"\xF0\x9F\x98\x80\" -- c\n"
         "{- block 1 -}\n"
         "c = '\\ESC' ; d = 'x'",
         {{"IO", Ty},
          {"putStrLn", Cd},
          {"\"\xF0\x9F\x98\x80\"", St},
          {"-- c\n", Cm},
          {"{- block 1 -}", Cm},
          {"'\\ESC'", St}}},
        {"x.f90",
         "program p\n"
         "  integer :: n = 3 ! c \xF0\x9F\x98\x80\n"
         "  if (n .GT. 2) print *, 'big'\n"
         "end program",
         {{"program", Kw},
          {"integer", Kw},
          {"3", Nu},
          {"! c \xF0\x9F\x98\x80\n", Cm},
          {"if", Kw},
          {".GT.", Kw},
          {"2", Nu},
          {"print", Kw},
          {"'big'", St},
          {"end", Kw},
          {"program", Kw}}},
        {"x.command",
         "if [ -n \"$HOME\" ]; then echo '\xF0\x9F\x98\x80' | grep h; fi # c\n"
         "sleep 5; exit $?",
         {{"if", Kw},
          {"\"$HOME\"", St},
          {"then", Kw},
          {"echo", Cd},
          {"'\xF0\x9F\x98\x80'", St},
          {"grep", Cd},
          {"fi", Kw},
          {"# c\n", Cm},
          {"sleep", Cd},
          {"exit", Cd},
          {"$?", Vl}}},
        {"x.ps1",
         "<# block \xF0\x9F\x98\x80 #>\n"
         "function Get-X { param($a) if ($a -gt 1) { return $true } } # c",
         {{"<# block \xF0\x9F\x98\x80 #>", Cm},
          {"function", Kw},
          {"param", Kw},
          {"if", Kw},
          {"1", Nu},
          {"return", Kw},
          {"$true", Vl},
          {"# c", Cm}}},
    });
}

// Here much of the text is content and not code, so what is missing from a list matters as much as
// what is in it: YAML keys, the title between LaTeX braces and ordinary Markdown words get no
// piece, and a rule that starts to colour them makes the sample fail.
TEST(Grammars, DataMarkupAndQueryLanguages) {
    // SQL keywords count when written wholly in upper or lower case, so "SELECT" and "insert" are
    // listed and the mixed "Select" is not. A "#" makes a Markdown heading only at the start of a
    // line, which is why "# not" has no piece. In CSS the unit belongs to the number, as in
    // "10px". XML names are coloured without their angle brackets, in opening and closing tags
    // alike, and the declaration's name keeps its question mark. Make variables are taken whole,
    // "$(CC)" with its parentheses.
    check_samples({
        {"x.sql",
         "SELECT name, \"col\" FROM users WHERE id = 42 AND Select -- c \xF0\x9F\x98\x80\n"
         "/* note */ insert into t values ('it\\'s', NULL, CAST(x AS int));",
         {{"SELECT", Kw},
          {"\"col\"", Va},
          {"FROM", Kw},
          {"WHERE", Kw},
          {"42", Nu},
          {"AND", Kw},
          {"-- c \xF0\x9F\x98\x80\n", Cm},
          {"/* note */", Cm},
          {"insert", Kw},
          {"into", Kw},
          {"values", Kw},
          {"'it\\'s'", St},
          {"NULL", Vl},
          {"CAST", Kw},
          {"AS", Kw},
          {"int", Ty}}},
        {"x.scss",
         "a[href] { color: red !important; margin: 0 10px; } /* \xF0\x9F\x98\x80 */\n"
         "@media screen { .x { display: none } }",
         {{"[href]", At},
          {"color", Kw},
          {"red", Vl},
          {"!important", Ty},
          {"margin", Kw},
          {"0", Nu},
          {"10px", Nu},
          {"/* \xF0\x9F\x98\x80 */", Cm},
          {"@media", Cd},
          {"screen", Vl},
          {"display", Kw},
          {"none", Vl}}},
        {"x.dtx",
         "\\section{Intro \xF0\x9F\x98\x80} % c\n"
         "\\textbf{bold} \\LaTeX 3",
         {{"\\section", Ty}, {"% c\n", Cm}, {"\\textbf", Ty}, {"\\LaTeX", At}}},
        {"README.md",
         "# Title \xF0\x9F\x98\x80\n"
         "Some **bold** and *it* text # not\n"
         "`code` <!-- hidden -->",
         {{"# Title \xF0\x9F\x98\x80\n", Kw},
          {"**bold**", Cd},
          {"*it*", Va},
          {"`code`", St},
          {"<!-- hidden -->", Cm}}},
        {"x.yaml",
         "key: \"v\\\"q \xF0\x9F\x98\x80\" # c\n"
         "tag: !!str ~",
         {{"\"v\\\"q \xF0\x9F\x98\x80\"", St}, {"# c\n", Cm}, {"!!str", Ty}, {"~", Vl}}},
        // JSON strings are not coloured, so the digit inside one is a number.
        {"Package.resolved",
         "{\"\xF0\x9F\x98\x80\": [1, -2.5, true, null], \"s\": \"x 1\"}",
         {{"1", Nu}, {"-2.5", Nu}, {"true", Vl}, {"null", Vl}, {"1", Nu}}},
        {"x.plist",
         "<?xml version=\"1.0\"?>\n"
         "<!-- \xF0\x9F\x98\x80 --><key>true</key>",
         {{"?xml", Cd},
          {"\"1.0\"", St},
          {"<!-- \xF0\x9F\x98\x80 -->", Cm},
          {"key", Cd},
          {"true", Vl},
          {"key", Cd}}},
        {"build/Makefile",
         "CC = \"gcc\" # \xF0\x9F\x98\x80\n"
         "all: $(CC) $@\n"
         "ifeq ($(X),1)\n"
         "endif",
         {{"\"gcc\"", St},
          {"# \xF0\x9F\x98\x80\n", Cm},
          {"$(CC)", Va},
          {"$@", Va},
          {"ifeq", Kw},
          {"$(X)", Va},
          {"endif", Kw}}},
    });
}

// A start condition sees the whole range and one offset, and says whether a rule may begin there.
// It can therefore look at characters on both sides of the offset, which is what separates a quote
// or slash that opens something from one that does not.
TEST(GrammarRules, StartConditions) {
    using namespace syntax_highlighting::grammars;
    struct Case {
        // A plain function pointer lets conditions for different languages share one table, as
        // long as they have this signature.
        bool (*condition)(std::string_view, size_t);
        std::string_view range;
        size_t position;
        bool starts;
    };
    // The regex rows mark an edge: a space three characters after the slash refuses it, as in "/ab
    // c", while one four characters after does not, as in "/abc d"; text that simply ends early,
    // as in "x/a", is no refusal. A Rust literal needs its closing quote, so "'a b" is left as a
    // lifetime. A C quote after a digit is a separator, as at offsets 1 and 5 of "1'000'000", but
    // in "u8'x'" the 8 belongs to a prefix and the quote at 2 opens a literal.
    const Case cases[] = {
        {at_line_start, "# a", 0, true},
        {at_line_start, "x\n# a", 2, true},
        {at_line_start, "x # a", 2, false},
        {starts_js_regex, "/abc/", 0, true},
        {starts_js_regex, "a / b", 2, false},
        {starts_js_regex, "/ab c", 0, false},
        {starts_js_regex, "/abc d", 0, true},
        {starts_js_regex, "/a c", 0, false},
        {starts_js_regex, "x/a", 1, true},
        {starts_rust_char_literal, "'a'", 0, true},
        {starts_rust_char_literal, "'\\n'", 0, true},
        {starts_rust_char_literal, "'a b", 0, false},
        {starts_rust_char_literal, "'a", 0, false},
        {starts_c_char_literal, "'a'", 0, true},
        {starts_c_char_literal, "= 'a'", 2, true},
        {starts_c_char_literal, "1'000", 1, false},
        {starts_c_char_literal, "1'000'000", 5, false},
        {starts_c_char_literal, "u8'x'", 2, true},
    };
    // A failed row is reported with its text and offset and the loop goes on, so one run shows all
    // the wrong rows.
    for (const Case& test : cases)
        EXPECT_EQ(test.condition(test.range, test.position), test.starts)
            << test.range << " at " << test.position;
}

// An escape test is asked about a quote at an offset and says whether that quote is part of the
// string's content. If it wrongly says no, the string ends early; if it wrongly says yes, the
// string runs on into the code behind it.
TEST(GrammarRules, EscapeTests) {
    using namespace syntax_highlighting::grammars;
    struct Case {
        bool (*escaped)(std::string_view, size_t);
        std::string_view segment;
        size_t position;
        bool is_escaped;
    };
    // For backslashes the length of the run before the quote decides: one or three escape it, two
    // only escape each other. For doubling, quotes are paired from the start of their run. In
    // a""b" the quotes at 1 and 2 form a pair and both count as escaped, while the one at 4 stands
    // alone and closes. In a""" the first two pair up and the one at 3 closes, although its
    // neighbour is a quote too, so looking at one neighbour would not be enough.
    const Case cases[] = {
        {escaped_by_backslash, "a\\\"", 2, true},    {escaped_by_backslash, "a\\\\\"", 3, false},
        {escaped_by_backslash, "\\\\\\\"", 3, true}, {escaped_by_backslash, "\"", 0, false},
        {escaped_by_doubling, "a\"\"b\"", 1, true},  {escaped_by_doubling, "a\"\"b\"", 2, true},
        {escaped_by_doubling, "a\"\"b\"", 4, false}, {escaped_by_doubling, "a\"\"\"", 3, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.escaped(test.segment, test.position), test.is_escaped)
            << test.segment << " at " << test.position;
}

// A matcher returns the span to colour, and the span need not begin at the offset it was given. A
// number reaches back to take in its sign, so "-7" asked at 1 gives 0 to 2, and a tag name begins
// after the bracket, so "<key>" asked at 0 gives 1 to 4.
TEST(GrammarRules, PatternMatchers) {
    using namespace syntax_highlighting::grammars;
    using syntax_highlighting::MatchSpan;
    struct Case {
        std::optional<MatchSpan> (*matcher)(std::string_view, size_t);
        std::string_view range;
        size_t position;
        // The first number is the offset of the first byte and the second is one past the last, so
        // their difference is the length. No value means that nothing matches at the offset.
        std::optional<std::pair<size_t, size_t>> span;
    };
    // A number is refused whole when a letter that is no suffix follows, as in "10L" or "0xFG",
    // and not cut short. A minus is a sign only when no operand stands before it, so "a-7" gives
    // nothing at 2. The C matcher goes past a quote only if a digit follows: "1'000'000" is 9
    // long, but "1'a" stops after the 1. "<>" gives an empty span and not a missing one, so
    // callers can receive a length of zero. Bold and italic text must close before the line ends.
    const Case cases[] = {
        {match_number, "x = 42;", 4, {{4, 6}}},
        {match_number, "-7", 1, {{0, 2}}},
        {match_number, "a-7", 2, std::nullopt},
        {match_number, "x7", 1, std::nullopt},
        {match_number, "10L", 0, std::nullopt},
        {match_number, "1E5", 0, std::nullopt},
        {match_number, "1e5f", 0, {{0, 4}}},
        {match_number, "0xFFu)", 0, {{0, 5}}},
        {match_number, "0xFG", 0, std::nullopt},
        {match_number, "9", 0, {{0, 1}}},
        {match_number, "1'000", 0, {{0, 1}}},
        {match_c_number, "1'000'000;", 0, {{0, 9}}},
        {match_c_number, "0xFF'FF", 0, {{0, 7}}},
        {match_c_number, "1' ", 0, {{0, 1}}},
        {match_c_number, "1'a", 0, {{0, 1}}},
        {match_cocoa_type, "NSString *", 0, {{0, 8}}},
        {match_cocoa_type, "CGRect2", 0, {{0, 6}}},
        {match_cocoa_type, "NO", 0, std::nullopt},
        {match_xml_tag_name, "<key>", 0, {{1, 4}}},
        {match_xml_tag_name, "</key>", 0, {{2, 5}}},
        {match_xml_tag_name, "<a b='1'>", 0, {{1, 2}}},
        {match_xml_tag_name, "<>", 0, {{1, 1}}},
        {match_xml_tag_name, "<name", 0, {{1, 5}}},
        {match_md_bold, "**b** x", 0, {{0, 5}}},
        {match_md_bold, "**b\n**", 0, std::nullopt},
        {match_md_bold, "***b**", 0, std::nullopt},
        {match_md_bold, "**b", 0, std::nullopt},
        {match_md_italic, "*i* x", 0, {{0, 3}}},
        {match_md_italic, "*i**", 0, {{0, 3}}},
        {match_md_italic, "*a b", 0, std::nullopt},
        {match_md_italic, "*\n*", 0, std::nullopt},
    };
    for (const Case& test : cases) {
        const std::optional<MatchSpan> span = test.matcher(test.range, test.position);
        // Both sides must agree on whether there is a match before the offsets are compared; after
        // that, a span on one side means a span on the other. A disagreement ends the test at this
        // row, whereas a wrong offset below is recorded and the remaining rows still run.
        ASSERT_EQ(span.has_value(), test.span.has_value()) << test.range;
        if (span) {
            EXPECT_EQ(span->start, test.span->first) << test.range;
            EXPECT_EQ(span->end, test.span->second) << test.range;
        }
    }
}

} // namespace
