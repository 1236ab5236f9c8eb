#pragma once

// Whether a repository's LFS files can be locked: some remote is served by a host other than
// bitbucket.org, whose LFS server has no locking. The menus offer "Lock" and "Unlock" only then.

class RepositoryData;

bool supportsLfsLocking(const RepositoryData& data);
