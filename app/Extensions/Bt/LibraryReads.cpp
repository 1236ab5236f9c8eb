/*
 * Makes single read calls to the library for one repository and turns the records they fill into
 * the application's values. Nearly every function first gets the module's library record, then
 * calls through fillBt or callBt, hands a failure on, and copies what it needs while the owned
 * record is still in scope; readReferences instead gives the owned record to its caller. The
 * functions whose names start with "try" answer a failure with nothing. Commits are named by
 * handles that the given CommitStore resolves, so handles and store must belong together.
 */
#include "Extensions/Bt/LibraryReads.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <set>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/CommitBatchPage.h"
#include "Extensions/Bt/LibraryPathsInWorkTree.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Bt/MonitorCancellationToken.h"
#include "Platform/Log.h"

namespace {

// Broken references are left out of every refresh; the log says so once for each repository and set.
void logSkippedReferences(const GitModule& gitModule, const BtReferences& references) {
    // The usual case, with nothing left out, ends here before any text is copied or lock taken.
    if (references.skipped_ends_len == 0)
        return;
    // Names and reasons run together in this text, so as a whole it identifies the set of skipped
    // references.
    const QByteArray skipped(reinterpret_cast<const char*>(references.skipped_text),
                             static_cast<qsizetype>(references.skipped_text_len));
    static std::mutex mutex;
    static std::set<QByteArray> logged;
    {
        // The lock covers only the lookup in the shared set; the message is built and logged after
        // it is released.
        const std::lock_guard lock(mutex);
        // The zero byte cannot occur in a path, so path and text cannot run into each other in the
        // key. insert() reports false for a key that is already there: after a set {A}, a set {A,
        // B} is logged as new, but a return to {A} stays silent.
        if (!logged.insert(gitModule.path().toUtf8() + '\0' + skipped).second)
            return;
    }
    QStringList entries;
    for (const SkippedReference& reference : skippedReferences(references))
        entries.append(QStringLiteral("%1 (%2)").arg(reference.name, reference.reason));
    TARN_LOG_WARNING("Broken references left out in {}: {}", gitModule.path(),
                     entries.join(QStringLiteral(", ")));
}

} // namespace

// Each reference takes two ends, first the name's and then the reason's. With the text "refs/xbad"
// and the ends 6 and 9, the name is bytes 0 to 6, "refs/x", and the reason bytes 6 to 9, "bad".
std::vector<SkippedReference> skippedReferences(const BtReferences& references) {
    std::vector<SkippedReference> skipped;
    // Names and reasons follow each other in the text; the ends list where each one stops.
    const auto piece = [&](uint64_t start, uint64_t end) {
        // Ends that run backwards or past the text give an empty piece instead of a read outside
        // the buffer.
        if (end < start || end > references.skipped_text_len)
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char*>(references.skipped_text) + start,
                                 static_cast<qsizetype>(end - start));
    };
    uint64_t start = 0;
    // Testing i + 1 keeps the second read inside the list; a last end without a partner is
    // ignored.
    for (uint64_t i = 0; i + 1 < references.skipped_ends_len; i += 2) {
        const uint64_t nameEnd = references.skipped_ends[i];
        const uint64_t reasonEnd = references.skipped_ends[i + 1];
        skipped.push_back(SkippedReference{piece(start, nameEnd), piece(nameEnd, reasonEnd)});
        // The next name begins where this reason stops, as there is no separator between them.
        start = reasonEnd;
    }
    return skipped;
}

// Gives the record or a failure in place of a null pointer, so that callers can pass it straight
// to the library. A module without a record is reported as a bug, because the caller should have
// opened it through the library. The functions here only borrow the record and do not release it.
GitResult<const BtRepoPath*> libraryRepoPath(const GitModule& gitModule) {
    if (const BtRepoPath* record = btRepoPath(gitModule))
        return record;
    return gitFailure(
        ResultError::bug(QStringLiteral("'%1' was not opened through the library").arg(gitModule.path())));
}

// Takes the git directory itself, so it needs no module opened through the library.
GitResult<Head> readHead(const QString& gitDirectory) {
    const QByteArray path = gitDirectory.toUtf8();
    const GitResult<OwnedBtHead> record = fillBt<OwnedBtHead>(bt_head_read, path.constData());
    if (!record)
        return gitFailure(record.error());
    // A symbolic HEAD carries the name of its reference; without one, HEAD is detached and the
    // record's object id is the commit. The texts are copied before the record is released on
    // return.
    return (*record)->symref_target ? Head::reference(QString::fromUtf8((*record)->symref_target))
                                    : Head::detachedHead(shaFromBtOid((*record)->oid));
}

