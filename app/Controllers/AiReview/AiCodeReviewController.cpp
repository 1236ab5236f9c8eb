/*
 * Opens a window that shows a range of changes, has an AI agent review them and displays the
 * answer. The create method builds the widgets first and only then calls start, which runs the
 * agent in a job on copies of the input. The job hands its result to finish on the main thread,
 * where the stacked output turns to the rendered answer or to the error page and a desktop
 * notification is posted. If the window has closed by then, the result is dropped.
 */
#include "Controllers/AiReview/AiCodeReviewController.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextDocument>
#include <QUuid>
#include <QVBoxLayout>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controls/ClosingReportWindow.h"
#include "Extensions/Bt/MarkdownHtml.h"
#include "Models/RevisionDiffTarget.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"
#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RepositoryManager/ReadmeTextBrowser.h"

namespace {

// The answer's look; the text browser takes it as the document's default style sheet.
const QString kAnswerStyleSheet =
    QStringLiteral("body { margin: 8px; }"
                   "pre, code { font-family: monospace; }"
                   "pre { background-color: rgba(127, 127, 127, 0.12); padding: 6px; }"
                   "h1 { font-size: x-large; } h2 { font-size: large; }");

} // namespace

// Returns a controller in every case, even when the input is too incomplete for a review to start.
// Null defaults stand for the standard store.
AiCodeReviewController* AiCodeReviewController::create(Input input, UserDefaults* defaults,
                                                       NotificationCenter* center) {
    UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
    auto* controller = new AiCodeReviewController(std::move(input));
    auto* window = &controller->makeWindow(QStringLiteral("AiCodeReviewWindow"));
    window->setProperty(RemoteServiceNotificationManager::reviewWindowProperty, true);
    // The title is set before the review starts, because finish reads it back from the window for
    // the notification.
    window->setWindowTitle(windowTitle(controller->input_.target, controller->input_.agent));

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(8, 8, 8, 8);
    controller->titleTextField_ = new QLabel(window);
    QFont headingFont = controller->titleTextField_->font();
    headingFont.setBold(true);
    controller->titleTextField_->setFont(headingFont);
    layout->addWidget(controller->titleTextField_);
    auto* revisionDetailsContainer = new QWidget(window);
    revisionDetailsContainer->setObjectName(QStringLiteral("revisionDetailsContainer"));
    auto* detailsLayout = new QVBoxLayout(revisionDetailsContainer);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(revisionDetailsContainer, 1);
    controller->busyIndicator_ = new QProgressBar(window);
    // A range from 0 to 0 makes the bar show a moving busy sign without a percentage, as the
    // length of the agent's run is not known.
    controller->busyIndicator_->setRange(0, 0);
    controller->busyIndicator_->setTextVisible(false);
    controller->busyIndicator_->hide();
    layout->addWidget(controller->busyIndicator_);

    controller->outputContainer_ = new QStackedWidget(window);
    controller->webView_ = new ReadmeTextBrowser(controller->outputContainer_);
    controller->webView_->setAccessibleName(QStringLiteral("Review"));
    // Has to come before the HTML is set: the document applies its default style sheet only to
    // content loaded afterwards.
    controller->webView_->document()->setDefaultStyleSheet(kAnswerStyleSheet);
    controller->webView_->setHtml(QString());
    controller->errorView_ = new FallbackView(controller->outputContainer_);
    // A stacked widget shows the first page added to it, so the empty answer page is what the user
    // sees until finish picks one.
    controller->outputContainer_->addWidget(controller->webView_);
    controller->outputContainer_->addWidget(controller->errorView_);
    layout->addWidget(controller->outputContainer_, 1);

    controller->revisionDetailsController_ = std::make_unique<RevisionDetailsController>(
        controller->input_.host, RevisionDetailsControllerMode::aiReview, nullptr, &store, center);

    controller->closeWithCloseKey();
    // The fixed size is a fallback for when keepFrame returns false.
    if (!window->keepFrame(store, frameAutosaveName()))
        window->resize(1000, 800);

    // Without what the review needs the window stays empty and no agent starts.
    const Input& in = controller->input_;
    // The three tested values are used unchecked further on: the upstream name is dereferenced for
    // the heading, and start calls the job queue directly.
    if (!in.gitModule || !in.jobQueue || !in.mainUpstreamName)
        return controller;
    detailsLayout->addWidget(controller->revisionDetailsController_->view());
    controller->titleTextField_->setText(heading(in.target, *in.mainUpstreamName));
    controller->revisionDetailsController_->show(
        in.gitModule, std::make_shared<const RevisionDiffTarget::Range>(in.target.dst(), in.target.src()),
        std::nullopt);
    controller->start();
    return controller;
}

AiCodeReviewController::AiCodeReviewController(Input input)
    : input_(std::move(input)) {}

