#pragma once

// The submodules of a repository snapshot with the modification time of the ".gitmodules" they were read
// from. Never changes after creation; snapshots share it and read it from any thread.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QStringList>

#include "Models/Submodule.h"

class SubmoduleStorage {
public:
    SubmoduleStorage(std::vector<Submodule> items, std::optional<QDateTime> updateTime)
        : items_(std::move(items))
        , updateTime_(std::move(updateTime)) {}

    // No items and no time.
    static const std::shared_ptr<const SubmoduleStorage>& empty();

    // Sorted by path (Submodule::declaredIn).
    const std::vector<Submodule>& items() const { return items_; }
    // Absent for the empty storage and after a failed read.
    const std::optional<QDateTime>& updateTime() const { return updateTime_; }

    // The entry at exactly that path.
    bool containsPath(const QString& path) const;
    // For each given path in its order, the first item at exactly that path; paths of no submodule add
    // nothing, and a path given twice gives its submodule twice.
    std::vector<Submodule> submodules(const QStringList& forPaths) const;

    // Equal items and the same update time (both absent, or the same instant).
    friend bool operator==(const SubmoduleStorage&, const SubmoduleStorage&) = default;

private:
    std::vector<Submodule> items_;
    std::optional<QDateTime> updateTime_;
};
