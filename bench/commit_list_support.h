#pragma once

// What the commit-list benchmarks share: a synthetic repository of bench/make-repo opened through the
// application's readers, with its references and its whole history as one page, loaded once per size.

#include <memory>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"
#include "Models/RevisionStorage.h"

namespace tarn::bench {

// The Qt application the benchmarks of widgets need, on the offscreen platform unless one is set; made
// once, on the first call.
void ensureApplication();

struct LoadedHistory {
    std::shared_ptr<const GitModule> module;
    std::shared_ptr<CommitStore> store;
    std::shared_ptr<const RepositoryReferences> references;
    std::shared_ptr<const RevisionStorage> page;
};

// The repository of that many commits (2000 files, 5 % merges), loaded on first use; aborts on failure.
const LoadedHistory& loadedHistory(int commits);

} // namespace tarn::bench
