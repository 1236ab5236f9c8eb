#include "Models/GitArguments.h"

#include <QRegularExpression>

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

QString redactUrlUserInfo(const QString& text) {
    if (!text.contains(QLatin1Char('@')) || !text.contains(QStringLiteral("://")))
        return text;
    // A scheme, "://", then user information up to the "@" before the host: no blank, slash or quote on
    // the way, so that an "@" further along (in a path, or in another word) is not taken for it.
    const QRegularExpression userInfo(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://)[^/\s@'"]+@)"));
    QString redacted = text;
    redacted.replace(userInfo, QStringLiteral("\\1***@"));
    return redacted;
}
