/*
 * Keeps a list of repositories in memory and moves it to and from a file, with two fallbacks when
 * a plain load fails. load() tries the current file first, then the older JSON list if the file is
 * missing, or an entry-by-entry rescue through salvage() if the file exists but does not load.
 * Both the plain load and the rescue fill the fields through take(), which normalizes the source
 * folders; the prefix tests further down depend on that. The editing methods change only the
 * fields in memory, so a caller has to call save() afterwards. A failed load that cannot move the
 * file aside clears canSave_, and every later save() then stops before writing.
 */
#include "Services/RepositoryManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Platform/Settings.h"
#include "Platform/StoredFileProblems.h"
#include "Platform/UserDefaults.h"

namespace {

// A reading error about a copy made of the head lines (the top-level keys) and one entry from line
// first, worded with the line numbers of the file the copy was made from.
QString inOriginalLines(const QString& text, qsizetype headLines, qsizetype first) {
    static const QRegularExpression line(QStringLiteral("\\bline (\\d+)"));
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : line.globalMatch(text)) {
        const qsizetype number = match.captured(1).toLongLong();
        result += text.mid(copied, match.capturedStart() - copied);
        result += QStringLiteral("line %1").arg(number <= headLines ? number : first + number - headLines);
        copied = match.capturedEnd();
    }
    return result + text.mid(copied);
}

} // namespace

// The static is initialized once, on the first call, so the load, including a migration and its
// save, runs inside that call. Later calls return the same object without touching the file.
RepositoryManager& RepositoryManager::shared() {
    static RepositoryManager manager = [] {
        RepositoryManager loaded(
            FileManager::applicationSupportUrl(ApplicationSupportFile::repositories),
            FileManager::applicationSupportUrl(ApplicationSupportFile::legacyRepositories));
        loaded.load();
        return loaded;
    }();
    return manager;
}

RepositoryManager::RepositoryManager(std::optional<QString> filePath, std::optional<QString> legacyFilePath)
    : filePath_(std::move(filePath))
    , legacyFilePath_(std::move(legacyFilePath)) {}

// The outcomes are kept apart by the kind of error: only notFound leads to the migration, while
// any other failure means there is a file whose content must be preserved.
void RepositoryManager::load() {
    if (!filePath_)
        return;
    // Cleared before reading, so that a second load does not repeat the problems of the first.
    loadProblems_.clear();
    GitResult<RepositoryListFile> loaded = loadRepositoryListFile(*filePath_);
    if (loaded) {
        take(std::move(*loaded));
        return;
    }
    if (loaded.error().is(ResultError::Kind::notFound)) {
        GitResult<Legacy> legacy =
            legacyFilePath_ ? loadLegacy(*legacyFilePath_) : std::unexpected(ResultError::notFound());
        if (!legacy) {
            // Neither list exists on a first start: the list starts empty, which is no fault.
            if (legacy.error().is(ResultError::Kind::notFound))
                TARN_LOG_INFO("No repository list yet: starting with an empty one");
            else
                TARN_LOG_ERROR("failed to load repos from repositories.json\n{}",
                               legacy.error().description());
            return;
        }
        // The legacy data has no ignored paths, hence the clear below; its source folder may lack
        // the trailing slash, hence the normalizing.
        sourceDirs = normalizeSourceDirs(legacy->sourceDirs);
        scanDepth = legacy->scanDepth;
        ignore.clear();
        repositories = std::move(legacy->repositories);
        // Written at once, so that the migration runs only this one time.
        save();
        return;
    }
    const QString url = FileManager::fileUrlText(*filePath_);
    TARN_LOG_ERROR("failed to load repos from {}\n{}", url, loaded.error().description());
    // The entries are read before the file moves; the list saved later then keeps them, and the moved
    // file keeps what was left out.
    const bool salvaged = salvage();
    // A file that cannot be read is not moved at all; it takes the same branch as a failed move,
    // which turns saving off.
    const std::optional<QString> aside =
        FileManager::isReadableFile(*filePath_) ? moveFileAside(*filePath_) : std::nullopt;
    if (aside) {
        TARN_LOG_ERROR("moved the repository list that failed to load to {}",
                       FileManager::fileUrlText(*aside));
        loadProblems_.push_back(
            QStringLiteral("The repository list could not be read whole; the file was kept as \"%1\".")
                .arg(*aside));
    } else {
        canSave_ = false;
        TARN_LOG_ERROR("the repository list in {} failed to load and could not be moved aside: it will "
                       "not be saved over",
                       url);
        // Why it cannot be read, when that is so: no regular file (a FIFO, say), or no access.
        QString unreadable;
        // The reason in brackets is added only when this read fails too. A file that reads well
        // but could not be moved gets the sentence without it.
        const bool readable = FileManager::readRegularFile(*filePath_, &unreadable).has_value();
        loadProblems_.push_back(
            QStringLiteral("The repository list \"%1\" could not be read%2; changes to "
                           "the list will not be saved.")
                .arg(*filePath_, readable ? QString() : QStringLiteral(" (%1)").arg(unreadable)));
    }
    if (!salvaged)
        TARN_LOG_ERROR("no repository entry of {} could be read", url);
}

