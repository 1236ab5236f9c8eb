#pragma once

// The window of one AI code review: a heading, the commit details of the reviewed range, a busy indicator
// while the agent works, and the agent's Markdown answer rendered by the repository library (raw HTML
// escaped) in a text browser that runs no script and loads no resource; links open in the desktop's
// browser. A failure shows in an error notice in place of the answer. The agent runs as a job of the
// tab's queue, so the window stays usable; when it ends, a desktop notification says so (title "AI Code
// Review Completed" or "AI Code Review Failed", the repository's name and the target as body, and the
// window's title in its user info so that a click brings the window forward).
//
// A review whose repository has no main branch with an upstream opens a window that never starts the
// agent. Closing the window does not cancel the job; an answer that arrives afterwards is dropped without
// notification. The window owns its controller. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QString>

#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Controls/OwnedWindowController.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/AiCodeReviewTarget.h"
#include "Models/GitModule.h"
#include "Platform/DesktopNotifications.h"
#include "Services/AiAgent.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RepositoryManager/ReadmeTextBrowser.h"

class NotificationCenter;
class RevisionDetailsController;
class UserDefaults;

class AiCodeReviewController : public OwnedWindowController {
public:
    static QString frameAutosaveName() { return QStringLiteral("AiResultWindow"); }

    struct Input {
        RevisionDetailsHost host;
        std::shared_ptr<const GitModule> gitModule;
        std::shared_ptr<JobQueue> jobQueue;
        AiCodeReviewTarget target;
        AiAgent agent = AiAgent::claude;
        // The name of the main branch's upstream; none stops the set-up before the review starts.
        std::optional<QString> mainUpstreamName;
        // The repository's name in the notification.
        QString repositoryName;
        // The code-review request template and how the agent is started.
        QString requestTemplate;
        AiAgents::RunContext runContext;
        // Where the notification goes.
        QString notificationService = DesktopNotifications::defaultService();
    };

    // Makes the window (not shown) and, when it can, starts the review.
    static AiCodeReviewController* create(Input input, UserDefaults* defaults = nullptr,
                                          NotificationCenter* center = nullptr);
    ~AiCodeReviewController() override;

    // The short ids joined by "..", or the branch's name, then " - ", the agent's name and " Review".
    static QString windowTitle(const AiCodeReviewTarget& target, AiAgent agent);
    // "Code review for " and the short ids, or the branch name, "..." and the main branch's upstream.
    static QString heading(const AiCodeReviewTarget& target, const QString& mainUpstreamName);
    // The notification of a finished review.
    static DesktopNotifications::Content notification(bool succeeded, const QString& repositoryName,
                                                      const AiCodeReviewTarget& target,
                                                      const QString& windowTitle);

    // Renders answer into the view, or shows the conversion's error.
    void showOutput(const QString& answer);
    void showError(const QString& text);

    QLabel* titleTextField() const { return titleTextField_; }
    QProgressBar* busyIndicator() const { return busyIndicator_; }
    ReadmeTextBrowser* webView() const { return webView_; }
    FallbackView* errorView() const { return errorView_; }
    QStackedWidget* outputContainer() const { return outputContainer_; }
    RevisionDetailsController* revisionDetailsController() const { return revisionDetailsController_.get(); }
    // The review's job; none when the set-up stopped.
    const std::shared_ptr<Job>& job() const { return job_; }
    // Whether the answer or the error is shown.
    bool isFinished() const { return finished_; }
    // The outcome of the notification: its id or the bus's error; none before one was sent.
    const std::optional<std::expected<uint32_t, QString>>& notificationOutcome() const {
        return notificationOutcome_;
    }

private:
    explicit AiCodeReviewController(Input input);
    void start();
    void finish(const GitResult<QString>& result);

    Input input_;
    QPointer<QLabel> titleTextField_;
    QPointer<QProgressBar> busyIndicator_;
    QPointer<QStackedWidget> outputContainer_;
    QPointer<ReadmeTextBrowser> webView_;
    QPointer<FallbackView> errorView_;
    std::unique_ptr<RevisionDetailsController> revisionDetailsController_;
    std::shared_ptr<Job> job_;
    std::optional<std::expected<uint32_t, QString>> notificationOutcome_;
    bool finished_ = false;
};
