#include "UI/Sidebar/SidebarDragAndDrop.h"

#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Models/RepositoryData.h"
#include "Platform/Log.h"

namespace {

const QChar kEllipsis(0x2026);

// A name that git could read as an option.
bool looksLikeOption(const QString& name) {
    return name.startsWith(QLatin1Char('-'));
}

// A folder of the Branches group, whose names a local branch can move into.
bool isBranchFolder(const SidebarItem* item) {
    const auto* folder = dynamic_cast<const FolderSidebarItem*>(item);
    if (!folder || dynamic_cast<const RemoteSidebarItem*>(item) ||
        dynamic_cast<const SidebarGroupItem*>(item))
        return false;
    const std::optional<QString> prefix = folder->referencePrefix();
    return prefix && prefix->startsWith(QStringLiteral("refs/heads/"));
}

const Reference* referenceOf(const SidebarItem* item) {
    const auto* refItem = dynamic_cast<const RefSidebarItem*>(item);
    return refItem ? refItem->reference().get() : nullptr;
}

bool isBranch(const Reference* reference) {
    return dynamic_cast<const LocalBranch*>(reference) || dynamic_cast<const RemoteBranch*>(reference);
}

QJsonObject commonFields(const Branch& branch, const CommitStore& commitStore) {
    return QJsonObject{
        {QStringLiteral("sha"), commitStore.sha(branch.oidHandle()).hexString()},
        {QStringLiteral("fullReference"), branch.fullReference()},
        {QStringLiteral("name"), branch.name()},
    };
}

std::optional<QByteArray> serialise(const QJsonObject& object, const char* failure) {
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (data.isEmpty()) {
        TARN_LOG_ERROR("{}", failure);
        return std::nullopt;
    }
    return data;
}

// The object of a payload with its three common fields, or none.
struct CommonFields {
    QJsonObject object;
    Sha sha;
    QString fullReference;
    QString name;
};

std::optional<CommonFields> parse(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue sha = object.value(QStringLiteral("sha"));
    const QJsonValue fullReference = object.value(QStringLiteral("fullReference"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!sha.isString() || !fullReference.isString() || !name.isString())
        return std::nullopt;
    const std::optional<Sha> parsed = Sha::fromHexString(sha.toString());
    if (!parsed)
        return std::nullopt;
    return CommonFields{object, *parsed, fullReference.toString(), name.toString()};
}

} // namespace

const QString SidebarDragAndDrop::localBranchType = QStringLiteral("LocalBranch");
const QString SidebarDragAndDrop::remoteBranchType = QStringLiteral("RemoteBranch");

SidebarDragAndDrop::SidebarDragAndDrop(SidebarOutline& sidebar)
    : rows_(sidebar)
    , outlineView_(rows_.outlineView()) {
    outlineView_.setDragEnabled(true);
    outlineView_.setAcceptDrops(true);
    outlineView_.viewport()->setAcceptDrops(true);
    viewport_ = outlineView_.viewport();
    viewport_->installEventFilter(this);
}

SidebarDragAndDrop::~SidebarDragAndDrop() {
    delete dropdownPopover_.data();
}

std::optional<QByteArray> SidebarDragAndDrop::encode(const LocalBranch& branch,
                                                     const CommitStore& commitStore) {
    QJsonObject object = commonFields(branch, commitStore);
    object.insert(QStringLiteral("isActive"), branch.isActive());
    object.insert(QStringLiteral("upstreamFullReference"), branch.upstreamFullReference()
                                                               ? QJsonValue(*branch.upstreamFullReference())
                                                               : QJsonValue());
    return serialise(object, "Cannot encode LocalBranch to JSON.");
}

std::optional<QByteArray> SidebarDragAndDrop::encode(const RemoteBranch& branch,
                                                     const CommitStore& commitStore) {
    QJsonObject object = commonFields(branch, commitStore);
    object.insert(QStringLiteral("shortName"), branch.shortName());
    object.insert(QStringLiteral("remote"), branch.remote());
    return serialise(object, "Cannot encode RemoteBranch to JSON");
}

std::shared_ptr<const LocalBranch> SidebarDragAndDrop::decodeLocalBranch(const QByteArray& data,
                                                                         const CommitStore& commitStore) {
    const std::optional<CommonFields> fields = parse(data);
    if (!fields)
        return nullptr;
    const QJsonValue isActive = fields->object.value(QStringLiteral("isActive"));
    if (!isActive.isBool())
        return nullptr;
    const QJsonValue upstream = fields->object.value(QStringLiteral("upstreamFullReference"));
    return std::make_shared<LocalBranch>(
        commitStore.oidHandle(fields->sha), fields->fullReference, fields->name, QDateTime::currentDateTime(),
        isActive.toBool(), upstream.isString() ? std::optional(upstream.toString()) : std::nullopt);
}

std::shared_ptr<const RemoteBranch> SidebarDragAndDrop::decodeRemoteBranch(const QByteArray& data,
                                                                           const CommitStore& commitStore) {
    const std::optional<CommonFields> fields = parse(data);
    if (!fields)
        return nullptr;
    const QJsonValue shortName = fields->object.value(QStringLiteral("shortName"));
    const QJsonValue remote = fields->object.value(QStringLiteral("remote"));
    if (!shortName.isString() || !remote.isString())
        return nullptr;
    return std::make_shared<RemoteBranch>(commitStore.oidHandle(fields->sha), fields->fullReference,
                                          fields->name, QDateTime::currentDateTime(), remote.toString(),
                                          shortName.toString());
}

QMimeData* SidebarDragAndDrop::mimeData(const std::vector<SidebarItemPtr>& items) const {
    const auto controller = repositoryController.lock();
    if (items.size() != 1 || !controller || !controller->commitStore())
        return nullptr;
    const Reference* reference = referenceOf(items.front().get());
    std::optional<QByteArray> payload;
    QString type;
    if (const auto* local = dynamic_cast<const LocalBranch*>(reference)) {
        payload = encode(*local, *controller->commitStore());
        type = localBranchType;
    } else if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference)) {
        payload = encode(*remote, *controller->commitStore());
        type = remoteBranchType;
    }
    if (!payload)
        return nullptr;
    auto* data = new QMimeData;
    data->setData(type, *payload);
    return data;
}

