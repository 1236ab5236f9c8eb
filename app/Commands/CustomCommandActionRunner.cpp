/*
 * Carries out one action of a custom command: a URL is expanded and handed to the opener at once,
 * a shell or process action becomes a job on the queue. The job runs the action and posts its
 * result to the main thread, where finish() shows the error or output and refreshes the tab. The
 * controller travels as a lookup function instead of a pointer, because the tab may be gone when
 * the job ends.
 */
#include "Commands/CustomCommandActionRunner.h"

#include <QPointer>
#include <QWidget>

#include "Controllers/CustomCommands/CustomCommandResultController.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Git/Commands/CustomCommands/ShCustomCommandAction.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"

namespace {

void finish(const CustomCommandActionRunner::ControllerLookup& lookup, const CustomCommandAction& action,
            const GitResult<ShellStringResponse>& result, const QString& jobName, JobMonitorState state) {
    TabContext* controller = lookup ? lookup() : nullptr;
    if (!controller)
        return;
    if (state != JobMonitorState::canceled) {
        SheetHost* host = controller->windowSheetHost();
        if (!result) {
            if (host)
                host->showErrorSheet(result.error());
        } else {
            const auto* sh = action.as<CustomCommandAction::Sh>();
            const auto* process = action.as<CustomCommandAction::Process>();
            // If the action is neither kind this is false, so process->path below is read only
            // when process is set.
            const bool showOutput = sh ? sh->showOutput : process && process->showOutput;
            if (showOutput && host)
                host->showSheet(std::make_shared<CustomCommandResultController>(
                                    jobName, sh ? sh->bashPath : process->path, *result),
                                false);
        }
    }
    // In the order the tab's visible content wants: the repository data first while the commit list
    // shows, the status first while the local changes do.
    controller->refresh(Subdomain::all);
}

} // namespace

CustomCommandActionRunner::ControllerLookup CustomCommandActionRunner::weakly(TabContext& controller) {
    QWidget* view = controller.dialogParent();
    // QPointer turns null when the widget is destroyed, and the lookup then answers none. hadView
    // tells that apart from a controller that had no widget to begin with; such a controller is
    // answered every time, so it must outlive the lookup.
    return [raw = &controller, watched = QPointer<QWidget>(view),
            hadView = view != nullptr]() -> TabContext* { return !hadView || watched ? raw : nullptr; };
}

std::shared_ptr<Job>
CustomCommandActionRunner::execute(const ControllerLookup& controller, const std::shared_ptr<JobQueue>& queue,
                                   const CustomCommandAction& action,
                                   const std::shared_ptr<const CustomCommandEnvironment>& environment,
                                   const QString& customCommandName, const UrlOpener& openUrl) {
    if (!environment)
        return nullptr;
    if (const auto* url = action.as<CustomCommandAction::Url>()) {
        TARN_LOG_INFO("Run url custom action for '{}'", customCommandName);
        // StrictMode makes a malformed address invalid instead of letting Qt repair it. A relative
        // address such as "docs/index.html" is still valid to QUrl, hence the separate test for a
        // scheme.
        const QUrl address(environment->expandVariables(url->url, true), QUrl::StrictMode);
        if (address.isValid() && !address.scheme().isEmpty() && openUrl)
            openUrl(address);
        return nullptr;
    }
    const bool sh = action.as<CustomCommandAction::Sh>() != nullptr;
    if (!sh && !action.as<CustomCommandAction::Process>())
        return nullptr;
    TARN_LOG_INFO("{} '{}'", sh ? "Run bash custom action for" : "Run process custom action for",
                  customCommandName);
    if (!queue || !environment->gitModule())
        return nullptr;
    // Expanded once, for both the job's name and the title of the output sheet.
    const QString jobName = environment->expandVariables(customCommandName, false);
    auto job =
        Job::create(jobName, Job::Flags(7), [controller, action, environment, jobName](JobMonitor& monitor) {
            std::optional<GitResult<ShellStringResponse>> result =
                CustomCommandRun::run(action, *environment, monitor);
            // Without a result finish() is not posted, so the tab is not refreshed either.
            if (!result)
                return;
            // Read before the hop to the main thread: a cancel that arrives later no longer hides
            // the result.
            const JobMonitorState state = monitor.state();
            runOnMain([controller, action, result = std::move(*result), jobName, state] {
                finish(controller, action, result, jobName, state);
            });
        });
    queue->schedule(job);
    return job;
}
