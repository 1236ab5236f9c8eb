/*
 * Renders a bit set as text for debugging. The empty and the complete set return early; otherwise
 * the working-tree status parts come first, followed by the repository data parts. Combined masks
 * are tested before single bits, so a full group appears under one name.
 */
#include "Models/Subdomain.h"

#include <utility>

#include <QStringList>

QString Subdomain::debugDescription() const {
    if (isEmpty())
        return QStringLiteral(".none");
    if (contains(all))
        return QStringLiteral(".all");
    QStringList parts;
    if (contains(repositoryStatusAndChangedFiles)) {
        parts << QStringLiteral(".repositoryStatus");
    } else {
        if (contains(repositoryStatus))
            parts << QStringLiteral(".repositoryStatus");
        if (contains(changedFiles))
            parts << QStringLiteral(".changedFiles");
    }
    if (contains(repositoryData)) {
        parts << QStringLiteral(".repositoryData");
    } else {
        // These twelve bits together make up repositoryData, so the table is needed only when at
        // least one is missing. The table's order is the output order: 0x9 gives "[.head,
        // .stashes]".
        static const std::pair<Subdomain, const char*> names[] = {
            {head, ".head"},
            {remotes, ".remotes"},
            {revisions, ".revisions"},
            {stashes, ".stashes"},
            {submodules, ".submodules"},
            {worktrees, ".worktrees"},
            {gitFlowSettings, ".gitFlowSettings"},
            {bugTrackerSettings, ".bugTrackerSettings"},
            {customCommands, ".customCommands"},
            {referenceSettings, ".referenceSettings"},
            {gitLfsInitialized, ".gitLfsInitialized"},
            {references, ".references"},
        };
        for (const auto& [member, name] : names) {
            if (contains(member))
                parts << QString::fromLatin1(name);
        }
    }
    // A set holding only bits without a name, such as 0x800, gives "[]".
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
