#pragma once

// Commit headers for commit-store handles in one library call: author after the repository's mailmap,
// author date, subject and whether the message has a body.

#include <memory>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"
#include "Models/Sha.h"

// One revision per header the library returns, in the handles' order; the ids are those the store gives
// for the handles (shas names the same commits and is not read). Revisions of one author share one
// UserIdentity. A commit that does not exist fails the whole lookup as not found, one that cannot be read
// with the library's error.
GitResult<std::vector<std::shared_ptr<const Revision>>> loadRevisions(const GitModule& gitModule,
                                                                      const std::vector<Sha>& shas,
                                                                      const std::vector<OidHandle>& handles,
                                                                      const CommitStore& commitStore);
