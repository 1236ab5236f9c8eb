#pragma once

// The history behind the repository overview: per commit its id, author date and author, and per file
// (under the name it has in the newest commit, following renames) the commits that touched it. Built by
// RepositoryOverviewDataReader from the lines of one "git log --name-status" run; the two queries answer
// which authors and which commits touched the files under a path prefix within a date range.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include "Models/Sha.h"
#include "Models/UserIdentity.h"

// A half-open range of instants: a date is inside when lower <= date < upper.
struct DateRange {
    QDateTime lower;
    QDateTime upper;
    bool contains(const QDateTime& date) const { return lower <= date && date < upper; }
    friend bool operator==(const DateRange&, const DateRange&) = default;
};

struct RepositoryOverviewData {
    // File path (latest name) to the indexes of the commits that touched it, newest first; an index may
    // repeat.
    std::map<QString, std::vector<int>> files;
    // In log order: position 0 is the first commit git printed (the newest).
    std::vector<Sha> shas;
    std::vector<QDateTime> authorDates;
    // Per commit, the position of its author in userIdentities.
    std::vector<int> authors;
    // The distinct authors (name and e-mail) in order of first appearance.
    std::vector<UserIdentity> userIdentities;

    struct AuthorCount {
        int authorIndex = 0;
        int commitCount = 0;
        QDateTime newestCommit;
    };
    // The authors who touched a file under pathPrefix (a plain prefix test; empty matches all) with a
    // commit in range, each once, in no particular order.
    std::vector<AuthorCount> authorStatistics(const DateRange& range, const QString& pathPrefix) const;
    // The distinct commits of the same filter, in log order (newest first).
    std::vector<Sha> commitShas(const DateRange& range, const QString& pathPrefix) const;
};

// Reads the log's standard output line by line. Progress is reported through the callback every 100
// commits with the count followed by " commits...".
class RepositoryOverviewDataReader {
public:
    std::function<void(const QString& message)> onProgress;

    void addLine(const QString& line);
    // The value read so far; the working maps stay with the reader.
    RepositoryOverviewData take() { return std::move(data_); }
    // Older path to latest path, for tests of the rename handling.
    const QHash<QString, QString>& renames() const { return renames_; }

private:
    void addHeader(const QString& line);
    RepositoryOverviewData data_;
    QHash<QString, int> identityIndex_;
    QHash<QString, QString> renames_;
};
