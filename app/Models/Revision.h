#pragma once

// A commit as the views handle it once its header is loaded, and a stash entry. Immutable after
// construction.

#include <utility>

#include <QDateTime>
#include <QString>

#include "Models/GitPoint.h"
#include "Models/Sha.h"
#include "bt.h"

struct RevisionHeader {
    QDateTime authorDate;
    // The commit message.
    QString message;
    // The message has a body after its first line.
    bool hasBody = false;

    friend bool operator==(const RevisionHeader&, const RevisionHeader&) = default;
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

private:
    Sha sha_;
    OidHandle oidHandle_;
    RevisionHeader header_;
};

class StashRevision : public Revision {
public:
    StashRevision(Sha sha, OidHandle oidHandle, RevisionHeader header, OidHandle firstParentOidHandle,
                  Sha firstParent, QString reflogName)
        : Revision(sha, oidHandle, std::move(header))
        , firstParentOidHandle_(firstParentOidHandle)
        , firstParent_(firstParent)
        , reflogName_(std::move(reflogName)) {}

    // The commit the stash was made on.
    OidHandle firstParentOidHandle() const { return firstParentOidHandle_; }
    const Sha& firstParent() const { return firstParent_; }
    // "stash@{" followed by its index in the stash reflog and "}".
    const QString& reflogName() const { return reflogName_; }

private:
    OidHandle firstParentOidHandle_;
    Sha firstParent_;
    QString reflogName_;
};
