#pragma once

// Thin wrappers of the library's reads: C records become application values, library failures become
// GitResult failures. All are synchronous and meant for job threads. A module that was not opened through
// the library (no btRepoPath) cannot be read this way and fails with a bug error.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"
#include "Models/Sha.h"
#include "bt.h"

// The module's library record, or a bug error for a module that was not opened through the library.
GitResult<const BtRepoPath*> libraryRepoPath(const GitModule& gitModule);

// The whole content of a blob; the zero id gives empty content without asking the library.
GitResult<QByteArray> readBlob(const GitModule& gitModule, const Sha& sha);

// A blob's size without its content; the zero id gives no value without asking the library.
GitResult<std::optional<int64_t>> readBlobSize(const GitModule& gitModule, const Sha& sha);

// (behind, ahead): the commits reachable from first but not from second, and the other way round. Equal
// handles give (0, 0) without asking the library.
GitResult<std::pair<int64_t, int64_t>> getBehindAhead(const GitModule& gitModule, OidHandle first,
                                                      OidHandle second, const CommitStore& commitStore);

// The header of every commit handle, in the same order: the author after the repository's .mailmap (one
// shared UserIdentity per person), the author date, the summary line and whether the message has a body.
// One unreadable commit fails them all.
GitResult<std::vector<RevisionHeader>> getRevisionHeaders(const GitModule& gitModule,
                                                          const std::vector<OidHandle>& handles,
                                                          const CommitStore& commitStore);
