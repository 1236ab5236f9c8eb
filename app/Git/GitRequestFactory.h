#pragma once

// The one way to build a GitRequest. A request for a repository runs in its module's working directory;
// one for a plain folder (where no module exists yet, or for a folder inside the repository such as a
// submodule's) runs in that folder; one outside any repository (the global configuration, a remote's
// URL, a clone whose destination is an argument) runs in the application's own working directory. The
// arguments go to git exactly as given, and the options add the standard input, extra environment entries
// and another executable; nothing else is set, except that a request for a repository whose own
// configuration names programs or that holds hooks carries, until the user trusts it, the environment
// entries that keep git from running them (RepositoryConfigTrust.h), also when it runs another program (an
// agent, a hook, a custom command), since that program's own git runs read the same configuration. The git
// environment itself (GitEnvironment.h) is not held by the request: every run gives it to the child, with the
// request's entries on top.

#include <chrono>
#include <expected>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Git/GitEnvironment.h"
#include "Git/GitRequest.h"
#include "Git/RepositoryConfigTrust.h"
#include "Models/GitModule.h"

struct GitRequestOptions {
    // Written to the child's standard input, which is then closed.
    std::optional<QByteArray> stdIn = std::nullopt;
    // Entries on top of the git environment.
    std::optional<EnvPairs> env = std::nullopt;
    // An executable to run instead of the preferences' git; only the runs through the library honour it
    // (GitRequest::path). Such a program never gets the credential channel.
    std::optional<QString> executable = std::nullopt;
    // The remotes (names, or addresses as given to git) that the run talks to, so that it may answer their
    // credential prompts (GitRequest::credentialRemotes); an empty list names the repository's default
    // remote. A name is resolved to the addresses git uses for it (its fetch and push URLs, rewritten
    // as the configuration says).
    std::optional<QStringList> credentialsFor = std::nullopt;
    // How long git may run (GitRequest::timeLimit): for the runs of a repository's opening, which must
    // not wait for ever on a file of the repository that never ends.
    std::optional<std::chrono::milliseconds> timeLimit = std::nullopt;
    // The run reads or writes the repository's hooks folder and runs no hook itself ("rev-parse --git-path
    // hooks", "lfs install"): until the repository is trusted, its guard leaves git's hooks folder as the
    // configuration names it instead of pointing it at none (RepositoryConfigTrust::Hooks).
    bool hooksFolderAsConfigured = false;
    // Standard output names files as git stores them (a "-z" listing): it is decoded with the file-name
    // codec (GitRequest::fileNamesOutput), so that every name comes back as its bytes.
    bool fileNamesOutput = false;
};

// How long a git run of a repository's opening may take (the trust check's listing of its settings, the
// bare-repository test): far beyond what git needs to read a configuration, short of leaving a tab
// loading for good.
inline constexpr std::chrono::milliseconds openingTimeLimit{20000};

GitRequest gitRequest(const GitModule& gitModule, QStringList arguments, GitRequestOptions options = {});
GitRequest gitRequestInFolder(const QString& folder, QStringList arguments, GitRequestOptions options = {});
GitRequest gitRequestOutsideRepository(QStringList arguments, GitRequestOptions options = {});

// The trust check's listing of the settings that git reads in folder, or of one file alone
// (RepositoryConfigTrust::Lister), within openingTimeLimit.
std::expected<QByteArray, RepositoryConfigTrust::ListingFailure>
listRepositoryConfiguration(const QString& folder, const QString& file);
