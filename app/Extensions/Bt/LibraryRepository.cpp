#include "Extensions/Bt/LibraryRepository.h"

#include "Extensions/Bt/BtCall.h"

std::expected<std::shared_ptr<const LibraryRepository>, LibraryFailure>
openLibraryRepository(const QString& path) {
    const QByteArray encoded = path.toUtf8();
    std::expected<OwnedBtRepoPath, BtFailure> record =
        fillBtOrText<OwnedBtRepoPath>(bt_repository_open, encoded.constData());
    if (!record)
        return std::unexpected(libraryFailure(record.error()));
    return shareLibraryRepository(std::move(*record));
}

std::optional<QString> libraryRepositoryWorkDir(const QString& path) {
    const QByteArray encoded = path.toUtf8();
    const std::optional<OwnedBtRepoPath> record =
        tryFillBt<OwnedBtRepoPath>(bt_repository_open, encoded.constData());
    if (!record)
        return std::nullopt;
    return QString::fromUtf8((*record)->work_dir);
}
