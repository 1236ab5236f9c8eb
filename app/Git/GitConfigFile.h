#pragma once

// Reading git configuration files through the library, and the models that come straight from one: a
// repository's remotes from its "config", its declared submodules from ".gitmodules". Each reads the file
// afresh and blocks the calling thread; any thread.

#include <memory>
#include <vector>

#include <QString>

#include "Models/GitConfig.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryRemotes.h"
#include "Models/Submodule.h"

// Reads and parses the file at path; a missing or unreadable file or a parse error is the library's
// failure.
GitResult<std::shared_ptr<const GitConfig>> readGitConfig(const QString& path);

// The remotes of "config" in the repository's common git directory (GitModule::gitConfigUrl()); the
// reader's failure as it is.
GitResult<std::shared_ptr<const RepositoryRemotes>> readRepositoryRemotes(const GitModule& gitModule);

// The submodules that the ".gitmodules" file at path declares (GitModule::gitModulesUrl(),
// Submodule::declaredIn). No file is no submodule, not a failure; a file that does not parse is the
// reader's failure.
GitResult<std::vector<Submodule>> readSubmodules(const QString& path);
