/*
 * Joins two texts; paragraph, though the first argument, ends up last.
 */
#include "Utils/StringHelper.h"

QString StringHelper::appendParagraph(const QString& paragraph, const QString& text) {
    if (paragraph.isEmpty())
        return text;
    return text + QStringLiteral("\n\n") + paragraph;
}
