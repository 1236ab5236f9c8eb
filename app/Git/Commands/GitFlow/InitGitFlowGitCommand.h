#pragma once

// Sets git-flow up in a repository: refuses a working tree with any change (untracked files included),
// creates the production and development branches at HEAD where they do not exist yet, writes the
// "gitflow" keys of the repository's own configuration (the six of GitFlowSettings, the bugfix and support
// prefixes and the hooks folder), then runs "git flow init -d". The values go to git exactly as given.
// The first failure ends the run; what was written before it stays. Blocks the job thread it runs on.

#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitFlowSettings.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class InitGitFlowGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const GitFlowSettings& settings,
                               JobMonitor& monitor);

    // The configuration keys and values written, in their order (the hooks folder last).
    static QList<std::pair<QString, QString>> configuration(const GitFlowSettings& settings,
                                                            const QString& hooksFolder);
};
