#pragma once

// The benchmark sheet of a repository tab: Start runs the benchmark of the tab's repository as a job of
// the tab's queue; the four timed values that make the score appear as their sections end, each coloured
// by its thresholds, with a progress bar, then the score with a coloured bar, a button that runs again,
// and a link that copies the text report. "Close" leaves a running job alone; Cancel cancels it. A run
// that fails with anything but a cancel shows the error on the tab; the display keeps the last snapshot.
// Also the score bar (BenchmarkProgressIndicator) and the threshold rule. Main thread.

#include <memory>
#include <optional>

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/ReferenceTextField.h"
#include "Git/Commands/Benchmark/Benchmark.h"
#include "Jobs/Job.h"

class TabContext;

// A bar in one colour as wide as value is of maximum, with rounded corners, and nothing else.
class BenchmarkProgressIndicator : public QWidget {
public:
    explicit BenchmarkProgressIndicator(QWidget* parent = nullptr);
    QColor color;
    double value = 0;
    double maximum = 150;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class BenchmarkController : public TarnSheetController, public ReferenceTextFieldDelegate {
public:
    explicit BenchmarkController(std::weak_ptr<TabContext> repositoryController);
    ~BenchmarkController() override;

    // The colour for value: the secondary label colour without one, below under low, yellow under high,
    // else above.
    enum class Shade : uint8_t { secondary, green, yellow, red };
    static Shade thresholdShade(std::optional<double> value, Shade below, Shade above, double low,
                                double high);
    static QColor colorOf(Shade shade);

    QPointer<QGroupBox> measurementsContainer;
    QPointer<QPushButton> startButton;
    QPointer<QPushButton> refreshButton;
    QPointer<QLabel> systemLatencyTextField;
    QPointer<QLabel> statusTextField;
    QPointer<QLabel> referencesTextField;
    QPointer<QLabel> revisionsTextField;
    QPointer<QLabel> scoreTextField;
    QPointer<QProgressBar> benchmarkProgressIndicator;
    QPointer<BenchmarkProgressIndicator> scoreProgressIndicator;
    QPointer<ReferenceTextField> copyReportUrlLabel;

    const std::shared_ptr<Job>& activeJob() const { return activeJob_; }
    const std::optional<QString>& benchmarkLog() const { return benchmarkLog_; }

    void startBenchmark();
    void runBenchmark();
    void update(std::optional<double> progress, const std::optional<BenchmarkResult>& result);
    void cancel() override;
    void referenceTextFieldClicked(ReferenceTextField& field) override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void finished(const GitResult<BenchmarkResult>& result);

    std::weak_ptr<TabContext> repositoryController_;
    std::shared_ptr<Job> activeJob_;
    std::optional<QString> benchmarkLog_;
};
