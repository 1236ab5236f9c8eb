/*
 * Delegates the matching to ListFilesGitCommand and passes its result, failure included, straight
 * back; an empty pattern list is answered before that call.
 */
#include "Git/Commands/GitLfs/GetFilesMatchingPatternsGitCommand.h"

#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"

GitResult<QStringList> GetFilesMatchingPatternsGitCommand::execute(const GitModule& gitModule,
                                                                   const QStringList& patterns) {
    if (patterns.isEmpty())
        return QStringList();
    return ListFilesGitCommand::execute(gitModule, patterns, true);
}
