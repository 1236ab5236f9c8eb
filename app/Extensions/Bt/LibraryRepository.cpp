#include "Extensions/Bt/LibraryRepository.h"

#include "Extensions/Bt/BtCall.h"
#include "Utils/FileNameBytes.h"

std::expected<std::shared_ptr<const LibraryRepository>, LibraryFailure>
openLibraryRepository(const QString& path) {
    // The folder's own bytes: a name that is not UTF-8, turned into other text, could name another folder, or
    // none, and the search would go on to a repository around it.
    const QByteArray encoded = FileNameBytes::encode(path);
    std::expected<OwnedBtRepoPath, BtFailure> record =
        fillBtOrText<OwnedBtRepoPath>(bt_repository_open, encoded.constData());
    if (!record)
        return std::unexpected(libraryFailure(record.error()));
    return shareLibraryRepository(std::move(*record));
}

std::optional<QString> libraryRepositoryWorkDir(const QString& path) {
    const QByteArray encoded = FileNameBytes::encode(path);
    const std::optional<OwnedBtRepoPath> record =
        tryFillBt<OwnedBtRepoPath>(bt_repository_open, encoded.constData());
    if (!record)
        return std::nullopt;
    return QString::fromUtf8((*record)->work_dir);
}
