/*
 * Takes a trigger through to drawn charts. Triggers go to refreshStats_, whose delay ends in
 * refresh(); that starts the git computation in the background, and apply() receives the result. A
 * current result updates the stored range and becomes a script, which evaluateWhenPageLoaded()
 * runs at once or parks until webViewDidFinish(). The fallback view covers the web view from the
 * start of a refresh until a result arrives, and keeps the message when the computation fails.
 */
#include "Controllers/Statistics/RepositoryStatisticsViewController.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "Controllers/Statistics/StatisticsPageScript.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Controls/WebViewWithoutContextMenu.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Statistics/GetRepositoryStatsGitCommand.h"
#include "Platform/BackgroundWork.h"
#include "Platform/Log.h"
#include "Services/Theme.h"
#include "UI/FileContent/FallbackView.h"

namespace {

const QString generatingTitle = QStringLiteral("Generating Statistics...");

// None means the file could not be opened; an empty file gives an empty string.
std::optional<QString> loadResource(const QString& name) {
    QFile file(QStringLiteral(":/statistics/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

// Line breaks are dropped, not replaced by a space: "a\r\nb" becomes "ab". Text passed here must
// not need a line break to separate two words or to end a // comment, which is why userScript()
// joins only the style sheet and leaves the scripts as they are.
QString joinedLines(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).join(QString());
}

} // namespace

std::optional<QString> RepositoryStatisticsViewController::userScript() {
    const std::optional<QString> css = loadResource(QStringLiteral("bootstrap/bootstrap.min.css"));
    const std::optional<QString> charts = loadResource(QStringLiteral("chartjs/Chart.bundle.min.js"));
    const std::optional<QString> page = loadResource(QStringLiteral("statistics.js"));
    if (!css || !charts || !page)
        return std::nullopt;
    // The style sheet goes into a template literal: its backslashes, back quotes and "${" must stay text.
    QString style = joinedLines(*css);
    // Backslashes come first. Done last, the step would double the backslash just put before a
    // back quote, and the bare back quote left behind would end the literal. A "\2014" in the
    // style sheet is written as "\\2014", which JavaScript reads back as "\2014".
    style.replace('\\', QStringLiteral("\\\\"))
        .replace('`', QStringLiteral("\\`"))
        .replace(QStringLiteral("${"), QStringLiteral("\\${"));
    return QStringLiteral("    var style = document.createElement('style');\n    style.innerHTML = `") +
           style + QStringLiteral("`;\n    document.head.appendChild(style);\n    ") + *charts +
           QStringLiteral("\n    ") + *page + QStringLiteral("\n");
}

std::optional<QString> RepositoryStatisticsViewController::pageHtml() {
    const std::optional<QString> html = loadResource(QStringLiteral("statistics.html"));
    if (!html)
        return std::nullopt;
    return joinedLines(*html);
}

RepositoryStatisticsViewController::RepositoryStatisticsViewController(QWidget* parent, bool withWebView)
    : QWidget(parent) {
    setObjectName(QStringLiteral("RepositoryStatisticsViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    dateRangeTextField_ = new QLabel(this);
    dateRangeTextField_->setObjectName(QStringLiteral("dateRangeTextField"));
    dateRangeButton_ = new QPushButton(QStringLiteral("Date Range…"), this);
    dateRangeButton_->setObjectName(QStringLiteral("dateRangeButton"));
    spinner_ = new SpinningProgressIndicator(this);
    spinner_->setFixedSize(16, 16);
    spinner_->hide();
    header->addWidget(dateRangeTextField_, 1);
    header->addWidget(spinner_);
    header->addWidget(dateRangeButton_);
    layout->addLayout(header);
    container_ = new QWidget(this);
    container_->setObjectName(QStringLiteral("wkWebviewContainer"));
    layout->addWidget(container_, 1);
    connect(dateRangeButton_, &QPushButton::clicked, this, [this] { showStatisticsDateRangePopover(); });

    QPointer<RepositoryStatisticsViewController> self(this);
    // refreshStats() hands this action out as a shared pointer, so it can outlive the page and
    // holds a QPointer instead of this. It has to exist before the early returns below, since
    // clearDateRange() and the destructor use it unchecked.
    refreshStats_ = DelayedAction<>::create(refreshDelay, [self](const std::monostate&) {
        if (self)
            self->refresh();
    });

    const std::optional<QString> script = userScript();
    const std::optional<QString> html = pageHtml();
    if (!script || !html) {
        TARN_LOG_ERROR("The statistics page's resources are missing");
        // From here on webView_ and fallbackView_ stay null, so the other methods test both before
        // use.
        return;
    }
    auto* stack = new QGridLayout(container_);
    stack->setContentsMargins(0, 0, 0, 0);
    if (withWebView) {
        webView_ = new WebViewWithoutContextMenu(container_);
        webView_->setUserScript(*script);
        stack->addWidget(webView_, 0, 0);
        // Connected before loadHtml() is called, so that the end of the load cannot be missed and
        // leave a script pending.
        connect(webView_, &WebViewWithoutContextMenu::loadFinished, this,
                [this](bool) { webViewDidFinish(); });
    }
    fallbackView_ = new FallbackView(container_);
    fallbackView_->setTitle(generatingTitle);
    fallbackView_->setAutoFillBackground(true);
    // Same grid cell as the web view: the fallback lies over it, and its filled background hides
    // the unfinished page.
    stack->addWidget(fallbackView_, 0, 0);
    fallbackView_->raise();
    // A page that cannot start says why where the charts would be, and nothing is computed for it.
    if (webView_ && webView_->startFailure()) {
        fallbackView_->setTitle(*webView_->startFailure());
        return;
    }
    if (webView_)
        webView_->loadHtml(*html);
    // Scheduled, not called directly: gitModule is assigned only after the constructor returns.
    refreshStats_->schedule();
}

// The popup has this page as its delegate, so it goes before the page's members do. When it has
// already closed and deleted itself the pointer is null, and the delete does nothing.
RepositoryStatisticsViewController::~RepositoryStatisticsViewController() {
    refreshStats_->cancel();
    delete popover_.data();
}

// The label goes on showing the previous range until the next result writes the new one.
void RepositoryStatisticsViewController::clearDateRange() {
    dateRangeStartDate_.reset();
    dateRangeEndDate_.reset();
    refreshStats_->schedule();
}

void RepositoryStatisticsViewController::refresh() {
    // clearDateRange() and updateDateRange() schedule a refresh even when the page could not
    // start; returning here keeps the failure text in place and starts no git work.
    if (webView_ && webView_->startFailure())
        return;
    if (fallbackView_) {
        fallbackView_->setTitle(generatingTitle);
        fallbackView_->show();
        fallbackView_->raise();
    }
    if (!gitModule)
        return;
    spinner_->show();
    spinner_->startAnimation();
    // The background work gets copies and reads no member of the page. The shared pointer keeps
    // the repository object alive even if gitModule is replaced meanwhile.
    const std::shared_ptr<const GitModule> module = gitModule;
    const std::optional<QDateTime> since = dateRangeStartDate_;
    const std::optional<QDateTime> until = dateRangeEndDate_;
    const quint64 request = ++requestCounter_;
    runInBackground<GitResult<RepositoryStats>>(
        this, [module, since, until] { return GetRepositoryStatsGitCommand::execute(*module, since, until); },
        [this, module, request](GitResult<RepositoryStats> stats) {
            apply(module, request, std::move(stats));
        });
}

void RepositoryStatisticsViewController::apply(const std::shared_ptr<const GitModule>& module,
                                               quint64 request, GitResult<RepositoryStats> stats) {
    // An older computation that ends after a newer one was asked for, or one for a repository that is no
    // longer shown, is dropped.
    if (request != requestCounter_ || !gitModule || !(*gitModule == *module)) {
        // The spinner is left alone: when request 1 ends while request 2 is running, it must go on
        // turning for request 2.
        emit statisticsDropped();
        return;
    }
    spinner_->stopAnimation();
    spinner_->hide();
    // A failure leaves the stored range as it was, so the next refresh asks for the same one.
    if (!stats) {
        TARN_LOG_ERROR("{}", stats.error().description());
        if (fallbackView_)
            fallbackView_->setTitle(stats.error().description());
        emit statisticsFailed(stats.error().description());
        return;
    }
    // The range the charts cover becomes the stored range, so that the popup opens on it and a date
    // changed there keeps the other one; writing it asks for no computation of its own.
    isDateRangeUpdatingInProgress_ = true;
    // Without the flag around this call every result would schedule the next refresh, and the
    // computations would never stop.
    updateDateRange(stats->start, stats->end);
    isDateRangeUpdatingInProgress_ = false;
    const QString hover =
        StatisticsPageScript::rgbaHexString(Theme::shared().mergeConflictBorderColor.color());
    if (fallbackView_)
        fallbackView_->hide();
    evaluateWhenPageLoaded(StatisticsPageScript::updateScript(*stats, hover));
    // Also emitted while the script is still pending or when there is no web view; scriptFinished
    // reports that it has run.
    emit statisticsShown();
}

void RepositoryStatisticsViewController::evaluateWhenPageLoaded(const QString& script) {
    lastScript_ = script;
    if (!isPageLoaded_) {
        // Only one script is kept, and a later one replaces it. Nothing is lost with scripts from
        // updateScript(), as each carries the data of all five page functions.
        pendingScript_ = script;
        return;
    }
    if (!webView_)
        return;
    QPointer<RepositoryStatisticsViewController> self(this);
    // The answer can come after the page is gone; an error is then still logged, but no signal is
    // emitted.
    webView_->runJavaScript(script, [self](const QString& error) {
        if (!error.isEmpty())
            TARN_LOG_AS(::spdlog::level::warn, "evaluateWhenPageLoaded", "{}", error);
        if (self)
            emit self->scriptFinished(error);
    });
}

void RepositoryStatisticsViewController::webViewDidFinish() {
    // Set before the pending script is handed on, otherwise evaluateWhenPageLoaded() would park it
    // again.
    isPageLoaded_ = true;
    if (pendingScript_) {
        const QString script = *std::exchange(pendingScript_, std::nullopt);
        evaluateWhenPageLoaded(script);
    }
}

void RepositoryStatisticsViewController::updateDateRange(const QDateTime& start, const QDateTime& end) {
    // Never inverted, whoever asks.
    dateRangeStartDate_ = std::min(start, end);
    // Both bounds are computed from the arguments, so the assignment above does not affect this
    // one: 10 May and 3 May are stored as 3 May to 10 May.
    dateRangeEndDate_ = std::max(start, end);
    dateRangeTextField_->setText(mediumDateText(*dateRangeStartDate_) + QStringLiteral(" - ") +
                                 mediumDateText(*dateRangeEndDate_));
    if (!isDateRangeUpdatingInProgress_)
        refreshStats_->schedule();
}

void RepositoryStatisticsViewController::dateRangeChanged(const QDateTime& start, const QDateTime& end) {
    updateDateRange(start, end);
    if (popover_)
        popover_->close();
}

// One popup at a time: an open one is closed first. Bounds are copied only when set, so between
// clearDateRange() and the next result the new popup keeps its own initial dates.
void RepositoryStatisticsViewController::showStatisticsDateRangePopover() {
    if (popover_) {
        popover_->close();
        popover_->deleteLater();
    }
    auto* popover = new StatisticsDateRangePopoverController(this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setDelegate(this, this);
    popover->showBelow(dateRangeButton_);
    if (dateRangeStartDate_) {
        popover->start = *dateRangeStartDate_;
        popover->updatePickers();
    }
    if (dateRangeEndDate_) {
        popover->end = *dateRangeEndDate_;
        popover->updatePickers();
    }
    popover_ = popover;
}
