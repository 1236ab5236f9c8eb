#include "Models/RepositoryReferences.h"

#include <algorithm>

#include "Extensions/Foundation/DateExtensions.h"

RepositoryReferences::RepositoryReferences(std::shared_ptr<const ReferenceStorage> referenceStorage,
                                           std::shared_ptr<const ReferenceFilter> filter,
                                           QStringList pinnedReferences)
    : referenceStorage_(std::move(referenceStorage))
    , filter_(std::move(filter))
    , pinnedReferences_(std::move(pinnedReferences)) {
    const ReferenceStorage& storage = *referenceStorage_;
    const QStringList& refs = storage.refs();
    const ReferenceStorage::Range local = storage.localBranches();
    const std::optional<int64_t> activeIndex = storage.activeBranchIndex();
    const qsizetype count =
        std::min<qsizetype>(refs.size(), static_cast<qsizetype>(storage.oidHandles().size()));
    items_.reserve(static_cast<size_t>(count));
    for (qsizetype index = 0; index < count; ++index) {
        std::optional<QString> upstream;
        bool isActive = false;
        if (local.contains(index)) {
            const auto offset = static_cast<size_t>(index - local.lowerBound);
            if (offset < storage.upstreams().size())
                upstream = storage.upstreams()[offset];
            isActive = activeIndex == index;
        }
        const QDateTime& date =
            storage.committerDates().empty() ? epochDate() : storage.committerDates()[index];
        auto reference = Reference::make(refs[index], storage.oidHandles()[index], date, isActive, upstream);
        if (!reference)
            continue;
        // A remote's default-branch pointer is no branch of its own.
        if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference.get());
            remote && remote->shortName() == QLatin1String("HEAD"))
            continue;
        if (isActive)
            activeBranch_ = std::static_pointer_cast<const LocalBranch>(reference);
        items_.push_back(std::move(reference));
    }
    std::stable_sort(items_.begin(), items_.end(), [](const auto& left, const auto& right) {
        return Reference::compare(*left, *right) < 0;
    });

    const qsizetype symrefCount = std::min(storage.symrefs().size(), storage.symrefTargets().size());
    for (qsizetype index = 0; index < symrefCount; ++index)
        symrefs_.push_back(Symref{storage.symrefs()[index], storage.symrefTargets()[index]});

    for (const auto& item : items_) {
        if (auto branch = std::dynamic_pointer_cast<const LocalBranch>(item))
            localBranches_.push_back(std::move(branch));
        else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(item))
            remoteBranches_.push_back(std::move(remote));
        else if (auto tag = std::dynamic_pointer_cast<const Tag>(item))
            tags_.push_back(std::move(tag));
    }

    const QSet<QString> pins(pinnedReferences_.begin(), pinnedReferences_.end());
    for (const auto& item : items_) {
        if (pins.contains(item->fullReference()))
            pinned_.insert(item->fullReference());
    }

    headOidHandle_ = storage.headOidHandle();

    // Items are numbered in order, so each commit's list comes out ascending.
    for (uint32_t index = 0; index < items_.size(); ++index)
        referencesByOidHandle_[items_[index]->oidHandle()].push_back(index);
}

std::optional<QString> RepositoryReferences::unbornBranchName() const {
    if (activeBranch_ || headOidHandle_)
        return std::nullopt;
    static const QString branchPrefix = QStringLiteral("refs/heads/");
    for (const Symref& symref : symrefs_) {
        if (symref.name == QLatin1String("HEAD") && symref.target.startsWith(branchPrefix) &&
            symref.target.size() > branchPrefix.size())
            return symref.target.mid(branchPrefix.size());
    }
    return std::nullopt;
}

const std::shared_ptr<const RepositoryReferences>& RepositoryReferences::empty() {
    static const auto references = std::make_shared<const RepositoryReferences>(
        ReferenceStorage::empty(), ReferenceFilter::empty(), QStringList{});
    return references;
}

std::vector<OidHandle> RepositoryReferences::oidHandlesOfReferencesNamedLike(const QString& text) const {
    std::vector<OidHandle> handles;
    for (const auto& reference : items_) {
        if (reference->name().contains(text, Qt::CaseInsensitive))
            handles.push_back(reference->oidHandle());
    }
    return handles;
}

std::shared_ptr<const LocalBranch> RepositoryReferences::localBranch(const Reference& withUpstream) const {
    for (const auto& branch : localBranches_) {
        if (branch->upstreamFullReference() == withUpstream.fullReference())
            return branch;
    }
    return nullptr;
}

bool operator==(const RepositoryReferences& left, const RepositoryReferences& right) {
    if (left.headOidHandle_ != right.headOidHandle_)
        return false;
    if (static_cast<bool>(left.activeBranch_) != static_cast<bool>(right.activeBranch_) ||
        (left.activeBranch_ && !(*left.activeBranch_ == *right.activeBranch_)))
        return false;
    if (!std::equal(left.items_.begin(), left.items_.end(), right.items_.begin(), right.items_.end(),
                    [](const auto& a, const auto& b) { return *a == *b; }))
        return false;
    if (left.pinnedReferences_ != right.pinnedReferences_)
        return false;
    if (!(*left.filter_ == *right.filter_))
        return false;
    return left.symrefs_ == right.symrefs_;
}