// Nothing stands both for a HEAD that cannot be read and for a detached one; a caller that has to
// tell them apart needs readHead.
std::optional<QString> tryReadHeadTarget(const QString& gitDirectory) {
    const QByteArray path = QFile::encodeName(gitDirectory);
    const std::optional<OwnedBtHead> head = tryFillBt<OwnedBtHead>(bt_head_read, path.constData());
    if (!head || !(*head)->symref_target)
        return std::nullopt;
    return QString::fromUtf8((*head)->symref_target);
}

// The record is checked first because LibraryPathsInWorkTree::get() is null for a module that has
// none.
GitResult<bool> readRepositoryIsDirty(const GitModule& gitModule, const QString& workTree) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    // Keeps the module's git directories but compares them with workTree, which may differ from
    // the opened folder.
    const LibraryPathsInWorkTree paths(gitModule, workTree);
    // Filled by the library and read only after the call succeeded; any value but 0 means dirty.
    uint8_t dirty = 0;
    const GitResult<> checked = callBt(bt_repository_is_dirty, paths.get(), nullptr, &dirty);
    if (!checked)
        return gitFailure(checked.error());
    return dirty != 0;
}

GitResult<std::vector<std::shared_ptr<const StashRevision>>> readStashes(const GitModule& gitModule,
                                                                         const CommitStore& commitStore) {
    using Stashes = std::vector<std::shared_ptr<const StashRevision>>;
    // Unlike the other reads, a module without a library record counts here as unsupported and not
    // as a bug.
    if (!btRepoPath(gitModule))
        return gitFailure(ResultError::unsupported());
    const GitResult<OwnedBtStashes> record =
        fillBt<OwnedBtStashes>(bt_stashes_read, btRepoPath(gitModule), commitStore.handle());
    if (!record)
        return gitFailure(record.error());
    const BtStashes& result = **record;

    // Built once and shared, so that stashes by the same identity point to one object. The list
    // keeps the library's order, since each stash refers to its author by index.
    std::vector<std::shared_ptr<const UserIdentity>> identities;
    identities.reserve(result.identities_len);
    for (uint64_t i = 0; i < result.identities_len; ++i)
        identities.push_back(std::make_shared<const UserIdentity>(
            QString::fromUtf8(result.identities[i].name), QString::fromUtf8(result.identities[i].email)));
    Stashes stashes;
    stashes.reserve(result.stashes_len);
    for (uint64_t i = 0; i < result.stashes_len; ++i) {
        const BtStash& stash = result.stashes[i];
        // The library keeps every index inside its identity list; a record that does not is not used.
        if (stash.author_index >= identities.size())
            return gitFailure(ResultError::bug(QStringLiteral("Stash identity index out of range")));
        // The record supplies only a summary line, so the header is marked as having no body.
        RevisionHeader header;
        header.author = identities[stash.author_index];
        header.authorDate = QDateTime::fromSecsSinceEpoch(stash.author_time, Qt::UTC);
        header.message = QString::fromUtf8(stash.summary);
        header.hasBody = false;
        // The revision carries both its own handle and its first parent's, each with the id that
        // the commit store gives for it.
        stashes.push_back(std::make_shared<const StashRevision>(
            commitStore.sha(stash.oid_handle), stash.oid_handle, std::move(header), stash.first_parent_handle,
            commitStore.sha(stash.first_parent_handle), StashRevision::reflogNameOf(stash.index)));
    }
    return stashes;
}

