#pragma once

// Whether an open repository is still where it was opened. Any thread.

class GitModule;

// Neither the working directory nor the open working tree's git directory exists any more: the
// repository was moved, renamed or deleted since it was opened. Reads the file system.
bool isRepositoryGone(const GitModule& gitModule);
