#include "Git/Commands/Repository/CreateTagGitCommand.h"

#include "Git/Commands/GitStep.h"
#include "Git/GitEnvironment.h"

QStringList CreateTagGitCommand::arguments(const Tag& tag, const QString& gpgProgram) {
    QStringList arguments;
    if (tag.signingKey)
        arguments << QStringLiteral("-c") << QStringLiteral("gpg.program=") + gpgProgram;
    arguments << QStringLiteral("tag") << tag.name << tag.target;
    if (tag.signingKey)
        arguments << QStringLiteral("--sign") << QStringLiteral("--local-user=") + *tag.signingKey;
    arguments << QStringLiteral("--annotate") << QStringLiteral("-m") << tag.message.value_or(QString());
    return arguments;
}

GitResult<> CreateTagGitCommand::execute(const GitModule& gitModule, const Tag& tag, JobMonitor& monitor) {
    return runGitStep(gitModule, arguments(tag, bundledGpgScriptPath()), &monitor);
}
