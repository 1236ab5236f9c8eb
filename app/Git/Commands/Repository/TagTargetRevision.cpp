/*
 * Names an existing tag by its peeled full reference, other points by object name.
 */
#include "Git/Commands/Repository/TagTargetRevision.h"

#include "Models/Reference.h"

QString tagTargetRevision(const GitPoint& point) {
    if (const auto* tag = dynamic_cast<const Tag*>(&point))
        return tag->fullReference() + QStringLiteral("^{}");
    return point.objectName();
}
