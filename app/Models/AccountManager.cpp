/*
 * Keeps a list of accounts behind a mutex and reads it from the store at the first call that needs
 * it. accounts(), add() and logOut() lock, call ensureLoaded() and then use accounts_; the list
 * handed out is a copy, but the Account objects in it are shared. add() changes memory only, so a
 * caller that wants the change kept calls save() afterwards.
 */
#include "Models/AccountManager.h"

#include <algorithm>

#include "Platform/Log.h"

namespace {

bool sameAccount(const Account& left, const Account& right) {
    return left.serverUrl() == right.serverUrl() && left.username() == right.username();
}

AccountManager::Store& sharedStore() {
    static AccountManager::Store store;
    return store;
}

} // namespace

AccountManager& AccountManager::shared() {
    // The store is copied here once, at the first call, so a later setSharedStore() does not reach
    // this manager.
    static AccountManager manager(sharedStore());
    return manager;
}

void AccountManager::setSharedStore(Store store) {
    sharedStore() = std::move(store);
}

AccountManager::AccountManager(Store store)
    : store_(std::move(store)) {}

// The caller must hold synchronizationLock_, which guards both loaded_ and accounts_.
void AccountManager::ensureLoaded() const {
    if (loaded_)
        return;
    loaded_ = true;
    if (store_.load)
        accounts_ = store_.load();
}

AccountManager::Accounts AccountManager::accounts() const {
    std::lock_guard guard(synchronizationLock_);
    ensureLoaded();
    return accounts_;
}

void AccountManager::add(const std::shared_ptr<Account>& account) {
    std::lock_guard guard(synchronizationLock_);
    ensureLoaded();
    const auto existing = std::find_if(accounts_.begin(), accounts_.end(),
                                       [&](const auto& other) { return sameAccount(*other, *account); });
    if (existing != accounts_.end())
        *existing = account;
    else
        accounts_.push_back(account);
}

void AccountManager::logOut(const std::shared_ptr<Account>& account) {
    bool removed = false;
    {
        std::lock_guard guard(synchronizationLock_);
        ensureLoaded();
        const auto existing = std::find_if(accounts_.begin(), accounts_.end(),
                                           [&](const auto& other) { return sameAccount(*other, *account); });
        if (existing != accounts_.end()) {
            accounts_.erase(existing);
            removed = true;
        }
    }
    if (removed) {
        const auto& connection = account->connection();
        if (!connection || !connection->authentication() || !connection->authentication()->destroy())
            TARN_LOG_WARNING("Cannot destroy the authentication");
    }
    // Must come after the lock is released: save() takes the same mutex through accounts(), and
    // std::mutex is not recursive.
    save();
}

void AccountManager::save() const {
    if (!store_.save)
        return;
    store_.save(accounts());
}
