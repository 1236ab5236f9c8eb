#pragma once

// The full record of one commit, as the commit details show it: a Revision (id, handle, author, author
// date, message) with the committer, the committer date and the parent ids in the commit's order. Read in
// batches through the library (Extensions/Bt/RevisionDetailsReads.h). Immutable; shared through
// std::shared_ptr between the job that reads it and the views.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringView>

#include "Models/Revision.h"
#include "Models/Sha.h"
#include "Models/UserIdentity.h"

class RevisionDetails : public Revision {
public:
    RevisionDetails(Sha sha, OidHandle oidHandle, RevisionHeader header, UserIdentity committer,
                    QDateTime committerDate, std::vector<Sha> parents)
        : Revision(sha, oidHandle, std::move(header))
        , committer_(std::move(committer))
        , committerDate_(std::move(committerDate))
        , parents_(std::move(parents)) {}

    const UserIdentity& committer() const { return committer_; }
    const QDateTime& committerDate() const { return committerDate_; }
    // First parent first; empty for a root commit.
    const std::vector<Sha>& parents() const { return parents_; }

    // A commit's author or committer line, "Name <e-mail>": the name is the text before the last "<"
    // without spaces and tabs at its ends, the e-mail the text between that "<" and the last ">" as it
    // stands. None when either bracket is missing or ">" does not follow "<".
    static std::optional<UserIdentity> identityFromSignature(QStringView line);

    // Whether a message has a body: it holds an empty line ("\n\n") anywhere.
    static bool messageHasBody(QStringView message) { return message.contains(u"\n\n"); }

private:
    UserIdentity committer_;
    QDateTime committerDate_;
    std::vector<Sha> parents_;
};
