#pragma once

// Which user name and e-mail address git puts on commits in a repository, and whether each comes from the
// repository's own configuration file. The repository's file and the user's global files are parsed here,
// which is fast; when one of them pulls in other files (include sections, which the parser does not
// follow) git itself is asked.

#include <memory>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "Models/GitConfig.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct RepositoryIdentity {
    // local when the repository's own configuration gave the name, else global.
    GitConfigFileOption nameOption = GitConfigFileOption::global;
    std::optional<QString> name;
    GitConfigFileOption emailOption = GitConfigFileOption::global;
    std::optional<QString> email;

    friend bool operator==(const RepositoryIdentity&, const RepositoryIdentity&) = default;
};

namespace GetRepositoryIdentityGitCommand {

// Always succeeds: unreadable sources give absent values. Blocks while it parses or git runs.
GitResult<RepositoryIdentity> execute(const GitModule& gitModule);

// The user's global configuration files in the order git reads them (a later one wins): the file that
// GIT_CONFIG_GLOBAL names when it is set; otherwise $XDG_CONFIG_HOME/git/config (~/.config/git/config when
// that is unset) and then ~/.gitconfig.
QStringList globalConfigPaths();

} // namespace GetRepositoryIdentityGitCommand

// The identity as "git config --show-scope" lists it; both values absent and global when git fails.
RepositoryIdentity loadUserIdentityFromGit(const GitModule& gitModule);

// A section named "include" or "includeIf" (names compare as git compares them, without regard to case).
bool hasIncludeSections(const GitConfig* config);

struct UserIdentityValues {
    std::optional<QString> name;
    std::optional<QString> email;
};

// "name" and "email" of every "user" section without a subsection; the last occurrence wins.
UserIdentityValues userIdentity(const GitConfig* config);