bool SidebarDragAndDrop::validateDrop(const QMimeData& data, const QObject* source, const SidebarItem* target,
                                      int childIndex) const {
    // Only branch rows of this very outline are dragged here.
    if (source != &outlineView_)
        return false;
    if (data.hasFormat(localBranchType))
        return isBranch(referenceOf(target)) || (isBranchFolder(target) && childIndex == -1);
    if (data.hasFormat(remoteBranchType))
        return isBranch(referenceOf(target));
    return false;
}

std::shared_ptr<const Branch> SidebarDragAndDrop::currentBranch(const QMimeData& data,
                                                                const RepositoryReferences& references,
                                                                const CommitStore& commitStore) const {
    std::shared_ptr<const Branch> dropped;
    std::shared_ptr<const Branch> current;
    if (data.hasFormat(localBranchType)) {
        if (auto local = decodeLocalBranch(data.data(localBranchType), commitStore)) {
            for (const auto& branch : references.localBranches())
                if (branch->fullReference() == local->fullReference())
                    current = branch;
            dropped = std::move(local);
        }
    } else if (data.hasFormat(remoteBranchType)) {
        if (auto remote = decodeRemoteBranch(data.data(remoteBranchType), commitStore)) {
            for (const auto& branch : references.remoteBranches())
                if (branch->fullReference() == remote->fullReference())
                    current = branch;
            dropped = std::move(remote);
        }
    }
    if (!dropped || !current || looksLikeOption(current->name()) || looksLikeOption(dropped->name()))
        return nullptr;
    return current;
}

bool SidebarDragAndDrop::acceptDrop(const QMimeData& data, const QObject* source,
                                    const SidebarItemPtr& target, int childIndex) {
    const auto controller = repositoryController.lock();
    if (!controller || !controller->commitStore() || !controller->repositoryData() ||
        !validateDrop(data, source, target.get(), childIndex))
        return false;
    const std::shared_ptr<const Branch> dragged =
        currentBranch(data, *controller->repositoryData()->references(), *controller->commitStore());
    if (!dragged)
        return false;
    const Reference* targetReference = referenceOf(target.get());
    const auto* draggedLocal = dynamic_cast<const LocalBranch*>(dragged.get());

    if (draggedLocal) {
        if (targetReference) {
            if (const auto* local = dynamic_cast<const LocalBranch*>(targetReference);
                local && *local == *draggedLocal)
                return false;
            showBranchDropdown(target, dragged);
            return true;
        }
        // A folder: the branch moves into it under its last name component.
        QString name = target->title();
        for (auto parent = target->parent(); parent && isBranchFolder(parent.get());
             parent = parent->parent())
            name = parent->title() + QLatin1Char('/') + name;
        name += QLatin1Char('/') + draggedLocal->name().section(QLatin1Char('/'), -1);
        if (looksLikeOption(name))
            return false;
        if (actions.renameLocalBranch)
            actions.renameLocalBranch(*draggedLocal, name);
        return true;
    }
    // A remote branch is only merged into a local one.
    if (!dynamic_cast<const LocalBranch*>(targetReference))
        return false;
    showBranchDropdown(target, dragged);
    return true;
}

