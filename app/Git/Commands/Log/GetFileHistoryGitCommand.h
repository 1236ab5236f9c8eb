#pragma once

// The commits that touched a file or folder, with the paths each changed, and the history of a range of
// lines of a file, with the diff of that range in each commit. Read from "git log" in one run and parsed in
// one pass; the commits carry the handles of the repository's commit store, so that they are handled like
// the commits of the commit list. Stateless; meant for a background queue.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionWithFiles.h"
#include "Models/Sha.h"
#include "Models/Submodule.h"

namespace GetFileHistoryGitCommand {

using History = std::vector<std::shared_ptr<const RevisionWithFiles>>;

// Newest first, following renames, from start (HEAD when none); path is relative to the working tree.
GitResult<History> execute(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                           const QString& path, const std::optional<Sha>& start,
                           const CommitStore& commitStore);

// The commits that changed lines firstLine to lastLine (1-based) of path, and at the same positions the
// text of git's diff of the range in each.
GitResult<std::pair<History, QStringList>> executeWithHeaders(const GitModule& gitModule, const QString& path,
                                                              int64_t firstLine, int64_t lastLine,
                                                              const std::optional<Sha>& start,
                                                              const CommitStore& commitStore);

// git writes the header lines of a line-range patch with "a/" and "b/" whatever prefixes it is asked for, and
// its paths as they are, so that a path holding "b/" (lib/b/x.c) runs into them. patch with the parser's own
// prefixes (PatchParser::srcPrefix and dstPrefix) in each file's title, "---" and "+++" line instead, the
// title's paths cut where the "+++" line's path begins; lines written with other prefixes stay as they are.
QString withParserPrefixes(const QString& patch);

// The five-line headers, each followed by its name-status lines and an empty line (or by the empty line
// alone for a commit without files); lines that do not parse are skipped.
History parseHistory(const QString& output, const std::vector<Submodule>& submodules,
                     const CommitStore& commitStore);

// The framed records of a line-range history: each header between its start and end line, then that
// commit's diff text up to the next start line. No start line gives two empty lists; a header that does not
// parse fails the whole read.
GitResult<std::pair<History, QStringList>> parseWithHeaders(const QString& output,
                                                            const CommitStore& commitStore);

} // namespace GetFileHistoryGitCommand
