/*
 * Hooks into the end of a branch-creating operation to record what the next sheet should propose.
 * The outcome is carried to the main thread, where either the typed name is kept or it is cleared
 * and the folder prefix is written to the repository's configuration.
 */
#include "Controllers/Sheets/Branches/NewBranchName.h"

#include "Controllers/Shared/TabContext.h"
#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Platform/MainThread.h"

namespace {

void saveRecentNewBranchPrefix(TabContext& controller, const QString& name) {
    if (!controller.gitModule())
        return;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // The slash stays in the prefix: "feature/ui/login" gives "feature/ui/". For "login"
    // lastIndexOf() returns -1, and the prefix stored earlier is cleared.
    const std::optional<QString> prefix = slash < 0 ? std::nullopt : std::optional(name.left(slash + 1));
    controller.updateRepositoryConfig([prefix](RepositoryConfig::Fields fields) {
        fields.recentNewBranchPrefix = prefix;
        return fields;
    });
}

} // namespace

void keepNewBranchNameOutcome(LocalChangesOperation& operation, std::optional<QString>& remembered,
                              const QString& name, std::weak_ptr<TabContext> controller) {
    operation.stepsDidEnd = [kept = &remembered, name, controller](const GitResult<>& result) {
        // Only the success flag is taken along: result is a reference that need not last until the
        // main thread gets to this.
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
