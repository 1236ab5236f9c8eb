/*
 * Appends closed tabs to one list and hands them back from its end, singly or as a run that closed
 * together. recordUserClose also leaves the path in a set, where takeUserClose finds it once, so
 * that the same close need not be recorded again through record. lastWindowGroup only looks;
 * removeLast with the size of the group then drops it.
 */
#include "UI/WindowManager/ClosedTabHistory.h"

#include <algorithm>
#include <cstdlib>

void ClosedTabHistory::recordUserClose(ClosedWindow record) {
    // The path is copied out before the record is moved from in the next line.
    recordedByUserClose_.insert(record.path);
    records_.push_back(std::move(record));
}

bool ClosedTabHistory::takeUserClose(const QString& path) {
    return recordedByUserClose_.remove(path);
}

void ClosedTabHistory::record(ClosedWindow record) {
    records_.push_back(std::move(record));
}

bool ClosedTabHistory::closedTogether(const ClosedWindow& record, const ClosedWindow& last) {
    return std::llabs(record.closeTime.msecsTo(last.closeTime)) < closedTogetherMilliseconds;
}

std::optional<std::vector<ClosedWindow>> ClosedTabHistory::lastWindowGroup() const {
    const size_t count = records_.size();
    if (count < 2)
        return std::nullopt;
    const ClosedWindow& last = records_.back();
    size_t burst = 1;
    // Each record is compared with the last one, not with its neighbour: of closes at 0, 1.5 and 3
    // seconds only the later two form the run. The test comes before the decrement, so the
    // unsigned index never goes below 0.
    for (size_t index = count - 1; index-- > 0;) {
        if (!closedTogether(records_[index], last))
            break;
        ++burst;
    }
    for (size_t length = burst; length >= 2; --length) {
        // The first tab of a run to close still saw the whole window, while later ones saw it with
        // fewer tabs, so its list is the one to match.
        const ClosedWindow& first = records_[count - length];
        if (!first.allTabPaths || size_t(first.allTabPaths->size()) != length)
            continue;
        QSet<QString> paths;
        for (size_t index = count - length; index < count; ++index)
            paths.insert(records_[index].path);
        const QSet<QString> allPaths(first.allTabPaths->begin(), first.allTabPaths->end());
        if (paths == allPaths)
            return std::vector<ClosedWindow>(records_.end() - std::ptrdiff_t(length), records_.end());
    }
    return std::nullopt;
}

std::optional<ClosedWindow> ClosedTabHistory::takeLast() {
    if (records_.empty())
        return std::nullopt;
    ClosedWindow record = std::move(records_.back());
    records_.pop_back();
    return record;
}

void ClosedTabHistory::removeLast(size_t count) {
    records_.erase(records_.end() - std::ptrdiff_t(std::min(count, records_.size())), records_.end());
}

std::vector<ClosedWindow> ClosedTabHistory::takeRecentlyClosed() {
    std::vector<ClosedWindow> collected;
    if (records_.empty())
        return collected;
    const ClosedWindow last = records_.back();
    collected.push_back(last);
    for (size_t index = records_.size() - 1; index-- > 0;) {
        // Earlier records that are too old are skipped, and the clear below discards them too.
        if (closedTogether(records_[index], last))
            collected.push_back(records_[index]);
    }
    records_.clear();
    return collected;
}
