#pragma once

// Reading the small commit header that the readers ask git for when they read commits from "git log"
// (the full id, the author's name and e-mail after the mailmap, the author time and the subject), and one
// line of git's name-status output. Neither stops a read: what does not parse gives nothing, with a log
// line, and the caller decides.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Models/ChangedFile.h"
#include "Models/Revision.h"
#include "Models/Sha.h"
#include "Models/Submodule.h"

namespace RevisionParser {

// The five entries from position on; position ends just past the last entry looked at.
std::optional<std::pair<Sha, RevisionHeader>> parseHeader(const QStringList& entries, qsizetype& position);

// parseHeader, with the commit's handle from the store (numbered there when it is new).
std::shared_ptr<const Revision> parseRevision(const QStringList& entries, qsizetype& position,
                                              const CommitStore& commitStore);

// "<status>\t<path>" or "<status>\t<old path>\t<path>"; the index side from the status letter.
std::shared_ptr<const ChangedFile> readChangedFile(const QString& line,
                                                   const std::vector<Submodule>& submodules);

} // namespace RevisionParser
