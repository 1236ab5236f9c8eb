#include "Git/OutputPatterns.h"

#include <QtGlobal>

namespace {

// The patterns are constants: one that does not compile is a defect of the program, found at once.
QRegularExpression compiled(const QString& pattern, QRegularExpression::PatternOptions options) {
    QRegularExpression expression(pattern, options);
    if (!expression.isValid())
        qFatal("Invalid built-in pattern %s: %s", qPrintable(pattern), qPrintable(expression.errorString()));
    // Compiled now, so that threads that match later only read it.
    expression.optimize();
    return expression;
}

} // namespace

const QRegularExpression& lfsProgressRegex() {
    static const QRegularExpression expression =
        compiled(QStringLiteral("^(.+?)\\s{1}(\\d+)\\/(\\d+)\\s{1}(\\d+)\\/(\\d+)\\s{1}(.+)$"),
                 QRegularExpression::NoPatternOption);
    return expression;
}

const QRegularExpression& switchedToNewBranchRegex() {
    static const QRegularExpression expression =
        compiled(QStringLiteral("^Switched to a new branch '(.+)'"), QRegularExpression::MultilineOption);
    return expression;
}

const ByteCountFormatter& lfsProgressByteCountFormatter() {
    // Made with all units rather than changed by each progress handler: a shared formatter that threads
    // write to is a race, and every handler wanted this same value.
    static const ByteCountFormatter formatter(ByteCountFormatter::useAll);
    return formatter;
}

const ByteCountFormatter& onionSkinLfsSizeFormatter() {
    static const ByteCountFormatter formatter;
    return formatter;
}

const ByteCountFormatter& swipeLfsSizeFormatter() {
    static const ByteCountFormatter formatter;
    return formatter;
}

QString lfsProgressFileLogMessage(const QUrl& tempProgressFile) {
    return QStringLiteral("Temp LFS progress file: ") + tempProgressFile.toString();
}
