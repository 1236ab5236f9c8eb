#pragma once

// One remote of a repository, as a "remote" section of its git configuration defines it: the name, the
// parsed URL, whether automatic fetching leaves it out, and the hosting-service account that serves it.
// An immutable value; the account is the live object of the account list, shared, not copied.

#include <memory>
#include <utility>

#include <QString>

#include "Models/RepositoryUrl.h"

class Account;

class Remote {
public:
    Remote(QString name, RepositoryUrl repositoryUrl, bool disableImplicitFetch = false,
           std::shared_ptr<const Account> account = nullptr)
        : name_(std::move(name))
        , repositoryUrl_(std::move(repositoryUrl))
        , disableImplicitFetch_(disableImplicitFetch)
        , account_(std::move(account)) {}

    // The subsection of its "remote" section.
    const QString& name() const { return name_; }
    const RepositoryUrl& repositoryUrl() const { return repositoryUrl_; }
    // "disableimplicitfetch" is exactly "true": the automatic background fetch leaves the remote out.
    bool disableImplicitFetch() const { return disableImplicitFetch_; }
    const std::shared_ptr<const Account>& account() const { return account_; }

    // Same name, same raw URL text, same flag, and no account on either side or accounts of the same
    // service kind, server URL and user name.
    friend bool operator==(const Remote& left, const Remote& right);

private:
    QString name_;
    RepositoryUrl repositoryUrl_;
    bool disableImplicitFetch_;
    std::shared_ptr<const Account> account_;
};