// On success the dates match the handles one for one and in the same order, so callers may pair
// them by index.
GitResult<std::vector<QDateTime>> readCommitterDates(const GitModule& gitModule,
                                                     const std::vector<OidHandle>& handles,
                                                     const CommitStore& commitStore) {
    const GitResult<const BtRepoPath*> repoPath = libraryRepoPath(gitModule);
    if (!repoPath)
        return gitFailure(repoPath.error());
    const GitResult<OwnedBtBuffer> buffer = fillBt<OwnedBtBuffer>(
        bt_committer_times_get, *repoPath, handles.data(), handles.size(), commitStore.handle());
    if (!buffer)
        return gitFailure(buffer.error());
    std::vector<QDateTime> dates;
    dates.reserve(handles.size());
    // The buffer is untyped; for this call it holds seconds since 1970 as signed 64-bit numbers.
    const auto* seconds = static_cast<const int64_t*>((*buffer)->ptr);
    // Never read past what the library returned, even if it returned fewer values than asked for.
    const size_t count = std::min<size_t>(handles.size(), (*buffer)->len);
    for (size_t i = 0; i < count; ++i)
        dates.push_back(QDateTime::fromSecsSinceEpoch(seconds[i], Qt::UTC));
    // Three handles answered with two times fail here as a whole, because a shorter list could not
    // be matched to the handles.
    if (dates.size() != handles.size())
        return gitFailure(ResultError::bug(QStringLiteral("The library returned too few committer dates")));
    return dates;
}

// The result has one entry for each name, in the order of names; an entry stays empty when the
// library lists no such reference. Nothing at all is returned if the references cannot be read.
std::optional<std::vector<std::optional<OidHandle>>> tryReadReferenceTargets(const GitModule& gitModule,
                                                                             const QStringList& names,
                                                                             const CommitStore& commitStore) {
    if (!btRepoPath(gitModule))
        return std::nullopt;
    // The 1 is the flag that readReferences sets for hideTags, so tags are not asked for.
    // References that the library skipped are not logged on this path.
    const std::optional<OwnedBtReferences> record = tryFillBt<OwnedBtReferences>(
        bt_references_read, btRepoPath(gitModule), uint8_t{1}, commitStore.handle());
    if (!record)
        return std::nullopt;
    const BtReferences& references = **record;
    // Encoded once up front, so that the loop compares bytes and need not decode every reference
    // in the repository.
    std::vector<QByteArray> encoded;
    encoded.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names)
        encoded.push_back(name.toUtf8());
    std::vector<std::optional<OidHandle>> targets(encoded.size());
    uint64_t start = 0;
    // Ends and targets are parallel lists; stopping at the shorter one keeps both reads in range.
    for (uint64_t index = 0; index < references.name_ends_len && index < references.targets_len; ++index) {
        const uint64_t end = references.name_ends[index];
        // Each name starts at the previous end, so after one bad end no later name could be
        // trusted. The targets found so far are kept.
        if (end < start || end > references.names_len)
            break;
        // With the text "refs/heads/arefs/heads/b" and the ends 12 and 24, the first round takes
        // bytes 0 to 12, "refs/heads/a", and the second "refs/heads/b".
        const QByteArray name(reinterpret_cast<const char*>(references.names) + start,
                              qsizetype(end - start));
        // Finds the first equal entry, so a name given twice gets its target only at its first
        // place.
        const auto found = std::find(encoded.begin(), encoded.end(), name);
        if (found != encoded.end())
            targets[static_cast<size_t>(found - encoded.begin())] = references.targets[index];
        start = end;
    }
    return targets;
}

// The library walks the range between the two ids and fills a batch, which revisionStoragePage
// turns into the application's storage; timestamp is only passed through to it.
GitResult<std::shared_ptr<const RevisionStorage>> readCommitsBetween(const GitModule& gitModule,
                                                                     const Sha& left, const Sha& right,
                                                                     const CommitStore& commitStore,
                                                                     int64_t timestamp) {
    const GitResult<const BtRepoPath*> repoPath = libraryRepoPath(gitModule);
    if (!repoPath)
        return gitFailure(repoPath.error());
    // Named locals, because the library takes the ids by address and they must last through the
    // call.
    const BtOid leftOid = toBtOid(left);
    const BtOid rightOid = toBtOid(right);
    const GitResult<OwnedBtCommitBatch> batch = fillBt<OwnedBtCommitBatch>(
        bt_commits_walk_range, *repoPath, &leftOid, &rightOid, commitStore.handle());
    if (!batch)
        return gitFailure(batch.error());
    return revisionStoragePage(**batch, timestamp);
}

