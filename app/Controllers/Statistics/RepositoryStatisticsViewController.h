#pragma once

// The statistics page of one repository: a web page with a line chart of each author's commits per
// month, a pie chart and a table of commits per author, and bar charts of commits per weekday and per
// hour, under the range they cover and a button that changes the range in the date range popup. The page
// is built once from the application's resources; every refresh (0.4 seconds after the last trigger)
// computes the statistics in the background and hands the page only JSON data. Of overlapping
// computations only the newest one requested is shown, and only for the repository still shown. After each
// computation the range it covers (the start of the oldest commit's month to the newest commit's date)
// is the shown and stored range, which the popup opens on. Main thread.

#include <memory>
#include <optional>

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Controls/DateRange/StatisticsDateRangePopoverController.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Statistics/RepositoryStats.h"
#include "Utils/DelayedAction.h"

class FallbackView;
class QLabel;
class QPushButton;
class SpinningProgressIndicator;
class WebViewWithoutContextMenu;

class RepositoryStatisticsViewController : public QWidget, public StatisticsDateRangeChangedDelegate {
    Q_OBJECT
public:
    static constexpr double refreshDelay = 0.4;

    // withWebView false builds everything but the web page (for hosts and tests without a web engine):
    // scripts are then only kept as lastScript().
    explicit RepositoryStatisticsViewController(QWidget* parent = nullptr, bool withWebView = true);
    ~RepositoryStatisticsViewController() override;

    std::shared_ptr<const GitModule> gitModule;

    // Both bounds to none (the whole history), and a refresh.
    void clearDateRange();
    void refresh();
    void evaluateWhenPageLoaded(const QString& script);
    // Stores and shows the bounds, and schedules a refresh unless the page itself writes the range it
    // computed.
    void updateDateRange(const QDateTime& start, const QDateTime& end);
    void dateRangeChanged(const QDateTime& start, const QDateTime& end) override;
    void showStatisticsDateRangePopover();
    // The page finished loading: a pending script runs now.
    void webViewDidFinish();

    // The page's files from the resources, as the page gets them; none when one is missing.
    static std::optional<QString> userScript();
    static std::optional<QString> pageHtml();

    const std::optional<QDateTime>& dateRangeStartDate() const { return dateRangeStartDate_; }
    const std::optional<QDateTime>& dateRangeEndDate() const { return dateRangeEndDate_; }
    bool isPageLoaded() const { return isPageLoaded_; }
    const std::optional<QString>& pendingScript() const { return pendingScript_; }
    const QString& lastScript() const { return lastScript_; }
    QLabel* dateRangeTextField() const { return dateRangeTextField_; }
    QPushButton* dateRangeButton() const { return dateRangeButton_; }
    FallbackView* fallbackView() const { return fallbackView_; }
    SpinningProgressIndicator* spinner() const { return spinner_; }
    WebViewWithoutContextMenu* webView() const { return webView_; }
    StatisticsDateRangePopoverController* popover() const { return popover_; }
    const std::shared_ptr<DelayedAction<>>& refreshStats() const { return refreshStats_; }

signals:
    // A computation ended: shown (the script went to the page), or failed with its message.
    void statisticsShown();
    void statisticsFailed(const QString& message);
    // A computation ended after a newer one was asked for, or for a repository no longer shown.
    void statisticsDropped();
    // A script ran in the page; error is empty when it did not throw.
    void scriptFinished(const QString& error);

private:
    void apply(const std::shared_ptr<const GitModule>& module, quint64 request,
               GitResult<RepositoryStats> stats);

    QLabel* dateRangeTextField_ = nullptr;
    QPushButton* dateRangeButton_ = nullptr;
    QWidget* container_ = nullptr;
    FallbackView* fallbackView_ = nullptr;
    SpinningProgressIndicator* spinner_ = nullptr;
    WebViewWithoutContextMenu* webView_ = nullptr;
    QPointer<StatisticsDateRangePopoverController> popover_;
    std::shared_ptr<DelayedAction<>> refreshStats_;
    std::optional<QDateTime> dateRangeStartDate_;
    std::optional<QDateTime> dateRangeEndDate_;
    bool isDateRangeUpdatingInProgress_ = false;
    bool isPageLoaded_ = false;
    std::optional<QString> pendingScript_;
    QString lastScript_;
    // Counts the computations asked for; a result is shown only when it answers the newest request.
    quint64 requestCounter_ = 0;
};
