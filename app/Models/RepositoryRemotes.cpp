/*
 * Builds a sorted list of remotes from configuration sections and pairs each with a matching
 * account. The constructor parses a section's URL, asks matchingAccount for the account, stores
 * both in a Remote and sorts at the end. The account is therefore the one found at construction;
 * later account changes need a new object.
 */
#include "Models/RepositoryRemotes.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Models/AccountManager.h"
#include "Models/GitConfig.h"

RepositoryRemotes::RepositoryRemotes(const GitConfig& gitConfig) {
    for (const GitConfig::SectionView& section : gitConfig.sections()) {
        // A section without a subsection has no remote name, so it cannot become an item.
        if (!GitConfig::isName(section.name, QLatin1String("remote")) || section.subSection.isEmpty() ||
            section.variables.empty())
            continue;
        std::optional<QString> url;
        bool disableImplicitFetch = false;
        for (const GitConfig::Variable& variable : section.variables) {
            if (GitConfig::isName(variable.name, QLatin1String("url")))
                url = variable.value;
            else if (GitConfig::isName(variable.name, QLatin1String("disableimplicitfetch")))
                disableImplicitFetch = variable.value == QLatin1String("true");
        }
        if (!url)
            continue;
        RepositoryUrl repositoryUrl(*url);
        // Must run before the next statement, which moves repositoryUrl away.
        auto account = matchingAccount(repositoryUrl);
        items_.emplace_back(section.subSection, std::move(repositoryUrl), disableImplicitFetch,
                            std::move(account));
    }
    // Stable, so names that compare equal, such as "Origin" and "origin" ignoring case, keep their
    // configuration order.
    std::stable_sort(items_.begin(), items_.end(), [&](const Remote& left, const Remote& right) {
        return localizedNumericCompare(left.name(), right.name(), Qt::CaseInsensitive) < 0;
    });
}

const std::shared_ptr<const RepositoryRemotes>& RepositoryRemotes::empty() {
    static const auto instance = std::make_shared<const RepositoryRemotes>(std::vector<Remote>());
    return instance;
}

std::shared_ptr<const Account> RepositoryRemotes::matchingAccount(const RepositoryUrl& url) {
    const auto& host = url.host();
    if (!host)
        return nullptr;
    // Held in a local so that begin, end and the found iterator belong to one list.
    const auto accounts = AccountManager::shared().accounts();
    const auto& username = url.username();
    const auto found = std::find_if(accounts.begin(), accounts.end(), [&](const auto& account) {
        if (account->host() != *host)
            return false;
        // RepositoryUrl leaves the user name unset for ssh, so such a URL takes the first account
        // on its host.
        return !username || account->username().toLower() == username->toLower();
    });
    return found == accounts.end() ? nullptr : *found;
}
