#pragma once

// The results that the commit list highlights: the search tab's history search (a query and the ids of
// the commits found so far) and the in-list context search (its text and the handles of the matching
// commits). A context search without matches is still a search: its text is highlighted in the labels.

#include <unordered_set>

#include <QString>

#include "Models/OidHandle.h"
#include "Models/RevisionSearchQuery.h"
#include "Models/Sha.h"

struct RevisionSearch {
    RevisionSearchQuery query;
    std::unordered_set<Sha> matches;
};

struct RevisionContextSearch {
    QString searchString;
    std::unordered_set<OidHandle> matches;
};
