/*
 * Reads a working tree's staged and unstaged changes, either by parsing the records of git status
 * or through the library, and returns both lists as one collection. Each execute wraps the two
 * ways as reader callbacks, and readFirst runs them in the order that readerMode picks for the
 * repository. A small random share of reads is cross-checked by validate, which compares both
 * answers and may run each reader once more. The comparison goes by position, so it relies on both
 * sides sorting their lists alike. Where the two differ, git's answer is returned.
 */
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"

#include <algorithm>
#include <random>

#include <QFileInfo>

#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Stopwatch.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitSystemConfig.h"
#include "Git/GitWorkTree.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"
#include "Utils/StringUtilities.h"

namespace {

using Files = GetChangedFilesGitCommand::Files;
using Status = ChangedFile::Status;
using Letter = GetChangedFilesGitCommand::StatusLetter;

// A space, which git prints for an unchanged side, gives none, and so does a letter not listed
// here; the result does not tell the two apart.
std::optional<Letter> letterOf(QChar character) {
    switch (character.unicode()) {
    case 'A':
        return Letter::added;
    case 'C':
        return Letter::copied;
    case 'D':
        return Letter::deleted;
    case '!':
        return Letter::ignored;
    case 'M':
        return Letter::modified;
    case 'R':
        return Letter::renamed;
    case 'T':
        return Letter::typeChanged;
    case 'U':
        return Letter::unmerged;
    case '?':
        return Letter::untracked;
    case 'X':
        return Letter::unknown;
    default:
        return std::nullopt;
    }
}

Status statusOf(Letter letter) {
    switch (letter) {
    case Letter::added:
        return Status::added;
    case Letter::copied:
        return Status::copied;
    case Letter::deleted:
        return Status::deleted;
    case Letter::ignored:
        return Status::ignored;
    case Letter::modified:
        return Status::modified;
    case Letter::renamed:
        return Status::renamed;
    case Letter::typeChanged:
        return Status::typeChanged;
    case Letter::unmerged:
        return Status::unmerged;
    case Letter::untracked:
        return Status::untracked;
    case Letter::unknown:
        return Status::unknown;
    }
    return Status::unknown;
}

// The status a side of a plain (not unmerged) change takes; none for the letters a side cannot take.
std::optional<Status> sideStatus(Letter letter) {
    switch (letter) {
    case Letter::added:
    case Letter::deleted:
    case Letter::modified:
    case Letter::typeChanged:
    case Letter::renamed:
    case Letter::copied:
        return statusOf(letter);
    default:
        return std::nullopt;
    }
}

std::shared_ptr<const ChangedFile> makeFile(std::optional<QString> oldPath, QString path, Status index,
                                            Status worktree, bool isSubmodule) {
    return std::make_shared<const ChangedFile>(std::move(oldPath), std::move(path), index, worktree,
                                               isSubmodule);
}

// Git lists each side in the order of its paths, which is nearly always the list's order: a look through the
// list is then all it takes.
void sortFiles(Files& files) {
    // The stable sort keeps git's order among entries that compare equal.
    if (!std::is_sorted(files.begin(), files.end(), ChangedFile::PointerLess{}))
        std::stable_sort(files.begin(), files.end(), ChangedFile::PointerLess{});
}

UntrackedFiles untrackedMode(bool hideUntrackedFiles, bool showIgnoredFiles) {
    // Hiding untracked files wins over showing ignored ones: with both flags set, the mode is
    // none.
    if (hideUntrackedFiles)
        return UntrackedFiles::none;
    return showIgnoredFiles ? UntrackedFiles::untrackedAndIgnored : UntrackedFiles::untracked;
}

// A rename or copy settles it at once. Otherwise one added and one deleted file in the same list
// are enough, because one reader may report such a pair where the other reports a single rename.
bool hasRenameOrMixedAddDelete(const Files& files) {
    bool added = false;
    bool deleted = false;
    for (const auto& file : files) {
        switch (file->changeType()) {
        case ChangedFile::ChangeType::renamed:
        case ChangedFile::ChangeType::copied:
            return true;
        case ChangedFile::ChangeType::added:
            added = true;
            break;
        case ChangedFile::ChangeType::deleted:
            deleted = true;
            break;
        default:
            break;
        }
    }
    return added && deleted;
}

// Compares the paths and the status of each side. The submodule flag is left out, so a difference
// in it alone is no mismatch.
bool agree(const ChangedFile& left, const ChangedFile& right) {
    return left.path() == right.path() && left.oldPath() == right.oldPath() &&
           left.indexStatus() == right.indexStatus() && left.worktreeStatus() == right.worktreeStatus();
}

} // namespace