// Every list read from the current format passes through here, so sourceDirs ends each folder with
// a slash whatever the file held.
void RepositoryManager::take(RepositoryListFile list) {
    sourceDirs = normalizeSourceDirs(list.sourceDirs);
    scanDepth = list.scanDepth;
    ignore = std::move(list.ignore);
    repositories = std::move(list.repositories);
}

// Works on local copies and assigns the fields only at the very end, so each early return leaves
// the list as it was.
bool RepositoryManager::salvage() {
    // Never a blocking read: a FIFO in place of the file would hold the start for ever.
    const std::optional<QByteArray> content = FileManager::readRegularFile(*filePath_);
    if (!content)
        return false;
    const QList<QByteArray> lines = content->split('\n');
    // The list is written as the top-level keys followed by one "[[repository]]" table per entry, so
    // each entry can be given to the library with the top-level keys alone.
    std::vector<qsizetype> starts;
    // Only the indexes of the header lines are collected. Trimming lets an indented header or one
    // with a carriage return count as well.
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (lines[index].trimmed() == "[[repository]]")
            starts.push_back(index);
    }
    const std::optional<QString> folder = privateTemporaryDirectory();
    if (starts.empty() || !folder)
        return false;
    // The head is repeated in front of each entry, because a copy has to be a complete list file
    // for the library to load it.
    QByteArray head;
    for (qsizetype index = 0; index < starts.front(); ++index)
        head += lines[index] + '\n';

    std::optional<RepositoryManager> kept;
    QStringList problems;
    for (size_t entry = 0; entry < starts.size(); ++entry) {
        const qsizetype first = starts[entry];
        // An entry runs up to the next header, and the last one to the end of the file. With
        // headers at 4 and 10 in 15 lines, the entries cover 4 to 9 and 10 to 14.
        const qsizetype end = entry + 1 < starts.size() ? starts[entry + 1] : lines.size();
        QByteArray text = head;
        for (qsizetype index = first; index < end; ++index)
            text += lines[index] + '\n';
        QTemporaryFile single(*folder + QStringLiteral("/repository-entry-XXXXXX.toml"));
        // The library opens the copy by name, so the buffered text has to be flushed to disk
        // first. The temporary file is removed at the end of each turn of the loop.
        if (!single.open() || single.write(text) != text.size() || !single.flush())
            return false;
        std::expected<RepositoryListFile, LibraryFailure> loaded =
            loadRepositoryListFileOrText(single.fileName());
        if (loaded) {
            // A manager without a file serves as a holder, so that take() applies the same
            // normalizing as a whole load. The first entry that loads supplies the top-level
            // fields; since all copies share one head, the later ones add only their repositories.
            RepositoryManager one(std::nullopt);
            one.take(std::move(*loaded));
            if (!kept)
                kept.emplace(std::move(one));
            else
                kept->repositories.insert(kept->repositories.end(), one.repositories.begin(),
                                          one.repositories.end());
            continue;
        }
        // The library names the file it read and counts its lines: those of the single entry's copy.
        QString reason = loaded.error().text;
        // The name of the temporary copy means nothing to the user and the copy is soon gone, so
        // it is cut from the message before the line numbers are converted.
        reason.replace(QStringLiteral("read '") + single.fileName() + QStringLiteral("': "), QString());
        reason = inOriginalLines(reason, starts.front(), first);
        // Both numbers are shown counting from 1. The path and the reason go in with a single arg
        // call, so a percent sign followed by a digit in the path is not taken for a placeholder.
        const QString problem =
            QStringLiteral("Repository entry %1 (line %2 of \"%3\") could not be read and was left out: %4")
                .arg(entry + 1)
                .arg(first + 1)
                .arg(*filePath_, reason);
        problems.push_back(problem);
    }
    // When no entry loads, the fault lies in what they share, not in any one of them.
    if (!kept)
        return false;
    for (const QString& problem : problems)
        TARN_LOG_ERROR("{}", problem);
    // Added before load() appends its own sentence about the file, so the user reads the left-out
    // entries first.
    loadProblems_ += problems;
    sourceDirs = std::move(kept->sourceDirs);
    scanDepth = kept->scanDepth;
    ignore = std::move(kept->ignore);
    repositories = std::move(kept->repositories);
    return true;
}

