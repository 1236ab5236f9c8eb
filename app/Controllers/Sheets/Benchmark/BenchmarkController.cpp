/*
 * Builds the benchmark sheet and drives its runs. Start or Run Again leads to runBenchmark, which
 * blanks the display, takes what it needs from the tab and schedules a job on the tab's queue. The
 * job posts snapshots, and at the end its outcome, to the main thread, where update redraws all
 * the values from one progress and one result. The posted closures hold the sheet through a
 * QPointer and do nothing once it is deleted. The window must be loaded before a run, because
 * update uses the labels without checking them.
 */
#include "Controllers/Sheets/Benchmark/BenchmarkController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controls/ControlFonts.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "Platform/Pasteboard.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

namespace {

// Three decimals with the unit, so 0.12345 reads "0.123s". A value that has not been measured yet
// reads "--".
QString valueText(const std::optional<double>& value) {
    return value ? QString::asprintf("%.3f", *value) + QStringLiteral("s") : QStringLiteral("--");
}

// The label's own palette is copied and one role replaced, so its other colours stay as they were.
void setTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

BenchmarkProgressIndicator::BenchmarkProgressIndicator(QWidget* parent)
    : QWidget(parent)
    , color(palette().color(QPalette::Highlight)) {
    // The widget holds no layout or text that would give it a height, so without this minimum a
    // form row could squeeze it to nothing.
    setMinimumHeight(6);
}

void BenchmarkProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A maximum of 0 or less gives an empty bar instead of a division by zero. With the default
    // maximum of 150 a score of 75 fills half the width; a score above 150 gives a bar wider than
    // the widget, which is cut off at its edge.
    const double fraction = maximum > 0 ? value / maximum : 0;
    const QRectF bar(0, 0, width() * fraction, height());
    QPainterPath path;
    path.addRoundedRect(bar, 2.0, 2.0);
    painter.fillPath(path, color);
}

// The tab's context is held weakly and locked anew for each run, so an idle sheet does not keep it
// alive.
BenchmarkController::BenchmarkController(std::weak_ptr<TabContext> repositoryController)
    : repositoryController_(std::move(repositoryController)) {}

// windowDidLoad made this object the link's delegate, so the link must let go of it before it is
// destroyed. The QPointer is null if the label went first or was never made.
BenchmarkController::~BenchmarkController() {
    if (copyReportUrlLabel)
        copyReportUrlLabel->referenceDelegate.set(nullptr);
}

BenchmarkController::Shade BenchmarkController::thresholdShade(std::optional<double> value, Shade below,
                                                               Shade above, double low, double high) {
    if (!value)
        return Shade::secondary;
    if (*value < low)
        return below;
    if (*value < high)
        return Shade::yellow;
    return above;
}

QColor BenchmarkController::colorOf(Shade shade) {
    switch (shade) {
    case Shade::green:
        return QColor(0x28, 0xa7, 0x45);
    case Shade::yellow:
        return QColor(0xe0, 0xb0, 0x00);
    case Shade::red:
        return QColor(0xd7, 0x3a, 0x49);
    // Leaves the switch for the themed colour after it. Without a default case the compiler can
    // still warn when a new Shade is not handled.
    case Shade::secondary:
        break;
    }
    return Theme::shared().secondaryLabelColor.resolve(nullptr);
}

