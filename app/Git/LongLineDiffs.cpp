#include "Git/LongLineDiffs.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace DiffContentLoading {

std::optional<std::pair<Sha, Sha>> objectIds(const Diff& diff) {
    if (!diff.srcObject() || !diff.dstObject())
        return std::nullopt;
    const std::optional<Sha> src = Sha::fromHexString(*diff.srcObject());
    const std::optional<Sha> dst = Sha::fromHexString(*diff.dstObject());
    if (!src || !dst)
        return std::nullopt;
    return std::pair{*src, *dst};
}

bool hasLineTooLongToLayOut(const Diff& diff) {
    return std::any_of(diff.lines().begin(), diff.lines().end(),
                       [](const QString& line) { return line.size() > longestLaidOutLine; });
}

namespace {

// A diff found to hold a line too long to lay out.
struct LongLineDiff {
    std::pair<Sha, Sha> ids;
    ChangedFile::ChangeType change = ChangedFile::ChangeType::modified;
    DiffReading reading;

    friend bool operator==(const LongLineDiff&, const LongLineDiff&) = default;
};

// The latest such diffs, newest last; a few are enough for the files a user goes back and forth between.
constexpr size_t kRememberedLongLineDiffs = 32;
std::mutex longLineDiffsLock;
std::vector<LongLineDiff>& longLineDiffs() {
    static std::vector<LongLineDiff> diffs;
    return diffs;
}

bool isMeaningful(const std::pair<Sha, Sha>& ids) {
    return !ids.first.isZero() || !ids.second.isZero();
}

} // namespace

std::optional<std::pair<Sha, Sha>> indexLineIds(const QString& diffText) {
    const QStringView text(diffText);
    qsizetype start = 0;
    bool sawFileHeader = false;
    // The header of one file diff is a handful of lines.
    for (int line = 0; line < 16 && start < text.size(); ++line) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView current = text.mid(start, end - start);
        start = end + 1;
        if (current.startsWith(QLatin1String("diff "))) {
            if (sawFileHeader)
                return std::nullopt;
            sawFileHeader = true;
            continue;
        }
        if (current.startsWith(QLatin1String("@@")) || current.startsWith(QLatin1String("Binary files")))
            return std::nullopt;
        if (!current.startsWith(QLatin1String("index ")))
            continue;
        QStringView ids = current.mid(6);
        if (const qsizetype blank = ids.indexOf(QLatin1Char(' ')); blank >= 0)
            ids = ids.left(blank);
        const qsizetype dots = ids.indexOf(QLatin1String(".."));
        if (dots < 0)
            return std::nullopt;
        const std::optional<Sha> from = Sha::fromHexString(ids.left(dots));
        const std::optional<Sha> to = Sha::fromHexString(ids.mid(dots + 2));
        if (!from || !to)
            return std::nullopt;
        return std::pair{*from, *to};
    }
    return std::nullopt;
}

std::shared_ptr<const DiffContent> knownLongLineContent(const QString& diffText,
                                                        const std::shared_ptr<const ChangedFile>& changedFile,
                                                        const DiffReading& reading) {
    const std::optional<std::pair<Sha, Sha>> ids = indexLineIds(diffText);
    if (!ids || !isMeaningful(*ids))
        return nullptr;
    const LongLineDiff key{*ids, changedFile->changeType(), reading};
    std::lock_guard lock(longLineDiffsLock);
    const std::vector<LongLineDiff>& known = longLineDiffs();
    if (std::find(known.begin(), known.end(), key) == known.end())
        return nullptr;
    return std::make_shared<const LongLineDiffContent>(changedFile, ids);
}

std::shared_ptr<const DiffContent> parsedContent(const std::shared_ptr<const ChangedFile>& changedFile,
                                                 const std::shared_ptr<const GitModule>& gitModule,
                                                 std::shared_ptr<const Diff> diff,
                                                 const DiffReading& reading) {
    if (!diff || diff->type() != Diff::FileType::text || !hasLineTooLongToLayOut(*diff))
        return std::make_shared<const ParsedDiffContent>(changedFile, gitModule, std::move(diff),
                                                         reading.entireFile);
    const std::optional<std::pair<Sha, Sha>> ids = objectIds(*diff);
    if (ids && isMeaningful(*ids)) {
        const LongLineDiff key{*ids, changedFile->changeType(), reading};
        std::lock_guard lock(longLineDiffsLock);
        std::vector<LongLineDiff>& known = longLineDiffs();
        std::erase(known, key);
        known.push_back(key);
        if (known.size() > kRememberedLongLineDiffs)
            known.erase(known.begin());
    }
    return std::make_shared<const LongLineDiffContent>(changedFile, ids);
}

} // namespace DiffContentLoading
