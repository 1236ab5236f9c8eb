/*
 * Fills a ReferenceStorage by one of two roads and builds branch objects from a finished storage.
 * The library road decodes a reference list and adds upstreams from the configuration; the git
 * road parses tab-separated lines, sorts them and derives the parallel lists from the sorted
 * records. Names, handles and, where present, dates share one index, and the branch lists rely on
 * that when they walk a range of the storage.
 */
#include "Git/Commands/Repository/GetReferencesGitCommand.h"

#include <algorithm>
#include <optional>

#include <QDateTime>

#include "Extensions/Bt/ReferenceList.h"
#include "Extensions/Foundation/DateExtensions.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Git/GitRequestFactory.h"
#include "Models/Sha.h"
#include "Platform/Log.h"

namespace {

// Seconds from a "%(committerdate:raw)" field: the text before the first space.
std::optional<QDateTime> rawDate(const QString& field) {
    // "1700000000 +0100" gives 1700000000; the time zone is dropped, as the seconds already fix
    // the moment.
    return dateFromTimestampText(QStringView(field).left(field.indexOf(QLatin1Char(' '))));
}

// A storage from the library road has no dates at all, so its branches get the epoch instead of an
// index past the end.
QDateTime dateAt(const ReferenceStorage& storage, int64_t index) {
    const auto& dates = storage.committerDates();
    return dates.empty() ? epochDate() : dates[static_cast<size_t>(index)];
}

} // namespace

// parseForEachRefOutput reads these fields by position and expects exactly eight, so a change here
// needs the same change there.
QString GetReferencesGitCommand::forEachRefFormatArgument() {
    return QStringLiteral("--format=%(objectname)\t%(refname)\t%(HEAD)\t%(upstream)\t%(*objectname)\t"
                          "%(committerdate:raw)\t%(*committerdate:raw)\t%(symref)");
}

GitResult<std::shared_ptr<const ReferenceStorage>>
GetReferencesGitCommand::execute(const GitModule& gitModule, const GitConfig& gitConfig, bool hideTags,
                                 const CommitStore& commitStore) {
    const GitResult<ReferenceList> list = readReferenceList(gitModule, hideTags, commitStore);
    if (!list)
        return gitFailure(list.error());
    GitResult<DecodedReferences> decoded = list->decode();
    if (!decoded)
        return gitFailure(decoded.error());
    return std::make_shared<const ReferenceStorage>(
        std::move(decoded->names), std::move(decoded->handles), list->fingerprint(), std::vector<QDateTime>{},
        std::move(decoded->symrefs), std::move(decoded->symrefTargets), gitConfig.readUpstreams(),
        std::move(decoded->skipped));
}

GitResult<std::shared_ptr<const ReferenceStorage>>
GetReferencesGitCommand::executeOld(const GitModule& gitModule, bool hideTags,
                                    const CommitStore& commitStore) {
    QStringList arguments{QStringLiteral("for-each-ref"), QStringLiteral("--include-root-refs"),
                          forEachRefFormatArgument()};
    // Appended at the end so that the root-reference option stays at index 1, where the retry
    // below removes it.
    if (hideTags)
        arguments.push_back(QStringLiteral("--exclude=refs/tags"));
    GitResponse response = gitRequest(gitModule, arguments).execute(false);
    // Git before 2.42 has no root-reference option; it then lists the references under "refs/" alone.
    if (!response && response.error().is(GitResponseError::Kind::unknownError) &&
        response.error().stdErr().contains(QLatin1String("include-root-refs"))) {
        arguments.removeAt(1);
        response = gitRequest(gitModule, arguments).execute(false);
    }
    if (!response)
        return response.error().toResult<std::shared_ptr<const ReferenceStorage>>();
    return parseForEachRefOutput(response->stdOut, commitStore);
}

