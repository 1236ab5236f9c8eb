#pragma once

// A git reference as the user sees it: a local or remote-tracking branch, a tag, a bisect mark, or the
// entry of a detached HEAD. Immutable after construction; shared through std::shared_ptr.

#include <compare>
#include <memory>
#include <optional>
#include <utility>

#include <QDateTime>
#include <QString>

#include "Models/GitPoint.h"
#include "Models/OidHandle.h"

class Reference : public GitPoint {
public:
    Reference(OidHandle oidHandle, QString fullReference, QString name, QDateTime committerDate)
        : oidHandle_(oidHandle)
        , fullReference_(std::move(fullReference))
        , name_(std::move(name))
        , committerDate_(std::move(committerDate)) {}

    // The object for a full reference name, by its prefix (case-sensitive): "refs/heads/" a LocalBranch
    // (the only kind that takes isActive and the upstream), "refs/tags/" a Tag, "refs/remotes/" a
    // RemoteBranch, "refs/bisect/" a BisectMark. Any other name (HEAD, stashes, notes) and a remote name
    // without a branch part give none.
    static std::shared_ptr<const Reference> make(const QString& fullReference, OidHandle oidHandle,
                                                 QDateTime committerDate, bool isActive = false,
                                                 std::optional<QString> upstreamFullReference = std::nullopt);

    // The order of reference lists: full names in the user's locale with numbers in names compared as
    // numbers (branch-9 before branch-10), then the commit handle, then for two local branches inactive
    // before active, no upstream before one, and the upstream names in plain text order.
    static std::weak_ordering compare(const Reference& left, const Reference& right);

    // Equal commit and full name; two local branches must also agree on isActive and the upstream. The
    // short name, the date and the fields of the other kinds do not count.
    friend bool operator==(const Reference& left, const Reference& right);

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
    // The full name of its upstream, for example one beginning with "refs/remotes/".
    const std::optional<QString>& upstreamFullReference() const { return upstreamFullReference_; }

    // The remote part of an upstream under "refs/remotes/"; none without an upstream or for an upstream
    // elsewhere (a local branch).
    std::optional<QString> upstreamRemote() const;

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

    // From the text after the first "refs/remotes/": the remote up to the next "/" and the branch after
    // it (which may hold more slashes). None without "refs/remotes/" or without a slash after the remote.
    static std::shared_ptr<const RemoteBranch> make(const QString& fullReference, OidHandle oidHandle,
                                                    QDateTime committerDate);

    // The remote's name; it never holds a slash.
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

// A reference under "refs/bisect/" that a bisect session wrote.
class BisectMark : public Reference {
public:
    enum class Kind : uint8_t { good, bad, skip };

    BisectMark(OidHandle oidHandle, QString fullReference, QString name, QDateTime committerDate, Kind kind,
               QString abbreviatedName)
        : Reference(oidHandle, std::move(fullReference), std::move(name), std::move(committerDate))
        , kind_(kind)
        , abbreviatedName_(std::move(abbreviatedName)) {}

    Kind kind() const { return kind_; }
    // The name without its last 33 characters: the term, the hyphen and 7 digits of the id.
    const QString& abbreviatedName() const { return abbreviatedName_; }

private:
    Kind kind_;
    QString abbreviatedName_;
};

// The sidebar's entry for a detached HEAD: full name and name are both "HEAD". Never made from the
// reference list.
class HeadReference : public Reference {
public:
    using Reference::Reference;
    // HEAD at headOidHandle, dated now.
    explicit HeadReference(OidHandle headOidHandle);
};
