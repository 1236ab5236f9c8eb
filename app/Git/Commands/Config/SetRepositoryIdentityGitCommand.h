#pragma once

// Writes the user name and e-mail address into the repository's own git configuration, or removes them
// from it so that the user's global identity applies. Synchronous; git runs at most twice, one run after
// the other, and the e-mail address is only touched when the name step succeeded.

#include <optional>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/UserIdentity.h"

class SetRepositoryIdentityGitCommand {
public:
    // No identity removes both keys; removing a key that is not set counts as success. An identity writes
    // both values, an empty one as an empty value. Values go to git as one argument each, unchanged.
    static GitResult<> execute(const GitModule& gitModule, const std::optional<UserIdentity>& identity);
};
