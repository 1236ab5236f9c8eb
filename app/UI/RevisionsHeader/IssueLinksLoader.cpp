/*
 * Each load takes a new generation number, computes the links on a one-thread queue and brings
 * them to the main thread, where they are delivered only if that number is still the newest.
 */
#include "UI/RevisionsHeader/IssueLinksLoader.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "Models/BugtrackerCollection.h"
#include "Platform/MainThread.h"

namespace {

QThreadPool& issueLinksQueue() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        // Waits for a running load when the application object is destroyed; the pool itself is
        // never deleted.
        qAddPostRoutine([] { issueLinksQueue().waitForDone(); });
        return created;
    }();
    return *pool;
}

} // namespace

void IssueLinksLoader::load(std::shared_ptr<const BugtrackerCollection> rules, bool enabled,
                            QStringList texts, std::function<void(const Links& links)> done) {
    const uint64_t generation = ++*generation_;
    *loading_ = false;
    // The number has already gone up, so a call that looks nothing up still drops the answer of an
    // earlier load.
    if (!rules || rules->bugtrackers().empty() || !enabled)
        return;
    *loading_ = true;
    // Weak references let the task outlive the loader: an expired generation counts as superseded.
    std::weak_ptr<uint64_t> current = generation_;
    std::weak_ptr<bool> loading = loading_;
    issueLinksQueue().start([current, loading, generation, rules = std::move(rules), texts = std::move(texts),
                             done = std::move(done)]() mutable {
        Links links;
        links.reserve(size_t(texts.size()));
        for (const QString& text : texts)
            links.push_back(bugtrackerLinks(*rules, text, true));
        runOnMain([current, loading, generation, links = std::move(links), done = std::move(done)] {
            const auto latest = current.lock();
            if (!latest || *latest != generation)
                return;
            if (const auto flag = loading.lock())
                *flag = false;
            done(links);
        });
    });
}
