// Git's argument lists live in Git/ (each in the command type of its area under Git/Commands): a file of
// another layer asks a command for a run and never names git's arguments itself. A git run starts from the
// request factory or from a helper that takes the arguments, so a call of either outside Git/ is an
// argument list in the wrong place; this test reads the sources as they are and names every such call.

#include <filesystem>
#include <fstream>
// GCC 12 warns inside <regex> about a std::function it moves (a known false alarm of its flow analysis at
// -O2 with line tables only).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>
#include <vector>

#include "TestPaths.h"
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The functions that take git's arguments: the request factory's three and the run helpers of Git/Commands.
bool callsWithGitArguments(const std::string& line) {
    static const std::regex call{
        R"re(\b(gitRequest|gitRequestInFolder|gitRequestOutsideRepository|runGitStep|runConflictGit|runConflictGitStep)\s*\()re"};
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 2, "//") == 0)
        return false;
    const std::string code = line.substr(0, line.find("//"));
    return std::regex_search(code, call);
}

TEST(GitArgumentListsTest, TheScanKnowsARunFromItsName) {
    const std::vector<std::pair<std::string, bool>> cases{
        {R"(    gitRequest(gitModule, {"branch", "-m", a, b}).execute(false, &monitor);)", true},
        {R"(    const GitRequest request = gitRequestInFolder(folder, arguments);)", true},
        {R"(return gitRequestOutsideRepository({"config", "--global"});)", true},
        {R"(    return runGitStep(module, {"remote", "add", "--", name, url}, &monitor);)", true},
        {R"(    runConflictGitStep(gitModule, {"add", "--", path});)", true},
        {R"(    // gitRequest(module, {"old"}) is how it was done)", false},
        {R"(    const auto lister = listRepositoryConfiguration; // not gitRequest(…))", false},
        {R"(    return RenameBranchGitCommand::execute(gitModule, oldName, newName, monitor);)", false},
        {R"(    myGitRequestCount(3);)", false},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(callsWithGitArguments(line), expected) << line;
}

TEST(GitArgumentListsTest, NoFileOutsideGitBuildsAGitRun) {
    const fs::path root{TARN_APP_SOURCE_DIR};
    std::vector<std::string> found;
    int scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path relative = fs::relative(entry.path(), root);
        const std::string top = relative.begin()->string();
        if (top == "tests" || !entry.is_regular_file())
            continue;
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp")
            continue;
        ++scanned;
        if (top == "Git")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (callsWithGitArguments(line))
                found.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    // A wrong source folder would make the scan pass on nothing.
    EXPECT_GT(scanned, 500);
    EXPECT_TRUE(found.empty()) << "git runs built outside Git/ (move each into a command type of "
                                  "Git/Commands/<area>/):\n"
                               << ::testing::PrintToString(found);
}

} // namespace
