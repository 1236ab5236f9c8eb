// What the local changes view's file operations (LocalChangesStaging) reach of the tab: the questions
// asked on its sheets, and the merge of a few paths read again into its status.

#include "Controllers/Commit/CommitController.h"
#include "Controllers/Shared/FileStatusRefresh.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Models/RepositoryStatus.h"

namespace {

// base with the fresh state of paths merged in; the merge is traced in the job's output.
GitResult<std::shared_ptr<const RepositoryStatus>>
statusWithPaths(const GitModule& module, const std::shared_ptr<const RepositoryStatus>& base,
                const QStringList& paths, const std::vector<Submodule>& submodules, bool showIgnored,
                JobMonitor& trace) {
    // With no paths there is nothing to read, so git is not run and the caller gets the same
    // status object back.
    if (paths.isEmpty())
        return base;
    const GetChangedFilesGitCommand reader;
    const auto fresh = reader.execute(module, paths, submodules, showIgnored);
    if (!fresh)
        return gitFailure(fresh.error());
    // The fresh status was read for the asked paths alone, so its lists are merged into those of
    // base and do not replace them. Staged and unstaged are merged apart, as one path can appear
    // in both.
    auto staged = FileStatusRefresh::compareStatus(base->staged(), paths, (*fresh)->staged, trace);
    auto unstaged = FileStatusRefresh::compareStatus(base->unstaged(), paths, (*fresh)->unstaged, trace);
    const int64_t count = ChangedFile::changedFilesCount(staged, unstaged);
    // The count is taken before this line because both lists are moved from here. The repository
    // state is carried over from base, since just files were read again.
    return std::make_shared<const RepositoryStatus>(base->repositoryState(), std::move(staged),
                                                    std::move(unstaged), count);
}

} // namespace

// Each hook looks at the view when it is called, not when it is handed over: while the amend
// switch does not exist yet, amending is false.
LocalChangesStaging::Hooks CommitController::stagingHooks() {
    return {
        .host = [this] { return lockHost(); },
        .amending = [this] { return amendCheckBox_ && amendCheckBox_->isChecked(); },
        .showIgnoredFiles = [this] { return layoutMenu_.showIgnoredFiles(); },
        .confirm =
            [this](const LocalChangesConfirmation& question, std::function<void(bool)> answer) {
                // Looked up for each question, so a handler set after construction still takes
                // effect.
                if (confirm)
                    confirm(question, std::move(answer));
                else
                    askWithAlert(question, std::move(answer));
            },
        .statusWithPaths = statusWithPaths,
        .stageJobChanged = [this] { updateCommitButtons(); },
        .showError = [this](const ResultError& error) { showError(error); },
    };
}

void CommitController::askWithAlert(const LocalChangesConfirmation& question,
                                    std::function<void(bool)> answer) {
    const auto controller = lockHost();
    SheetHost* sheets = controller && controller->tab() ? controller->tab()->windowSheetHost() : nullptr;
    // Without a tab or a place for sheets, answer is not called at all, not even with false;
    // whatever waits for it simply does not go on.
    if (!sheets)
        return;
    auto alert =
        AlertSheetController::destructive(question.message, question.informativeText, question.buttons);
    // Any response but the first button counts as false.
    sheets->showSheet(alert, false, [answer = std::move(answer)](AlertSheetController& shown) {
        answer(shown.response() == AlertSheetController::firstButtonReturn);
    });
}