void SidebarDragAndDrop::showBranchDropdown(const SidebarItemPtr& target,
                                            const std::shared_ptr<const Branch>& src) {
    const std::optional<int> row = target ? rows_.rowForItem(*target) : std::nullopt;
    const QModelIndex index = row ? itemAtRow(outlineView_, *row) : QModelIndex();
    if (!index.isValid())
        return;
    if (dropdownPopover_)
        dropdownPopover_->close();
    delete dropdownPopover_.data();
    dropdownItems_.clear();

    const auto* refItem = dynamic_cast<const RefSidebarItem*>(target.get());
    const auto dst = refItem ? std::dynamic_pointer_cast<const Branch>(refItem->reference()) : nullptr;
    using Action = DropdownItem::Action;
    const QString source = QStringLiteral("'") + src->name() + QStringLiteral("'");
    const QString destination =
        QStringLiteral("'") + (dst ? dst->name() : QString()) + QStringLiteral("'") + kEllipsis;
    const bool srcIsLocal = dynamic_cast<const LocalBranch*>(src.get());
    std::vector<DropdownPopoverController::Item> entries;
    const auto add = [&](Action action, const QString& title) {
        entries.push_back({title, QVariant(int(dropdownItems_.size()))});
        dropdownItems_.push_back({action, src, dst});
    };
    const auto addRebases = [&] {
        add(Action::rebase, QStringLiteral("Rebase ") + source + QStringLiteral(" on ") + destination);
        add(Action::interactiveRebase,
            QStringLiteral("Interactively Rebase ") + source + QStringLiteral(" on ") + destination);
    };
    if (dynamic_cast<const LocalBranch*>(dst.get())) {
        add(Action::merge, QStringLiteral("Merge ") + source + QStringLiteral(" into ") + destination);
        if (srcIsLocal)
            addRebases();
    } else if (dynamic_cast<const RemoteBranch*>(dst.get())) {
        addRebases();
    }

    auto* popover = new DropdownPopoverController(&outlineView_);
    popover->setDropdownPopoverControllerDelegate(this);
    popover->setItems(std::move(entries));
    popover->reloadData();
    popover->updateTableSize();
    dropdownPopover_ = popover;
    popover->showPopover(nullptr);
    const QRect rect = outlineView_.visualRect(index);
    popover->move(outlineView_.viewport()->mapToGlobal(rect.bottomLeft()));
}

void SidebarDragAndDrop::didSelectItem(const DropdownPopoverController::Item& item) {
    bool ok = false;
    const int position = item.object.toInt(&ok);
    if (!ok || position < 0 || size_t(position) >= dropdownItems_.size())
        return;
    const DropdownItem chosen = dropdownItems_[size_t(position)];
    const auto* srcLocal = dynamic_cast<const LocalBranch*>(chosen.src.get());
    switch (chosen.action) {
    case DropdownItem::Action::merge:
        if (const auto* dst = dynamic_cast<const LocalBranch*>(chosen.dst.get()); dst && actions.mergeBranch)
            actions.mergeBranch(*chosen.src, *dst);
        break;
    case DropdownItem::Action::rebase:
        if (srcLocal && chosen.dst && actions.rebase)
            actions.rebase(*srcLocal, *chosen.dst);
        break;
    case DropdownItem::Action::interactiveRebase:
        if (srcLocal && chosen.dst && actions.rebaseInteractive)
            actions.rebaseInteractive(*srcLocal, *chosen.dst);
        break;
    }
    if (dropdownPopover_)
        dropdownPopover_->close();
}

std::pair<SidebarItemPtr, int> SidebarDragAndDrop::dropTarget(const QPoint& position) const {
    const int row = outlineView_.rowAt(position);
    if (row < 0)
        return {nullptr, -1};
    SidebarItemPtr item = rows_.itemAtRow(row);
    const QRect rect = outlineView_.visualRect(itemAtRow(outlineView_, row));
    // Near the top or bottom edge of a row the drop goes between rows, into the row's folder.
    const int margin = std::clamp(int(rect.height() / 5.5), 2, 12);
    if (position.y() - rect.top() < margin || rect.bottom() - position.y() < margin) {
        const auto parent = item ? item->parent() : nullptr;
        const auto& siblings = parent ? parent->children() : std::vector<SidebarItemPtr>();
        const auto found = std::find(siblings.begin(), siblings.end(), item);
        const int index = int(found - siblings.begin()) + (rect.bottom() - position.y() < margin ? 1 : 0);
        return {parent, index};
    }
    return {item, -1};
}

bool SidebarDragAndDrop::eventFilter(QObject* watched, QEvent* event) {
    // Only drag events are looked at: the viewport also reports events while the outline goes away, when
    // the outline may no longer be touched.
    const QEvent::Type type = event->type();
    const bool dragEvent = type == QEvent::DragEnter || type == QEvent::DragMove ||
                           type == QEvent::DragLeave || type == QEvent::Drop;
    if (!dragEvent || !viewport_ || watched != viewport_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        // Taken in for a branch from this outline; where it may land is decided as it moves.
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const QMimeData* data = enter->mimeData();
        const bool ours = enter->source() == &outlineView_ && data &&
                          (data->hasFormat(localBranchType) || data->hasFormat(remoteBranchType));
        enter->setAccepted(ours);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const auto [target, childIndex] = dropTarget(drag->position().toPoint());
        if (validateDrop(*drag->mimeData(), drag->source(), target.get(), childIndex)) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto [target, childIndex] = dropTarget(drop->position().toPoint());
        if (acceptDrop(*drop->mimeData(), drop->source(), target, childIndex)) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
