/*
 * Chooses the kind of diff target from the number of selected commits.
 */
#include "Models/RevisionDiffTarget.h"

std::shared_ptr<const RevisionDiffTarget>
RevisionDiffTarget::fromSelection(const std::vector<Sha>& selected) {
    switch (selected.size()) {
    case 0:
        return nullptr;
    case 1:
        return std::make_shared<const Revision>(selected[0]);
    case 2:
        return std::make_shared<const Range>(selected[0], selected[1]);
    default:
        // MultipleRevisions calls front() on the list, so the empty case must return earlier.
        return std::make_shared<const MultipleRevisions>(selected);
    }
}