// Makes the widgets and stores them in the QPointer outlets, which become null when the window is
// deleted. Everything but the Start button is a child of measurementsContainer, so showing or
// hiding that one box switches between the two states of the sheet.
QWidget* BenchmarkController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("BenchmarkController"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    startButton = new QPushButton(QStringLiteral("Start Benchmark"), window);
    column->addWidget(startButton);
    measurementsContainer = new QGroupBox(window);
    auto* form = new QFormLayout(measurementsContainer);
    systemLatencyTextField = new QLabel(measurementsContainer);
    statusTextField = new QLabel(measurementsContainer);
    referencesTextField = new QLabel(measurementsContainer);
    revisionsTextField = new QLabel(measurementsContainer);
    form->addRow(QStringLiteral("System latency:"), systemLatencyTextField);
    form->addRow(QStringLiteral("Reading changed files:"), statusTextField);
    form->addRow(QStringLiteral("Reading branches and tags:"), referencesTextField);
    form->addRow(QStringLiteral("Reading commits:"), revisionsTextField);
    benchmarkProgressIndicator = new QProgressBar(measurementsContainer);
    // The job's progress is a percentage: update puts the number in as it is, and a finished run
    // sets 100.
    benchmarkProgressIndicator->setRange(0, 100);
    benchmarkProgressIndicator->setTextVisible(false);
    form->addRow(benchmarkProgressIndicator);
    scoreTextField = new QLabel(measurementsContainer);
    QFont scoreFont = scoreTextField->font();
    scoreFont.setPointSizeF(scoreFont.pointSizeF() * 2);
    scoreFont.setBold(true);
    scoreTextField->setFont(scoreFont);
    form->addRow(QStringLiteral("Score:"), scoreTextField);
    scoreProgressIndicator = new BenchmarkProgressIndicator(measurementsContainer);
    form->addRow(scoreProgressIndicator);
    auto* row = new QHBoxLayout;
    copyReportUrlLabel = new ReferenceTextField(measurementsContainer);
    copyReportUrlLabel->setStringValue(QStringLiteral("Copy Report"));
    refreshButton = new QPushButton(QStringLiteral("Run Again"), measurementsContainer);
    row->addWidget(copyReportUrlLabel);
    row->addStretch(1);
    row->addWidget(refreshButton);
    form->addRow(row);
    column->addWidget(measurementsContainer, 1);
    // Until a run starts the sheet holds only its Start button: it is as tall as that, and grows when the
    // measurements show (startBenchmark).
    window->setMinimumWidth(460);
    return window;
}

// Puts the loaded window into its state before the first run and connects the buttons. The link's
// delegate is set here and cleared in the destructor.
void BenchmarkController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Close"));
    if (cancelButton)
        cancelButton->hide();
    measurementsContainer->hide();
    // Hidden on its own as well as through its container: a child hidden explicitly stays hidden
    // when the container is shown, so the button does not appear until update has a score.
    refreshButton->hide();
    copyReportUrlLabel->referenceDelegate.set(this);
    // A link's look also before the mouse comes over it.
    QFont linkFont = systemFontOfSize(11.5);
    linkFont.setUnderline(true);
    copyReportUrlLabel->setNormalFontAttributes({linkFont, Theme::shared().hyperlinkTextColor});
    connect(startButton, &QPushButton::clicked, this, [this] { startBenchmark(); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { runBenchmark(); });
}

// Runs once for a sheet, since it hides the button that calls it; later runs go straight to
// runBenchmark. The box must be visible before adjustSize, because a layout leaves hidden widgets
// out of its size hint.
void BenchmarkController::startBenchmark() {
    startButton->hide();
    measurementsContainer->show();
    window()->adjustSize();
    runBenchmark();
}

// Replaces any run still going with a new one. The display is blanked first, which also hides Run
// Again and the copy link until the new run has a score. Without a context or a git module it ends
// there and nothing is scheduled.
void BenchmarkController::runBenchmark() {
    // A finished run keeps the outcome it had: canceling its monitor would show it as canceled.
    if (activeJob_ && activeJob_->status() != Job::Status::finished)
        activeJob_->monitor().cancel();
    update(std::nullopt, std::nullopt);
    const auto controller = repositoryController_.lock();
    if (!controller)
        return;
    const auto gitModule = controller->gitModule();
    if (!gitModule)
        return;
    // Without a worktree configuration, untracked files are not hidden.
    const bool hideUntrackedFiles =
        controller->worktreeConfig() ? controller->worktreeConfig()->hideUntrackedFiles() : false;
    RepositoryTabHost* tab = controller->windowController();
    if (!tab || !tab->jobQueue()) {
        // No new job can be scheduled, so activeJob must not go on returning the one canceled
        // above.
        activeJob_.reset();
        return;
    }
    // The job body runs off the main thread and only passes this pointer on. It is tested and used
    // inside the runOnMain closures, on the thread that deletes the sheet, so the sheet cannot
    // vanish between the test and the use.
    const QPointer<BenchmarkController> weak(this);
    // The last part of the path names the job: "/work/tarn" gives "Benchmark tarn".
    const QString name = QStringLiteral("Benchmark ") + gitModule->path().section(QLatin1Char('/'), -1);
    activeJob_ = Job::create(name, Job::Flags(7),
                             [weak, gitModule, hideUntrackedFiles, controller](JobMonitor& monitor) {
                                 GitResult<BenchmarkResult> result = Benchmark::performBenchmark(
                                     *gitModule, hideUntrackedFiles, monitor,
                                     [weak, &monitor](const BenchmarkResult& snapshot) {
                                         // Read now, on the job's side. The posted closure may run
                                         // after the job has ended, so it carries the number and
                                         // the snapshot by value and no reference to the monitor.
                                         const std::optional<double> progress = monitor.progress();
                                         runOnMain([weak, snapshot, progress] {
                                             if (weak)
                                                 weak->update(progress, snapshot);
                                         });
                                     },
                                     UserDefaults::standard());
                                 // The outcome moves to the main thread along with a strong hold
                                 // on the context, so the tab's sheet host can still be asked for
                                 // there. If the sheet has been deleted by then, the outcome is
                                 // dropped, an error included.
                                 runOnMain([weak, result = std::move(result), controller] {
                                     if (!weak)
                                         return;
                                     if (!result) {
                                         // A cancel comes from the user or from a newer run, so it
                                         // is no error to show. The log of an earlier successful
                                         // run stays in place.
                                         if (result.error().kind() == ResultError::Kind::canceled)
                                             return;
                                         if (SheetHost* host = controller->windowSheetHost())
                                             host->showErrorSheet(result.error());
                                         return;
                                     }
                                     weak->benchmarkLog_ = result->benchmarkLog;
                                     if (weak->progressIndicator)
                                         weak->progressIndicator->hide();
                                     // Fills the progress bar whatever the last snapshot reported,
                                     // and shows the final values and score.
                                     weak->update(100.0, *result);
                                 });
                             });
    tab->jobQueue()->schedule(activeJob_);
}

