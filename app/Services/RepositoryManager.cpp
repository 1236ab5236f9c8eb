#include "Services/RepositoryManager.h"

#include <algorithm>
#include <limits>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "bt.h"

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

RepositoryManager& RepositoryManager::shared() {
    static RepositoryManager manager = [] {
        RepositoryManager loaded(FileManager::applicationSupportUrl(ApplicationSupportFile::repositories));
        loaded.load();
        return loaded;
    }();
    return manager;
}

RepositoryManager::RepositoryManager(std::optional<QString> filePath)
    : filePath_(std::move(filePath)) {}

void RepositoryManager::load() {
    if (!filePath_)
        return;
    loadProblems_.clear();
    const GitResult<OwnedBtRepositoryManager> loaded =
        fillBt<OwnedBtRepositoryManager>(bt_repository_manager_load, filePath_->toUtf8().constData());
    if (loaded) {
        take(**loaded);
        return;
    }
    if (loaded.error().is(ResultError::Kind::notFound))
        return;
    const QString url = FileManager::fileUrlText(*filePath_);
    TARN_LOG_ERROR("failed to load repos from {}\n{}", url, loaded.error().description());
    // The entries are read before the file moves; the list saved later then keeps them, and the moved
    // file keeps what was left out.
    const bool salvaged = salvage();
    if (FileManager::isReadableFile(*filePath_) && FileManager::moveAside(*filePath_)) {
        const QString aside = *filePath_ + QStringLiteral(".bad");
        TARN_LOG_ERROR("moved the repository list that failed to load to {}",
                       FileManager::fileUrlText(aside));
        loadProblems_.push_back(
            QStringLiteral("The repository list could not be read whole; the file was kept as \"%1\".")
                .arg(aside));
    } else {
        canSave_ = false;
        TARN_LOG_ERROR("the repository list in {} failed to load and could not be moved aside: it will "
                       "not be saved over",
                       url);
        loadProblems_.push_back(QStringLiteral("The repository list \"%1\" could not be read; changes to "
                                               "the list will not be saved.")
                                    .arg(*filePath_));
    }
    if (!salvaged)
        TARN_LOG_ERROR("no repository entry of {} could be read", url);
}

void RepositoryManager::take(const BtRepositoryManager& record) {
    sourceDirs = normalizeSourceDirs(stringArray(record.source_dirs, record.source_dirs_len));
    scanDepth = record.scan_depth;
    ignore = stringArray(record.ignore, record.ignore_len);
    repositories.clear();
    for (uint64_t index = 0; index < record.repositories_len; ++index) {
        const BtRepositoryEntry& entry = record.repositories[index];
        Repository repository{QString::fromUtf8(entry.path), std::nullopt, std::nullopt};
        if (entry.alias && *entry.alias)
            repository.alias = QString::fromUtf8(entry.alias);
        if (entry.opened != 0)
            repository.opened = entry.opened;
        repositories.push_back(std::move(repository));
    }
}

bool RepositoryManager::salvage() {
    QFile file(*filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The list is written as the top-level keys followed by one "[[repository]]" table per entry, so
    // each entry can be given to the library with the top-level keys alone.
    std::vector<qsizetype> starts;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (lines[index].trimmed() == "[[repository]]")
            starts.push_back(index);
    }
    const std::optional<QString> folder = privateTemporaryDirectory();
    if (starts.empty() || !folder)
        return false;
    QByteArray head;
    for (qsizetype index = 0; index < starts.front(); ++index)
        head += lines[index] + '\n';

    std::optional<RepositoryManager> kept;
    QStringList problems;
    for (size_t entry = 0; entry < starts.size(); ++entry) {
        const qsizetype first = starts[entry];
        const qsizetype end = entry + 1 < starts.size() ? starts[entry + 1] : lines.size();
        QByteArray text = head;
        for (qsizetype index = first; index < end; ++index)
            text += lines[index] + '\n';
        QTemporaryFile single(*folder + QStringLiteral("/repository-entry-XXXXXX.toml"));
        if (!single.open() || single.write(text) != text.size() || !single.flush())
            return false;
        const std::expected<OwnedBtRepositoryManager, BtFailure> loaded =
            fillBtOrText<OwnedBtRepositoryManager>(bt_repository_manager_load,
                                                   single.fileName().toUtf8().constData());
        if (loaded) {
            RepositoryManager one(std::nullopt);
            one.take(**loaded);
            if (!kept)
                kept.emplace(std::move(one));
            else
                kept->repositories.insert(kept->repositories.end(), one.repositories.begin(),
                                          one.repositories.end());
            continue;
        }
        // The library names the file it read and counts its lines: those of the single entry's copy.
        QString reason = loaded.error().text;
        reason.replace(QStringLiteral("read '") + single.fileName() + QStringLiteral("': "), QString());
        reason = inOriginalLines(reason, starts.front(), first);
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
    QStringList paths;
    QStringList aliases;
    std::vector<uint32_t> opened;
    for (const Repository& repository : repositories) {
        paths.push_back(repository.path);
        aliases.push_back(repository.alias.value_or(QString()));
        // The file holds 32 bits, 0 for never: a time it cannot hold is not kept.
        const int64_t time = repository.opened.value_or(0);
        opened.push_back(
            time > 0 && time <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(time) : 0);
    }
    const QByteArray file = filePath_->toUtf8();
    const uint8_t depth = scanDepth == 20 ? defaultScanDepth : scanDepth;
    const BtResult code = withCStringArray(
        [&](const char* const* sources, uint64_t sourceCount) {
            return withCStringArray(
                [&](const char* const* ignored, uint64_t ignoredCount) {
                    return withCStringArray(
                        [&](const char* const* pathArray, uint64_t pathCount) {
                            return withCStringArray(
                                [&](const char* const* aliasArray, uint64_t aliasCount) {
                                    return bt_repository_manager_save(file.constData(), sources, sourceCount,
                                                                      depth, ignored, ignoredCount, pathArray,
                                                                      pathCount, aliasArray, aliasCount,
                                                                      opened.data(), opened.size());
                                },
                                aliases);
                        },
                        paths);
                },
                ignore);
        },
        sourceDirs);
    if (code != BT_RESULT_SUCCESS)
        TARN_LOG_ERROR("Failed to save repository manager: {}", static_cast<int>(code));
}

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

QStringList RepositoryManager::normalizeSourceDirs(const QStringList& paths) {
    QStringList normalized;
    for (const QString& path : paths)
        normalized.push_back(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
    return normalized;
}
