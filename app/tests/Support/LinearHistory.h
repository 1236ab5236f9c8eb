#pragma once

// A long line of commits for git fast-import, made in one run: each commit has the empty tree (or, given a
// changed file, a tree of that one file whose text each commit changes), the message "change N" and a
// committer time one minute after the one before. fast-import writes no commit-graph, so a walk of such a
// history has to read every commit.

#include <string>

#include "GitFixture.h"

namespace tarn::test {

// Imports commits onto refs/heads/main of the repository at path (an empty one, or one whose main the
// line continues from); marks :1 to :commits name them, oldest first. The import's result.
inline ProcessOutput importLinearHistory(const std::string& path, int commits,
                                         const std::map<std::string, std::string>& environment,
                                         const std::string& extraCommands = {},
                                         const std::string& changedFile = {}) {
    std::string stream;
    for (int i = 0; i < commits; ++i) {
        const std::string message = "change " + std::to_string(i) + "\n";
        stream += "commit refs/heads/main\nmark :" + std::to_string(i + 1) + "\n";
        stream += "committer Tester <tester@example.com> " + std::to_string(1600000000 + i * 60) + " +0000\n";
        stream += "data " + std::to_string(message.size()) + "\n" + message;
        if (i > 0)
            stream += "from :" + std::to_string(i) + "\n";
        if (!changedFile.empty())
            stream +=
                "M 644 inline " + changedFile + "\ndata " + std::to_string(message.size()) + "\n" + message;
        stream += "\n";
    }
    stream += extraCommands;
    stream += "done\n";
    return run_process({"git", "fast-import", "--quiet", "--done"}, path, environment, stream);
}

} // namespace tarn::test
