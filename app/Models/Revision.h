#pragma once

// A commit as the views handle it once its header is loaded, and a stash entry. Immutable after
// construction; shared through std::shared_ptr.

#include <memory>
#include <utility>

#include <QDateTime>
#include <QString>

#include "Models/GitPoint.h"
#include "Models/OidHandle.h"
#include "Models/Sha.h"
#include "Models/UserIdentity.h"

struct RevisionHeader {
    // Shared by every header that names the same person; never null in a header that a reader made.
    std::shared_ptr<const UserIdentity> author;
    QDateTime authorDate;
    // The commit message.
    QString message;
    // The message has a body after its first line.
    bool hasBody = false;
    // Why the commit could not be read (the library's words), empty when it was; the message then says so
    // to the user and the author is empty.
    QString unreadableReason;

    // Authors compare by name and e-mail, not by object.
    friend bool operator==(const RevisionHeader& left, const RevisionHeader& right);
};

class Revision : public GitPoint {
public:
    Revision(Sha sha, OidHandle oidHandle, RevisionHeader header)
        : sha_(sha)
        , oidHandle_(oidHandle)
        , header_(std::move(header)) {}

    const Sha& sha() const { return sha_; }
    // The commit's handle in the repository's commit store.
    OidHandle oidHandle() const { return oidHandle_; }
    const RevisionHeader& header() const { return header_; }

    QString objectName() const override { return sha_.hexString(); }
    QString friendlyName() const override { return sha_.shortHexString(); }

    // Within one commit store the handle names the commit: equal handles and headers, whatever the ids.
    // Stash entries compare the same way.
    friend bool operator==(const Revision& left, const Revision& right) {
        return left.oidHandle_ == right.oidHandle_ && left.header_ == right.header_;
    }

private:
    Sha sha_;
    OidHandle oidHandle_;
    RevisionHeader header_;
};

// A stash entry: sha, oidHandle and header are those of the stash commit itself.
class StashRevision : public Revision {
public:
    StashRevision(Sha sha, OidHandle oidHandle, RevisionHeader header, OidHandle firstParentOidHandle,
                  Sha firstParent, QString reflogName)
        : Revision(sha, oidHandle, std::move(header))
        , firstParentOidHandle_(firstParentOidHandle)
        , firstParent_(firstParent)
        , reflogName_(std::move(reflogName)) {}

    // "stash@{" followed by the decimal index in the stash reflog and "}".
    static QString reflogNameOf(uint32_t reflogIndex) {
        return QStringLiteral("stash@{%1}").arg(reflogIndex);
    }

    // The commit the stash was made on (the stash commit's first parent).
    OidHandle firstParentOidHandle() const { return firstParentOidHandle_; }
    const Sha& firstParent() const { return firstParent_; }
    // The stash's name for git, for example "stash@{0}".
    const QString& reflogName() const { return reflogName_; }

private:
    OidHandle firstParentOidHandle_;
    Sha firstParent_;
    QString reflogName_;
};
