#pragma once

// Which commit last changed each line of a file, from git's porcelain blame: runs of consecutive lines of
// one commit, each commit read once as a Revision with its author, author date and summary.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"

class BlameChunk {
public:
    BlameChunk(int64_t lineNumber, int64_t lineCount, std::shared_ptr<const Revision> revision)
        : lineNumber_(lineNumber)
        , lineCount_(lineCount)
        , revision_(std::move(revision)) {}

    // The chunk's first line in the blamed file, from 1.
    int64_t lineNumber() const { return lineNumber_; }
    int64_t lineCount() const { return lineCount_; }
    // Shared by every chunk of the same commit.
    const std::shared_ptr<const Revision>& revision() const { return revision_; }

private:
    int64_t lineNumber_;
    int64_t lineCount_;
    std::shared_ptr<const Revision> revision_;
};

class GetBlameGitCommand {
public:
    // Characters removed from both ends of the author e-mail; the blame window passes "<>".
    explicit GetBlameGitCommand(QString trimInEmail)
        : trimInEmail_(std::move(trimInEmail)) {}

    // The chunks in output order. revision may carry a suffix such as "~"; none blames the working tree.
    // A path or revision git does not know gives an empty list.
    GitResult<std::vector<BlameChunk>> execute(const GitModule& gitModule, const QString& filepath,
                                               const std::optional<QString>& revision,
                                               const CommitStore& commitStore) const;

    // The chunks of porcelain output lines (empty lines dropped).
    GitResult<std::vector<BlameChunk>> parse(const QStringList& lines, const CommitStore& commitStore) const;

    // A commit's description from its first group header line at start; on success start is left on the
    // content line that ends it.
    std::optional<std::shared_ptr<const Revision>>
    parseRevisionHeader(const QStringList& lines, qsizetype& start, const CommitStore& commitStore) const;

private:
    QString trimInEmail_;
};
