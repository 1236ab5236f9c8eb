/*
 * Turns change records into immutable ChangedFile entries and supplies small helpers for comparing
 * two lists of them. changedFile takes the submodule flag from isSubmodulePath and fills in the
 * tree-ish text that sameEntry compares. Apart from the random generator behind drawSample, which
 * each thread has for itself, nothing here keeps state between calls.
 */
#include "Utils/ChangeListSupport.h"

#include <random>

namespace {

using Status = ChangedFile::Status;

} // namespace

int ChangeListSupport::drawSample() {
    thread_local std::mt19937 generator{std::random_device{}()};
    // Both ends are included, so there are a hundred equally likely results.
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

std::shared_ptr<const ChangedFile> ChangeListSupport::changedFile(const BtChangedFile& record,
                                                                  const std::vector<Submodule>& submodules) {
    const QString path = QString::fromUtf8(record.path);
    std::optional<QString> oldPath;
    if (record.old_path)
        oldPath = QString::fromUtf8(record.old_path);
    const Status index = ChangedFile::parseStatusByte(record.status).value_or(Status::unknown);
    const BtOid& oid = record.oid;
    // Each of the five words is padded to eight digits, 40 in all: 0x1a gives 0000001a. Without
    // the padding, leading zeros would vanish and the text would no longer equal the full id.
    const QString treeIsh = QString::asprintf("%08x%08x%08x%08x%08x", oid.s0, oid.s1, oid.s2, oid.s3, oid.s4);
    const QString fileMode = index == Status::deleted ? QStringLiteral("000000")
                                                      : QString::asprintf("%06o", unsigned(record.new_mode));
    const bool submodule = isSubmodulePath(path, submodules);
    return std::make_shared<const ChangedFile>(std::move(oldPath), path, index, Status::none, submodule,
                                               treeIsh, fileMode);
}

// Only the submodule's own path counts, compared exactly; a path inside a submodule gives false.
bool ChangeListSupport::isSubmodulePath(const QString& path, const std::vector<Submodule>& submodules) {
    for (const Submodule& submodule : submodules) {
        if (submodule.path() == path)
            return true;
    }
    return false;
}

bool ChangeListSupport::hasAddedAndDeleted(const std::vector<std::shared_ptr<const ChangedFile>>& files) {
    bool added = false;
    bool deleted = false;
    for (const auto& file : files) {
        added = added || file->indexStatus() == Status::added;
        deleted = deleted || file->indexStatus() == Status::deleted;
    }
    return added && deleted;
}

bool ChangeListSupport::sameEntry(const ChangedFile& left, const ChangedFile& right) {
    return left.path() == right.path() && left.changeType() == right.changeType() &&
           left.treeIsh() == right.treeIsh();
}

QString ChangeListSupport::optionalText(const std::optional<QString>& text) {
    // Text that is present but empty gives Optional(""), which stays distinct from nil.
    return text ? QStringLiteral("Optional(\"") + *text + QStringLiteral("\")") : QStringLiteral("nil");
}
