/*
 * Turns HEAD's handle from the tab's reference snapshot into a sha through the commit store, then
 * has git load that one commit.
 */
#include "Commands/Shared/HeadRevision.h"

#include "Controllers/Shared/TabContext.h"
#include "Git/Commands/Revision/LoadRevisions.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/Log.h"

std::shared_ptr<const Revision> headRevision(const TabContext& repositoryController) {
    const auto& module = repositoryController.gitModule();
    const auto& data = repositoryController.repositoryData();
    const auto store = repositoryController.commitStore();
    if (!module || !data || !data->references() || !store)
        return nullptr;
    const std::optional<OidHandle> head = data->references()->headOidHandle();
    if (!head)
        return nullptr;
    const Sha sha = store->sha(*head);
    // The sha and the handle are passed as two lists of one element each, both naming the same
    // commit.
    const auto revisions = loadRevisions(*module, {sha}, {*head}, *store);
    if (!revisions) {
        TARN_LOG_WARNING("Cannot read HEAD's commit {}: {}", sha.hexString(),
                         revisions.error().description());
        return nullptr;
    }
    // A load can succeed and still bring no commit; that gives null without a log entry.
    return revisions->empty() ? nullptr : revisions->front();
}