GitResult<QByteArray> readBlob(const GitModule& gitModule, const Sha& sha) {
    // The zero id names no object, so it reads as empty content without asking the library.
    if (sha.isZero())
        return QByteArray();
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const BtOid oid = toBtOid(sha);
    // The last argument is the largest signed 64-bit value, so in practice the content is not cut;
    // readBlobSize passes 0 in the same place.
    const GitResult<OwnedBtBlob> blob = fillBt<OwnedBtBlob>(
        bt_blob_read, *repository, &oid, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    if (!blob)
        return gitFailure(blob.error());
    // An empty blob's data is a placeholder that must not be read.
    if ((*blob)->data_len == 0)
        return QByteArray();
    // This constructor copies the bytes, which is needed because the blob is released when the
    // function returns.
    return QByteArray(reinterpret_cast<const char*>((*blob)->data),
                      static_cast<qsizetype>((*blob)->data_len));
}

GitResult<std::optional<int64_t>> readBlobSize(const GitModule& gitModule, const Sha& sha) {
    // Absent and not 0, so that callers can tell a missing blob from an empty one, whose size is
    // 0.
    if (sha.isZero())
        return std::optional<int64_t>();
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const BtOid oid = toBtOid(sha);
    // With 0 as the last argument the call is made for the size alone; the data is not looked at.
    const GitResult<OwnedBtBlob> blob = fillBt<OwnedBtBlob>(bt_blob_read, *repository, &oid, uint64_t{0});
    if (!blob)
        return gitFailure(blob.error());
    // This is the record's size field and not data_len, which counts the bytes handed over.
    return std::optional<int64_t>(static_cast<int64_t>((*blob)->size));
}

// Results come in the order of pairs, each with the count of the left side before that of the
// right.
GitResult<std::vector<BehindAheadCounts>> readBehindAhead(const GitModule& gitModule,
                                                          std::span<const OidHandlePair> pairs,
                                                          const CommitStore& commitStore) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const GitResult<OwnedBtBuffer> counts = fillBt<OwnedBtBuffer>(
        bt_behind_ahead_calculate, *repository, pairs.data(), pairs.size(), commitStore.handle());
    if (!counts)
        return gitFailure(counts.error());
    // Two values per pair.
    const auto* values = static_cast<const uint32_t*>((*counts)->ptr);
    std::vector<BehindAheadCounts> result;
    result.reserve((*counts)->len);
    // Here len counts pairs and not single numbers: a len of 2 with the values 2, 5, 0, 1 gives
    // {2, 5} and {0, 1}.
    for (uint64_t index = 0; index < (*counts)->len; ++index)
        result.push_back(BehindAheadCounts{values[2 * index], values[2 * index + 1]});
    return result;
}

// The single-pair form of readBehindAhead; the count for first comes first in the result.
GitResult<std::pair<int64_t, int64_t>> getBehindAhead(const GitModule& gitModule, OidHandle first,
                                                      OidHandle second, const CommitStore& commitStore) {
    // A commit is neither behind nor ahead of itself, so equal handles need no call and no opened
    // module.
    if (first == second)
        return std::pair<int64_t, int64_t>(0, 0);
    const BtOidHandlePair pair{first, second};
    const GitResult<std::vector<BehindAheadCounts>> counts =
        readBehindAhead(gitModule, std::span(&pair, 1), commitStore);
    if (!counts)
        return gitFailure(counts.error());
    // A call can succeed and still return no counts. Taking front() of an empty list is undefined,
    // so that case becomes a failure naming both commits.
    if (counts->empty()) {
        return gitFailure(ResultError::bug(
            QStringLiteral("Failed to get behind-ahead between %1 and %2")
                .arg(commitStore.sha(first).hexString(), commitStore.sha(second).hexString())));
    }
    return std::pair<int64_t, int64_t>(counts->front().leftOnly, counts->front().rightOnly);
}

GitResult<Sha> walkSubset(const GitModule& gitModule, const Sha& preferred, std::span<const Sha> tips,
                          const Sha& target, const CommitStore& commitStore) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    // The library wants the tips as one contiguous array of its own id type, so they are converted
    // into a vector that outlives the call.
    std::vector<BtOid> starts;
    starts.reserve(tips.size());
    for (const Sha& tip : tips)
        starts.push_back(toBtOid(tip));
    const BtOid preferredOid = toBtOid(preferred);
    const BtOid targetOid = toBtOid(target);
    // Output of the call, converted to the application's id only after success; on failure it is
    // not looked at.
    BtOid result{};
    const GitResult<> walked = callBt(bt_commits_walk_subset, *repository, &preferredOid, starts.data(),
                                      uint64_t(starts.size()), &targetOid, commitStore.handle(), &result);
    if (!walked)
        return gitFailure(walked.error());
    return shaFromBtOid(result);
}

