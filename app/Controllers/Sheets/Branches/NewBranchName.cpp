#include "Controllers/Sheets/Branches/NewBranchName.h"

#include "Controllers/Repository/RepositoryControllerInterface.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Models/Reference.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/MainThread.h"

bool isNewBranchNameValid(TarnSheetController& sheet, const QString& typed,
                          const std::vector<std::shared_ptr<const LocalBranch>>& localBranches,
                          const QString& existsStart) {
    if (typed.isEmpty())
        return false;
    if (const std::optional<QString> message = validateReferenceName(typed)) {
        sheet.setStatus(SheetStatus::error, *message);
        return false;
    }
    const QString lowered = typed.toLower();
    for (const auto& branch : localBranches) {
        if (branch->name().toLower() == lowered) {
            sheet.setStatus(SheetStatus::warning, existsStart + typed + QStringLiteral(" already exists"));
            return false;
        }
    }
    return true;
}

void saveRecentNewBranchPrefix(RepositoryControllerInterface& controller, const QString& name) {
    if (!controller.gitModule())
        return;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const std::optional<QString> prefix = slash < 0 ? std::nullopt : std::optional(name.left(slash + 1));
    controller.updateRepositoryConfig([prefix](RepositoryConfig::Fields fields) {
        fields.recentNewBranchPrefix = prefix;
        return fields;
    });
}

void keepNewBranchNameOutcome(LocalChangesOperation& operation, std::optional<QString>& remembered,
                              const QString& name, std::weak_ptr<RepositoryControllerInterface> controller) {
    operation.stepsDidEnd = [kept = &remembered, name, controller](const GitResult<>& result) {
        runOnMain([kept, name, controller, succeeded = result.has_value()] {
            if (!succeeded) {
                *kept = name;
                return;
            }
            kept->reset();
            if (const auto tab = controller.lock())
                saveRecentNewBranchPrefix(*tab, name);
        });
    };
}
