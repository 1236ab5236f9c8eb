#pragma once

// Real git output for the output-colouring and activity-window tests: repositories made by git, then git
// runs through the application's runner into a job monitor, the way a job collects its output. The runs
// give a new branch pushed to a remote whose hook prints web, ftp and file addresses and a warning, a
// rejected push with its error and hints, a merge conflict, the warning of an empty clone and a fatal
// error.

#include <sys/stat.h>

#include <string>

#include <QString>
#include <QStringList>

#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "GitRunSupport.h"
#include "Jobs/JobMonitor.h"

namespace tarn::test {

inline constexpr const char* kSampleMergeRequestUrl =
    "https://git.example.com/team/project/-/merge_requests/new?merge_request%5Bsource_branch%5D=topic";

class GitOutputSampleTest : public GitRunTest {
protected:
    // Makes the repositories; call on the test's thread.
    void makeSampleRepositories() {
        init_repository("repo");
        git("repo", {"config", "user.name", "Sample"});
        git("repo", {"config", "user.email", "sample@example.com"});
        commit_file("repo", "f", "one\n", "one");
        git("repo", {"branch", "topic"});
        git(root(), {"init", "--quiet", "--bare", "-b", "main", "remote.git"});
        git(root(), {"init", "--quiet", "--bare", "-b", "main", "empty.git"});
        write_file("remote.git/hooks/post-receive",
                   "#!/bin/sh\n"
                   "echo 'To create a merge request for topic, visit:'\n"
                   "echo '  " +
                       std::string(kSampleMergeRequestUrl) +
                       "'\n"
                       "echo 'Mirrors: ftp://mirror.example.com/project.git file:///etc/passwd "
                       "www.example.com'\n"
                       "echo 'warning: the mirror is behind'\n");
        ::chmod(path("remote.git/hooks/post-receive").c_str(), 0755);
        git("repo", {"remote", "add", "origin", path("remote.git")});
        git("repo", {"push", "--quiet", "origin", "main"});

        // Someone else pushes to main, so that this repository's next push of main is rejected.
        git(root(), {"clone", "--quiet", path("remote.git"), "other"});
        commit_file("other", "g", "theirs\n", "theirs");
        git("other", {"push", "--quiet", "origin", "main"});

        commit_file("repo", "f", "main side\n", "main side");
        git("repo", {"checkout", "--quiet", "topic"});
        commit_file("repo", "f", "topic side\n", "topic side");
        git("repo", {"checkout", "--quiet", "main"});
    }

    // Runs the git commands whose output the tests look at, writing into monitor as a job does; safe on
    // any thread once the repositories exist.
    void runSampleCommands(JobMonitor& monitor) const {
        const QString repository = qpath("repo");
        run(monitor, repository, {"push", "--progress", "origin", "topic"});
        run(monitor, repository, {"push", "--progress", "origin", "main"});
        run(monitor, repository, {"merge", "topic"});
        run(monitor, qpath(""), {"clone", "--progress", qpath("empty.git"), "empty"});
        run(monitor, repository, {"rev-parse", "--verify", "no-such-branch"});
    }

private:
    static void run(JobMonitor& monitor, const QString& directory, const QStringList& arguments) {
        const GitRequest request = gitRequestInFolder(directory, arguments);
        ProcessOutputHandler output(monitor);
        (void)request.executeWithCallbackBt(EnvPathMode::parent, output, monitor);
    }
};

} // namespace tarn::test
