/*
 * Selects the references that fit an argument's type once, in the constructor, and filters them by
 * name on each update. The pinned list is a subset of the selected one, so a pinned tag does not
 * show up for a branch argument. update filters the two lists separately and writes the pinned
 * section first. The static helpers turn a reference into a row and read the remote that a branch
 * argument may carry.
 */
#include "Controllers/QuickLaunch/CommandProviders/ReferenceCommandProvider.h"

#include "Platform/NamedImage.h"
#include "Utils/FuzzyMatch.h"

namespace {

// False for a null pointer as well, since dynamic_cast of null gives null.
template <typename T> bool is(const std::shared_ptr<const Reference>& reference) {
    return dynamic_cast<const T*>(reference.get()) != nullptr;
}

// The images the sidebar draws for a reference's kind.
QString iconName(const Reference& reference) {
    if (dynamic_cast<const Tag*>(&reference))
        return QStringLiteral("TagIcon");
    // The active branch gets its own image only when it is a local branch; what is neither a tag
    // nor an active local branch falls through to the plain branch image.
    if (const auto* local = dynamic_cast<const LocalBranch*>(&reference); local && local->isActive())
        return QStringLiteral("ActiveBranchIcon");
    return QStringLiteral("BranchIcon");
}

} // namespace

ReferenceCommandProvider::ReferenceCommandProvider(
    const std::vector<std::shared_ptr<const Reference>>& references, const QStringList& pinned,
    const CommandDescriptor::Argument& argument)
    : type_(argument.type) {
    using Type = CommandDescriptor::ArgumentType;
    // Appends to allReferences_ without clearing it, so calling it twice lists the second group
    // after the first. The remote case below depends on that to put local branches before the
    // remote's own.
    const auto keep = [&](auto test) {
        for (const auto& reference : references)
            if (reference && test(reference))
                allReferences_.append(reference);
    };
    switch (type_) {
    case Type::reference:
        headerString_ = QStringLiteral("References");
        keep([](const auto&) { return true; });
        break;
    case Type::tag:
        headerString_ = QStringLiteral("Tags");
        keep(is<Tag>);
        break;
    case Type::branch:
        headerString_ = QStringLiteral("Branches");
        // The shared pointer stays in scope for both passes and so keeps the remote alive while
        // the lambdas refer to it. Without a remote in the tag, the branches are not narrowed to
        // one remote.
        if (const std::shared_ptr<const Remote> tagged = remoteTag(argument)) {
            const Remote& remote = *tagged;
            keep([&](const std::shared_ptr<const Reference>& reference) {
                const auto* local = dynamic_cast<const LocalBranch*>(reference.get());
                return local && tracksRemote(*local, remote);
            });
            keep([&](const std::shared_ptr<const Reference>& reference) {
                const auto* branch = dynamic_cast<const RemoteBranch*>(reference.get());
                return branch && branch->remote() == remote.name();
            });
        } else {
            keep(is<Branch>);
        }
        break;
    case Type::localBranch:
        headerString_ = QStringLiteral("Local Branches");
        keep(is<LocalBranch>);
        break;
    case Type::remoteBranch:
        headerString_ = QStringLiteral("Remote Branches");
        keep(is<RemoteBranch>);
        break;
    default:
        break;
    }
    // Walks the selected references, not the pinned names, so pinned rows follow the repository's
    // order and a pinned name without a matching reference is skipped.
    for (const auto& reference : allReferences_)
        if (pinned.contains(reference->fullReference()))
            pinnedReferences_.append(reference);
}

std::shared_ptr<const Remote>
ReferenceCommandProvider::remoteTag(const CommandDescriptor::Argument& argument) {
    // The stored type must match exactly: a tag holding anything else, even a shared pointer to a
    // non-const Remote, counts as no remote.
    if (!argument.tag || argument.tag->metaType() != QMetaType::fromType<std::shared_ptr<const Remote>>())
        return nullptr;
    return argument.tag->value<std::shared_ptr<const Remote>>();
}

bool ReferenceCommandProvider::tracksRemote(const LocalBranch& branch, const Remote& remote) {
    if (!branch.upstreamFullReference())
        return true;
    const QString& upstream = *branch.upstreamFullReference();
    const QString prefix = QStringLiteral("refs/remotes/");
    const qsizetype at = upstream.indexOf(prefix);
    if (at < 0)
        return true;
    // For the upstream "refs/remotes/origin/main" the prefix is found at 0 and is 13 characters
    // long, leaving "origin/main", which begins with "origin" but not with "backup".
    return upstream.mid(at + prefix.size()).startsWith(remote.name());
}

CommandProviderItem
ReferenceCommandProvider::referenceItem(const std::shared_ptr<const Reference>& reference) {
    CommandProviderItem item;
    item.kind = CommandProviderItem::Kind::argument;
    item.title = reference->name();
    item.icon = NamedImage::image(iconName(*reference));
    item.value = referenceArgumentValue(reference);
    return item;
}

QList<std::shared_ptr<const Reference>>
ReferenceCommandProvider::filterReferences(const QList<std::shared_ptr<const Reference>>& list,
                                           const QString& query) const {
    return fuzzyFilter(query, list,
                       [](const std::shared_ptr<const Reference>& reference) { return reference->name(); });
}

void ReferenceCommandProvider::update(const QString& query) {
    items_.clear();
    // The pinned section disappears together with its header when no pinned reference matches,
    // while the main header below is added whatever the query.
    if (const auto pinned = filterReferences(pinnedReferences_, query); !pinned.isEmpty()) {
        items_.append(CommandProviderItem::header(QStringLiteral("Pinned")));
        for (const auto& reference : pinned)
            items_.append(referenceItem(reference));
    }
    items_.append(CommandProviderItem::header(headerString_));
    for (const auto& reference : filterReferences(allReferences_, query))
        items_.append(referenceItem(reference));
}
