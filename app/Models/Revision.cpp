/*
 * Decides when two revision headers count as equal, comparing authors through their pointers by
 * value.
 */
#include "Models/Revision.h"

namespace {

bool sameIdentity(const std::shared_ptr<const UserIdentity>& left,
                  const std::shared_ptr<const UserIdentity>& right) {
    if (left == right)
        return true;
    // The null checks come first because one missing author must give false, not a dereference.
    return left && right && *left == *right;
}

} // namespace

bool operator==(const RevisionHeader& left, const RevisionHeader& right) {
    return sameIdentity(left.author, right.author) && left.authorDate == right.authorDate &&
           left.message == right.message && left.hasBody == right.hasBody &&
           left.unreadableReason == right.unreadableReason;
}
