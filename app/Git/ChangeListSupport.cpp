/*
 * Answers simple questions about changed-file lists by plain scans and field comparisons, and
 * draws the random number for sampling.
 */
#include "Git/ChangeListSupport.h"

#include <random>

namespace {

using Status = ChangedFile::Status;

} // namespace

int ChangeListSupport::drawSample() {
    // Each thread has its own generator, so drawing needs no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // Both bounds are included, which makes 100 equally likely values.
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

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
        // The two flags may be set by different files, and only the index status counts.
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
    // An empty text gives Optional("") and so stays distinct from nil.
    return text ? QStringLiteral("Optional(\"") + *text + QStringLiteral("\")") : QStringLiteral("nil");
}
