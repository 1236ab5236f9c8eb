#pragma once

// git held while it writes one file of a working tree, until the test lets it go: a smudge filter of the
// repository's own configuration (so it runs only once the repository is trusted) that waits for a mark.
// A test sees the window take its events while git runs in a job. Past 30 seconds the filter lets git go
// on and leaves a mark of its own, so that a git run on the main thread fails the test instead of hanging
// it.

#include <filesystem>
#include <fstream>
#include <string>

namespace tarn::test {

class HeldSmudge {
public:
    // Holds every write of file (a pattern of .gitattributes) in repository; the marks go to folder.
    HeldSmudge(const std::filesystem::path& repository, const std::string& file,
               const std::filesystem::path& folder)
        : folder_(folder) {
        const std::filesystem::path script = folder / "hold.sh";
        std::ofstream(script) << "#!/bin/sh\ntouch '" << mark("smudging") << "'\nfor i in $(seq 600); do\n"
                              << "  [ -e '" << mark("release")
                              << "' ] && exec cat\n  sleep 0.05\ndone\ntouch '" << mark("gave-up")
                              << "'\nexec cat\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::ofstream(repository / ".git/info/attributes", std::ios::app) << file << " filter=hold\n";
        std::ofstream(repository / ".git/config", std::ios::app)
            << "[filter \"hold\"]\n\tsmudge = " << script.string() << "\n\tclean = cat\n";
    }

    // git is in the filter (or has been).
    bool started() const { return std::filesystem::exists(mark("smudging")); }
    // The filter waited in vain.
    bool gaveUp() const { return std::filesystem::exists(mark("gave-up")); }
    void release() const { std::ofstream(mark("release")).flush(); }

private:
    std::string mark(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

} // namespace tarn::test
