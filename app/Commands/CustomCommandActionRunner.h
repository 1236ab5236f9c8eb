#pragma once

// What choosing a custom command's action does once the command may run: a shell or process action runs
// as a job on the tab's job queue (its child ends when the job is canceled), and on the main thread its end
// shows the error sheet, or the output sheet when the action asks for it, and refreshes every part of the
// repository (also after a cancel, which shows nothing); a URL action opens its address, its variables
// percent-encoded, when that is a valid URL; a cancel action does nothing. Main thread.

#include <functional>
#include <memory>

#include <QString>
#include <QUrl>

#include "Models/CustomCommand.h"
#include "Models/CustomCommandEnvironment.h"

class Job;
class JobQueue;
class TabContext;

namespace CustomCommandActionRunner {

// The controller that asked for the run while it still exists; none after it has gone.
using ControllerLookup = std::function<TabContext*()>;
using UrlOpener = std::function<void(const QUrl&)>;

// A lookup that answers the controller while its widget (dialogParent(), when it had one) exists.
ControllerLookup weakly(TabContext& controller);

// Runs action as described above; customCommandName is the command's name, unexpanded. Gives the job that
// was scheduled, none for actions that start no process or without a queue.
std::shared_ptr<Job> execute(const ControllerLookup& controller, const std::shared_ptr<JobQueue>& queue,
                             const CustomCommandAction& action,
                             const std::shared_ptr<const CustomCommandEnvironment>& environment,
                             const QString& customCommandName, const UrlOpener& openUrl);

} // namespace CustomCommandActionRunner
