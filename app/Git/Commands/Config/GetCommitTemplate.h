#pragma once

// Git's "commit.template": reading the configured file for the commit view and the settings dialog, and
// writing edited template text back.

#include <optional>
#include <utility>

#include <QString>

#include "Models/GitConfig.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace GetCommitTemplate {

// Where the setting is read: git's effective value (none), or only the local or the global file.
using ConfigLocation = std::optional<GitConfigFileOption>;

// (git's output as printed, the template file's text). git's failure when the setting is absent; notFound
// when it names no existing file or the file cannot be read.
GitResult<std::pair<QString, QString>> execute(const GitModule& gitModule,
                                               const ConfigLocation& configLocation);

// The existing file a configured path names, resolved as git resolves commit.template for commands run in
// the working tree: "~/" and "~user/" expanded, a relative path against the working tree, never against
// this process's current folder. None for an empty path or a missing file.
std::optional<QString> resolveTemplatePath(const GitModule& gitModule, const QString& configuredPath);

} // namespace GetCommitTemplate

namespace SetCommitTemplateGitCommand {

// Writes content (UTF-8, atomically) to the configured template when it exists; otherwise creates
// "commit_msg_template.txt" in the common git directory and points the local commit.template at it,
// relative to the working tree when the two paths allow. unknown when the file cannot be written.
GitResult<> execute(const GitModule& gitModule, const QString& path, const QString& content);

} // namespace SetCommitTemplateGitCommand
