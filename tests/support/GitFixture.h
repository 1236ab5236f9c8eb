#pragma once

// A fresh temporary folder per test with repositories made by the real git: isolated HOME and
// XDG_CONFIG_HOME, no system configuration, fixed author, committer and dates so that object ids are
// stable. The folder is removed when the test ends.

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarn::test {

struct ProcessOutput {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments in a directory, with extra environment variables, feeding stdin_data.
ProcessOutput run_process(const std::vector<std::string>& argv, const std::string& directory,
                          const std::map<std::string, std::string>& extra_env = {},
                          const std::string& stdin_data = {});

class GitFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's own folder (absolute, symbolic links resolved).
    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const;

    // Runs git in directory (relative to root, or absolute); a failing git fails the test with its
    // standard error. Returns standard output.
    std::string git(const std::string& directory, std::initializer_list<std::string> args);
    std::string git(const std::string& directory, const std::vector<std::string>& args);
    // Runs git and returns everything, whatever its exit code.
    ProcessOutput git_result(const std::string& directory, const std::vector<std::string>& args);

    // git init with branch main in root/relative; returns its absolute path.
    std::string init_repository(const std::string& relative = "repo");

    void write_file(const std::string& relative, const std::string& content);
    std::string read_file(const std::string& relative) const;

    // Writes a file in the repository, stages it and commits it; returns the new commit's id. Each commit
    // gets a date one minute after the previous one.
    std::string commit_file(const std::string& repository, const std::string& file,
                            const std::string& content, const std::string& message);

    // The environment git runs with in this fixture.
    std::map<std::string, std::string> git_environment() const;

private:
    std::string root_;
    int commit_counter_ = 0;
    std::map<std::string, std::string> saved_env_;
};

} // namespace tarn::test
