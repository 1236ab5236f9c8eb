#pragma once

// What the git-flow sheets share: the settings read afresh from the repository's own configuration file,
// the local branches in the order the sheets list them (case-insensitive, digit runs by value, in the
// user's locale), a pop-up filled with them, and how a sheet's git-flow run shows and ends as the sheet's
// job. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"
#include "Models/GitFlowSettings.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

class JobMonitor;

namespace GitFlowSheets {

// The settings of "config" in the common git directory; none when the file cannot be read (logged with
// function), when git-flow is not set up there, or when its settings are incomplete (logged only when
// logIncomplete).
std::optional<GitFlowSettings> readSettings(const GitModule& gitModule, const char* function,
                                            bool logIncomplete);

std::vector<std::shared_ptr<const LocalBranch>>
sortedByName(std::vector<std::shared_ptr<const LocalBranch>> branches);

// Fills popUp with the branches' names and the branch icon; the index of the one named selected, if any.
std::optional<int> fillBranchPopUp(QComboBox& popUp,
                                   const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                                   const QString& selected);

// The configured prefix of kind.
QString prefix(const GitFlowSettings& settings, GitFlowBranchKind kind);
// "Feature", "Release" or "Hotfix".
QString title(GitFlowBranchKind kind);

// "git-flow could not <what>. …": the headline the error window shows above git-flow's own output.
QString failureHeadline(const QString& what);

// How a git-flow sheet's job (runSheetJob) shows and ends: the job name (flags of a user operation), status
// (unless empty) shown as it starts; the sheet ends with the outcome (a canceled run ends it without an
// error), a failure headed by failureHeadline(failure) (unless empty). afterwards, when given, sees the
// outcome on the main thread first.
SheetJob sheetJob(const QString& name, const QString& status, const QString& failure,
                  std::function<void(bool succeeded)> afterwards = {});

} // namespace GitFlowSheets
