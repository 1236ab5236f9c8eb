#pragma once

// Where a package manager puts the git and gpg programs. Each is made once, on first use (safe from any
// thread), and never changes.

#include <QString>
#include <QStringList>

namespace Consts {

namespace Git {
// Linuxbrew's git; its prefix is the same on every machine.
const QString& brewGitPath();
// The gpg programs looked for, first existing one first.
const QStringList& gpgSearchPaths();
} // namespace Git

} // namespace Consts
