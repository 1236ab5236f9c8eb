#pragma once

// How the two checkout commands read a run that git ended with a non-zero status: by the collected
// standard error.

#include <QString>

#include "Models/ResultError.h"

// repositoryIsLocked, checkoutLocalChangesWouldBeOverwritten or gitUnknownError (no standard output).
ResultError checkoutFailure(const QString& stderrText);
