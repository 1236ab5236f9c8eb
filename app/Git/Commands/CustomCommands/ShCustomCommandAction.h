#pragma once

// Running the actions of a custom command that start a child process: a shell script (the shell runs it
// with "-c" in the repository's working directory) and an executable with arguments. Both run through the
// same child-process machinery as git, on the job's thread, until the child ends or the job is canceled
// (which ends the child's process group); their output goes to the job and is collected up to a bound
// (outputLimit), so that a command that prints without end cannot fill the memory.

#include <optional>

#include <QString>

#include "Git/GitRequest.h"
#include "Jobs/JobMonitor.h"
#include "Models/CustomCommand.h"
#include "Models/CustomCommandEnvironment.h"
#include "Models/GitResult.h"

namespace CustomCommandRun {
// The most of a run's output (in UTF-16 units) that is collected and shown; what follows is dropped and
// a last line says so.
inline constexpr qsizetype outputLimit = qsizetype(1) << 20;
// The line that ends output cut at outputLimit.
QString cutNotice();
} // namespace CustomCommandRun

struct ShCustomCommandAction {
    QString bashPath;
    QString script;
    bool showOutput = false;
    bool waitForExit = true;

    static ShCustomCommandAction from(const CustomCommandAction::Sh& action) {
        return {action.bashPath, action.script, action.showOutput, action.waitForExit};
    }

    // Success carries everything the script printed (both streams, in arrival order) as its standard
    // output (standard error empty); a non-zero exit fails with gitCallbackUnknownError carrying that
    // output; a shell that cannot start fails with what starting it gave. Variable values never enter the
    // script as text: the shell reads them from its environment (CustomCommandEnvironment::shellScript).
    // A script in which a value would be read as an option (ShellScript::optionLikeValue) does not start:
    // it fails with an error that names the value, as a process action does; so does one with a value
    // whose line break would end a here-document (ShellScript::lineBreakValue).
    GitResult<ShellStringResponse> execute(const CustomCommandEnvironment& environment,
                                           JobMonitor& monitor) const;
};

struct ProcessCustomCommandAction {
    QString path;
    QString parameters;
    bool showOutput = false;
    bool waitForExit = true;

    static ProcessCustomCommandAction from(const CustomCommandAction::Process& action) {
        return {action.path, action.parameters, action.showOutput, action.waitForExit};
    }

    // The arguments: parameters split at every space (nothing else separates, there is no quoting), each
    // piece expanded on its own and kept when not empty, so a value with spaces stays one argument.
    QStringList arguments(const CustomCommandEnvironment& environment) const;

    // A value that would reach the program as an option: an argument that begins with "-" only because of
    // a variable's value, before any "--" or "--end-of-options" argument. None when there is none.
    std::optional<QString> optionLikeValue(const CustomCommandEnvironment& environment) const;

    // As ShCustomCommandAction::execute, with the executable path expanded and arguments() given; no
    // shell runs. A run with an optionLikeValue() does not start: it fails with an error that names it.
    GitResult<ShellStringResponse> execute(const CustomCommandEnvironment& environment,
                                           JobMonitor& monitor) const;
};

namespace CustomCommandRun {
// Runs a process or sh action; none for the others, which start no process.
std::optional<GitResult<ShellStringResponse>>
run(const CustomCommandAction& action, const CustomCommandEnvironment& environment, JobMonitor& monitor);
} // namespace CustomCommandRun
