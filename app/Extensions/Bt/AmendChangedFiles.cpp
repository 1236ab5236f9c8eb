/*
 * Converts the library's amend list into the application's ChangedFile objects.
 * readAmendChangedFiles lets the library fill one record and sends its entries one by one through
 * amendChangedFile, which checks and converts them. The record owns the raw entries and frees them
 * when the read returns, so they are used only within it.
 */
#include "Extensions/Bt/AmendChangedFiles.h"

#include <optional>

#include <QString>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Models/Sha.h"
#include "Utils/FileNameBytes.h"

namespace {

bool isSubmodulePath(const QString& path, const std::vector<Submodule>& submodules) {
    // Both sides are composed before comparing: an "é" stored as one character and one stored as
    // "e" plus a combining accent become equal.
    const QString composed = path.normalized(QString::NormalizationForm_C);
    for (const Submodule& submodule : submodules) {
        if (submodule.path().normalized(QString::NormalizationForm_C) == composed)
            return true;
    }
    return false;
}

} // namespace

GitResult<std::shared_ptr<const ChangedFile>> amendChangedFile(const BtChangedFile& entry,
                                                               const std::vector<Submodule>& submodules) {
    // Checked before anything else, since the path is decoded below and is part of the other
    // error's text.
    if (!entry.path)
        return gitFailure(ResultError::bug(QStringLiteral("Amend entry without a path")));
    std::optional<ChangedFile::Status> indexStatus;
    // Only these letters reach parseStatusByte. Any other, such as 'U', leaves indexStatus empty
    // and fails below.
    switch (entry.status) {
    case 'A':
    case 'D':
    case 'M':
    case 'T':
    case 'R':
        indexStatus = ChangedFile::parseStatusByte(entry.status);
        break;
    default:
        break;
    }
    const QString path = FileNameBytes::decode(entry.path);
    if (!indexStatus) {
        // The status is given as a number, so that an unprintable byte stays readable: 'U' appears
        // as 85.
        return gitFailure(ResultError::bug(
            QStringLiteral("Amend entry '%1' with status %2").arg(path).arg(static_cast<int>(entry.status))));
    }
    const std::optional<QString> oldPath =
        entry.old_path ? std::optional<QString>(FileNameBytes::decode(entry.old_path)) : std::nullopt;
    // Base 8, padded with zeros to six digits: 33188 becomes "100644" and 0 becomes "000000".
    const QString fileMode = QStringLiteral("%1").arg(entry.old_mode, 6, 8, QLatin1Char('0'));
    return std::make_shared<const ChangedFile>(oldPath, path, *indexStatus, ChangedFile::Status::none,
                                               isSubmodulePath(path, submodules),
                                               shaFromBtOid(entry.oid).hexString(), fileMode);
}

GitResult<std::vector<std::shared_ptr<const ChangedFile>>>
readAmendChangedFiles(const GitModule& gitModule, const std::vector<Submodule>& submodules) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const GitResult<OwnedBtChangedFiles> record =
        fillBt<OwnedBtChangedFiles>(bt_amend_changes_read, *repository);
    if (!record)
        return gitFailure(record.error());
    const BtChangedFiles& list = **record;
    std::vector<std::shared_ptr<const ChangedFile>> files;
    files.reserve(list.files_len);
    for (uint64_t index = 0; index < list.files_len; ++index) {
        GitResult<std::shared_ptr<const ChangedFile>> file = amendChangedFile(list.files[index], submodules);
        // The files converted so far are dropped, so a caller never gets a partial list.
        if (!file)
            return gitFailure(file.error());
        files.push_back(std::move(*file));
    }
    return files;
}
