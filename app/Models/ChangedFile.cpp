/*
 * Turns a pair of raw statuses into the change type and staged flag of a record, and defines how
 * records compare, hash and are counted. The constructor derives everything once, including a
 * normalised path where the given one is not in form C. Comparison, hashing and counting all read
 * the path through comparablePath(), which keeps them consistent with one another. The remaining
 * functions translate between statuses, raw values, git's letters and names.
 */
#include "Models/ChangedFile.h"

#include <algorithm>
#include <utility>

#include <QSet>

#include "Extensions/Foundation/TextOrdering.h"
#include "Platform/Log.h"

namespace {

using Status = ChangedFile::Status;
using ChangeType = ChangedFile::ChangeType;

// ORs all code units together, so a single unit of 0x80 or above leaves a high bit set. Empty text
// counts as ASCII.
bool isAscii(const QString& text) {
    char16_t units = 0;
    for (const QChar unit : text)
        units |= unit.unicode();
    return units < 0x80;
}

QString comparable(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

// Absent before present, then by text.
std::strong_ordering compareOptional(const std::optional<QString>& left, const std::optional<QString>& right,
                                     bool normalise) {
    // false orders before true, so an absent value comes first and two absent ones are equal.
    if (!left || !right)
        return left.has_value() <=> right.has_value();
    if (normalise)
        return plainTextCompare(comparable(*left), comparable(*right));
    return plainTextCompare(*left, *right);
}

// Nothing for the statuses that are no plain change: broken, ignored, unmerged, unknown, untracked
// and none. Callers then decide by the other side or by their own rules.
std::optional<ChangeType> changeTypeOfChange(Status status) {
    switch (status) {
    case Status::added:
        return ChangeType::added;
    case Status::copied:
        return ChangeType::copied;
    case Status::deleted:
        return ChangeType::deleted;
    case Status::modified:
        return ChangeType::modified;
    case Status::renamed:
        return ChangeType::renamed;
    case Status::typeChanged:
        return ChangeType::typeChanged;
    default:
        return std::nullopt;
    }
}

void logUnstagedCase(Status worktreeStatus) {
    TARN_LOG_ERROR("unknown unstaged case {}", ChangedFile::caseName(worktreeStatus));
}

// What the index side alone gives.
ChangeType indexFallback(Status indexStatus) {
    if (const auto type = changeTypeOfChange(indexStatus))
        return *type;
    // none is an ordinary value here and gives unknown silently; any other status without a change
    // type is logged first.
    if (indexStatus != Status::none)
        TARN_LOG_ERROR("unknown staged case {}", ChangedFile::caseName(indexStatus));
    return ChangeType::unknown;
}

// The seven pairs by which git status marks an unmerged path: DD, AU, UD, UA, DU, AA and UU, index
// side first.
bool isUnmergedPair(Status index, Status worktree) {
    return (index == Status::deleted && worktree == Status::deleted) ||
           (index == Status::added && worktree == Status::unmerged) ||
           (index == Status::unmerged && worktree == Status::deleted) ||
           (index == Status::unmerged && worktree == Status::added) ||
           (index == Status::deleted && worktree == Status::unmerged) ||
           (index == Status::added && worktree == Status::added) ||
           (index == Status::unmerged && worktree == Status::unmerged);
}

} // namespace

ChangedFile::ChangedFile(std::optional<QString> oldPath, QString path, Status indexStatus,
                         Status worktreeStatus, bool isSubmodule, std::optional<QString> treeIsh,
                         std::optional<QString> fileMode)
    : path_(std::move(path))
    , indexStatus_(indexStatus)
    , worktreeStatus_(worktreeStatus)
    , isSubmodule_(isSubmodule)
    , changeType_(newChangeType(indexStatus, worktreeStatus))
    , staged_(hasIndexChange(indexStatus, worktreeStatus)) {
    // ASCII is its own normal form: the paths that are (nearly all) need no normalised copy to compare.
    std::optional<QString> comparablePath;
    if (!isAscii(path_)) {
        comparablePath = comparable(path_);
        // A non-ASCII path already in form C needs no second copy; dropping it keeps rare_ null
        // when nothing else is set.
        if (*comparablePath == path_)
            comparablePath.reset();
    }
    // Tests the four optionals before they are moved from. A modified ASCII path without old path,
    // tree-ish or mode allocates nothing here.
    if (oldPath || treeIsh || fileMode || comparablePath)
        rare_ = std::make_unique<const Rare>(
            Rare{std::move(oldPath), std::move(treeIsh), std::move(fileMode), std::move(comparablePath)});
}

// rare_ is uniquely owned, so a copy gets its own Rare; the derived values are taken over, not
// computed again.
ChangedFile::ChangedFile(const ChangedFile& other)
    : path_(other.path_)
    , rare_(other.rare_ ? std::make_unique<const Rare>(*other.rare_) : nullptr)
    , indexStatus_(other.indexStatus_)
    , worktreeStatus_(other.worktreeStatus_)
    , isSubmodule_(other.isSubmodule_)
    , changeType_(other.changeType_)
    , staged_(other.staged_) {}

ChangedFile& ChangedFile::operator=(const ChangedFile& other) {
    // The full copy is made before anything is overwritten, so a failed allocation leaves this
    // record unchanged; the move assignment that follows cannot throw.
    if (this != &other)
        *this = ChangedFile(other);
    return *this;
}

ChangedFile::~ChangedFile() = default;

// Gives the accessors something to refer to when a record has no Rare. It lives as long as the
// program, so the reference they return does not dangle.
const std::optional<QString>& ChangedFile::absent() {
    static const std::optional<QString> none;
    return none;
}

// The order of the tests decides. For example, added/modified gives modified, modified/none falls
// through to the index side and gives modified, and added/none gives added.
ChangeType ChangedFile::newChangeType(Status indexStatus, Status worktreeStatus) {
    const Status i = indexStatus;
    const Status w = worktreeStatus;
    const auto change = changeTypeOfChange(w);

    if (i == Status::ignored) {
        if (change)
            return *change;
        if (w == Status::ignored)
            return ChangeType::ignored;
        if (w == Status::unmerged)
            return ChangeType::unmerged;
        if (w != Status::none)
            logUnstagedCase(w);
        // The index side is ignored here, which has no change type, so this logs and gives
        // unknown.
        return indexFallback(i);
    }
    // Comes before the work-tree change is looked at: unmerged/deleted is a conflict, not a
    // deletion.
    if (i == Status::unmerged)
        return ChangeType::unmerged;
    if (i == Status::untracked) {
        if (change)
            return *change;
        if (w == Status::unmerged)
            return ChangeType::unmerged;
        // Only the pair untracked/untracked gets here as a new file; untracked/none goes on to the
        // fallback and ends as unknown.
        if (w == Status::untracked)
            return ChangeType::added;
        if (w != Status::none)
            logUnstagedCase(w);
        return indexFallback(i);
    }
    if (w == Status::unmerged)
        return ChangeType::unmerged;
    if (i == Status::deleted || i == Status::added) {
        // Deleted or added on both sides: a conflict.
        if (w == i)
            return ChangeType::unmerged;
        // Tested after the conflict case above, so added/deleted gives deleted while
        // deleted/deleted stays unmerged.
        if (change)
            return *change;
        if (w != Status::none)
            logUnstagedCase(w);
        return i == Status::deleted ? ChangeType::deleted : ChangeType::added;
    }
    if (change)
        return *change;
    if (w != Status::none)
        logUnstagedCase(w);
    // Left for the index side are none, modified, copied, renamed, typeChanged, broken and
    // unknown; the last two are logged by the fallback.
    return indexFallback(i);
}

bool ChangedFile::hasIndexChange(Status indexStatus, Status worktreeStatus) {
    // Must come first: added/added has an index status that would otherwise count as staged.
    if (isUnmergedPair(indexStatus, worktreeStatus))
        return false;
    return indexStatus != Status::ignored && indexStatus != Status::untracked && indexStatus != Status::none;
}

bool ChangedFile::isNewFile(Status indexStatus, Status worktreeStatus) {
    // Without this test a conflict such as added/unmerged would pass as a new file because of its
    // index side.
    if (isUnmergedPair(indexStatus, worktreeStatus))
        return false;
    // Ignored counts on either side, untracked only on the work-tree side, and added, copied and
    // renamed only on the index side. So added/modified is new, but none/added is not.
    return indexStatus == Status::ignored || worktreeStatus == Status::ignored ||
           worktreeStatus == Status::untracked || indexStatus == Status::added ||
           indexStatus == Status::copied || indexStatus == Status::renamed;
}

// The path comes first, so the records of one path stand next to each other in a sorted list, and
// changedFilesCount relies on that order. Every field takes part, with path and old path in form
// C: two records whose paths differ only in composed or decomposed accents can be equal although
// path() returns different text.
std::strong_ordering ChangedFile::compare(const ChangedFile& left, const ChangedFile& right) {
    if (const auto order = plainTextCompare(left.comparablePath(), right.comparablePath()); order != 0)
        return order;
    if (const auto order = left.staged_ <=> right.staged_; order != 0)
        return order;
    // Enumerators compare by raw value, so renumbering ChangeType or Status reorders lists.
    if (const auto order = left.changeType_ <=> right.changeType_; order != 0)
        return order;
    if (const auto order = compareOptional(left.treeIsh(), right.treeIsh(), false); order != 0)
        return order;
    if (const auto order = left.indexStatus_ <=> right.indexStatus_; order != 0)
        return order;
    if (const auto order = left.worktreeStatus_ <=> right.worktreeStatus_; order != 0)
        return order;
    if (const auto order = compareOptional(left.oldPath(), right.oldPath(), true); order != 0)
        return order;
    if (const auto order = left.isSubmodule_ <=> right.isSubmodule_; order != 0)
        return order;
    return compareOptional(left.fileMode(), right.fileMode(), false);
}

int64_t ChangedFile::changedFilesCount(const std::vector<std::shared_ptr<const ChangedFile>>& staged,
                                       const std::vector<std::shared_ptr<const ChangedFile>>& unstaged) {
    // Lists in the order of their paths (as every status read gives them) are merged in one walk, which
    // counts a path when it differs from the one before; a list found out of that order on the way has
    // its paths counted through a set instead.
    auto left = staged.begin();
    auto right = unstaged.begin();
    // Points into a record owned by one of the two lists, so it stays valid while the walk moves
    // on.
    const QString* previous = nullptr;
    int64_t count = 0;
    bool ordered = true;
    while (ordered && (left != staged.end() || right != unstaged.end())) {
        // Takes the staged record on a tie. With staged a, b and unstaged b, c the walk sees a, b,
        // b, c and counts 3, as the second b equals the one before.
        const bool takeLeft = right == unstaged.end() ||
                              (left != staged.end() &&
                               plainTextCompare((*left)->comparablePath(), (*right)->comparablePath()) <= 0);
        const QString& path = takeLeft ? (*left++)->comparablePath() : (*right++)->comparablePath();
        // The first path has no predecessor and is treated as greater, so it is counted.
        const std::strong_ordering order =
            previous ? plainTextCompare(path, *previous) : std::strong_ordering::greater;
        // A path smaller than the one before ends the loop; the count so far is then worthless,
        // since an earlier path could come again.
        ordered = order >= 0;
        if (order > 0)
            ++count;
        previous = &path;
    }
    if (ordered)
        return count;
    // Starts over with both lists. Staged b, a with nothing unstaged leaves the walk at a and
    // gives 2 here.
    QSet<QString> paths;
    for (const auto* list : {&staged, &unstaged}) {
        for (const auto& file : *list)
            paths.insert(file->comparablePath());
    }
    return static_cast<int64_t>(paths.size());
}

// A staged rename without further edits reads "a.txt -> b.txt [renamed/none]".
QString ChangedFile::description() const {
    const std::optional<QString>& old = oldPath();
    QString text = old ? *old + QStringLiteral(" -> ") + path_ : path_;
    return text + QStringLiteral(" [") + displayName(indexStatus_) + QLatin1Char('/') +
           displayName(worktreeStatus_) + QLatin1Char(']');
}

std::optional<Status> ChangedFile::statusFromRawValue(int rawValue) {
    // The upper bound relies on none being the last enumerator and on the values having no gaps.
    if (rawValue < 0 || rawValue > static_cast<int>(Status::none))
        return std::nullopt;
    return static_cast<Status>(rawValue);
}

Status ChangedFile::parseStatus(const QString& text) {
    if (!text.isEmpty()) {
        const char16_t letter = text.front().unicode();
        // Checked before the cast to a byte, which would cut off the high bits: U+0141 would
        // become 0x41 and be read as "A".
        if (letter < 0x80) {
            // Only the first character is read, so "R100" gives renamed. Logging is off in this
            // call because the line below reports the whole text, once.
            if (const auto status = parseStatusByte(static_cast<uint8_t>(letter), false))
                return *status;
        }
    }
    TARN_LOG_ERROR("Unknown changed file status: {}", text);
    return Status::unknown;
}

// The public form logs unknown letters; parseStatus uses the private overload to log for itself.
std::optional<Status> ChangedFile::parseStatusByte(uint8_t letter) {
    return parseStatusByte(letter, true);
}

std::optional<Status> ChangedFile::parseStatusByte(uint8_t letter, bool logUnknown) {
    switch (letter) {
    case 'A':
        return Status::added;
    case 'D':
        return Status::deleted;
    case 'C':
        return Status::copied;
    case 'M':
        return Status::modified;
    case 'R':
        return Status::renamed;
    case 'T':
        return Status::typeChanged;
    case 'U':
        return Status::unmerged;
    default:
        if (logUnknown)
            TARN_LOG_ERROR("Unknown changed file status: {}", static_cast<unsigned>(letter));
        return std::nullopt;
    }
}

QString ChangedFile::displayName(Status status) {
    switch (status) {
    case Status::typeChanged:
        return QStringLiteral("changed");
    case Status::unmerged:
        return QStringLiteral("modified");
    default:
        // The remaining statuses are shown under their case names, so a renamed case name also
        // changes the text of description().
        return caseName(status);
    }
}

QString ChangedFile::caseName(Status status) {
    switch (status) {
    case Status::added:
        return QStringLiteral("added");
    case Status::broken:
        return QStringLiteral("broken");
    case Status::copied:
        return QStringLiteral("copied");
    case Status::deleted:
        return QStringLiteral("deleted");
    case Status::ignored:
        return QStringLiteral("ignored");
    case Status::modified:
        return QStringLiteral("modified");
    case Status::renamed:
        return QStringLiteral("renamed");
    case Status::typeChanged:
        return QStringLiteral("typeChanged");
    case Status::unmerged:
        return QStringLiteral("unmerged");
    case Status::unknown:
        return QStringLiteral("unknown");
    case Status::untracked:
        return QStringLiteral("untracked");
    case Status::none:
        // Shares the final return with values outside the enumeration, so the result is never
        // empty.
        break;
    }
    return QStringLiteral("none");
}

std::optional<ChangeType> ChangedFile::changeTypeFromRawValue(int rawValue) {
    // Relies on unknown staying the last enumerator of ChangeType.
    if (rawValue < 0 || rawValue > static_cast<int>(ChangeType::unknown))
        return std::nullopt;
    return static_cast<ChangeType>(rawValue);
}

// Unlike parseStatus it logs nothing, and it gives the change type straight from the letter:
// "R087" is renamed, a lower-case "m" unknown.
ChangeType ChangedFile::changeTypeFromStatusLetter(const QString& text) {
    if (text.isEmpty())
        return ChangeType::unknown;
    switch (text.front().unicode()) {
    case u'M':
        return ChangeType::modified;
    case u'A':
        return ChangeType::added;
    case u'D':
        return ChangeType::deleted;
    case u'R':
        return ChangeType::renamed;
    case u'C':
        return ChangeType::copied;
    case u'U':
        return ChangeType::unmerged;
    case u'T':
        return ChangeType::typeChanged;
    default:
        return ChangeType::unknown;
    }
}

size_t qHash(const ChangedFile& file, size_t seed) {
    // Must use the same normalised path as compare(), or equal records could hash differently. The
    // staged and unstaged records of one path collide here and are told apart by equality.
    return qHash(file.comparablePath(), seed);
}

// Dereferences without a check, so a set using this hash must not hold null pointers; the same
// goes for PointerEqual and PointerLess.
size_t ChangedFile::PointerHash::operator()(const std::shared_ptr<const ChangedFile>& file) const {
    return qHash(*file);
}
