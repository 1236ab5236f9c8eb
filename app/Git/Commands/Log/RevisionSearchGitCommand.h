#pragma once

// The search tab's history search: "git log" over at most 1,000 commits, filtered by message, author,
// diff content or changed path. Every commit git reports is handed to the caller while git still writes,
// so results are listed as the search goes on. Blocking; run it from a job, never on the main thread.
//
// git writes the header fields separated by NUL bytes, which no subject, name or e-mail can hold, so no
// commit text can shift the fields or pass for another commit.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionSearchQuery.h"
#include "Models/RevisionWithFiles.h"
#include "Models/Submodule.h"

namespace RevisionSearchGitCommand {

inline constexpr int kMaxCount = 1000;

using MatchCallback = std::function<void(const std::shared_ptr<const RevisionWithFiles>&)>;

// git's arguments for query.
QStringList arguments(const RevisionSearchQuery& query);

// Calls matchCallback once per commit found, in git's order, on the calling thread. Once the monitor is
// canceled nothing more is reported. A git failure is returned after the commits already reported; the
// commit that was still collecting its files is then dropped.
GitResult<> execute(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                    const RevisionSearchQuery& query, const MatchCallback& matchCallback,
                    const CommitStore& commitStore, JobMonitor& monitor);

// Reads the output line by line (lines without their line feed): one header line per commit, reported at
// once; with withFiles followed by its changed files (raw or name-status lines) and reported on the
// summary line git writes after them, or else when the next commit or the output begins or ends.
class OutputReader {
public:
    OutputReader(bool withFiles, const std::vector<Submodule>& submodules, const CommitStore& commitStore,
                 MatchCallback matchCallback);

    void readLine(const QString& line);
    // The end of a successful run: the last commit of a diff search has no empty line after it.
    void finish();

private:
    void reportPending();

    const bool withFiles_;
    const std::vector<Submodule>& submodules_;
    const CommitStore& commitStore_;
    MatchCallback matchCallback_;
    std::shared_ptr<const Revision> pending_;
    std::vector<std::shared_ptr<const ChangedFile>> files_;
};

} // namespace RevisionSearchGitCommand
