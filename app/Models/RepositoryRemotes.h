#pragma once

// The remotes of a repository in the order the user sees them, built from its git configuration (read by
// readRepositoryRemotes, Git/GitConfigFile.h). Never changes after creation; snapshots share it and read
// it from any thread.

#include <memory>
#include <vector>

#include "Models/GitResult.h"
#include "Models/Remote.h"

class Account;
class GitConfig;

class RepositoryRemotes {
public:
    explicit RepositoryRemotes(std::vector<Remote> items)
        : items_(std::move(items)) {}
    // The remotes that the configuration defines, each with the first account that serves its host.
    // Reads the account list once per remote; never on the account manager's own lock.
    explicit RepositoryRemotes(const GitConfig& gitConfig);

    // The one shared list without remotes.
    static const std::shared_ptr<const RepositoryRemotes>& empty();

    const std::vector<Remote>& items() const { return items_; }

    // The account for a remote URL: none without a host; else the first account on exactly that host
    // whose user name matches the URL's, case ignored, when the URL names a user; else the first account
    // on the host.
    static std::shared_ptr<const Account> matchingAccount(const RepositoryUrl& url);

private:
    std::vector<Remote> items_;
};
