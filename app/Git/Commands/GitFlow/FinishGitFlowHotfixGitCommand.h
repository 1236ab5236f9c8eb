#pragma once

// The finishing of a git-flow hotfix; here the file that carries its tag message to git-flow.

#include <optional>

#include <QString>

class FinishGitFlowHotfixGitCommand {
public:
    // Writes content as UTF-8 to "tarn-tagMessage.txt" in the private temporary folder, atomically,
    // replacing an earlier one; the file's path, or none (logged) when it cannot be written.
    static std::optional<QString> createTempFileWithContent(const QString& content);
};
