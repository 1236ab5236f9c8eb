#pragma once

// The commit id of HEAD as git reports it ("git rev-parse HEAD").

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

class GetHeadShaGitCommand {
public:
    static GitResult<Sha> execute(const GitModule& gitModule);
    // parseError quoting output when, trimmed, it is no 40-digit lower-case id.
    static GitResult<Sha> parse(const QString& output);
};