// Collects authors and headers in one call for all handles. A single unreadable commit does not
// fail the request, but becomes a header with an error text and no date.
GitResult<std::vector<RevisionHeader>> getRevisionHeaders(const GitModule& gitModule,
                                                          const std::vector<OidHandle>& handles,
                                                          const CommitStore& commitStore) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const GitResult<OwnedBtCommitHeaders> record = fillBt<OwnedBtCommitHeaders>(
        bt_identities_collect, *repository, handles.data(), handles.size(), commitStore.handle());
    if (!record)
        return gitFailure(record.error());
    const BtCommitHeaders& collected = **record;

    // Each identity is created once and shared by all headers that name it; the order must stay
    // the library's, since headers refer to it by index.
    std::vector<std::shared_ptr<const UserIdentity>> identities;
    identities.reserve(collected.identities_len);
    for (uint64_t index = 0; index < collected.identities_len; ++index) {
        const BtIdentity& identity = collected.identities[index];
        identities.push_back(std::make_shared<const UserIdentity>(QString::fromUtf8(identity.name),
                                                                  QString::fromUtf8(identity.email)));
    }
    std::vector<RevisionHeader> headers;
    headers.reserve(collected.headers_len);
    for (uint64_t index = 0; index < collected.headers_len; ++index) {
        const BtCommitHeader& header = collected.headers[index];
        // A header never goes without its author.
        if (header.identity >= identities.size()) {
            // Indexes start at 0, so with two identities an index of 2 is already out of range and
            // fails the whole request.
            return gitFailure(ResultError::bug(QStringLiteral("Commit header names identity %1 of %2")
                                                   .arg(header.identity)
                                                   .arg(identities.size())));
        }
        // A commit the library could not read shows why in place of its message, so that the row is
        // marked and the rest of the page stays readable.
        const QString reason = header.error ? QString::fromUtf8(header.error) : QString();
        const QString message =
            header.error
                ? QCoreApplication::translate("RevisionHeader", "This commit cannot be read: %1").arg(reason)
                : QString::fromUtf8(header.summary);
        // Its time is unknown too: no date rather than the start of 1970.
        headers.push_back(RevisionHeader{
            identities[header.identity],
            header.error ? QDateTime() : QDateTime::fromSecsSinceEpoch(header.author_time, Qt::UTC),
            message,
            header.has_body != 0,
            reason,
        });
    }
    return headers;
}

// Hands over the library's record itself, which the caller then owns, so names and targets are not
// copied here.
GitResult<OwnedBtReferences> readReferences(const GitModule& gitModule, bool hideTags,
                                            const CommitStore& commitStore) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    // Not const, so that the return below can move the record out together with its ownership.
    GitResult<OwnedBtReferences> record = fillBt<OwnedBtReferences>(
        bt_references_read, *repository, static_cast<uint8_t>(hideTags ? 1 : 0), commitStore.handle());
    // Broken references do not make the read fail; they are only logged, and the caller can still
    // get them from the record through skippedReferences.
    if (record)
        logSkippedReferences(gitModule, **record);
    return record;
}

GitResult<std::vector<OidHandle>> matchingCommits(const GitModule& gitModule,
                                                  std::span<const OidHandle> handles, const QString& text,
                                                  std::span<const OidHandle> matched,
                                                  const CommitStore& commitStore, JobMonitor& monitor) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    // Kept in a variable because the library receives a bare pointer into it for the whole search.
    const QByteArray query = text.toUtf8();
    // Links the search to the job's monitor, so that a cancelled job can end it early; the object
    // must outlive the call that uses its token.
    const MonitorCancellationToken cancel(monitor);
    const GitResult<OwnedBtBuffer> found = fillBt<OwnedBtBuffer>(
        bt_search_commits, *repository, handles.data(), handles.size(), query.constData(), matched.data(),
        matched.size(), commitStore.handle(), cancel.token());
    if (!found)
        return gitFailure(found.error());
    const auto* first = static_cast<const OidHandle*>((*found)->ptr);
    // Copies the handles out before the buffer is released on return; a len of 0 gives an empty
    // list, which is a success without matches.
    return std::vector<OidHandle>(first, first + (*found)->len);
}
