/*
 * Carries the pinned references and the reference filter across a job that changes references. A
 * sheet takes copies with referenceLists, and storingReferenceListsOnSuccess wraps the end of its
 * job so that storeReferenceLists writes them back. The context is held weakly in between, so a
 * tab closed during the job means that nothing is stored.
 */
#include "Controllers/Sheets/Branches/BranchReferenceSheetSupport.h"

#include "Controllers/Shared/TabContext.h"

namespace BranchReferenceSheetSupport {

BranchReferenceOperations::ReferenceLists referenceLists(const RepositoryReferences* references) {
    if (!references)
        return {};
    // A repository without a filter gives an empty list, the same as a filter that names no
    // references.
    return {references->pinnedReferences(),
            references->filter() ? references->filter()->filterReferences() : QStringList()};
}

void storeReferenceLists(const std::weak_ptr<TabContext>& repositoryController,
                         const BranchReferenceOperations::ReferenceLists& lists) {
    const auto controller = repositoryController.lock();
    if (!controller)
        return;
    // The two lists live in different settings, so each is compared and written separately. An
    // unchanged list causes no write.
    if (controller->repositoryConfig() && controller->repositoryConfig()->pinnedReferences() != lists.pinned)
        controller->updateRepositoryConfig([pinned = lists.pinned](RepositoryConfig::Fields fields) {
            // Only this field is replaced in the settings passed in; the rest go back as they
            // came.
            fields.pinnedReferences = pinned;
            return fields;
        });
    if (controller->worktreeConfig() && controller->worktreeConfig()->filterReferences() != lists.filter)
        controller->updateWorktreeConfig([filter = lists.filter](WorktreeConfig::Fields fields) {
            fields.filterReferences = filter;
            return fields;
        });
}

std::function<void(const GitResult<>&, const std::function<void()>&)>
storingReferenceListsOnSuccess(std::weak_ptr<TabContext> repositoryController,
                               std::shared_ptr<const BranchReferenceOperations::ReferenceLists> lists) {
    return [repositoryController = std::move(repositoryController),
            lists = std::move(lists)](const GitResult<>& result, const std::function<void()>& end) {
        // The lists are read through the shared pointer now, not when the closure was made, so
        // lists must not be null. A failed job leaves the settings alone.
        if (result)
            storeReferenceLists(repositoryController, *lists);
        // Called after success and failure alike, or the sheet would never end; it comes last so
        // that the settings are already stored by then.
        end();
    };
}

} // namespace BranchReferenceSheetSupport
