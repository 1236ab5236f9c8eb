#include "Git/Commands/Stashes/GetStashesGitCommand.h"

#include "Extensions/Bt/LibraryReads.h"

GitResult<std::vector<std::shared_ptr<const StashRevision>>>
GetStashesGitCommand::execute(const GitModule& gitModule, const CommitStore& commitStore) {
    return readStashes(gitModule, commitStore);
}
