#pragma once

// The folder that git works on for an open repository. A repository's own configuration may give git
// another working tree than the opened folder ("core.worktree", relative to the git directory as git reads
// it); until the user trusts the repository, every git run for it works on the opened folder all the same
// (RepositoryConfigTrust.h). Once trusted, git works on the folder that the setting names, and so must every
// read of the working tree (the status, the watcher, a working file's diff, the files that a discard
// deletes), so that what a tab shows is what git acts on. The tab itself stays the opened folder
// (GitModule::path): its id, the repository list and the session name it. Any thread; reads the
// repository's settings with git when they changed since they were last read.

#include <QString>

#include "Models/GitModule.h"

// The working tree that the repository's trusted "core.worktree" names, or the opened folder while it is
// not trusted and when the setting names none (or the opened folder itself). Defined beside the request
// factory (GitRequestFactory.cpp), whose listing of the repository's settings it reads and whose every
// request for the repository runs there.
QString gitWorkTree(const GitModule& gitModule);

// Whether git has no working tree for the repository: its trusted settings make it bare ("core.bare"), which
// git follows over any "core.worktree". Its local changes are then none, as git has them, and git itself
// refuses every run that needs a working tree ("this operation must be run in a work tree"). False until
// the repository is trusted: git is then given the opened folder as its working tree.
bool gitHasNoWorkTree(const GitModule& gitModule);
