/*
 * Runs the shell and process actions of a custom command and collects what they print.
 * CustomCommandRun::run picks the action type, whose execute first refuses variable values that
 * would be misread, then builds a request. Both types end in runRequest, which sends the child's
 * output through one BoundedOutput to the job and into the result. A refusal happens before any
 * process starts.
 */
#include "Git/Commands/CustomCommands/ShCustomCommandAction.h"

#include <mutex>

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Platform/UserDefaults.h"

namespace {

// Both streams in arrival order, to the job and to the collected text, up to the bound.
class BoundedOutput {
public:
    explicit BoundedOutput(JobMonitor& monitor)
        : monitor_(monitor) {}

    void stdoutLine(const QString& line) { append(line); }
    void stderrLine(const QString& line) {
        // A line that updateProgress accepts moves the job's progress and is left out of the
        // output, so it does not count towards the limit either.
        if (!updateProgress(line, monitor_))
            append(line);
    }
    QString text() const {
        std::lock_guard lock(lock_);
        // The notice is added on reading and not stored, so text_ itself never grows beyond
        // outputLimit.
        return cut_ ? text_ + CustomCommandRun::cutNotice() : text_;
    }

private:
    void append(const QString& line) {
        // Held across both the collected text and the job's output, so lines of the two streams
        // keep the same order in each.
        std::lock_guard lock(lock_);
        if (cut_)
            return;
        // The limit is 1,048,576 units: with 1,048,570 collected, a line of 10 keeps its first 6,
        // then the notice goes to the job. A line that fills the limit exactly is still kept
        // whole, and the cut comes with the next text.
        if (text_.size() + line.size() > CustomCommandRun::outputLimit) {
            const QString kept = line.left(CustomCommandRun::outputLimit - text_.size());
            text_ += kept;
            monitor_.appendOutput(kept + QStringLiteral("\n") + CustomCommandRun::cutNotice());
            // From here on further lines are dropped, but the child keeps running and its exit
            // still decides the result.
            cut_ = true;
            return;
        }
        text_ += line;
        monitor_.appendOutput(line);
    }

    JobMonitor& monitor_;
    mutable std::mutex lock_;
    QString text_;
    bool cut_ = false;
};

GitResult<ShellStringResponse> runRequest(const GitRequest& request, JobMonitor& monitor) {
    monitor.update(100, QStringLiteral("running\u2026"), JobMonitorState::inProgress);
    // Lives on this stack frame and is captured by reference in both callbacks, so it has to
    // outlast the run; its text is read after the run has returned.
    BoundedOutput output(monitor);
    const ExecuteWithCallbackResponse response = request.executeWithCallbackBt(
        envPathModeFromDefaults(UserDefaults::standard()),
        [&](const QString& line) { output.stdoutLine(line); },
        [&](const QString& line) { output.stderrLine(line); }, monitor);
    if (response)
        return ShellStringResponse(GitOutput{output.text(), QString()});
    // The output is what explains a non-zero exit, so it becomes the error's text. A cancel or a
    // failed start keeps its own error, and the output collected so far is not returned.
    if (response.error().is(GitResponseError::Kind::errorExitCode))
        return gitFailure(ResultError::gitCallbackUnknownError(output.text()));
    return response.error().toResult<ShellStringResponse>();
}

// The refusal of a run in which value would reach a program as an option.
ResultError optionLikeRefusal(const QString& value) {
    return ResultError::generic(
        QStringLiteral("The value \u201C") + value +
        QStringLiteral("\u201D begins with \u201C-\u201D and would be read as an option. Put "
                       "\u201C--end-of-options\u201D (or \u201C--\u201D) before it in the command."));
}

} // namespace

QString CustomCommandRun::cutNotice() {
    return QStringLiteral("\n[The rest of the output is not shown: it is longer than %1 characters.]\n")
        .arg(outputLimit);
}

GitResult<ShellStringResponse> ShCustomCommandAction::execute(const CustomCommandEnvironment& environment,
                                                              JobMonitor& monitor) const {
    // The values reach the shell in its environment, never as script text.
    CustomCommandEnvironment::ShellScript shell = environment.shellScript(script);
    // Both checks come before the request is built, so a refused script has no partial effect.
    if (shell.optionLikeValue)
        return gitFailure(optionLikeRefusal(*shell.optionLikeValue));
    if (shell.lineBreakValue)
        return gitFailure(ResultError::generic(
            QStringLiteral("The value \u201C") + *shell.lineBreakValue +
            QStringLiteral("\u201D holds a line break, which would end the here-document that it stands in. "
                           "Leave the delimiter of the here-document unquoted.")));
    // The script is the argument after "-c", and the values travel separately in env, where the
    // shell looks them up by itself.
    return runRequest(gitRequest(*environment.gitModule(), {"-c", shell.script},
                                 {.env = std::move(shell.environment), .executable = bashPath}),
                      monitor);
}

QStringList ProcessCustomCommandAction::arguments(const CustomCommandEnvironment& environment) const {
    QStringList arguments;
    if (parameters.isEmpty())
        return arguments;
    // Two spaces in a row give an empty piece, which is dropped below, as is a piece whose
    // variable is empty. An empty argument therefore cannot be passed on.
    for (const QString& piece : parameters.split(QLatin1Char(' '))) {
        // Expansion comes after the split: a piece whose variable holds "a b" becomes the single
        // argument "a b". Expanding first would break it in two.
        const QString expanded = environment.expandVariables(piece, false);
        if (!expanded.isEmpty())
            arguments.push_back(expanded);
    }
    return arguments;
}

std::optional<QString>
ProcessCustomCommandAction::optionLikeValue(const CustomCommandEnvironment& environment) const {
    if (parameters.isEmpty())
        return std::nullopt;
    // Splits just as arguments() does, so the pieces checked are the ones the program will get; a
    // change to one split has to be made in both.
    for (const QString& piece : parameters.split(QLatin1Char(' '))) {
        // The piece is compared before expansion, so the marker has to be written in the
        // parameters themselves. In "-v -- " followed by a variable, the walk stops at "--" and a
        // value such as "-x" is accepted, because programs that follow this convention read it as
        // an operand.
        if (piece == QLatin1String("--") || piece == QLatin1String("--end-of-options"))
            return std::nullopt;
        if (const std::optional<QString> value = environment.optionLikeValue(piece))
            return value;
    }
    return std::nullopt;
}

GitResult<ShellStringResponse>
ProcessCustomCommandAction::execute(const CustomCommandEnvironment& environment, JobMonitor& monitor) const {
    if (const std::optional<QString> value = optionLikeValue(environment))
        return gitFailure(optionLikeRefusal(*value));
    // The path is expanded as a whole and not split, so a program path with spaces works without
    // quoting.
    const QString executable = environment.expandVariables(path, false);
    return runRequest(
        gitRequest(*environment.gitModule(), arguments(environment), {.executable = executable}), monitor);
}

std::optional<GitResult<ShellStringResponse>>
CustomCommandRun::run(const CustomCommandAction& action, const CustomCommandEnvironment& environment,
                      JobMonitor& monitor) {
    if (const auto* sh = action.as<CustomCommandAction::Sh>())
        return ShCustomCommandAction::from(*sh).execute(environment, monitor);
    if (const auto* process = action.as<CustomCommandAction::Process>())
        return ProcessCustomCommandAction::from(*process).execute(environment, monitor);
    // None says that no process was started, which a caller can tell apart from a run that failed.
    return std::nullopt;
}
