#include "Services/RepositoryManager.h"

#include <algorithm>
#include <limits>

#include <QDateTime>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/Log.h"
#include "bt.h"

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
    const GitResult<OwnedBtRepositoryManager> loaded =
        fillBt<OwnedBtRepositoryManager>(bt_repository_manager_load, filePath_->toUtf8().constData());
    if (!loaded) {
        if (!loaded.error().is(ResultError::Kind::notFound))
            TARN_LOG_ERROR("failed to load repos from {}\n{}", FileManager::fileUrlText(*filePath_),
                           loaded.error().description());
        return;
    }
    const BtRepositoryManager& record = **loaded;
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

void RepositoryManager::save() const {
    if (!filePath_)
        return;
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