// Hands out a reference to the stored function, so a caller can replace the draw for the whole
// process, for instance with a constant 0 that makes a read eligible for the cross-check. The
// default draws 0 to 99 from a generator kept per thread, so concurrent reads do not share
// generator state.
std::function<int()>& GetChangedFilesGitCommand::randomDraw() {
    static std::function<int()> draw = [] {
        thread_local std::mt19937 generator{std::random_device{}()};
        return static_cast<int>(std::uniform_int_distribution<int>(0, 99)(generator));
    };
    return draw;
}

// Judges by the end of the path alone. parseLines calls this directly and the library read
// receives it through temporaryCopies; the two must use the same test, or such files would show up
// as mismatches in a cross-check.
bool GetChangedFilesGitCommand::hasTemporarySuffix(const QString& path) const {
    return path.endsWith(local) || path.endsWith(base) || path.endsWith(remote);
}

GetChangedFilesGitCommand::ReaderMode GetChangedFilesGitCommand::readerMode(const GitModule& gitModule) {
    const QString workTree = gitWorkTree(gitModule);
    // The order of the tests matters: an unresolved system configuration or a .gitmodules file
    // rules the library out, whatever .gitattributes would say. Both files are looked for in the
    // working tree's root only, so a .gitattributes in a subfolder does not change the mode.
    if (!GitSystemConfig::isResolved() || QFileInfo::exists(workTree + QStringLiteral("/.gitmodules")))
        return ReaderMode::git;
    if (QFileInfo::exists(workTree + QStringLiteral("/.gitattributes")))
        return ReaderMode::gitFirst;
    return ReaderMode::libraryFirst;
}