AiCodeReviewController::~AiCodeReviewController() {
    // The pane's view is inside the window, which is going too.
    revisionDetailsController_.reset();
}

// Needs no controller, so that create can use it for the window and finish can fall back on it
// when the window is gone. With the target text login and an agent called Helper it gives "login -
// Helper Review".
QString AiCodeReviewController::windowTitle(const AiCodeReviewTarget& target, AiAgent agent) {
    return target.shortText() + QStringLiteral(" - ") + AiAgents::displayName(agent) +
           QStringLiteral(" Review");
}

// The upstream matters only for a branch: login against origin/main gives "Code review for
// login...origin/main", written like git's three-dot range. Other targets show their short text
// alone.
QString AiCodeReviewController::heading(const AiCodeReviewTarget& target, const QString& mainUpstreamName) {
    if (const AiCodeReviewTarget::Branch* branch = target.asBranch())
        return QStringLiteral("Code review for ") + branch->name + QStringLiteral("...") + mainUpstreamName;
    return QStringLiteral("Code review for ") + target.shortText();
}

// Only builds the content; finish posts it.
DesktopNotifications::Content AiCodeReviewController::notification(bool succeeded,
                                                                   const QString& repositoryName,
                                                                   const AiCodeReviewTarget& target,
                                                                   const QString& windowTitle) {
    DesktopNotifications::Content content;
    // A fresh identifier for each review keeps a later notification from replacing an earlier one.
    content.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    content.title =
        succeeded ? QStringLiteral("AI Code Review Completed") : QStringLiteral("AI Code Review Failed");
    content.body = repositoryName + QStringLiteral(": ") + target.shortText();
    // Carries plain strings, not a pointer to the window, so the notification can outlive the
    // window it came from.
    content.userInfo = {{QStringLiteral("type"), QStringLiteral("ai-review")},
                        {QStringLiteral("window-title"), windowTitle}};
    return content;
}

// Relies on create having checked the job queue and made the busy indicator. The values are copied
// first, so that the job does not read the controller, which may be deleted while the agent runs.
void AiCodeReviewController::start() {
    busyIndicator_->show();
    const AiAgent agent = input_.agent;
    const AiCodeReviewTarget target = input_.target;
    const QString request = input_.requestTemplate;
    const AiAgents::RunContext context = input_.runContext;
    // Tested only inside the call on the main thread. A test in the job itself would prove
    // nothing, since the controller could be deleted right after it.
    const QPointer<AiCodeReviewController> weak(this);
    job_ = Job::create(QStringLiteral("AI Code Review"), Job::Flags(7),
                       [weak, agent, target, request, context](JobMonitor& monitor) {
                           GitResult<QString> result =
                               AiAgents::reviewCode(agent, target, request, context, monitor);
                           // The message is set on success only; a failure travels in the result
                           // and is shown by finish.
                           if (result)
                               monitor.setSucceeded(QStringLiteral("Review finished"));
                           runOnMain([weak, result = std::move(result)] {
                               if (weak)
                                   weak->finish(result);
                           });
                       });
    input_.jobQueue->schedule(job_);
}

void AiCodeReviewController::finish(const GitResult<QString>& result) {
    // The controller can outlast its window for a while. A review whose window was closed changes
    // no widget and posts no notification.
    if (isClosed())
        return;
    busyIndicator_->hide();
    if (result)
        showOutput(*result);
    else
        showError(result.error().description());
    finished_ = true;
    // Read from the window so that the notification carries the title the window really has.
    const QString title = window() ? window()->windowTitle() : windowTitle(input_.target, input_.agent);
    notificationOutcome_ = DesktopNotifications::post(
        notification(result.has_value(), input_.repositoryName, input_.target, title),
        input_.notificationService);
    // A notification that could not be posted is only logged and kept in the outcome; the review
    // on screen is not affected.
    if (!*notificationOutcome_)
        TARN_LOG_ERROR("Failed to show notification: {}", notificationOutcome_->error());
}

// The agent answers in Markdown, which is turned into HTML first. If that fails, the raw answer
// goes to the log, so the text is not lost, and the user sees the reason on the error page.
void AiCodeReviewController::showOutput(const QString& answer) {
    const GitResult<QString> html = renderMarkdownToHtml(answer);
    if (!html) {
        TARN_LOG_ERROR("Failed to parse output:\n```\n{}\n```", answer);
        showError(html.error().description());
        return;
    }
    webView_->showReadme(*html);
    outputContainer_->setCurrentWidget(webView_);
}

// Serves both a failed agent run and an answer that could not be rendered. The texts are set
// before the page is turned, so an earlier text does not show.
void AiCodeReviewController::showError(const QString& text) {
    errorView_->setTitle(QStringLiteral("Error"));
    errorView_->setSubtitle(text);
    outputContainer_->setCurrentWidget(errorView_);
}
