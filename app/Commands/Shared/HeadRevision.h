#pragma once

// The commit HEAD points at as a revision with its header (author, date, subject), for the sheets that
// start from HEAD when no branch is checked out and show it as their commit. Main thread.

#include <memory>

#include "Models/Revision.h"

class TabContext;

// None without repository, snapshot, commit store or HEAD, and when the commit cannot be read (logged).
std::shared_ptr<const Revision> headRevision(const TabContext& repositoryController);
