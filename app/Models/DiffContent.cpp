/*
 * Reads the two commit ids of a conflicted submodule from its diff text by pattern matching, then
 * converts them to Sha values.
 */
#include "Models/DiffContent.h"

#include <QRegularExpression>

std::optional<std::pair<Sha, Sha>> parseSubmoduleMergeShas(const UnmergedDiffContent& content) {
    // Static, so the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("(\\b[0-9a-f]{40}),(\\b[0-9a-f]{40})"));
    QRegularExpressionMatchIterator matches = pattern.globalMatch(content.diffString());
    if (!matches.hasNext())
        return std::nullopt;
    const QRegularExpressionMatch match = matches.next();
    // A second match would leave it unclear which pair is meant.
    if (matches.hasNext())
        return std::nullopt;
    const std::optional<Sha> first = Sha::fromHexString(match.capturedView(1));
    const std::optional<Sha> second = Sha::fromHexString(match.capturedView(2));
    if (!first || !second)
        return std::nullopt;
    return std::pair(*first, *second);
}
