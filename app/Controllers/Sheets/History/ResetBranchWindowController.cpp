/*
 * Builds the reset sheet, keeps its Reset button in step with the chosen mode, and runs the reset
 * as a job. One number stands for the mode throughout: the row in the pop-up, the data of that row
 * and the ResetMode value are all 0 for soft, 1 for mixed and 2 for hard. Each change of the mode
 * goes through modeChanged, which decides whether the button is enabled, and submit relies on that
 * decision. The job reports back through resetRan_, a flag it shares with the controller.
 */
#include "Controllers/Sheets/History/ResetBranchWindowController.h"

#include <algorithm>

#include <QFormLayout>
#include <QKeyEvent>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/History/HistorySheetSupport.h"
#include "Git/Commands/Operations/HistoryOperations.h"

QWidget* ResetBranchWindowController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("ResetBranchSheet"), 520);
    auto* form = new QFormLayout;
    branchGitPointView = new GitPointView(frame.window);
    revisionGitPointView = new GitPointView(frame.window);
    resetTypePopUpButton = new QComboBox(frame.window);
    // Rows and data values must stay equal and in this order: the key handler looks rows up by
    // data, while modeChanged and submit use the row number itself, which submit casts to
    // ResetMode.
    resetTypePopUpButton->addItem(QStringLiteral("Soft: keep all changes staged"), 0);
    resetTypePopUpButton->addItem(QStringLiteral("Mixed: keep the changes in the working tree"), 1);
    resetTypePopUpButton->addItem(QStringLiteral("Hard: discard all changes"), 2);
    form->addRow(QStringLiteral("Move:"), branchGitPointView);
    form->addRow(QStringLiteral("To:"), revisionGitPointView);
    form->addRow(QStringLiteral("Mode:"), resetTypePopUpButton);
    frame.rows->addLayout(form);
    discardedChangesLabel = new QLabel(frame.window);
    discardedChangesLabel->setWordWrap(true);
    discardedChangesLabel->setVisible(false);
    frame.rows->addWidget(discardedChangesLabel);
    // Connected after the rows are added, because adding the first one moves the current index
    // from -1 to 0 and would already call modeChanged.
    connect(resetTypePopUpButton, &QComboBox::currentIndexChanged, this, [this] { modeChanged(); });
    // Both objects are watched because a focused pop-up receives key presses first and would use
    // letters for its own search by first character.
    frame.window->installEventFilter(this);
    resetTypePopUpButton->installEventFilter(this);
    return frame.window;
}

void ResetBranchWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    if (activeLocalBranch) {
        messageLabel->setText(QStringLiteral("Reset Current Branch to Revision"));
        informativeLabel->setText(QStringLiteral("Move the '") + activeLocalBranch->name() +
                                  QStringLiteral("' branch head to the selected revision"));
        branchGitPointView->setGitPoint(activeLocalBranch.get());
    } else {
        messageLabel->setText(QStringLiteral("Reset HEAD to Revision"));
        informativeLabel->setText(QStringLiteral("Move HEAD to the selected revision"));
        // The view is handed a plain pointer, so the member keeps this object alive after the
        // function returns.
        head_ = std::make_shared<const SymbolicReference>(QStringLiteral("HEAD"), QStringLiteral("HEAD"));
        branchGitPointView->setGitPoint(head_.get());
    }
    resetTypePopUpButton->setCurrentIndex(1);
    submitButton().setText(QStringLiteral("Reset"));
    revisionGitPointView->setGitPoint(revision.get());
    modeChanged();
}