void RepositoryManager::save() const {
    if (!filePath_)
        return;
    if (!canSave_) {
        TARN_LOG_ERROR("not saving the repository list over {}, which failed to load",
                       FileManager::fileUrlText(*filePath_));
        return;
    }
    // A depth of 20 is written as defaultScanDepth; the field in memory keeps its value.
    const uint8_t depth = scanDepth == 20 ? defaultScanDepth : scanDepth;
    const LibraryWrite written =
        saveRepositoryListFile(*filePath_, RepositoryListFile{sourceDirs, depth, ignore, repositories});
    if (written.outcome) {
        StoredFileProblems::saved(*filePath_);
        return;
    }
    TARN_LOG_ERROR("Failed to save repository manager: {}", written.code);
    StoredFileProblems::report(*filePath_, QStringLiteral("The repository list could not be saved: %1")
                                               .arg(written.outcome.error().description()));
}

// Paths are compared as exact text, so "/src/a" and "/src/a/" are two repositories. The search
// runs afresh for each path, which makes a path given twice find the entry its first occurrence
// appended.
void RepositoryManager::addRepositories(const QStringList& paths, bool markOpened) {
    for (const QString& path : paths) {
        const auto now =
            markOpened ? std::optional<int64_t>(QDateTime::currentSecsSinceEpoch()) : std::nullopt;
        auto known = std::find_if(repositories.begin(), repositories.end(),
                                  [&path](const Repository& repository) { return repository.path == path; });
        if (known == repositories.end())
            repositories.push_back(Repository{path, std::nullopt, now});
        else if (markOpened)
            known->opened = now;
    }
}

// The closing slash is what makes a plain startsWith test stop at a folder boundary: "/src/" does
// not match "/src-old/x", while "/src" would.
QStringList RepositoryManager::normalizeSourceDirs(const QStringList& paths) {
    QStringList normalized;
    for (const QString& path : paths)
        normalized.push_back(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
    return normalized;
}

// Fails as a whole only when the file is missing, unreadable or not a JSON object. A single bad
// entry is logged and skipped, and the rest still migrates.
GitResult<RepositoryManager::Legacy> RepositoryManager::loadLegacy(const QString& legacyFilePath) {
    Legacy legacy;
    const UserDefaults& defaults = UserDefaults::standard();
    if (defaults.contains(Settings::repositoryManagerScanDepth)) {
        const qint64 depth = defaults.value(Settings::repositoryManagerScanDepth);
        // A depth the new file cannot hold keeps the default.
        if (depth >= 0 && depth <= 255)
            legacy.scanDepth = static_cast<uint8_t>(depth);
    }
    // Reported as notFound rather than as a read error, so that load() can tell a first start from
    // a damaged list.
    if (!QFileInfo(legacyFilePath).isFile())
        return std::unexpected(ResultError::notFound());
    QFile file(legacyFilePath);
    QJsonParseError parseError{};
    QJsonDocument document;
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            problem = parseError.errorString();
    }
    if (!problem.isEmpty()) {
        TARN_LOG_ERROR("{}", problem);
        return std::unexpected(ResultError::generic(QStringLiteral("failed to read json from ") +
                                                    legacyFilePath + QStringLiteral(":\n") + problem));
    }
    if (!document.isObject())
        return std::unexpected(ResultError::parseError(QStringLiteral("Json is not an object")));
    // A missing or non-array value gives an empty array here, so such a file migrates as an empty
    // list instead of failing.
    const QJsonValue list = document.object().value(QStringLiteral("repositories"));
    for (const QJsonValue& element : list.toArray()) {
        const QJsonObject object = element.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue path = object.value(QStringLiteral("path"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        // The id is only checked, not kept. toInteger() gives 0 for a number with a fraction, so
        // 1.5 compares unequal and is refused, while 7.0 passes.
        const bool integerId = id.isDouble() && id.toDouble() == double(id.toInteger());
        if (!element.isObject() || !integerId || !path.isString() || !name.isString()) {
            TARN_LOG_WARNING(
                "Cannot parse Repository in {}",
                QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact)));
            continue;
        }
        QString folder = path.toString();
        if (folder.startsWith(QStringLiteral("file://")))
            folder = QUrl(folder).toLocalFile();
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        // The alias is stored only when the name differs from the folder's own, the same rule
        // setAlias() follows.
        Repository repository{folder, std::nullopt, std::nullopt};
        if (name.toString() != defaultName(folder))
            repository.alias = name.toString();
        const QJsonValue time = object.value(QStringLiteral("lastAccessTime"));
        // A time the file cannot hold (before 1970 or past 32 bits) is left out.
        if (time.isDouble()) {
            // The fraction is dropped before the range test, so 0.9 becomes 0 and is left out, and
            // 1700000000.75 is kept as 1700000000. An entry left without a time does not appear in
            // recentRepositories().
            const double seconds = std::trunc(time.toDouble());
            if (std::isfinite(seconds) && seconds >= 1 && seconds <= std::numeric_limits<uint32_t>::max())
                repository.opened = static_cast<int64_t>(seconds);
        }
        legacy.repositories.push_back(std::move(repository));
    }
    if (const std::optional<QString> source = defaults.value(Settings::defaultSourceFolder))
        legacy.sourceDirs = {*source};
    return legacy;
}

