#include "Controllers/Sheets/Branches/NewBranchName.h"

#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Models/Reference.h"
#include "Models/ReferenceNameRules.h"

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