void GetChangedFilesGitCommand::logBtFailure(const ResultError& error) {
    // An unsupported repository is an expected reason to fall back, so it is not logged as an
    // error.
    if (!error.is(ResultError::Kind::unsupported))
        TARN_LOG_ERROR("bt_status failed, falling back to git: {}", error.description());
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::runGit(const GitModule& gitModule, const QStringList& arguments,
                                  const std::vector<Submodule>& submodules, JobMonitor* monitor) const {
    const GitRequest request =
        gitRequest(gitModule, arguments, {.timeLimit = gitTimeLimit, .fileNamesOutput = true});
    const GitResponse response = request.execute(false, monitor);
    if (!response)
        return gitFailure(response.error().toResultError());
    // The records are split at NUL, so the arguments must contain -z. Git then writes paths
    // unquoted, and a name may hold spaces, quotes or line breaks.
    auto [staged, unstaged] =
        parseLines(Strings::components(response->stdOut, QString(QChar(0)), true), submodules);
    return std::make_shared<const ChangedFilesCollection>(std::move(staged), std::move(unstaged));
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::readWithGit(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                       bool hideUntrackedFiles, bool showIgnoredFiles,
                                       JobMonitor* monitor) const {
    // --no-optional-locks keeps status from taking the index lock just to store refreshed file
    // data, so this read does not get in the way of another git command. --untracked-files=all
    // lists the files inside an untracked folder one by one instead of naming the folder.
    QStringList arguments = {QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                             QStringLiteral("--porcelain"), QStringLiteral("-z"),
                             hideUntrackedFiles ? QStringLiteral("--untracked-files=no")
                                                : QStringLiteral("--untracked-files=all")};
    if (showIgnoredFiles)
        arguments << QStringLiteral("--ignored");
    return runGit(gitModule, arguments, submodules, monitor);
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::readWithGit(const GitModule& gitModule, const QStringList& paths,
                                       const std::vector<Submodule>& submodules,
                                       bool showIgnoredFiles) const {
    // --renames turns rename detection on whatever the user's configuration says.
    QStringList arguments = {QStringLiteral("--no-optional-locks"),   QStringLiteral("status"),
                             QStringLiteral("--porcelain"),           QStringLiteral("--renames"),
                             QStringLiteral("--untracked-files=all"), QStringLiteral("-z")};
    if (showIgnoredFiles)
        arguments << QStringLiteral("--ignored");
    // Paths come from the working tree: a file named "*" must match only itself.
    return runGit(gitModule, withLiteralPaths(arguments, paths), submodules, nullptr);
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::readWithLibrary(const GitModule& gitModule, bool hideUntrackedFiles,
                                           bool showIgnoredFiles, JobMonitor* monitor) const {
    // Ends before any reading starts; in the library-first mode readFirst then goes on to git
    // without logging.
    if (!isOpenedThroughLibrary(gitModule))
        return gitFailure(ResultError::unsupported());
    const Stopwatch stopwatch(QStringLiteral("bt_status"));
    GitResult<LibraryStatusLists> lists =
        readLibraryStatus(gitModule, gitWorkTree(gitModule),
                          untrackedMode(hideUntrackedFiles, showIgnoredFiles), monitor, temporaryCopies());
    GitResult<Collection> result = gitFailure(ResultError::unknown());
    if (lists)
        result = makeCollection(std::move(*lists));
    else
        result = gitFailure(lists.error());
    stopwatch.traceElapsedTime();
    return result;
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::readWithLibrary(const GitModule& gitModule, const QStringList& paths,
                                           bool showIgnoredFiles) const {
    // An empty list is refused here rather than read as the whole tree; execute sends such a call
    // to git alone.
    if (paths.isEmpty())
        return gitFailure(ResultError::bug(QStringLiteral("empty file path")));
    if (!isOpenedThroughLibrary(gitModule))
        return gitFailure(ResultError::unsupported());
    const Stopwatch stopwatch(QStringLiteral("bt_status_for_paths"));
    GitResult<LibraryStatusLists> lists =
        readLibraryStatus(gitModule, gitWorkTree(gitModule), paths,
                          showIgnoredFiles ? UntrackedFiles::untrackedAndIgnored : UntrackedFiles::untracked,
                          temporaryCopies());
    GitResult<Collection> result = gitFailure(ResultError::unknown());
    if (lists)
        result = makeCollection(std::move(*lists));
    else
        result = gitFailure(lists.error());
    stopwatch.traceElapsedTime();
    return result;
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::readFirst(ReaderMode mode, const Reader& libraryReader, const Reader& gitReader,
                                     bool libraryCancelEnds) const {
    switch (mode) {
    case ReaderMode::git:
        return gitReader();
    case ReaderMode::gitFirst: {
        const Stopwatch stopwatch(QString{});
        GitResult<Collection> git = gitReader();
        // A failed git read is final in this mode: the library is not tried in its place.
        if (!git)
            return git;
        // The time is tested first, so a git read of a second or more takes no draw. A cross-check
        // costs a library read and, on a mismatch, one more run of each reader, which would weigh
        // most where git is already slow.
        if (stopwatch.elapsedMilliseconds() < 1000 && shouldValidate(**git))
            return validate(*git, libraryReader(), libraryReader, gitReader);
        return git;
    }
    case ReaderMode::libraryFirst: {
        GitResult<Collection> library = libraryReader();
        if (!library) {
            // After a cancel, git must not be started for a result that nobody waits for. When
            // libraryCancelEnds is false, a canceled library read falls back to git like other
            // failures.
            if (libraryCancelEnds && library.error().is(ResultError::Kind::canceled))
                return library;
            logBtFailure(library.error());
            return gitReader();
        }
        if (!shouldValidate(**library))
            return library;
        // This git read only serves the check, so its failure leaves the library's answer
        // standing. When it succeeds, validate returns git's collection even if both agree.
        GitResult<Collection> git = gitReader();
        if (!git)
            return library;
        return validate(*git, library, libraryReader, gitReader);
    }
    }
    return gitReader();
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::execute(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                   bool hideUntrackedFiles, bool showIgnoredFiles,
                                   JobMonitor* monitor) const {
    // A repository that git takes for bare has no local changes (git's status refuses to run).
    if (gitHasNoWorkTree(gitModule))
        return std::make_shared<const ChangedFilesCollection>(Files{}, Files{});
    // The readers capture by reference, which holds because readFirst runs them before it returns;
    // they must not be stored for later.
    const Reader libraryReader = [&] {
        return readWithLibrary(gitModule, hideUntrackedFiles, showIgnoredFiles, monitor);
    };
    const Reader gitReader = [&] {
        return readWithGit(gitModule, submodules, hideUntrackedFiles, showIgnoredFiles, monitor);
    };
    // The monitor reaches the library read here, so a cancel ends the whole call. The overload for
    // paths has no monitor and passes false.
    return readFirst(readerMode(gitModule), libraryReader, gitReader, true);
}

GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::execute(const GitModule& gitModule, const QStringList& paths,
                                   const std::vector<Submodule>& submodules, bool showIgnoredFiles) const {
    if (gitHasNoWorkTree(gitModule))
        return std::make_shared<const ChangedFilesCollection>(Files{}, Files{});
    const Reader gitReader = [&] { return readWithGit(gitModule, paths, submodules, showIgnoredFiles); };
    // The library reader rejects an empty list, so git answers alone and without a cross-check.
    if (paths.isEmpty())
        return gitReader();
    const Reader libraryReader = [&] { return readWithLibrary(gitModule, paths, showIgnoredFiles); };
    return readFirst(readerMode(gitModule), libraryReader, gitReader, false);
}

std::optional<GetChangedFilesGitCommand::StatusLine>
GetChangedFilesGitCommand::splitStatusLine(const QString& record) {
    // The shortest valid record has two status characters, a space and a path of one character: "R
    // b" gives renamed, none and the path "b".
    if (record.size() < 4) {
        TARN_LOG_ERROR("Cannot parse changed file in '{}'", record);
        return std::nullopt;
    }
    if (record[2] != QLatin1Char(' ')) {
        TARN_LOG_ERROR("Invalid format of status string: '{}'", record);
        return std::nullopt;
    }
    return StatusLine{letterOf(record[0]), letterOf(record[1]), record.mid(3)};
}

// Turns the records into two sorted lists. " M a" gives one unstaged entry, "MM a" one entry in
// each list, and "UU a" a single unstaged entry holding both statuses. A malformed record is
// logged and skipped, and the rest are still read.
std::pair<Files, Files>
GetChangedFilesGitCommand::parseLines(const QStringList& records,
                                      const std::vector<Submodule>& submodules) const {
    Files staged;
    Files unstaged;
    // The record after a rename or copy: its old path, or none when git wrote none.
    const auto takeOldPath = [&](qsizetype& index) -> std::optional<QString> {
        // Advancing the caller's index keeps the main loop from parsing the old path as a status
        // record. At the end of the list the index stays where it is.
        if (index + 1 >= records.size())
            return std::nullopt;
        ++index;
        return records[index];
    };
    for (qsizetype index = 0; index < records.size(); ++index) {
        const QString& record = records[index];
        const std::optional<StatusLine> line = splitStatusLine(record);
        if (!line)
            continue;
        const auto isRenameLetter = [](std::optional<Letter> letter) {
            return letter == Letter::renamed || letter == Letter::copied;
        };
        if (hasTemporarySuffix(line->path)) {
            // The old path belongs to the skipped entry and must go with it; left in place, it
            // would be parsed as the next status record.
            if (isRenameLetter(line->index) || isRenameLetter(line->worktree))
                ++index;
            continue;
        }
        const bool isSubmodule = std::ranges::any_of(
            submodules, [&](const Submodule& submodule) { return submodule.path() == line->path; });
        if (!line->index && !line->worktree) {
            TARN_LOG_ERROR("Cannot parse status line: '{}'", record);
            continue;
        }
        if (line->index && line->worktree) {
            const Letter x = *line->index;
            const Letter y = *line->worktree;
            // Untracked and ignored pairs are finished here, because sideStatus has no answer for
            // their letters and the code below would log them as unhandled.
            if (x == Letter::untracked && y == Letter::untracked) {
                unstaged.push_back(
                    makeFile(std::nullopt, line->path, Status::untracked, Status::untracked, isSubmodule));
                continue;
            }
            if (x == Letter::ignored && y == Letter::ignored) {
                unstaged.push_back(
                    makeFile(std::nullopt, line->path, Status::ignored, Status::ignored, isSubmodule));
                continue;
            }
            // Conflicts are a U on either side, AA or DD. They go to the unstaged list only, with
            // both statuses kept: UD gives unmerged and deleted. AA and DD must be caught here, or
            // the code below would file them as ordinary changes in both lists.
            if (x == Letter::unmerged || y == Letter::unmerged ||
                (x == Letter::added && y == Letter::added) ||
                (x == Letter::deleted && y == Letter::deleted)) {
                unstaged.push_back(makeFile(std::nullopt, line->path, statusOf(x), statusOf(y), isSubmodule));
                continue;
            }
        }
        // From here the two sides are independent. "RM new" followed by "old" gives an unstaged
        // modification of new and a staged rename from old to new.
        if (line->worktree) {
            if (const std::optional<Status> status = sideStatus(*line->worktree)) {
                // The old path of a work-tree rename is consumed but not kept.
                if (isRenameLetter(line->worktree))
                    takeOldPath(index);
                unstaged.push_back(makeFile(std::nullopt, line->path, Status::none, *status, isSubmodule));
            } else {
                TARN_LOG_ERROR("Unhandled unstaged case: '{}'", record);
            }
        }
        if (line->index) {
            if (const std::optional<Status> status = sideStatus(*line->index)) {
                std::optional<QString> oldPath;
                if (isRenameLetter(line->index))
                    oldPath = takeOldPath(index);
                staged.push_back(
                    makeFile(std::move(oldPath), line->path, *status, Status::none, isSubmodule));
            } else {
                TARN_LOG_ERROR("Unhandled staged case: '{}'", record);
            }
        }
    }
    // compareFiles pairs entries by position, so both lists leave here in order.
    sortFiles(staged);
    sortFiles(unstaged);
    return {std::move(staged), std::move(unstaged)};
}

GetChangedFilesGitCommand::Collection GetChangedFilesGitCommand::makeCollection(LibraryStatusLists lists) {
    return std::make_shared<const ChangedFilesCollection>(std::move(lists.staged), std::move(lists.unstaged));
}

// The returned test captures this, so it must not be called after the command object is gone.
TemporaryCopyTest GetChangedFilesGitCommand::temporaryCopies() const {
    return [this](const QString& path) { return hasTemporarySuffix(path); };
}

bool GetChangedFilesGitCommand::shouldValidate(const ChangedFilesCollection& collection) {
    return shouldValidate(collection, randomDraw()());
}

bool GetChangedFilesGitCommand::shouldValidate(const ChangedFilesCollection& collection, int draw) {
    // Only a draw of 0 samples, which is 1 in 100 with the default draw. Collections with renames,
    // or with additions beside deletions, are passed over, so that differing rename detection is
    // not reported as a mismatch.
    if (draw != 0)
        return false;
    return !hasRenameOrMixedAddDelete(collection.staged) && !hasRenameOrMixedAddDelete(collection.unstaged);
}

// Tells a real disagreement from a tree that changed between the reads. Equal first answers end
// the check at once; otherwise both readers run again, and the new answers are compared with the
// first git read and with each other.
GitResult<GetChangedFilesGitCommand::Collection>
GetChangedFilesGitCommand::validate(const Collection& gitCollection,
                                    const GitResult<Collection>& libraryResult, const Reader& libraryReader,
                                    const Reader& gitReader) const {
    if (!libraryResult) {
        const ResultError& error = libraryResult.error();
        // A cancel becomes the result, although git's read had succeeded, so the caller sees that
        // the operation was stopped.
        if (error.is(ResultError::Kind::canceled))
            return libraryResult;
        // The sample's own failure must not turn git's good read into an error.
        if (!error.is(ResultError::Kind::unsupported))
            TARN_LOG_ERROR("Status cross-check could not read with bt: {}", error.description());
        return gitCollection;
    }
    const std::optional<ResultError> first = compareCollections(*gitCollection, **libraryResult);
    if (!first)
        return gitCollection;
    // Keep this order. In both modes the library's second read then lies between git's two reads,
    // so if those two agree, the tree most likely held still while the library read it.
    const GitResult<Collection> library2 = libraryReader();
    const GitResult<Collection> git2 = gitReader();
    // Without a complete second pair nothing can be decided, so the first git read stands.
    if (!git2 || !library2)
        return gitCollection;
    // Git disagreeing with itself points to changed files, not to the library, so the newer git
    // read is returned and the mismatch is logged as information only.
    if (compareCollections(*gitCollection, **git2)) {
        TARN_LOG_INFO("Status mismatch dropped, the worktree changed between the reads: {}",
                      first->description());
        return *git2;
    }
    const std::optional<ResultError> second = compareCollections(**git2, **library2);
    if (!second) {
        TARN_LOG_INFO("Status mismatch not reproduced by a second read of a worktree that held still: {}",
                      first->description());
        return *git2;
    }
    // A lasting difference is the library's fault; git's read is still good, so it is kept.
    TARN_LOG_ERROR("Status mismatch: {}", second->description());
    return *git2;
}

std::optional<ResultError>
GetChangedFilesGitCommand::compareCollections(const ChangedFilesCollection& git,
                                              const ChangedFilesCollection& library) {
    // The unstaged lists are compared only when the staged ones agree, so one mismatch is reported
    // at a time.
    if (auto mismatch = compareFiles(git.staged, library.staged, QStringLiteral("staged")))
        return mismatch;
    return compareFiles(git.unstaged, library.unstaged, QStringLiteral("unstaged"));
}

std::optional<ResultError> GetChangedFilesGitCommand::compareFiles(const Files& git, const Files& library,
                                                                   const QString& label) {
    const size_t common = std::min(git.size(), library.size());
    // An entry missing from the middle of one list shifts those after it, so the comparison ends
    // at that position with the two entries found there.
    for (size_t i = 0; i < common; ++i) {
        if (!agree(*git[i], *library[i]))
            return ResultError::bug(QStringLiteral("Invalid %1 file: %2 != %3")
                                        .arg(label, git[i]->description(), library[i]->description()));
    }
    // The common part agrees from here on, so the tail of the longer list is the whole difference.
    // With a, b, c from git and a, b from the library, the staged message reads "different staged
    // files count 3 != 2, only in git: " followed by the description of c.
    if (git.size() == library.size())
        return std::nullopt;
    const Files& longer = git.size() > library.size() ? git : library;
    QStringList extra;
    for (size_t i = common; i < longer.size(); ++i)
        extra << longer[i]->description();
    // The file descriptions are inserted last, because a later arg call would take a sequence such
    // as %1 inside a file name for a placeholder.
    return ResultError::bug(
        QStringLiteral("different %1 files count %2 != %3, only in %4: %5")
            .arg(label)
            .arg(git.size())
            .arg(library.size())
            .arg(git.size() > library.size() ? QStringLiteral("git") : QStringLiteral("bt"))
            .arg(extra.join(QStringLiteral(", "))));
}
