/*
 * Decides how a parsed diff is to be shown and loads what plain diff text lacks: bytes or sizes of
 * a binary file, pointers, or the commits of a submodule. The binary loaders get an old and a new
 * id, from the parsed diff or from the caller, then read the old side and after it the new one,
 * which newSideIsWorkingTree sends to the disk or to the object store. The submodule loaders find
 * two commit ids and open the repository in the submodule's folder. Errors of these reads go up
 * unchanged, and nothing is kept between calls except constant texts and patterns.
 */
#include "Git/Commands/Diff/DiffContentLoading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Submodules/GetSubmoduleDiffContentGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Git/LfsPointerRules.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace DiffContentLoading {

namespace {

bool isCanceled(const JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

template <typename Value> GitResult<Value> canceled() {
    return gitFailure(ResultError::canceled());
}

// Takes off at most one line feed, so "12\n" becomes "12" and "12\n\n" becomes "12\n"; text
// without one comes back as it is.
QString withoutOneLineFeed(QString text) {
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The new version lives in the working tree rather than in a stored object.
bool newSideIsWorkingTree(const ChangedFile& file) {
    return file.worktreeStatus() == ChangedFile::Status::untracked ||
           file.worktreeStatus() == ChangedFile::Status::ignored || !file.staged();
}

// Turns missing ids into a parse error, so that both loaders taking a Diff report the same failure
// before they read anything.
GitResult<std::pair<Sha, Sha>> binaryIds(const Diff& diff) {
    const auto failure = [] {
        return gitFailure(ResultError::parseError(QStringLiteral("Can't find src/dst in binary diff")));
    };
    const std::optional<std::pair<Sha, Sha>> ids = objectIds(diff);
    if (!ids)
        return failure();
    return *ids;
}

GitResult<std::optional<QByteArray>> readCappedBlob(const GitModule& gitModule, const Sha& sha) {
    // A zero id stands for a side with no object. It gives empty bytes, not an absent value, and
    // never reaches the store.
    if (sha.isZero())
        return std::optional<QByteArray>(QByteArray());
    const GitResult<std::optional<int64_t>> size = readBlobSize(gitModule, sha);
    if (!size)
        return gitFailure(size.error());
    // The size is asked first so that an oversized blob is never loaded into memory. A blob of
    // exactly 52428800 bytes still passes, and a blob whose size is unknown goes on to the read.
    if (*size && **size > displayedBlobSizeLimit)
        return gitFailure(ResultError::changesAreTooLarge(**size));
    GitResult<QByteArray> bytes = readBlob(gitModule, sha);
    if (!bytes)
        return gitFailure(bytes.error());
    return std::optional<QByteArray>(std::move(*bytes));
}

// The working-tree file at path, reached by its bytes (a name need not be UTF-8); none when nothing is
// there, not even a link.
GitResult<std::optional<QByteArray>> readCappedFile(const QString& path) {
    const QByteArray native = FileNameBytes::encode(path);
    struct stat info {};
    // lstat looks at the link itself, so a link whose target is gone counts as present here. It
    // then fails in open and is reported as an error, not as an absent file.
    if (::lstat(native.constData(), &info) != 0)
        return std::optional<QByteArray>();
    // stat follows a link, so the limit applies to the target, whose bytes are the ones read
    // below. When stat fails, open is left to give the reason.
    if (::stat(native.constData(), &info) == 0 && info.st_size > displayedBlobSizeLimit)
        return gitFailure(ResultError::changesAreTooLarge(static_cast<int64_t>(info.st_size)));
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile by other threads, and
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor when it goes out of scope, so the
    // success path needs no close of its own.
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The reason is built before the close and the log call below, since either could change
        // errno.
        const QString reason =
            descriptor < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
        if (descriptor >= 0)
            ::close(descriptor);
        TARN_LOG_ERROR("Can't read '{}': {}", path, reason);
        return gitFailure(ResultError::generic(reason));
    }
    return std::optional<QByteArray>(file.readAll());
}

// An index outside the diff gives an empty line instead of an invalid access. The parsers that
// receive it turn it down: it has no colon to split at and no commit prefix.
QString lineAt(const Diff& diff, int64_t index) {
    if (index < 0 || index >= diff.lines().size())
        return {};
    return diff.lines().at(index);
}

} // namespace

bool isLfsPointerText(const Diff& diff) {
    const qsizetype count = diff.lines().size();
    // The count is tested first because front() needs at least one line. A changed pointer fits
    // the limit: the version line, two id lines and two size lines make five.
    return count >= 1 && count <= 6 && diff.lines().front().startsWith(LfsPointerRules::versionLine());
}

bool isSvgImage(const ChangedFile& changedFile, const Diff* diff) {
    // A null diff gives false and is not dereferenced, as the pointer is tested first.
    return diff && changedFile.path().endsWith(QStringLiteral(".svg")) && !isLfsPointerText(*diff);
}

bool isLargeDiff(const Diff& diff) {
    // A minified diff is large whatever its length, so no counting is done for it.
    if (diff.isMinified())
        return true;
    int64_t units = 0;
    for (const QString& line : diff.lines())
        units += line.size();
    // A character is at least one UTF-16 unit, so only a text over the limit in units needs counting.
    if (units <= largeDiffLimit)
        return false;
    int64_t characters = 0;
    for (const QString& line : diff.lines()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
        // Each step to a boundary is one grapheme, so an emoji stored as two units counts once.
        // Counting ends at the first character over the limit, which bounds the work on a huge
        // text.
        while (finder.toNextBoundary() != -1)
            if (++characters > largeDiffLimit)
                return true;
    }
    return false;
}

// Splits "oid sha256:ab\n" at the colon and keeps "ab", and splits "size 120\n" at the space and
// keeps 120. The words "oid" and "size" are not checked here, so the caller must pass the right
// lines in the right order.
std::optional<LfsPointer> parseLfsPointer(const QString& oidLine, const QString& sizeLine) {
    const QStringList oidParts = oidLine.split(QLatin1Char(':'));
    if (oidParts.size() != 2)
        return std::nullopt;
    const QStringList sizeParts = sizeLine.split(QLatin1Char(' '));
    if (sizeParts.size() != 2)
        return std::nullopt;
    const QString sizeText = withoutOneLineFeed(sizeParts[1]);
    bool ok = false;
    const qlonglong size = sizeText.toLongLong(&ok, 10);
    if (sizeText.isEmpty() || !ok)
        return std::nullopt;
    return LfsPointer{withoutOneLineFeed(oidParts[1]), size};
}

// Tells the kind of change from the line counts of the first sub-chunk alone, then picks the id
// and size lines by position. A returned pair can still lack a side: the shape matched, but that
// side's lines did not parse.
std::optional<LfsPointerPair> asLfsContent(const Diff& diff) {
    if (diff.chunks().empty() || diff.chunks().front().subChunks().empty()) {
        TARN_LOG_WARNING("Cannot parse LFS diff. Diff has no subchunks");
        return std::nullopt;
    }
    const SubChunk& sub = diff.chunks().front().subChunks().front();
    const IndexRange& deleted = sub.deleted();
    const IndexRange& added = sub.added();
    // Ranges hold indexes into the lines of the whole diff, so an offset within a range has to be
    // added to its lower bound.
    const auto line = [&diff](const IndexRange& range, int64_t offset) {
        return lineAt(diff, range.lowerBound + offset);
    };
    // Context before the change means that the version line stayed the same, so the pointer
    // existed on both sides.
    if (!sub.preContext().isEmpty()) {
        // Only the id changed, and the size line after it serves both sides. With ids aa and bb
        // before an unchanged "size 10", the result is aa with 10 and bb with 10.
        if (deleted.size() == 1 && added.size() == 1 && sub.postContext().size() == 1) {
            const QString sizeLine = line(sub.postContext(), 0);
            return LfsPointerPair{parseLfsPointer(line(deleted, 0), sizeLine),
                                  parseLfsPointer(line(added, 0), sizeLine)};
        }
        // Id and size both changed, so each side has its own two lines, the id first.
        if (deleted.size() == 2 && added.size() == 2)
            return LfsPointerPair{parseLfsPointer(line(deleted, 0), line(deleted, 1)),
                                  parseLfsPointer(line(added, 0), line(added, 1))};
    } else if (added.size() == 3) {
        // The whole pointer file is new: offset 0 is the version line, 1 the id and 2 the size.
        // The deleted file below is read in the same way.
        return LfsPointerPair{std::nullopt, parseLfsPointer(line(added, 1), line(added, 2))};
    } else if (deleted.size() == 3) {
        return LfsPointerPair{parseLfsPointer(line(deleted, 1), line(deleted, 2)), std::nullopt};
    }
    TARN_LOG_ERROR("Cannot parse LFS diff. {} -{} +{}", sub.preContext().size(), deleted.size(),
                   added.size());
    return std::nullopt;
}

GitResult<std::optional<Sha>> parseSubmoduleSha(const Diff& diff, const std::optional<IndexRange>& range) {
    if (!range || range->isEmpty())
        return std::optional<Sha>();
    const auto failure = [] {
        return gitFailure(ResultError::parseError(QStringLiteral("Cannot find src/dst in submodule diff")));
    };
    static const QString prefix = QStringLiteral("Subproject commit ");
    const QString line = lineAt(diff, range->lowerBound);
    if (!line.startsWith(prefix))
        return failure();
    const QStringView rest = QStringView(line).mid(prefix.size());
    // The length must be checked before first(40), which requires that many characters. The prefix
    // is already cut off, so 40 counts the digits alone, and a trailing "-dirty" does not disturb
    // them.
    if (rest.size() < 40)
        return failure();
    const std::optional<Sha> sha = Sha::fromHexString(rest.first(40));
    if (!sha)
        return failure();
    return std::optional<Sha>(*sha);
}

GitResult<std::shared_ptr<const DiffContent>>
loadBinaryDiffContent(const Diff& diff, const GitModule& gitModule,
                      const std::shared_ptr<const ChangedFile>& changedFile, const JobMonitor& monitor) {
    const GitResult<std::pair<Sha, Sha>> ids = binaryIds(diff);
    if (!ids)
        return gitFailure(ids.error());
    return loadBinaryDiffContent(*ids, gitModule, changedFile, monitor);
}

// Reads take no monitor, so a cancel during one is noticed only when it returns; hence the check
// before, between and after them. changedFile must not be null.
GitResult<std::shared_ptr<const DiffContent>>
loadBinaryDiffContent(const std::pair<Sha, Sha>& ids, const GitModule& gitModule,
                      const std::shared_ptr<const ChangedFile>& changedFile, const JobMonitor& monitor) {
    using Result = std::shared_ptr<const DiffContent>;
    if (isCanceled(monitor))
        return canceled<Result>();
    GitResult<std::optional<QByteArray>> src = readCappedBlob(gitModule, ids.first);
    if (!src)
        return gitFailure(src.error());
    if (isCanceled(monitor))
        return canceled<Result>();
    // For a working-tree file the second id is not used at all. A missing file leaves this side
    // absent, while a zero id in the other branch gives empty bytes, so the two cases stay
    // distinct in the content.
    GitResult<std::optional<QByteArray>> dst =
        newSideIsWorkingTree(*changedFile)
            ? readCappedFile(gitWorkTree(gitModule) + QLatin1Char('/') + changedFile->path())
            : readCappedBlob(gitModule, ids.second);
    if (!dst)
        return gitFailure(dst.error());
    if (isCanceled(monitor))
        return canceled<Result>();
    return Result(std::make_shared<const BinaryDiffContent>(changedFile, std::move(*src), std::move(*dst)));
}

GitResult<std::shared_ptr<const DiffContent>>
loadUnknownBinaryDiffContent(const Diff& diff, const GitModule& gitModule,
                             const std::shared_ptr<const ChangedFile>& changedFile,
                             const JobMonitor& monitor) {
    const GitResult<std::pair<Sha, Sha>> ids = binaryIds(diff);
    if (!ids)
        return gitFailure(ids.error());
    return loadUnknownBinaryDiffContent(*ids, gitModule, changedFile, monitor);
}

// Follows the same steps as the binary load, but since no bytes are read, displayedBlobSizeLimit
// plays no part and a file of any size gets a result.
GitResult<std::shared_ptr<const DiffContent>>
loadUnknownBinaryDiffContent(const std::pair<Sha, Sha>& ids, const GitModule& gitModule,
                             const std::shared_ptr<const ChangedFile>& changedFile,
                             const JobMonitor& monitor) {
    using Result = std::shared_ptr<const DiffContent>;
    if (isCanceled(monitor))
        return canceled<Result>();
    const GitResult<std::optional<int64_t>> srcSize = readBlobSize(gitModule, ids.first);
    if (!srcSize)
        return gitFailure(srcSize.error());
    if (isCanceled(monitor))
        return canceled<Result>();
    std::optional<int64_t> dstSize;
    if (newSideIsWorkingTree(*changedFile)) {
        dstSize = FileManager::fileSize(gitWorkTree(gitModule) + QLatin1Char('/') + changedFile->path());
    } else {
        const GitResult<std::optional<int64_t>> size = readBlobSize(gitModule, ids.second);
        if (!size)
            return gitFailure(size.error());
        dstSize = *size;
    }
    if (isCanceled(monitor))
        return canceled<Result>();
    return Result(std::make_shared<const UnknownBinaryDiffContent>(changedFile, *srcSize, dstSize));
}

// Takes both commits from the first sub-chunk, then asks the submodule's own repository what lies
// between them. An added submodule has no deleted line, so its old side is missing and is passed
// on as the zero id; a removed one lacks the new side in the same way.
GitResult<std::shared_ptr<const DiffContent>>
loadSubmoduleDiffContent(const Diff& diff, const GitModule& gitModule,
                         const std::shared_ptr<const ChangedFile>& changedFile, const JobMonitor& monitor) {
    using Result = std::shared_ptr<const DiffContent>;
    if (isCanceled(monitor))
        return canceled<Result>();
    // The ranges stay absent when the diff has no sub-chunk. Parsing then yields no id on either
    // side, and the test for two missing sides below reports the error.
    std::optional<IndexRange> oldRange;
    std::optional<IndexRange> newRange;
    if (!diff.chunks().empty() && !diff.chunks().front().subChunks().empty()) {
        const SubChunk& sub = diff.chunks().front().subChunks().front();
        oldRange = sub.deleted();
        newRange = sub.added();
    }
    const GitResult<std::optional<Sha>> src = parseSubmoduleSha(diff, oldRange);
    if (!src)
        return gitFailure(src.error());
    const GitResult<std::optional<Sha>> dst = parseSubmoduleSha(diff, newRange);
    if (!dst)
        return gitFailure(dst.error());
    // An id of all zeros counts as missing too, so one real commit on either side is enough to go
    // on.
    const bool noSrc = !*src || (*src)->isZero();
    const bool noDst = !*dst || (*dst)->isZero();
    if (noSrc && noDst)
        return gitFailure(
            ResultError::parseError(QStringLiteral("Cannot find chunk ranges in submodule diff")));
    // The suffix is looked for on the new line only, after its line feed is removed, as "-dirty\n"
    // would not match. parseSubmoduleSha ignores this suffix, so it has to be read separately.
    const bool isDirty =
        newRange && !newRange->isEmpty() &&
        withoutOneLineFeed(lineAt(diff, newRange->lowerBound)).endsWith(QStringLiteral("-dirty"));
    const auto opened =
        OpenRepositoryGitCommand::execute(gitWorkTree(gitModule) + QLatin1Char('/') + changedFile->path());
    // Cancellation is tested before the outcome of the open, so a canceled job reports canceled
    // even when the open failed as well. The same order is kept after the content is read.
    if (isCanceled(monitor))
        return canceled<Result>();
    if (!opened) {
        TARN_LOG_WARNING("Can't open submodule '{}'", changedFile->path());
        return gitFailure(opened.error());
    }
    const Sha zero{};
    auto content = GetSubmoduleDiffContentGitCommand::execute(*opened, src->value_or(zero),
                                                              dst->value_or(zero), isDirty, changedFile);
    if (isCanceled(monitor))
        return canceled<Result>();
    if (!content) {
        TARN_LOG_WARNING("Can't read submodule diff content '{}'", changedFile->path());
        return gitFailure(content.error());
    }
    return Result(*content);
}

GitResult<std::pair<Sha, Sha>> unmergedBinaryIds(const QString& diffString) {
    // Fits the "id,id" part of an index line such as "index <id>,<id>..<id>" with full lowercase
    // ids. The first word boundary keeps a match from starting in the middle of a longer run of
    // digits.
    static const QRegularExpression pattern(QStringLiteral("(\\b[0-9a-f]{40}),(\\b[0-9a-f]{40})"));
    const auto failure = [] {
        return gitFailure(ResultError::parseError(QStringLiteral("Can't find src/dst in binary diff")));
    };
    QRegularExpressionMatchIterator matches = pattern.globalMatch(diffString);
    if (!matches.hasNext())
        return failure();
    const QRegularExpressionMatch match = matches.next();
    // A second pair would leave open which one is meant, so it is an error just as no pair is.
    if (matches.hasNext())
        return failure();
    const std::optional<Sha> src = Sha::fromHexString(match.capturedView(1));
    const std::optional<Sha> dst = Sha::fromHexString(match.capturedView(2));
    if (!src || !dst)
        return failure();
    return std::pair{*src, *dst};
}

// Collects an id line and a size line for each side. In a conflict, " +oid sha256:aa" has its
// space in column 0 and goes to side 0, "+ oid sha256:bb" goes to side 1, and "  size 10" goes to
// both. The "++" marker lines belong to neither side.
std::optional<LfsPointerPair> unmergedLfsPointers(const QString& diffString) {
    // git's combined diff of an unmerged file: two columns before each line of a hunk, one per side. A
    // removed line (a minus in some column) is in the sides whose column is a minus; any other line is in
    // the working-tree file and in the sides whose column is a space.
    const QStringList lines = diffString.split(QLatin1Char('\n'));
    std::optional<QString> oid[2];
    std::optional<QString> size[2];
    bool inHunk = false;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("@@@"))) {
            inHunk = true;
            continue;
        }
        // Header lines before the first "@@@" are passed over, and the length test makes reading
        // both columns valid, also for the empty piece after the last line feed.
        if (!inHunk || line.size() < 2)
            continue;
        const QString text = line.mid(2);
        const bool removed = line[0] == QLatin1Char('-') || line[1] == QLatin1Char('-');
        for (int side = 0; side < 2; ++side) {
            if (line[side] != (removed ? QLatin1Char('-') : QLatin1Char(' ')))
                continue;
            // The first id and the first size found for a side win; later ones are ignored.
            if (text.startsWith(QStringLiteral("oid ")) && !oid[side])
                oid[side] = text;
            else if (text.startsWith(QStringLiteral("size ")) && !size[side])
                size[side] = text;
        }
    }
    std::optional<LfsPointer> pointers[2];
    for (int side = 0; side < 2; ++side) {
        // A side counts only when both of its lines were found; a lone id or size leaves it
        // without a pointer.
        if (oid[side] && size[side])
            pointers[side] = parseLfsPointer(*oid[side], *size[side]);
    }
    if (!pointers[0] && !pointers[1])
        return std::nullopt;
    return LfsPointerPair{pointers[0], pointers[1]};
}

