/*
 * Builds text for a list of revisions by collecting one string for each and joining them.
 */
#include "Models/RevisionClipboardText.h"

#include <QStringList>

QString revisionIdLines(const std::vector<Revision>& revisions) {
    QStringList lines;
    for (const Revision& revision : revisions)
        lines.push_back(revision.sha().hexString());
    // An empty vector gives an empty string; one revision gives its id without a separator.
    return lines.join(QLatin1Char('\n'));
}

QString revisionSummaryLines(const std::vector<Revision>& revisions) {
    QStringList lines;
    for (const Revision& revision : revisions)
        lines.push_back(revision.sha().shortHexString() + QStringLiteral(" - ") + revision.header().message);
    return lines.join(QLatin1Char('\n'));
}
