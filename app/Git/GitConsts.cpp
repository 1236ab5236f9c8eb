/*
 * Holds fixed program locations as function-local statics, so callers get references that stay
 * valid while the program runs and share one copy.
 */
#include "Git/GitConsts.h"

namespace Consts {

namespace Git {

const QString& brewGitPath() {
    static const QString value = QStringLiteral("/home/linuxbrew/.linuxbrew/bin/git");
    return value;
}

const QStringList& gpgSearchPaths() {
    static const QStringList value{QStringLiteral("/home/linuxbrew/.linuxbrew/bin/gpg"),
                                   QStringLiteral("/usr/local/bin/gpg"), QStringLiteral("/usr/bin/gpg")};
    return value;
}

} // namespace Git

} // namespace Consts
