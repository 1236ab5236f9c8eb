#pragma once

// The application's one list of hosting-service accounts. Reads and changes are serialised by the
// manager's lock; readers get a snapshot.

#include <memory>
#include <mutex>
#include <vector>

#include "Models/Account.h"

class AccountManager {
public:
    static AccountManager& shared();

    // A copy of the list in its stored order.
    std::vector<std::shared_ptr<Account>> accounts() const;

    // Puts account in the place of the one with the same server URL and user name, or appends it.
    void add(const std::shared_ptr<Account>& account);
    // Removes the first account with the same server URL and user name.
    void logOut(const std::shared_ptr<Account>& account);

private:
    AccountManager() = default;

    mutable std::mutex synchronizationLock_;
    std::vector<std::shared_ptr<Account>> accounts_;
};
