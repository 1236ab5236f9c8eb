/*
 * Declares the constant Grammar objects and the lookup that turns a Language into one of them. The
 * source files that define the objects include this header, which gives their definitions external
 * linkage. A new language needs a declaration here and an entry at its enumerator's position in
 * the table inside grammar_of.
 */
#pragma once

// The built-in grammars, one module each.

#include "syntax_highlighting/grammar.h"

namespace syntax_highlighting::grammars {

// C-like languages.
extern const Grammar c;
extern const Grammar c_header;
extern const Grammar cpp;
extern const Grammar objective_c;
extern const Grammar csharp;
extern const Grammar java;
extern const Grammar kotlin;
extern const Grammar swift;
extern const Grammar go;
extern const Grammar rust;
extern const Grammar javascript;
extern const Grammar dart;
extern const Grammar php;
extern const Grammar xbase;
extern const Grammar four_d;

// Other languages.
extern const Grammar python;
extern const Grammar ruby;
extern const Grammar perl;
extern const Grammar lua;
extern const Grammar elixir;
extern const Grammar erlang;
extern const Grammar haskell;
extern const Grammar fortran;
extern const Grammar shell;
extern const Grammar powershell;
extern const Grammar sql;
extern const Grammar css;
extern const Grammar tex;
extern const Grammar markdown;
extern const Grammar yaml;
extern const Grammar json;
extern const Grammar xml;
extern const Grammar makefile;

// The reference is to one of the objects above, which last for the whole run, so the caller has
// nothing to free.
const Grammar& grammar_of(Language language);

} // namespace syntax_highlighting::grammars
