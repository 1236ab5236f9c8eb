#pragma once

// Adds a submodule: "submodule add --force --progress -- <url> <folder>", the folder relative to the
// working tree, with "-c protocol.file.allow=always" before it when the URL is a local path (git refuses
// to clone a submodule from one otherwise). Blocks until git has finished; canceling the job ends git.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct AddSubmoduleGitCommand {
    // Whether git takes url as a folder on this machine: a "file://" URL, or a path ("/", "~", ".", or
    // none of the "scheme://" and "host:path" forms of a remote).
    static bool isLocalPath(const QString& url);
    static GitResult<> execute(const GitModule& gitModule, const QString& url, const QString& folder,
                               JobMonitor& monitor);
};
