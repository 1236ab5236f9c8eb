#pragma once

// The command that sets Git LFS up in the open repository ("Initialize Git LFS"): the job
// "Initialize GitLFS" of the tab installs git-lfs's filters and hooks into the repository
// (LfsInstallGitCommand) and then downloads the checkout's LFS objects from the default remote
// (LfsPullGitCommand); a failed installation skips the download. The repository is read again in every
// case, so that the set-up flag follows the hook, and then a failure is shown. The job holds the tab's
// controller weakly. Main thread.

#include <memory>

class Job;
class TabContext;

class LfsInit {
public:
    static LfsInit& shared();
    // Needs the repository and the tab's job queue; offered while Git LFS is not set up.
    bool canExecute(const TabContext& controller) const;
    // The job, or none when it cannot run.
    std::shared_ptr<Job> execute(TabContext& controller) const;
};
