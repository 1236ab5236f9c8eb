#include "Models/AccountManager.h"

#include <algorithm>

namespace {

bool sameAccount(const Account& left, const Account& right) {
    return left.serverUrl() == right.serverUrl() && left.username() == right.username();
}

} // namespace

AccountManager& AccountManager::shared() {
    static AccountManager manager;
    return manager;
}

std::vector<std::shared_ptr<Account>> AccountManager::accounts() const {
    std::lock_guard guard(synchronizationLock_);
    return accounts_;
}

void AccountManager::add(const std::shared_ptr<Account>& account) {
    std::lock_guard guard(synchronizationLock_);
    const auto existing = std::find_if(accounts_.begin(), accounts_.end(),
                                       [&](const auto& other) { return sameAccount(*other, *account); });
    if (existing != accounts_.end())
        *existing = account;
    else
        accounts_.push_back(account);
}

void AccountManager::logOut(const std::shared_ptr<Account>& account) {
    std::lock_guard guard(synchronizationLock_);
    const auto existing = std::find_if(accounts_.begin(), accounts_.end(),
                                       [&](const auto& other) { return sameAccount(*other, *account); });
    if (existing != accounts_.end())
        accounts_.erase(existing);
}
