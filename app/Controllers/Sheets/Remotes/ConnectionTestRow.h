#pragma once

// The "Test connection" row of the clone and edit-remote sheets: the link that starts the test, a spinner
// while git asks the remote for its HEAD on a job's thread, then a mark and the outcome's message (git's
// whole report of a failure as the tool tip). A failure that git reports and the row cannot name (neither a
// refused key nor a missing repository) opens the error window over the sheet. The sheet says what to do
// around a run (disable its controls) and after that window through the callbacks of start(). Main thread
// only.

#include <functional>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Controllers/Shared/RemoteUrlForms.h"
#include "Models/GitResult.h"

class ImageView;
class JobQueue;
class SpinningProgressIndicator;
class TarnSheetController;

class ConnectionTestRow : public QWidget {
public:
    explicit ConnectionTestRow(QWidget* parent);

    QPointer<QPushButton> testConnectionLink;
    QPointer<SpinningProgressIndicator> busyProgressIndicator;
    QPointer<ImageView> statusIcon;
    QPointer<QLabel> statusMessageLabel;

    // Back to the link alone.
    void reset();

    // Shows "Connecting..." and tests url on queue; when git has answered, shows the outcome and then calls
    // finished with git's result and the outcome (not when the row is gone by then). An outcome for the
    // error window then opens it over sheet, and errorWindowClosed runs when it has closed.
    using Finished =
        std::function<void(const GitResult<>& result, const RemoteUrlForms::ConnectionTestOutcome& outcome)>;
    void start(TarnSheetController& sheet, JobQueue& queue, const QString& url, Finished finished,
               std::function<void()> errorWindowClosed);
};