// Returns a copy, which stays valid when the vector later grows or is edited.
RepositoryManager::Repository RepositoryManager::markOpened(const QString& path) {
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    for (Repository& repository : repositories) {
        if (repository.path == path) {
            repository.opened = now;
            return repository;
        }
    }
    repositories.push_back(Repository{path, std::nullopt, now});
    return repositories.back();
}

// Storing no alias for the default name lets displayName() work the name out from the path.
void RepositoryManager::setAlias(const QString& path, const QString& alias) {
    for (Repository& repository : repositories) {
        if (repository.path == path) {
            repository.alias = alias == defaultName(path) ? std::nullopt : std::optional<QString>(alias);
            return;
        }
    }
}

// The ignored paths are gathered before anything is erased, since they depend on which
// repositories lie under each prefix.
void RepositoryManager::removeFolders(const QStringList& folders) {
    // One prefix per pair of folder and source folder: "x/y" with "/a/" and "/b/" gives "/a/x/y/"
    // and "/b/x/y/". The closing slash keeps "group" from also removing what lies in "group2".
    QStringList prefixes;
    for (const QString& folder : folders) {
        for (const QString& sourceDir : sourceDirs)
            prefixes.push_back(sourceDir + folder + QLatin1Char('/'));
    }
    // Only a prefix that holds a repository is added, so a source folder without a copy of the
    // folder leaves no entry behind.
    QStringList ignored = ignore;
    for (const Repository& repository : repositories) {
        if (!relativeFolder(repository.path, sourceDirs))
            continue;
        for (const QString& prefix : prefixes) {
            if (repository.path.startsWith(prefix)) {
                if (!ignored.contains(prefix))
                    ignored.push_back(prefix);
                break;
            }
        }
    }
    ignored.removeDuplicates();
    std::erase_if(repositories, [&prefixes](const Repository& repository) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&repository](const QString& prefix) {
            return repository.path.startsWith(prefix);
        });
    });
    ignore = ignored;
}

// The path is ignored even when no entry had it. It is added as given, whereas removeFolders()
// adds folder prefixes that end with a slash.
void RepositoryManager::removeRepository(const QString& path) {
    std::erase_if(repositories, [&path](const Repository& repository) { return repository.path == path; });
    if (!ignore.contains(path))
        ignore.push_back(path);
}

std::optional<QString> RepositoryManager::displayName(const QString& path) const {
    for (const Repository& repository : repositories) {
        if (repository.path == path)
            return repository.alias.value_or(defaultName(path));
    }
    return std::nullopt;
}

std::vector<RepositoryManager::Repository> RepositoryManager::recentRepositories(int limit) const {
    std::vector<Repository> recent;
    // Also keeps a negative limit from becoming a huge size in the casts below.
    if (limit < 1)
        return recent;
    // Unopened entries have to be dropped before the sort, whose comparison reads the time without
    // checking that there is one.
    std::copy_if(repositories.begin(), repositories.end(), std::back_inserter(recent),
                 [](const Repository& repository) { return repository.opened.has_value(); });
    std::stable_sort(recent.begin(), recent.end(),
                     [](const Repository& a, const Repository& b) { return *a.opened > *b.opened; });
    if (recent.size() > size_t(limit))
        recent.resize(size_t(limit));
    return recent;
}

// "/src/a//" gives "a". A name without any slash comes back whole, because lastIndexOf() returns
// -1 and the cut starts at 0; "/" gives an empty name.
QString RepositoryManager::defaultName(const QString& path) {
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

// The first source folder that matches decides the result, even when a later one would match too,
// so the order of sourceDirs matters.
std::optional<QString> RepositoryManager::relativeFolder(const QString& path, const QStringList& sourceDirs) {
    for (const QString& sourceDir : sourceDirs) {
        if (sourceDir.isEmpty() || !path.startsWith(sourceDir))
            continue;
        // The cut keeps the source folder's closing slash. For "/src/" and "/src/a/b/repo" the
        // rest is "/a/b/repo", the folder "/a/b" and the result "a/b". For "/src/repo" the rest is
        // "/repo", nothing precedes its only slash, and the result is none.
        const QString rest = path.mid(sourceDir.size() - 1);
        const QString folder = rest.left(rest.lastIndexOf(QLatin1Char('/')));
        if (folder.isEmpty())
            return std::nullopt;
        return folder.startsWith(QLatin1Char('/')) ? folder.mid(1) : folder;
    }
    return std::nullopt;
}
