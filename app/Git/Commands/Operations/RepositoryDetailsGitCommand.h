#pragma once

// The figures of the repository browser's details pane, read for a repository that is merely selected
// there, not opened in a tab: every git run carries "-c core.fsmonitor=false", so that selecting a
// repository never starts the file-system monitor its configuration may name. Synchronous, from any
// thread; each part is read on its own and a part git gives no usable answer for is none.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Git/Commands/Repository/GetCountObjectsGitCommand.h"
#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Models/GitModule.h"

namespace RepositoryDetailsGitCommand {

struct RemoteEntry {
    QString name;
    QString url;

    friend bool operator==(const RemoteEntry&, const RemoteEntry&) = default;
};

struct Details {
    // "rev-list --all --count".
    std::optional<int64_t> commitCount;
    // Seconds since 1970: the author time of the oldest root commit of HEAD, and of HEAD itself.
    std::optional<int64_t> firstCommitTime;
    std::optional<int64_t> lastCommitTime;
    // The remotes of the repository's own "config" (readRepositoryRemotes), by name, with their URLs
    // as written there; none when the file cannot be read.
    std::optional<std::vector<RemoteEntry>> remotes;
    // From "count-objects -v".
    std::optional<GetCountObjectsGitCommand::RepositorySize> size;
    // The changes to tracked files ("status --porcelain -uno"), a rename counting twice.
    std::optional<int> uncommittedChanges;
};

using RepositoryCountersGitCommand::withoutFsMonitor;

// GetRootCommitDateGitCommand and GetLastCommitDateGitCommand, in seconds since 1970.
std::optional<int64_t> firstCommitTime(const GitModule& gitModule);
std::optional<int64_t> lastCommitTime(const GitModule& gitModule);
std::optional<std::vector<RemoteEntry>> remotes(const GitModule& gitModule);
std::optional<GetCountObjectsGitCommand::RepositorySize> size(const GitModule& gitModule);

// Every part above, with the counts of RepositoryCountersGitCommand.
Details read(const GitModule& gitModule);

} // namespace RepositoryDetailsGitCommand
