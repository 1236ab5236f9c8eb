#pragma once

// The rules of an account's repository list, without widgets: the pages collected from the service (at
// most 20; the first failed page fails the whole list), the rows shown for a filter (the user's own
// repositories grouped under owner headers, owners in plain code-point order; starred ones as a flat
// list) and the address a clone button hands to the clone sheet (always the HTTPS one, with the
// account's user name when several accounts of its kind exist).

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QUrl>

#include "Models/AccountManager.h"
#include "Utils/Rest/Paging.h"
#include "Utils/Rest/RestValues.h"

struct RemoteRepositoryItem {
    std::optional<GitServiceRepository> repository;
    std::optional<QString> group;
    std::optional<QUrl> ownerAvatar;
};

namespace AccountRepositories {

inline constexpr int maximumPages = 20;

QString loadingText(); // "Loading repositories..."
QString failureText(const RestServiceError& error);

RestResult<std::vector<GitServiceRepository>> loadAllPages(Paged<GitServiceRepository>& paged);
// The rows for filter (trimmed; case ignored; matched in the name or the owner).
std::vector<RemoteRepositoryItem> items(const std::vector<GitServiceRepository>& repositories,
                                        const QString& filter, bool starred);
QString cloneUrl(const GitServiceRepository& repository, const Account& account,
                 const AccountManager::Accounts& accounts);

} // namespace AccountRepositories
