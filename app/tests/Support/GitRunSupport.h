#pragma once

// A git fixture whose git runs read their preferences from a store in the test's own folder, so that no
// test reads or changes the user's preferences.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <QString>

#include "Git/GitEnvironment.h"
#include "GitFixture.h"
#include "Platform/UserDefaults.h"
#include "ProcFiles.h"

namespace tarn::test {

class GitRunTest : public GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        defaults_ = std::make_unique<UserDefaults>(QString::fromStdString(path("defaults.json")));
        scoped_ = std::make_unique<UserDefaults::ScopedStandard>(*defaults_);
    }
    void TearDown() override {
        scoped_.reset();
        defaults_.reset();
        GitFixture::TearDown();
    }

    UserDefaults& defaults() { return *defaults_; }

    QString qpath(const std::string& relative) const { return QString::fromStdString(path(relative)); }

    // From "repo", which has a commit: "remote.git", its bare clone, and "clone", a clone of that which has
    // fetched the tag v1 at the commit before "repo" moved v1 one commit on and pushed it with force. A
    // fetch of tags into "clone" then meets the tag the remote moved.
    void moveTagOnTheRemote() {
        git(root(), {"clone", "--quiet", "--bare", path("repo"), path("remote.git")});
        git(root(), {"clone", "--quiet", path("remote.git"), path("clone")});
        commit_file("repo", "c.txt", "c\n", "moved");
        git("repo", {"tag", "v1", "HEAD~1"});
        git("repo", {"push", "--quiet", path("remote.git"), "v1"});
        git("clone", {"fetch", "--quiet", "--tags"});
        git("repo", {"tag", "-f", "v1", "HEAD"});
        git("repo", {"push", "--quiet", "--force", path("remote.git"), "v1"});
    }

private:
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<UserDefaults::ScopedStandard> scoped_;
};

// Whether the process has ended (gone, or a zombie that nobody has reaped yet).
inline bool processEnded(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    const std::string text = readProcFile(pid, "stat");
    const size_t close = text.rfind(')');
    return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
}

// Waits (without an event loop) until condition holds or the deadline passes.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace tarn::test
