#include "Controllers/Sheets/Accounts/AccountRepositories.h"

#include <map>

#include "Controllers/Shared/RemoteUrlForms.h"

namespace AccountRepositories {

QString loadingText() {
    return QStringLiteral("Loading repositories...");
}

QString failureText(const RestServiceError& error) {
    return QStringLiteral("Unable to load repositories.\n") + error.description();
}

RestResult<std::vector<GitServiceRepository>> loadAllPages(Paged<GitServiceRepository>& paged) {
    std::vector<GitServiceRepository> all;
    for (int page = 0; page < maximumPages && paged.hasNext(); ++page) {
        RestResult<std::vector<GitServiceRepository>> next = paged.next();
        if (!next)
            return std::unexpected(next.error());
        all.insert(all.end(), next->begin(), next->end());
    }
    return all;
}

std::vector<RemoteRepositoryItem> items(const std::vector<GitServiceRepository>& repositories,
                                        const QString& filter, bool starred) {
    const QString text = filter.trimmed();
    std::vector<GitServiceRepository> passing;
    for (const GitServiceRepository& repository : repositories) {
        if (text.isEmpty() || repository.name.contains(text, Qt::CaseInsensitive) ||
            repository.owner.contains(text, Qt::CaseInsensitive))
            passing.push_back(repository);
    }
    std::vector<RemoteRepositoryItem> rows;
    if (starred) {
        for (GitServiceRepository& repository : passing)
            rows.push_back({std::move(repository), std::nullopt, std::nullopt});
        return rows;
    }
    // QString's operator< compares UTF-16 code units: every upper-case ASCII letter before the lower-case.
    std::map<QString, std::vector<GitServiceRepository>> groups;
    for (GitServiceRepository& repository : passing)
        groups[repository.owner].push_back(std::move(repository));
    for (auto& [owner, members] : groups) {
        rows.push_back({std::nullopt, owner, members.front().ownerAvatarUrl});
        for (GitServiceRepository& repository : members)
            rows.push_back({std::move(repository), std::nullopt, std::nullopt});
    }
    return rows;
}

QString cloneUrl(const GitServiceRepository& repository, const Account& account,
                 const AccountManager::Accounts& accounts) {
    const QString url = repository.gitHttpsUrl.toString();
    const auto sameKind = std::count_if(accounts.begin(), accounts.end(), [&](const auto& other) {
        return other && other->serviceType() == account.serviceType();
    });
    return sameKind >= 2 ? RemoteUrlForms::addUserToUrl(url, account.username()) : url;
}

} // namespace AccountRepositories
