/*
 * Indexes a fixed list of stashes by parent commit and turns list handles back into positions. The
 * constructor fills the parallel handle vectors first, then groups positions from them. A
 * generation byte marks the handles, so that itemIndex can turn down those of a replaced list.
 */
#include "Models/RepositoryStashes.h"

#include <algorithm>

#include "Models/ListGeneration.h"

RepositoryStashes::RepositoryStashes(std::vector<std::shared_ptr<const StashRevision>> items,
                                     std::optional<uint8_t> replacingGen)
    : items_(std::move(items))
    , gen_(drawListGeneration(replacingGen)) {
    handles_.reserve(items_.size());
    parentHandles_.reserve(items_.size());
    // Reads items_, since the items parameter has already been moved from. Entries must not be
    // null.
    for (const auto& stash : items_)
        handles_.push_back(stash->oidHandle());
    for (const auto& stash : items_)
        parentHandles_.push_back(stash->firstParentOidHandle());
    // Walking the entries in order keeps each group ascending.
    for (uint32_t index = 0; index < parentHandles_.size(); ++index)
        stashIndexesByParent_[parentHandles_[index]].push_back(index);
}

const std::shared_ptr<const RepositoryStashes>& RepositoryStashes::empty() {
    static const auto stashes =
        std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>{});
    return stashes;
}

std::optional<uint32_t> RepositoryStashes::itemIndex(RevisionStorage::Handle handle) const {
    // The index is checked last and still matters: a matching generation alone does not prove that
    // the position exists.
    if (!handle.isStash() || handle.gen() != gen_ || handle.index() >= items_.size())
        return std::nullopt;
    return handle.index();
}

bool operator==(const RepositoryStashes& left, const RepositoryStashes& right) {
    // The four-iterator form also compares lengths, so a list never equals its own longer
    // continuation.
    return std::equal(left.items_.begin(), left.items_.end(), right.items_.begin(), right.items_.end(),
                      [](const auto& a, const auto& b) {
                          return static_cast<const Revision&>(*a) == static_cast<const Revision&>(*b);
                      });
}
