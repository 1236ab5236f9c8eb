/*
 * Shows the two branches of the merge, checks whether the finish is possible and, on submit, plans
 * it and hands the plan to a job. The branches are worked out afresh for display, check and submit
 * from the references the sheet was given, so the fields must be set before the window loads. A
 * problem found by isValid leaves the sheet open with a status text, while a failed plan ends it
 * with the error.
 */
#include "Controllers/Sheets/LeanBranching/LeanBranchingFinishController.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"

FinishBranches LeanBranchingFinishController::branches() const {
    if (!gitModule || !repositoryReferences || !commitStore)
        return {};
    return LeanBranchingFinishRun::branches(*gitModule, *repositoryReferences, configuredMainBranch,
                                            *commitStore);
}

QWidget* LeanBranchingFinishController::loadWindow() {
    // Has to come first: the lines below use messageLabel, which is not created here.
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("LeanBranchingFinishController"), 520);
    messageLabel->setText(QStringLiteral("Finish Branch"));
    frame.rows->addWidget(new QLabel(QStringLiteral("Merge"), frame.window));
    currentBranchGitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(currentBranchGitPointView);
    frame.rows->addWidget(new QLabel(QStringLiteral("into"), frame.window));
    mainBranchGitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(mainBranchGitPointView);
    return frame.window;
}

void LeanBranchingFinishController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Finish"));
    const FinishBranches found = branches();
    // Without both branches the texts and points stay unfilled, and the button is not updated from
    // here.
    if (found.current && found.localMain) {
        informativeLabel->setText(QStringLiteral("Finish '") + found.current->name() +
                                  QStringLiteral("' and merge it into '") + found.localMain->name() +
                                  QLatin1Char('\''));
        currentBranchGitPointView->setGitPoint(found.current.get());
        mainBranchGitPointView->setGitPoint(found.localMain.get());
        updateSubmitButton();
    }
}

bool LeanBranchingFinishController::isValid() {
    // Clears the text of an earlier check, so that a problem that is gone does not stay in the
    // status line.
    setStatus(SheetStatus::idle);
    if (!gitModule || !commitStore)
        return false;
    const std::optional<QString> problem =
        LeanBranchingFinishRun::problem(*gitModule, branches(), *commitStore);
    if (!problem)
        return true;
    // An empty problem still makes the sheet invalid, only without a text to show.
    if (!problem->isEmpty())
        setStatus(SheetStatus::error, *problem);
    return false;
}

void LeanBranchingFinishController::submit() {
    if (!gitModule || !commitStore)
        return;
    const FinishBranches found = branches();
    if (!found.current || !found.localMain)
        return;
    // Planned before the job is scheduled, so a failure here ends the sheet without any job having
    // started.
    GitResult<FinishPlan> plan =
        LeanBranchingFinishRun::plan(*gitModule, found, noFastForward, signingKey, *commitStore);
    if (!plan) {
        endSheet(TarnSheetResult::error(plan.error()));
        return;
    }
    // The work captures the module, the plan and the submodule choice by value and not the sheet,
    // so it does not depend on the sheet's fields while it runs.
    runSheetJob(*this, gitModule,
                {.title = QStringLiteral("Finish '") + found.current->name() + QLatin1Char('\''),
                 .flags = Job::Flags::logged,
                 .canceledEndsWithSuccess = true},
                [module = gitModule, plan = std::move(*plan),
                 submodules = submodulesToUpdate](JobMonitor& monitor, const SheetJobStatus& status) {
                    return LeanBranchingFinishRun::run(*module, plan, submodules, status, monitor);
                });
}
