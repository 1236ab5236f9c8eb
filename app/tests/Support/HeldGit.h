#pragma once

// git held until the test lets it go, so that a test sees the window take its events while git runs in a
// job: a script that marks that it started and waits for a mark of the test. Past 30 seconds the script
// lets git go on and leaves a mark of its own, so that a git run on the main thread fails the test instead
// of hanging it.

#include <filesystem>
#include <fstream>
#include <string>

namespace tarn::test {

class HeldGitMarks {
public:
    // git is in the script (or has been).
    bool started() const { return std::filesystem::exists(mark("holding")); }
    // The script waited in vain.
    bool gaveUp() const { return std::filesystem::exists(mark("gave-up")); }
    void release() const { std::ofstream(mark("release")).flush(); }

protected:
    explicit HeldGitMarks(std::filesystem::path folder)
        : folder_(std::move(folder)) {}

    // The shell lines that wait for the release (marking that they started), then go on.
    std::string waitLines() const {
        return "touch '" + mark("holding") + "'\nfor i in $(seq 600); do\n  [ -e '" + mark("release") +
               "' ] && break\n  sleep 0.05\ndone\n[ -e '" + mark("release") + "' ] || touch '" +
               mark("gave-up") + "'\n";
    }
    // Writes an executable script of lines into the marks' folder.
    std::filesystem::path script(const std::string& name, const std::string& lines) const {
        const std::filesystem::path file = folder_ / name;
        std::ofstream(file) << "#!/bin/sh\n" << lines;
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }

private:
    std::string mark(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

// git held while it writes one file of a working tree: a smudge filter of the repository's own
// configuration (so it runs only once the repository is trusted).
class HeldSmudge : public HeldGitMarks {
public:
    // Holds every write of file (a pattern of .gitattributes) in repository; the marks go to folder.
    HeldSmudge(const std::filesystem::path& repository, const std::string& file,
               const std::filesystem::path& folder)
        : HeldGitMarks(folder) {
        const std::filesystem::path hold = script("hold.sh", waitLines() + "exec cat\n");
        std::ofstream(repository / ".git/info/attributes", std::ios::app) << file << " filter=hold\n";
        std::ofstream(repository / ".git/config", std::ios::app)
            << "[filter \"hold\"]\n\tsmudge = " << hold.string() << "\n\tclean = cat\n";
    }
};

// Every git run with argument among its arguments held, whatever it does: the path of a git that holds
// such runs and hands every run to git (the one at realGit), for the preferences' custom git.
class HeldGitRun : public HeldGitMarks {
public:
    HeldGitRun(const std::string& argument, const std::filesystem::path& realGit,
               const std::filesystem::path& folder)
        : HeldGitMarks(folder)
        , git_(script("git", "for argument in \"$@\"; do\n  if [ \"$argument\" = '" + argument +
                                 "' ]; then\n" + waitLines() + "  fi\ndone\nexec '" + realGit.string() +
                                 "' \"$@\"\n")) {}

    const std::filesystem::path& git() const { return git_; }

private:
    std::filesystem::path git_;
};

} // namespace tarn::test