std::shared_ptr<const ReferenceStorage>
GetReferencesGitCommand::parseForEachRefOutput(const QString& output, const CommitStore& commitStore) {
    struct Record {
        QString ref;
        Sha sha;
        std::optional<QString> upstream;
        QDateTime date;
    };
    std::vector<Record> records;
    QStringList symrefs;
    QStringList symrefTargets;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Absent values still leave their tabs, so a good line has eight fields even when several
        // are empty.
        if (fields.size() != 8) {
            // This text is what support tools grep for.
            TARN_LOG_ERROR("Cannot parse reference line '{}'", line);
            continue;
        }
        const auto sha = Sha::fromHexString(fields[0]);
        if (!sha) {
            // This text is what support tools grep for.
            TARN_LOG_ERROR("Cannot parse SHA in reference line '{}'", line);
            continue;
        }
        const QString& name = fields[1];
        if (name == QLatin1String("FETCH_HEAD") || name == QLatin1String("MERGE_HEAD"))
            continue;
        // A symbolic reference goes into its own two lists and not among the records. HEAD on a
        // branch ends up here; a detached HEAD has no target and becomes a record like any other.
        if (!fields[7].isEmpty()) {
            symrefs.push_back(name);
            symrefTargets.push_back(fields[7]);
            continue;
        }
        Record record{name, *sha, std::nullopt, epochDate()};
        if (!fields[3].isEmpty())
            record.upstream = fields[3];
        // For an annotated tag the first field is the tag object's id and the fifth the id of what
        // it points to, which is the one kept. A lightweight tag has an empty fifth field and
        // keeps its own id.
        if (name.startsWith(QLatin1String("refs/tags/"))) {
            if (const auto peeled = Sha::fromHexString(fields[4]))
                record.sha = *peeled;
        }
        // A tag object has no committer date, so the date of the commit behind it is tried next.
        // If neither field can be read, for example for a tag on a tree, the epoch stays.
        if (auto date = rawDate(fields[5]))
            record.date = *date;
        else if (auto peeledDate = rawDate(fields[6]))
            record.date = *peeledDate;
        records.push_back(std::move(record));
    }
    // Sorting has to come before the lists are filled: they are matched by index, and the branch
    // ranges need names with the same prefix side by side.
    std::stable_sort(records.begin(), records.end(), [](const Record& left, const Record& right) {
        return plainTextCompare(left.ref, right.ref) < 0;
    });
    QStringList names;
    std::vector<OidHandle> handles;
    std::vector<QDateTime> dates;
    std::vector<UpstreamTrackingReference> upstreams;
    for (const Record& record : records) {
        names.push_back(record.ref);
        handles.push_back(commitStore.oidHandle(record.sha));
        dates.push_back(record.date);
        // This list has entries only for references with an upstream, so it does not follow the
        // common index; each entry carries its reference's name instead.
        if (record.upstream)
            upstreams.push_back(UpstreamTrackingReference{record.ref, *record.upstream});
    }
    // The 0 stands where the library road passes its list's fingerprint.
    return std::make_shared<const ReferenceStorage>(std::move(names), std::move(handles), 0, std::move(dates),
                                                    std::move(symrefs), std::move(symrefTargets), upstreams);
}

std::vector<std::shared_ptr<const LocalBranch>>
GetReferencesGitCommand::localBranches(const ReferenceStorage& storage) {
    std::vector<std::shared_ptr<const LocalBranch>> branches;
    const auto range = storage.localBranches();
    const QLatin1String prefix("refs/heads/");
    for (int64_t k = range.lowerBound; k < range.upperBound; ++k) {
        const QString& name = storage.refs()[k];
        const qsizetype found = name.indexOf(prefix);
        if (found < 0)
            continue;
        // Upstreams are counted from the first local branch, while names, handles and dates are
        // counted from the start of the storage. With a range starting at 3, k = 4 reads upstream
        // 1.
        const size_t i = static_cast<size_t>(k - range.lowerBound);
        // An upstream list shorter than the range means no upstream for the remaining branches.
        const std::optional<QString> upstream =
            i < storage.upstreams().size() ? storage.upstreams()[i] : std::nullopt;
        const bool active = storage.activeBranchIndex() == k;
        branches.push_back(std::make_shared<const LocalBranch>(storage.oidHandles()[static_cast<size_t>(k)],
                                                               name, name.mid(found + prefix.size()),
                                                               dateAt(storage, k), active, upstream));
    }
    return branches;
}

std::vector<std::shared_ptr<const RemoteBranch>>
GetReferencesGitCommand::remoteBranches(const ReferenceStorage& storage) {
    std::vector<std::shared_ptr<const RemoteBranch>> branches;
    const auto range = storage.remoteBranches();
    const QLatin1String prefix("refs/remotes/");
    for (int64_t k = range.lowerBound; k < range.upperBound; ++k) {
        const QString& name = storage.refs()[k];
        const qsizetype found = name.indexOf(prefix);
        if (found < 0)
            continue;
        // "refs/remotes/origin/feature/x" leaves "origin/feature/x"; the first slash splits it
        // into the remote "origin" and the short name "feature/x".
        const QString rest = name.mid(found + prefix.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString shortName = rest.mid(slash + 1);
        // A remote's HEAD marks its default branch and is no branch of its own, so it is left out.
        if (shortName == QLatin1String("HEAD"))
            continue;
        branches.push_back(std::make_shared<const RemoteBranch>(storage.oidHandles()[static_cast<size_t>(k)],
                                                                name, rest, dateAt(storage, k),
                                                                rest.left(slash), shortName));
    }
    return branches;
}
