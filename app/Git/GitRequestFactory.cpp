#include "Git/GitRequestFactory.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFileInfo>

#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/GitWorkTree.h"
#include "Git/RepositoryConfigTrust.h"
#include "Platform/UserDefaults.h"

// The one writer of GitRequest's factory mark.
struct GitRequestFactoryStamp {
    static void stamp(GitRequest& request) { request.madeByFactory_ = true; }
};

namespace {

// The addresses that git uses for each of remotes, as the credential grant of a run needs them: a remote's
// fetch and push URLs with their rewrites, or a given address rewritten; the text itself when git cannot
// say.
QStringList resolvedRemotes(const std::optional<QString>& folder, const QStringList& remotes,
                            const EnvPairs& guard);

GitRequest made(std::optional<QString> folder, QStringList arguments, GitRequestOptions options) {
    GitRequest request;
    if (options.credentialsFor)
        request.credentialRemotes =
            resolvedRemotes(folder, *options.credentialsFor, options.env.value_or(EnvPairs()));
    request.path = std::move(options.executable);
    request.currentDir = std::move(folder);
    request.command = std::move(arguments);
    request.env = std::move(options.env);
    request.stdIn = std::move(options.stdIn);
    request.timeLimit = options.timeLimit;
    request.fileNamesOutput = options.fileNamesOutput;
    GitRequestFactoryStamp::stamp(request);
    return request;
}

// The guard of a run in a folder that may lie inside a repository, or in the application's own working
// directory (git reads the settings of a repository around it there too): git names the repository's
// working tree and common git directory (a bare one has no working tree).
EnvPairs folderGuard(const QString& folder, RepositoryConfigTrust::Hooks hooks) {
    const auto ask = [&](QStringList arguments) {
        // Silent: outside a repository git's refusal is the answer.
        const GitResponse answered = made(folder, std::move(arguments), {}).executeBt(true);
        return answered ? answered->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    };
    const QStringList base{QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"),
                           QStringLiteral("--git-common-dir")};
    QStringList found = ask(base + QStringList{QStringLiteral("--show-toplevel")});
    if (found.size() < 2)
        found = ask(base) + QStringList{QDir(folder).absolutePath()};
    if (found.size() < 2 || found[0].isEmpty())
        return {};
    // git's top level follows the repository's own "core.worktree"; the guard's working tree is the one
    // that a module of the folder has, the folder that holds ".git" as the library finds it.
    QString workTree = QDir::cleanPath(found[1]);
    if (const auto opened = openLibraryRepository(folder);
        opened &&
        QFileInfo((*opened)->gitDir()).canonicalFilePath() == QFileInfo(found[0]).canonicalFilePath())
        workTree = QDir::cleanPath((*opened)->workDir());
    const GitModule module(workTree, QDir::cleanPath(found[0]));
    return RepositoryConfigTrust::guardEnvironment(UserDefaults::standard(), module,
                                                   listRepositoryConfiguration, hooks);
}

RepositoryConfigTrust::Hooks hooksOf(const GitRequestOptions& options) {
    return options.hooksFolderAsConfigured ? RepositoryConfigTrust::Hooks::asConfigured
                                           : RepositoryConfigTrust::Hooks::off;
}

void addGuard(GitRequestOptions& options, EnvPairs guard) {
    if (!guard.isEmpty())
        options.env = options.env.value_or(EnvPairs()) + guard;
}

QStringList outputLines(const GitDataResponse& response) {
    if (!response)
        return {};
    return QString::fromUtf8(response->stdoutData).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList resolvedRemotes(const std::optional<QString>& folder, const QStringList& remotes,
                            const EnvPairs& guard) {
    const auto ask = [&](QStringList arguments) {
        return outputLines(made(folder, std::move(arguments), {.env = guard}).executeData());
    };
    QStringList addresses;
    if (remotes.isEmpty() && folder)
        addresses = ask({QStringLiteral("ls-remote"), QStringLiteral("--get-url")});
    for (const QString& remote : remotes) {
        QStringList found;
        if (folder) {
            found = ask({QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--all"),
                         QStringLiteral("--"), remote}) +
                    ask({QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--push"),
                         QStringLiteral("--all"), QStringLiteral("--"), remote});
        }
        if (found.isEmpty() && !remote.startsWith(QLatin1Char('-')))
            found = ask({QStringLiteral("ls-remote"), QStringLiteral("--get-url"), remote});
        addresses += found.isEmpty() ? QStringList{remote} : found;
    }
    addresses.removeDuplicates();
    return addresses;
}

} // namespace

// Listing the settings runs none of the programs they name.
std::expected<QByteArray, RepositoryConfigTrust::ListingFailure>
listRepositoryConfiguration(const QString& folder, const QString& file) {
    const GitDataResponse listed =
        made(folder, RepositoryConfigTrust::listingArguments(file), {.timeLimit = openingTimeLimit})
            .executeData();
    if (listed)
        return listed->stdoutData;
    const bool refused = listed.error().kind() == GitResponseError::Kind::errorExitCode ||
                         listed.error().kind() == GitResponseError::Kind::unknownError;
    return std::unexpected(RepositoryConfigTrust::ListingFailure{listed.error().toResultError().description(),
                                                                 refused, listed.error().isCanceled()});
}

GitRequest gitRequest(const GitModule& gitModule, QStringList arguments, GitRequestOptions options) {
    // Until the user trusts the repository, git runs none of the programs its own configuration names,
    // and neither do the git runs of a program started in it.
    addGuard(options, RepositoryConfigTrust::guardEnvironment(UserDefaults::standard(), gitModule,
                                                              listRepositoryConfiguration, hooksOf(options)));
    // A repository whose own "core.worktree" the user trusted runs at the top of that working tree, with the
    // git directory and the working tree named to git: from the opened folder inside it, git would take the
    // paths it is given relative to that folder instead of the top.
    QString folder = gitWorkTree(gitModule);
    if (folder != gitModule.path())
        addGuard(options, {{QStringLiteral("GIT_DIR"), gitModule.worktreeOrCommonGitDir()},
                           {QStringLiteral("GIT_WORK_TREE"), folder}});
    return made(std::move(folder), std::move(arguments), std::move(options));
}

namespace {

// Whether the repository's own settings may give git another working tree: its files spell the setting, or
// an include that may hold it. Most repositories have neither, and git is then not asked about them.
bool mayNameAnotherWorkTree(const GitModule& gitModule) {
    QStringList files{QDir(gitModule.commonGitDir()).filePath(QStringLiteral("config")),
                      QDir(gitModule.commonGitDir()).filePath(QStringLiteral("config.worktree"))};
    if (gitModule.worktreeGitDir())
        files.push_back(QDir(*gitModule.worktreeGitDir()).filePath(QStringLiteral("config.worktree")));
    for (const QString& file : files) {
        const std::optional<QByteArray> text = FileManager::readRegularFile(file);
        if (!text)
            continue;
        const QByteArray lower = text->toLower();
        if (lower.contains("worktree") || lower.contains("include"))
            return true;
        // Every repository's own file says "bare = false"; any other spelling of the setting may say bare.
        for (const QByteArray& line : lower.split('\n')) {
            const QByteArray setting = line.simplified().replace(' ', QByteArray());
            if (setting.startsWith("bare") && setting != "bare=false")
                return true;
        }
    }
    return false;
}

// The settings that choose git's working tree, once the trust holds for the repository as it is now;
// none until then (git is then given the opened folder) and when the settings name none.
std::vector<RepositoryConfigTrust::NamedProgram> trustedWorkTreeSettings(const GitModule& gitModule) {
    const UserDefaults& preferences = UserDefaults::standard();
    if (RepositoryConfigTrust::answer(preferences, gitModule) != RepositoryConfigTrust::Answer::trusted ||
        !mayNameAnotherWorkTree(gitModule) ||
        RepositoryConfigTrust::needsAnswer(preferences, gitModule, listRepositoryConfiguration))
        return {};
    std::vector<RepositoryConfigTrust::NamedProgram> settings;
    for (RepositoryConfigTrust::NamedProgram& named :
         RepositoryConfigTrust::namedPrograms(gitModule, listRepositoryConfiguration))
        if (RepositoryConfigTrust::isWorkTreeSetting(named))
            settings.push_back(std::move(named));
    return settings;
}

bool saysBare(const std::vector<RepositoryConfigTrust::NamedProgram>& settings) {
    return std::ranges::any_of(settings, [](const RepositoryConfigTrust::NamedProgram& named) {
        return named.key == QLatin1String("core.bare");
    });
}

} // namespace

QString gitWorkTree(const GitModule& gitModule) {
    const std::vector<RepositoryConfigTrust::NamedProgram> settings = trustedWorkTreeSettings(gitModule);
    // A bare repository has no working tree, whatever "core.worktree" says: git is given none either (a
    // working tree named to git would win over "core.bare").
    if (saysBare(settings))
        return gitModule.path();
    // Named as git would take it, and only when it is not the opened folder.
    for (const RepositoryConfigTrust::NamedProgram& named : settings)
        if (named.key == QLatin1String("core.worktree"))
            return named.value;
    return gitModule.path();
}

bool gitHasNoWorkTree(const GitModule& gitModule) {
    return saysBare(trustedWorkTreeSettings(gitModule));
}

GitRequest gitRequestInFolder(const QString& folder, QStringList arguments, GitRequestOptions options) {
    addGuard(options, folderGuard(folder, hooksOf(options)));
    return made(folder, std::move(arguments), std::move(options));
}

GitRequest gitRequestOutsideRepository(QStringList arguments, GitRequestOptions options) {
    addGuard(options, folderGuard(QDir::currentPath(), hooksOf(options)));
    return made(std::nullopt, std::move(arguments), std::move(options));
}
