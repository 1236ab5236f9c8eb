#pragma once

// The stash part of a repository snapshot: the stash entries in the order the stash reader delivers them,
// with their commit and parent handles and, per commit that stashes were made on, the stashes' indexes, so
// that the commit list places each stash next to its commit with one lookup. Immutable.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Models/OidHandle.h"
#include "Models/Revision.h"
#include "Models/RevisionStorage.h"

class RepositoryStashes {
public:
    // The generation byte is drawn from the system's random source; give replacingGen, the byte of the list
    // this one replaces, and the new byte differs from it.
    explicit RepositoryStashes(std::vector<std::shared_ptr<const StashRevision>> items,
                               std::optional<uint8_t> replacingGen = std::nullopt);

    // The shared list without stashes, made once.
    static const std::shared_ptr<const RepositoryStashes>& empty();

    // For each commit that stashes were made on, the indexes of those stashes in items, ascending.
    const std::unordered_map<OidHandle, std::vector<uint32_t>>& stashIndexesByParent() const {
        return stashIndexesByParent_;
    }
    const std::vector<std::shared_ptr<const StashRevision>>& items() const { return items_; }
    uint8_t gen() const { return gen_; }
    // The stash commits' handles and their first parents' handles, parallel to items.
    const std::vector<OidHandle>& handles() const { return handles_; }
    const std::vector<OidHandle>& parentHandles() const { return parentHandles_; }

    // The commit-list handle of entry index: the index, this list's generation and the stash bit.
    RevisionStorage::Handle handle(uint32_t index) const {
        return RevisionStorage::Handle::stash(index, gen_);
    }
    // The entry a handle names when this list issued it.
    std::optional<uint32_t> itemIndex(RevisionStorage::Handle handle) const;

    // The same stashes (pairwise equal as revisions); the generations do not count, so a refresh can keep
    // an unchanged list.
    friend bool operator==(const RepositoryStashes& left, const RepositoryStashes& right);

private:
    std::unordered_map<OidHandle, std::vector<uint32_t>> stashIndexesByParent_;
    std::vector<std::shared_ptr<const StashRevision>> items_;
    uint8_t gen_;
    std::vector<OidHandle> handles_;
    std::vector<OidHandle> parentHandles_;
};
