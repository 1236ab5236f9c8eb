#pragma once

// Painting several kinds of highlight over one attributed string in a single sweep (for example a bold
// font over the matches of a query and the search colours over the matches of a search).

#include <QList>
#include <QTextCharFormat>
#include <vector>

#include "Platform/AttributedString.h"
#include "Utils/StringUtilities.h"

// ranges[i] is a list of ranges of string, sorted by position and without overlaps inside the list;
// attributes[i] is merged over the parts its list covers, list by list in order, so that a later list's
// property replaces an earlier one's and other properties stay. Only range of the string is swept. An
// empty range splits the sweep where it lies. Lists without an attribute set are ignored.
void addHighlightRuns(const std::vector<QList<Strings::TextRange>>& ranges,
                      const std::vector<QTextCharFormat>& attributes, Strings::TextRange range,
                      AttributedString& string);
