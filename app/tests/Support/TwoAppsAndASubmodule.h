#pragma once

// Repositories whose names clash: two repositories whose folders are both named "app" (work/app and
// home/app), each with a commit, and lib, a submodule of work/app.

#include <string>

#include "GitRunSupport.h"

namespace tarn::test {

class TwoAppsAndASubmoduleTest : public GitRunTest {
protected:
    struct TwoAppsAndASubmodule {
        std::string work;      // root/work/app
        std::string home;      // root/home/app
        std::string submodule; // root/work/app/lib
    };

    TwoAppsAndASubmodule makeTwoAppsAndASubmodule() {
        const std::string work = init_repository("work/app");
        commit_file(work, "a.txt", "1", "first");
        const std::string home = init_repository("home/app");
        commit_file(home, "b.txt", "1", "first");
        const std::string lib = init_repository("lib");
        commit_file(lib, "c.txt", "1", "first");
        git(work, {"-c", "protocol.file.allow=always", "submodule", "add", lib, "lib"});
        git(work, {"commit", "-m", "add lib"});
        return {work, home, work + "/lib"};
    }
};

} // namespace tarn::test
