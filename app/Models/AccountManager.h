#pragma once

// The application's list of hosting-service accounts. Reads and changes are serialised by the manager's
// lock; readers get a snapshot. The list is read once, on first use, through the store that the
// application installs (Services/Hosting/AccountsFile: "accounts.json"), and written back by save().

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Models/Account.h"

class AccountManager {
public:
    using Accounts = std::vector<std::shared_ptr<Account>>;
    struct Store {
        std::function<Accounts()> load;
        std::function<void(const Accounts&)> save;
    };

    static AccountManager& shared();
    // The store of the shared manager; set once at start, before its first use.
    static void setSharedStore(Store store);

    // A manager of its own over store (tests, tools); an empty store keeps the list in memory only.
    explicit AccountManager(Store store = {});

    // A copy of the list in its stored order.
    Accounts accounts() const;

    // Puts account in the place of the one with the same server URL and user name, or appends it. Does not
    // write the list.
    void add(const std::shared_ptr<Account>& account);
    // Removes the first account with the same server URL and user name and removes its stored credential
    // ("Cannot destroy the authentication" logged when that fails); then writes the list, also when nothing
    // matched.
    void logOut(const std::shared_ptr<Account>& account);
    // Writes the list through the store.
    void save() const;

private:
    void ensureLoaded() const;

    Store store_;
    mutable std::mutex synchronizationLock_;
    mutable bool loaded_ = false;
    mutable Accounts accounts_;
};
