#pragma once

// Whether a failed git run says that a revision does not exist (for instance "HEAD^" or "~1" of a commit
// without parent), so that the caller can repeat its read against the empty tree.

#include "Models/ResultError.h"

// gitUnknownError whose standard error holds "fatal: bad revision" or "unknown revision or path not in the
// working tree.".
bool isBadRevision(const ResultError& error);

// gitUnknownError whose standard error holds "unknown revision or path not in the working tree.".
bool isUnknownRevision(const ResultError& error);