// Unlike loadSubmoduleDiffContent, this needs both commits, because parseSubmoduleMergeShas gives
// a pair or nothing.
GitResult<std::shared_ptr<const DiffContent>> loadSubmoduleMergeContent(const UnmergedDiffContent& content,
                                                                        const GitModule& gitModule,
                                                                        const JobMonitor& monitor) {
    using Result = std::shared_ptr<const DiffContent>;
    if (isCanceled(monitor))
        return canceled<Result>();
    const std::optional<std::pair<Sha, Sha>> ids = parseSubmoduleMergeShas(content);
    if (!ids)
        return gitFailure(
            ResultError::parseError(QStringLiteral("Can't find src/dst in submodule merge diff")));
    const std::shared_ptr<const ChangedFile>& changedFile = content.changedFile();
    const auto opened =
        OpenRepositoryGitCommand::execute(gitWorkTree(gitModule) + QLatin1Char('/') + changedFile->path());
    if (isCanceled(monitor))
        return canceled<Result>();
    if (!opened)
        return gitFailure(opened.error());
    // A conflict lists commits only: whatever is uncommitted in the submodule is no side of it.
    auto loaded =
        GetSubmoduleDiffContentGitCommand::execute(*opened, ids->first, ids->second, false, changedFile);
    if (isCanceled(monitor))
        return canceled<Result>();
    if (!loaded)
        return gitFailure(loaded.error());
    return Result(*loaded);
}

} // namespace DiffContentLoading
