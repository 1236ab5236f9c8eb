#pragma once

// What the commit-list benchmarks share: a synthetic repository of bench/make-repo opened through the
// application's readers, with its references and its whole history as one page, loaded once per size.

#include <chrono>
#include <memory>

#include <QEventLoop>
#include <QTimer>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"
#include "Models/RevisionStorage.h"

namespace tarn::bench {

// The Qt application the benchmarks of widgets need, on the offscreen platform unless one is set; made
// once, on the first call.
void ensureApplication();
// The application with settings and caches of this run only, in a fresh temporary folder, and no pictures
// of authors fetched, for the benchmarks of whole windows; made once, on the first call, which comes before
// anything reads the settings.
void ensureApplicationWithFreshProfile();

// Runs the event loop until done() holds, looking every interval.
template <typename Condition> void spinUntil(Condition done, std::chrono::milliseconds interval) {
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(interval);
    loop.exec();
}

struct LoadedHistory {
    std::shared_ptr<const GitModule> module;
    std::shared_ptr<CommitStore> store;
    std::shared_ptr<const RepositoryReferences> references;
    std::shared_ptr<const RevisionStorage> page;
};

// The repository of that many commits (2000 files, 5 % merges), loaded on first use; aborts on failure.
const LoadedHistory& loadedHistory(int commits);

} // namespace tarn::bench
