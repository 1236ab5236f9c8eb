/*
 * Gives the start and finish sheets their common steps, from reading the settings to describing
 * the job. A sheet reads the settings, sorts its branches, and passes that same vector to
 * fillBranchPopUp, so a row number is also an index into the vector. When the user submits,
 * sheetJob packs the texts and the end handling for runSheetJob. Nothing is kept here between
 * calls.
 */
#include "Controllers/Sheets/GitFlow/GitFlowSheetSupport.h"

#include <algorithm>

#include <QDir>
#include <QSignalBlocker>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/GitConfigFile.h"
#include "Jobs/Job.h"
#include "Models/ErrorSuggestion.h"
#include "Platform/Log.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"

namespace GitFlowSheets {

std::optional<GitFlowSettings> readSettings(const GitModule& gitModule, const char* function,
                                            bool logIncomplete) {
    // Linked worktrees share the configuration in the common directory, so the settings are found
    // from any of them.
    const auto config = readGitConfig(QDir(gitModule.commonGitDir()).filePath(QStringLiteral("config")));
    if (!config) {
        TARN_LOG_AS(::spdlog::level::warn, function, "{}", config.error().description());
        return std::nullopt;
    }
    const auto settings = GitFlowSettings::read(**config);
    if (!settings) {
        if (logIncomplete)
            TARN_LOG_AS(::spdlog::level::warn, function, "{}", settings.error().description());
        return std::nullopt;
    }
    return std::optional<GitFlowSettings>(*settings);
}

// Digit runs compare by value, so "v2" comes before "v10". The sort is stable: names that compare
// equal, such as two differing only in case, keep the order they came in.
std::vector<std::shared_ptr<const LocalBranch>>
sortedByName(std::vector<std::shared_ptr<const LocalBranch>> branches) {
    std::stable_sort(branches.begin(), branches.end(), [](const auto& left, const auto& right) {
        return localizedNumericCompare(left->name(), right->name(), Qt::CaseInsensitive) < 0;
    });
    return branches;
}

// Returns the row of the match but does not select it. As signals are blocked here, the caller has
// to set both its own index and the pop-up's current row afterwards.
std::optional<int> fillBranchPopUp(QComboBox& popUp,
                                   const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                                   const QString& selected) {
    // The sheet's own index follows the user's choices, not this refilling.
    const QSignalBlocker quiet(popUp);
    popUp.clear();
    const QIcon icon = NamedImage::image(Theme::shared().resourceBranch);
    std::optional<int> found;
    for (const auto& branch : branches) {
        popUp.addItem(icon, branch->name());
        // The item was just appended, so its row is the count less one: the third branch gives 2.
        if (branch->name() == selected)
            found = popUp.count() - 1;
    }
    return found;
}

QString prefix(const GitFlowSettings& settings, GitFlowBranchKind kind) {
    switch (kind) {
    case GitFlowBranchKind::feature:
        return settings.featurePrefix;
    case GitFlowBranchKind::release:
        return settings.releasePrefix;
    case GitFlowBranchKind::hotfix:
        return settings.hotfixPrefix;
    }
    return {};
}

QString title(GitFlowBranchKind kind) {
    QString name = gitFlowKindName(kind);
    // Needs a kind name that is not empty, as the first character is accessed unconditionally.
    name[0] = name[0].toUpper();
    return name;
}

QString failureHeadline(const QString& what) {
    // git-flow may stop half-way (an init after its branches and settings are written, a finish in a merge
    // conflict): the headline claims nothing about what it did before it stopped.
    return QStringLiteral("git-flow could not ") + what +
           QStringLiteral(". The repository is as git-flow left it; what git-flow reported is below.");
}

SheetJob sheetJob(const QString& name, const QString& status, const QString& failure,
                  std::function<void(bool succeeded)> afterwards) {
    return {.title = name,
            .flags = Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
            .inProgressText = status,
            .canceledEndsWithSuccess = true,
            .aroundEnd =
                [afterwards = std::move(afterwards)](const GitResult<>& result,
                                                     const std::function<void()>& end) {
                    // The callback finishes before end is called, and end is called whether or not
                    // there is a callback.
                    if (afterwards)
                        afterwards(result.has_value());
                    end();
                },
            // The error window that the sheet's end shows heads git-flow's output with what was tried.
            .suggestion = [failure](const ResultError& error) -> std::optional<ErrorSuggestion> {
                // A cancellation is the user's own choice and gets no headline; neither does a job
                // given no failure text.
                if (failure.isEmpty() || error.is(ResultError::Kind::canceled))
                    return std::nullopt;
                return ErrorSuggestion{failureHeadline(failure), {}, {}};
            }};
}

} // namespace GitFlowSheets
