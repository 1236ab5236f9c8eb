#pragma once

// Paths as git writes them in its output: a path that holds a byte git would not print as it is (a control
// character, a double quote or backslash, and with "core.quotepath" on every byte from 0x80) is put in
// double quotes with C-style escapes. The commands that read paths from git's text output run with
// "core.quotepath" on, so that such output names every file in ASCII and every name comes back as its
// bytes, decoded as a file name (`FileNameBytes`).

#include <string_view>

#include <QByteArray>
#include <QString>

// Undoes git's C-style quoting of a path (without its quotes): the two-character escapes and three-digit
// octal bytes.
QByteArray unquotedPath(std::string_view quoted);

// The file name of one path field of git's output: unquoted and decoded when git quoted it, else as it is.
QString pathFromGitOutput(const QString& field);
