#pragma once

// A git reference as the user sees it: a local or remote-tracking branch, a tag, or the entry of a
// detached HEAD. Immutable after construction.

#include <optional>
#include <utility>

#include <QDateTime>
#include <QString>

#include "Models/GitPoint.h"
#include "bt.h"

class Reference : public GitPoint {
public:
    Reference(OidHandle oidHandle, QString fullReference, QString name, QDateTime committerDate)
        : oidHandle_(oidHandle)
        , fullReference_(std::move(fullReference))
        , name_(std::move(name))
        , committerDate_(std::move(committerDate)) {}

    // The commit it points at.
    OidHandle oidHandle() const { return oidHandle_; }
    // For example a name beginning with "refs/heads/".
    const QString& fullReference() const { return fullReference_; }
    // The short name shown.
    const QString& name() const { return name_; }
    const QDateTime& committerDate() const { return committerDate_; }

    QString objectName() const override { return fullReference_; }
    QString friendlyName() const override { return name_; }

private:
    OidHandle oidHandle_;
    QString fullReference_;
    QString name_;
    QDateTime committerDate_;
};

class Branch : public Reference {
public:
    using Reference::Reference;
};

class LocalBranch : public Branch {
public:
    LocalBranch(OidHandle oidHandle, QString fullReference, QString name, QDateTime committerDate,
                bool isActive, std::optional<QString> upstreamFullReference)
        : Branch(oidHandle, std::move(fullReference), std::move(name), std::move(committerDate))
        , isActive_(isActive)
        , upstreamFullReference_(std::move(upstreamFullReference)) {}

    // HEAD points at it.
    bool isActive() const { return isActive_; }
    const std::optional<QString>& upstreamFullReference() const { return upstreamFullReference_; }

private:
    bool isActive_;
    std::optional<QString> upstreamFullReference_;
};

class RemoteBranch : public Branch {
public:
    // name is the remote, a slash and shortName.
    RemoteBranch(OidHandle oidHandle, QString fullReference, QString name, QDateTime committerDate,
                 QString remote, QString shortName)
        : Branch(oidHandle, std::move(fullReference), std::move(name), std::move(committerDate))
        , remote_(std::move(remote))
        , shortName_(std::move(shortName)) {}

    const QString& remote() const { return remote_; }
    // The branch name on the remote.
    const QString& shortName() const { return shortName_; }

private:
    QString remote_;
    QString shortName_;
};

class Tag : public Reference {
public:
    using Reference::Reference;
};

// The sidebar's entry for a detached HEAD: full name and name are both "HEAD".
class HeadReference : public Reference {
public:
    using Reference::Reference;
};
