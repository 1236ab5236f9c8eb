#include "Models/Remote.h"

#include "Models/Account.h"

bool operator==(const Remote& left, const Remote& right) {
    if (left.name_ != right.name_ ||
        left.repositoryUrl_.rawUrlString() != right.repositoryUrl_.rawUrlString() ||
        left.disableImplicitFetch_ != right.disableImplicitFetch_)
        return false;
    const Account* leftAccount = left.account_.get();
    const Account* rightAccount = right.account_.get();
    if (!leftAccount || !rightAccount)
        return !leftAccount && !rightAccount;
    return leftAccount->serviceType() == rightAccount->serviceType() &&
           leftAccount->serverUrl() == rightAccount->serverUrl() &&
           leftAccount->username() == rightAccount->username();
}
