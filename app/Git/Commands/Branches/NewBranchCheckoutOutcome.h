#pragma once

// How the git runs that make a new branch and switch to it read their outcome: a success whose standard
// error says "Switched to a new branch '<name>'" ends the job with "Switched to branch '<name>'"; a refusal
// for local changes becomes checkoutLocalChangesWouldBeOverwritten; anything else the run's own error.

#include "Git/GitRequest.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

GitResult<> newBranchCheckoutOutcome(const GitResponse& response, JobMonitor& monitor);
