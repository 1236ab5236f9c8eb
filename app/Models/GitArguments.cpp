#include "Models/GitArguments.h"

GitResult<> refuseOptionLike(const QString& value, const QString& what) {
    if (!value.startsWith(QLatin1Char('-')))
        return {};
    return gitFailure(ResultError::generic(QStringLiteral("The ") + what + QStringLiteral(" '") + value +
                                           QStringLiteral("' begins with \"-\", so git would take it for an "
                                                          "option. Rename it or use another one.")));
}

QString literalPathspec(const QString& path) {
    return QStringLiteral(":(literal)") + path;
}

QStringList literalPathspecs(const QStringList& paths) {
    QStringList specs;
    specs.reserve(paths.size());
    for (const QString& path : paths)
        specs.append(literalPathspec(path));
    return specs;
}

QStringList withLiteralPaths(QStringList arguments, const QStringList& paths) {
    arguments.append(QStringLiteral("--"));
    arguments.append(literalPathspecs(paths));
    return arguments;
}
