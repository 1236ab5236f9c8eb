/*
 * Builds the argument list of one "git tag" run and executes it as a step tied to the job's
 * monitor.
 */
#include "Git/Commands/Repository/CreateTagGitCommand.h"

#include "Git/Commands/GitStep.h"
#include "Git/GitEnvironment.h"

// Name "v1", target "abc" and message "x" without a key give: tag v1 abc --annotate -m x.
QStringList CreateTagGitCommand::arguments(const Tag& tag, const QString& gpgProgram) {
    QStringList arguments;
    // "-c" is an option of git itself, so it has to stand before the subcommand.
    if (tag.signingKey)
        arguments << QStringLiteral("-c") << QStringLiteral("gpg.program=") + gpgProgram;
    arguments << QStringLiteral("tag") << tag.name << tag.target;
    if (tag.signingKey)
        arguments << QStringLiteral("--sign") << QStringLiteral("--local-user=") + *tag.signingKey;
    // No message makes a lightweight tag; a signature needs a tag object, whatever its message.
    const QString message = tag.message.value_or(QString());
    if (!message.isEmpty() || tag.signingKey)
        arguments << QStringLiteral("--annotate") << QStringLiteral("-m") << message;
    return arguments;
}

GitResult<> CreateTagGitCommand::execute(const GitModule& gitModule, const Tag& tag, JobMonitor& monitor) {
    return runGitStep(gitModule, arguments(tag, bundledGpgScriptPath()), &monitor);
}
