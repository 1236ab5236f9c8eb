#include "Git/Commands/Submodules/AddSubmoduleGitCommand.h"

#include "Git/Commands/GitStep.h"

bool AddSubmoduleGitCommand::isLocalPath(const QString& url) {
    if (url.startsWith(QLatin1String("file://")))
        return true;
    if (url.contains(QLatin1String("://")))
        return false;
    if (url.startsWith(QLatin1Char('/')) || url.startsWith(QLatin1Char('~')) ||
        url.startsWith(QLatin1Char('.')))
        return true;
    // "host:path" is an ssh address, as git reads it: a colon before any slash.
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    const qsizetype slash = url.indexOf(QLatin1Char('/'));
    return colon < 0 || (slash >= 0 && slash < colon);
}

GitResult<> AddSubmoduleGitCommand::execute(const GitModule& gitModule, const QString& url,
                                            const QString& folder, JobMonitor& monitor) {
    QStringList arguments;
    // git clones a submodule from a local path only where the file transport is allowed for that; the
    // user named this one, so this run allows it, and no other does.
    if (isLocalPath(url))
        arguments << QStringLiteral("-c") << QStringLiteral("protocol.file.allow=always");
    arguments << QStringLiteral("submodule") << QStringLiteral("add") << QStringLiteral("--force")
              << QStringLiteral("--progress") << QStringLiteral("--") << url << folder;
    // The clone of the new submodule may ask for the credentials of its address.
    return runGitStep(gitModule, arguments, &monitor, {.credentialsFor = QStringList{url}});
}
