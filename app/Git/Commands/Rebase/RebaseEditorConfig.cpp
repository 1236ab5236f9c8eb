/*
 * Builds arguments only, without running git or writing a configuration file; "-c" values last for
 * the one git run they are given to.
 */
#include "Git/Commands/Rebase/RebaseEditorConfig.h"

QString quotedEditorPath(const QString& path) {
    QString quoted;
    quoted.reserve(path.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : path) {
        // The path /opt/a$b becomes "/opt/a\$b", with the outer quotes part of the result.
        if (c == u'\\' || c == u'"' || c == u'$' || c == u'`')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QStringList rebaseEditorArguments(const QString& helperPath) {
    const QString quoted = quotedEditorPath(helperPath);
    return {QStringLiteral("-c"), "sequence.editor=" + quoted, QStringLiteral("-c"), "core.editor=" + quoted};
}

QStringList rebaseMessageCleanupArguments() {
    return {QStringLiteral("-c"), QStringLiteral("commit.cleanup=whitespace")};
}
