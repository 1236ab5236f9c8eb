#pragma once

// Reading the small commit header that the readers ask git for when they read commits from "git log"
// (the full id, the author's name and e-mail after the mailmap, the author time and the subject), and one
// line of git's name-status output. Neither stops a read: what does not parse gives nothing, with a log
// line, and the caller decides.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Models/ChangedFile.h"
#include "Models/Revision.h"
#include "Models/Sha.h"
#include "Models/Submodule.h"

namespace RevisionParser {

// The one commit header that every "git log" reader asks for, in three layouts. Requesters also pass
// "--no-show-signature" so that no signature text enters the output.
//
// Framed, for output in which other text follows each header ("-L"): a start line, the five entries on five
// lines, an end line, then git's text for that commit.
inline constexpr char kHeaderStart[] = "--TarnRevisionHeaderStart--";
inline constexpr char kHeaderEnd[] = "--TarnRevisionHeaderEnd--";
QString framedFormat();
// Five lines, for output followed by name-status lines (or nothing).
QString fiveLineFormat();
// One line, for streaming: the entries joined by the two characters U+00B1 and ".".
QString oneLineFormat();
QString oneLineSeparator();
// git's output split at line feeds, each line decoded on its own (UTF-8, else Latin-1), so that a commit
// whose message holds other bytes does not change how the other commits read.
QStringList lines(const QByteArray& output);
// One header line of the one-line form split into its entries.
QStringList splitOneLineHeader(const QString& line);
// The same for the line's bytes: split first, then each entry decoded on its own, so that a subject in
// another encoding cannot hide the separators.
QStringList splitOneLineHeader(const QByteArray& line);

// The five entries from position on; position ends just past the last entry looked at.
std::optional<std::pair<Sha, RevisionHeader>> parseHeader(const QStringList& entries, qsizetype& position);

// parseHeader, with the commit's handle from the store (numbered there when it is new).
std::shared_ptr<const Revision> parseRevision(const QStringList& entries, qsizetype& position,
                                              const CommitStore& commitStore);

// "<status>\t<path>" or "<status>\t<old path>\t<path>"; the index side from the status letter.
std::shared_ptr<const ChangedFile> readChangedFile(const QString& line,
                                                   const std::vector<Submodule>& submodules);

} // namespace RevisionParser