// Redraws the whole sheet from its arguments and keeps nothing from the call before. It is called
// with nothing at the start of a run, with partial results during it, and with 100 and the full
// result at the end. A value still missing from a partial result shows as "--" in the secondary
// colour.
void BenchmarkController::update(std::optional<double> progress,
                                 const std::optional<BenchmarkResult>& result) {
    struct Field {
        QLabel* label;
        std::optional<double> value;
        double low;
        double high;
    };
    // System latency's limits are seconds as stored (70, not 0.07): any real latency is green.
    const Field fields[] = {
        {systemLatencyTextField, result ? result->systemLatency : std::nullopt, 70.0, 100.0},
        {statusTextField, result ? result->status : std::nullopt, 0.3, 0.6},
        {referencesTextField, result ? result->references : std::nullopt, 0.25, 0.5},
        {revisionsTextField, result ? result->revisions : std::nullopt, 0.3, 0.6},
    };
    for (const Field& field : fields) {
        field.label->setText(valueText(field.value));
        setTextColor(*field.label,
                     colorOf(thresholdShade(field.value, Shade::green, Shade::red, field.low, field.high)));
    }
    benchmarkProgressIndicator->show();
    // The fraction is cut off, so 42.9 shows as 42; no progress counts as 0.
    benchmarkProgressIndicator->setValue(static_cast<int>(progress.value_or(0.0)));
    const std::optional<double> score = result ? result->score : std::nullopt;
    // The shades are swapped compared with the times, since a high score is good: 29.9 is red, 55
    // yellow and 80 green.
    const QColor scoreColor = colorOf(thresholdShade(score, Shade::red, Shade::green, 30.0, 80.0));
    setTextColor(*scoreTextField, scoreColor);
    scoreProgressIndicator->color = scoreColor;
    // This only asks for a repaint later from the event loop, so the value set further down is in
    // place by the time the bar is drawn.
    scoreProgressIndicator->update();
    // The score decides whether a run counts as complete for the user: the bar, Run Again and the
    // copy link appear with it and are hidden without it.
    if (score) {
        scoreTextField->setText(QString::asprintf("%.1f", *score));
        scoreProgressIndicator->value = *score;
        scoreProgressIndicator->show();
        refreshButton->show();
        copyReportUrlLabel->show();
    } else {
        scoreTextField->setText(QStringLiteral("--"));
        scoreProgressIndicator->hide();
        refreshButton->hide();
        copyReportUrlLabel->hide();
    }
}

// The job is told to stop before the base class ends the sheet. Its canceled outcome, if it still
// arrives, is ignored by the closure in runBenchmark.
void BenchmarkController::cancel() {
    if (activeJob_)
        activeJob_->monitor().cancel();
    activeJob_.reset();
    TarnSheetController::cancel();
}

// Reacts to its own link alone, and copies the log of the last run that succeeded. Before the
// first success there is no log and a click does nothing.
void BenchmarkController::referenceTextFieldClicked(ReferenceTextField& field) {
    if (&field != copyReportUrlLabel.data() || !benchmarkLog_)
        return;
    copyToPasteboard(*benchmarkLog_);
}
