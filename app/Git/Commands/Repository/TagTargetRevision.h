#pragma once

// The name that git's tag command gets for the object to tag. A tag made on another tag is placed on the
// commit that tag leads to ("^{}"), so that no tag of a tag is created.

#include <QString>

#include "Models/GitPoint.h"

QString tagTargetRevision(const GitPoint& point);
