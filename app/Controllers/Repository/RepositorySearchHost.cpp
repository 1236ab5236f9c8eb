/*
 * Each call from a search first locks the weak lifetime pointer taken from the model at
 * construction, and then reads the tab through a reference or forwards to a hook. The model, the
 * settings and the views are held as plain references, so they may be touched only after that lock
 * succeeded. The lock stays in a local variable until the call returns, so what it guards cannot
 * go away in the middle of a hook.
 */
#include "Controllers/Repository/RepositorySearchHost.h"

RepositorySearchHost::RepositorySearchHost(const RepositoryModelState& model,
                                           const RepositorySettings& settings,
                                           const RepositoryViewHandles& views, Hooks hooks)
    : model_(model)
    , settings_(settings)
    , views_(views)
    , lifetime_(model.lifetime_())
    , hooks_(std::move(hooks)) {}

// The lock comes before settings_ is read, because the reference dangles once the controller is
// gone. Callers must expect null then, and also whenever the tab itself has no module.
std::shared_ptr<const GitModule> RepositorySearchHost::gitModule() const {
    const auto alive = lifetime_.lock();
    return alive ? settings_.gitModule : nullptr;
}

std::shared_ptr<const CommitStore> RepositorySearchHost::commitStore() const {
    const auto alive = lifetime_.lock();
    return alive ? model_.commitStore_ : nullptr;
}

std::shared_ptr<const RepositoryData> RepositorySearchHost::repositoryData() const {
    const auto alive = lifetime_.lock();
    return alive ? model_.repositoryData_ : nullptr;
}

std::shared_ptr<RevisionsDataSource> RepositorySearchHost::revisionsDataSource() const {
    const auto alive = lifetime_.lock();
    return alive ? model_.revisionsDataSource_ : nullptr;
}

std::shared_ptr<JobQueue> RepositorySearchHost::jobQueue() const {
    const auto alive = lifetime_.lock();
    return alive ? hooks_.jobQueue() : nullptr;
}

// The table view can be missing while the controller lives, so both are tested.
void RepositorySearchHost::focusCommitList() {
    if (const auto alive = lifetime_.lock(); alive && views_.tableView_)
        views_.tableView_->setFocus();
}

void RepositorySearchHost::showErrorSheet(const ResultError& error) {
    if (const auto alive = lifetime_.lock())
        hooks_.showErrorSheet(error);
}

void RepositorySearchHost::selectRevision(const Sha& sha, const std::optional<QString>& path) {
    if (const auto alive = lifetime_.lock())
        hooks_.selectRevision(sha, path);
}

void RepositorySearchHost::selectRow(std::optional<int64_t> row, const Sha& sha,
                                     const std::optional<QString>& path) {
    if (const auto alive = lifetime_.lock())
        hooks_.selectRow(row, sha, path);
}

// Passes copies of the revisions to the hook and skips null entries, so three pointers of which
// one is null become two revisions. A list without a usable entry still reaches the hook, as an
// empty selection.
void RepositorySearchHost::selectRevisions(const std::vector<std::shared_ptr<const Revision>>& revisions,
                                           const std::shared_ptr<const CommitStore>& commitStore) {
    const auto alive = lifetime_.lock();
    // The hook takes the store by reference, so without a store there is nothing to call it with.
    if (!alive || !commitStore)
        return;
    std::vector<Revision> selected;
    selected.reserve(revisions.size());
    for (const auto& revision : revisions)
        if (revision)
            selected.push_back(*revision);
    hooks_.selectRevisions(selected, *commitStore);
}

std::shared_ptr<const RepositoryConfig> RepositorySearchHost::repositoryConfig() const {
    const auto alive = lifetime_.lock();
    return alive ? settings_.repositoryConfig : nullptr;
}

void RepositorySearchHost::repositoryConfigChanged(std::shared_ptr<const RepositoryConfig> config,
                                                   std::optional<FileTime> updateTime) {
    if (const auto alive = lifetime_.lock())
        hooks_.repositoryConfigChanged(std::move(config), updateTime);
}

void RepositorySearchHost::selectNextSearchMatch(bool wrapAround) {
    if (const auto alive = lifetime_.lock())
        hooks_.selectNextSearchMatch(wrapAround);
}

void RepositorySearchHost::selectPreviousSearchMatch() {
    if (const auto alive = lifetime_.lock())
        hooks_.selectPreviousSearchMatch();
}

void RepositorySearchHost::setCommitSummarySearchString(const std::optional<QString>& searchString) {
    // This hook alone may be left unset; the others are called without a test, and calling an
    // empty std::function throws.
    if (const auto alive = lifetime_.lock(); alive && hooks_.setCommitSummarySearchString)
        hooks_.setCommitSummarySearchString(searchString);
}

void RepositorySearchHost::cancelRevisionFetchJobs() {
    if (const auto alive = lifetime_.lock())
        hooks_.cancelRevisionFetchJobs();
}
