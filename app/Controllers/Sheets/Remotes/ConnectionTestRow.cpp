/*
 * Builds the row's four widgets and switches them between the link alone and a message with a
 * spinner or a mark. start() has three stages: it sets the waiting look on the main thread, runs
 * git inside a job on the given queue, then returns to the main thread to show the outcome and
 * call back. The row and the sheet can be destroyed while git runs, so the last stage reaches both
 * through guarded pointers.
 */
#include "Controllers/Sheets/Remotes/ConnectionTestRow.h"

#include <QHBoxLayout>

#include "Controllers/SheetFramework/SheetsOnTop.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/ImageView.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Git/Commands/Remotes/GetRemoteHeadGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "Services/Theme.h"

ConnectionTestRow::ConnectionTestRow(QWidget* parent)
    : QWidget(parent) {
    testConnectionLink = new QPushButton(QStringLiteral("Test connection"), this);
    testConnectionLink->setFlat(true);
    testConnectionLink->setCursor(Qt::PointingHandCursor);
    QPalette link = testConnectionLink->palette();
    link.setColor(QPalette::ButtonText, Theme::shared().hyperlinkTextColor.color());
    testConnectionLink->setPalette(link);
    QFont small = testConnectionLink->font();
    small.setPointSizeF(11.5);
    small.setUnderline(true);
    testConnectionLink->setFont(small);
    busyProgressIndicator = new SpinningProgressIndicator(this);
    busyProgressIndicator->setFixedSize(16, 16);
    statusIcon = new ImageView(this);
    statusIcon->setFixedSize(16, 16);
    statusMessageLabel = new QLabel(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(testConnectionLink);
    row->addWidget(busyProgressIndicator);
    row->addWidget(statusIcon);
    row->addWidget(statusMessageLabel, 1);
    // reset() touches the link, the spinner, the icon and the label, so it has to come after they
    // exist.
    reset();
}

void ConnectionTestRow::reset() {
    statusIcon->hide();
    statusMessageLabel->setToolTip(QString());
    statusMessageLabel->hide();
    busyProgressIndicator->stopAnimation();
    busyProgressIndicator->hide();
    testConnectionLink->show();
}

void ConnectionTestRow::start(TarnSheetController& sheet, JobQueue& queue, const QString& url,
                              Finished finished, std::function<void()> errorWindowClosed) {
    statusIcon->hide();
    busyProgressIndicator->show();
    busyProgressIndicator->startAnimation();
    statusMessageLabel->setText(QStringLiteral("Connecting..."));
    statusMessageLabel->show();
    testConnectionLink->hide();
    // The job can outlast the row and the sheet. A QPointer becomes null when its object is
    // destroyed; the job only carries these along, and they are tested on the main thread, where
    // the widgets live.
    const QPointer<ConnectionTestRow> self(this);
    const QPointer<TarnSheetController> below(&sheet);
    queue.schedule(
        Job::create(QStringLiteral("Test connection"), Job::Flags{},
                    [self, below, url, finished = std::move(finished),
                     closed = std::move(errorWindowClosed)](JobMonitor& monitor) {
                        // The call returns git's result directly, so it belongs on the job's
                        // thread; on the main thread it would hold up the interface. No widget is
                        // touched here.
                        GitResult<> result = GetRemoteHeadGitCommand::execute(url, &monitor);
                        runOnMain([self, below, finished, closed, result = std::move(result)] {
                            if (!self)
                                return;
                            self->busyProgressIndicator->stopAnimation();
                            self->busyProgressIndicator->hide();
                            const RemoteUrlForms::ConnectionTestOutcome outcome =
                                RemoteUrlForms::connectionTestOutcome(result);
                            const Theme& theme = Theme::shared();
                            self->statusIcon->setImageName(outcome.succeeded ? theme.resourceCheckMarkStroked
                                                                             : theme.resourceCaution);
                            self->statusIcon->show();
                            self->statusMessageLabel->setText(outcome.message);
                            self->statusMessageLabel->setToolTip(outcome.detail);
                            self->statusMessageLabel->show();
                            // Runs before the error window opens, so the sheet has its controls
                            // back by the time that window lies over it.
                            if (finished)
                                finished(result, outcome);
                            // The sheet is tested on its own, because self only vouches for the
                            // row and finished may have closed the sheet. Without
                            // showsErrorWindow, closed is not called.
                            if (outcome.showsErrorWindow && below)
                                showErrorOnTop(*below, result.error(), [closed](TarnSheetController&) {
                                    if (closed)
                                        closed();
                                });
                        });
                    }));
}
