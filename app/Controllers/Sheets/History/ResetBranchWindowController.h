#pragma once

// The reset sheet: moves the current branch, or a detached HEAD, to a commit with git's reset in one of
// three modes (soft, mixed, hard; S, M and H choose them, and the sheet always opens with mixed), then,
// after a hard reset, updates the submodules kept in step. While hard is chosen the sheet first reads the
// local changes and says how many changed files the reset discards; Reset is enabled only once it has
// said so (never when they could not be read). Runs as one job of the tab
// (HistoryOperations::reset); the job ends the sheet. Its controls are disabled from submit on. Set the
// fields, then present it. Main thread.

#include <atomic>
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "Controllers/SheetFramework/LocalChangesSheetJob.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Revision.h"

class ResetBranchWindowController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<const GitModule> gitModule;
    // None for a detached HEAD.
    std::shared_ptr<const LocalBranch> activeLocalBranch;
    std::shared_ptr<const Revision> revision;
    SubmodulesToUpdate submodulesToUpdate;

    QPointer<QComboBox> resetTypePopUpButton;
    QPointer<GitPointView> branchGitPointView;
    QPointer<GitPointView> revisionGitPointView;
    // What a hard reset discards; hidden in the other modes and when nothing would be lost.
    QPointer<QLabel> discardedChangesLabel;

    // "Discards the changes of 2 staged files and 1 unstaged file"; empty when both are 0.
    static QString discardedChangesText(int staged, int unstaged);

    // "Reset 'main' (hard)", "Reset 'HEAD' (soft)".
    QString jobName() const;
    void submit() override;
    // Whether git's reset ran and succeeded (also when the submodule update after it failed): what the
    // commit view held may no longer fit HEAD. False for a cancelled sheet or a reset git refused.
    bool resetRan() const { return *resetRan_; }

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the local changes for a hard reset and enables Reset once the sheet has said what goes.
    void modeChanged();

    std::shared_ptr<const SymbolicReference> head_;
    bool submitted_ = false;
    // Set on the job's thread once git's reset succeeded; read on the main thread after the sheet ended.
    std::shared_ptr<std::atomic_bool> resetRan_ = std::make_shared<std::atomic_bool>(false);
};