// A count of 0 drops its part: 0 staged and 3 unstaged give "Discards the changes of 3 unstaged
// files" after the warning sign, without an "and".
QString ResetBranchWindowController::discardedChangesText(int staged, int unstaged) {
    const auto files = [](int count, const char* kind) {
        return QString::number(count) + ' ' + QLatin1String(kind) +
               (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    };
    QStringList parts;
    if (staged > 0)
        parts << files(staged, "staged");
    if (unstaged > 0)
        parts << files(unstaged, "unstaged");
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("\u26a0 Discards the changes of ") + parts.join(QStringLiteral(" and "));
}

void ResetBranchWindowController::modeChanged() {
    // Once submitted, a late change of the mode must not enable the button again while the job
    // runs.
    if (submitted_ || !resetTypePopUpButton || !discardedChangesLabel)
        return;
    if (resetTypePopUpButton->currentIndex() != 2 || !gitModule) {
        discardedChangesLabel->setVisible(false);
        submitButton().setEnabled(true);
        return;
    }
    // Read now, not when the sheet opened: what the reset discards is what the tree holds when it is chosen.
    submitButton().setEnabled(false);
    const GitResult<HistoryOperations::LocalChangeCounts> counts =
        HistoryOperations::localChangeCounts(*gitModule);
    if (!counts) {
        discardedChangesLabel->setText(QStringLiteral("\u26a0 The local changes could not be read: ") +
                                       counts.error().description());
        discardedChangesLabel->setVisible(true);
        return;
    }
    const QString text = discardedChangesText(counts->staged, counts->unstaged);
    discardedChangesLabel->setText(text);
    discardedChangesLabel->setVisible(!text.isEmpty());
    submitButton().setEnabled(true);
}

bool ResetBranchWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The pop-up's enabled state is checked so that the keys cannot change the mode while the
    // sheet's controls are disabled.
    if (event->type() == QEvent::KeyPress && resetTypePopUpButton && resetTypePopUpButton->isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is let through so that a capital S, M or H works too. Combinations with Ctrl, Alt
        // or Meta go on to the base class.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier) {
            const int index = key->key() == Qt::Key_S   ? 0
                              : key->key() == Qt::Key_M ? 1
                              : key->key() == Qt::Key_H ? 2
                                                        : -1;
            if (index >= 0) {
                // Choosing the mode that is already current sends no change signal, so pressing H
                // twice reads the local changes once. Returning true keeps the key from the
                // widget.
                resetTypePopUpButton->setCurrentIndex(resetTypePopUpButton->findData(index));
                return true;
            }
        }
    }
    return TarnSheetController::eventFilter(watched, event);
}

QString ResetBranchWindowController::jobName() const {
    // Before the pop-up exists the name says mixed. The clamp turns -1, a pop-up without a
    // selection, into 0 and so keeps the cast within the three modes.
    const int index = resetTypePopUpButton ? resetTypePopUpButton->currentIndex() : 1;
    return QStringLiteral("Reset '") +
           (activeLocalBranch ? activeLocalBranch->name() : QStringLiteral("HEAD")) + QStringLiteral("' (") +
           HistoryOperations::resetWord(static_cast<ResetMode>(std::clamp(index, 0, 2))) + ')';
}

void ResetBranchWindowController::submit() {
    if (!gitModule || !revision || submitted_)
        return;
    const int index = resetTypePopUpButton->currentIndex();
    // The button's state is part of the check because submit can be called without a click: with
    // hard chosen, a disabled button means the user has not been told what would be lost.
    if (index < 0 || index > 2 || !submitButton().isEnabled())
        return;
    submitted_ = true;
    LocalChangesOperation operation = HistoryOperations::reset(
        gitModule, revision->sha(), static_cast<ResetMode>(index), submodulesToUpdate);
    // Each step is wrapped to raise the flag when it succeeds, and its outcome is passed on
    // unchanged. The capture moves the old function out before the new one is assigned, so the
    // wrapper calls the original work and not itself. The flag is captured as a shared pointer, so
    // the job's thread needs no access to the controller.
    for (LocalChangesStep& step : operation.steps)
        step.run = [run = std::move(step.run), ran = resetRan_](JobMonitor& monitor) {
            GitResult<> outcome = run(monitor);
            if (outcome)
                ran->store(true);
            return outcome;
        };
    runSheetJob(*this, gitModule,
                {.title = jobName(),
                 .flags = HistorySheets::prominentFlags(),
                 .canceledEndsWithSuccess = true,
                 .restore = [this] { submitted_ = false; }},
                localChangesJobBody(std::move(operation)));
}
