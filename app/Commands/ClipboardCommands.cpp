#include "Commands/ClipboardCommands.h"

#include <algorithm>
#include <limits>

#include <QStringList>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabViews.h"
#include "Models/RevisionDiffTarget.h"
#include "Platform/Pasteboard.h"

CopyReferenceName& CopyReferenceName::shared() {
    return sharedCommand<CopyReferenceName>();
}

QString CopyReferenceName::text(const std::vector<std::shared_ptr<const Reference>>& references) {
    QStringList names;
    for (const auto& reference : references)
        if (reference)
            names.push_back(reference->name());
    return names.join(QLatin1Char('\n'));
}

void CopyReferenceName::execute(const std::vector<std::shared_ptr<const Reference>>& references) const {
    copyToPasteboard(text(references));
}

CopyRevisionSha& CopyRevisionSha::shared() {
    return sharedCommand<CopyRevisionSha>();
}

void CopyRevisionSha::execute(const std::vector<Revision>& revisions) const {
    copyToPasteboard(revisionIdLines(revisions));
}

CopyRevisionInfo& CopyRevisionInfo::shared() {
    return sharedCommand<CopyRevisionInfo>();
}

void CopyRevisionInfo::execute(const std::vector<Revision>& revisions) const {
    copyToPasteboard(revisionSummaryLines(revisions));
}

PinReference& PinReference::shared() {
    return sharedCommand<PinReference>();
}

RepositoryConfig::Fields PinReference::withPins(RepositoryConfig::Fields fields,
                                                const QSet<QString>& pinned) {
    fields.pinnedReferences = QStringList(pinned.begin(), pinned.end());
    fields.tabWidth = std::clamp<int64_t>(fields.tabWidth, 0, std::numeric_limits<uint32_t>::max());
    return fields;
}

bool PinReference::execute(TabContext& controller, const QString& fullReference, bool pin) const {
    const auto& current = controller.repositoryConfig();
    if (!controller.gitModule() || !current)
        return false;
    const QStringList& list = current->pinnedReferences();
    QSet<QString> pinned(list.begin(), list.end());
    if (pin)
        pinned.insert(fullReference);
    else
        pinned.remove(fullReference);
    controller.updateRepositoryConfig(
        [&pinned](RepositoryConfig::Fields fields) { return withPins(std::move(fields), pinned); });
    controller.refresh(Subdomain::referenceSettings, std::nullopt, true);
    return true;
}

CompareRevisionToWorkingDirectory& CompareRevisionToWorkingDirectory::shared() {
    return sharedCommand<CompareRevisionToWorkingDirectory>();
}

bool CompareRevisionToWorkingDirectory::execute(TabViews& controller, const Sha& sha) const {
    if (!controller.gitModule() || !controller.commitStore())
        return false;
    return controller.showInDetailsPane(std::make_shared<const RevisionDiffTarget::WorkingDirectory>(sha));
}
