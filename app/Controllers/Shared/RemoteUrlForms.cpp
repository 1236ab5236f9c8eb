#include "Controllers/Shared/RemoteUrlForms.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Remotes/RemoteConfigGitCommand.h"
#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitArguments.h"
#include "Models/RepositoryUrl.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Platform/UserDefaults.h"
#include "Services/RepositoryManager.h"

namespace RemoteUrlForms {

namespace {

const QString kRecentCloneDirectoriesKey = QStringLiteral("recentCloneDirectories");

QString trimmed(const QString& text) {
    return text.trimmed();
}

QString joined(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

int accountsOfService(const std::vector<std::shared_ptr<Account>>& accounts, RemoteType type) {
    return int(std::count_if(accounts.begin(), accounts.end(),
                             [type](const auto& account) { return account->serviceType() == type; }));
}

} // namespace

QString addUserToUrl(const QString& text, const std::optional<QString>& user) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return text;
    if (user && !user->isEmpty()) {
        url.setUserName(*user);
    } else {
        // Without a user there is no password either.
        url.setUserInfo(QString());
    }
    const QString formed = url.toString(QUrl::FullyEncoded);
    return formed.isEmpty() ? text : formed;
}

ProtocolChoice protocolChoice(const QString& urlText) {
    const RepositoryUrl url(trimmed(urlText));
    ProtocolChoice choice;
    if (!url.networkProtocol())
        return choice;
    choice.visible = true;
    choice.title =
        *url.networkProtocol() == NetworkProtocol::ssh ? QStringLiteral("SSH") : QStringLiteral("HTTPS");
    const RepositoryUrlBuilder builder(url);
    choice.httpsUrl = builder.httpsUrl();
    choice.sshUrl = builder.sshUrl();
    return choice;
}

ConnectionTestOutcome connectionTestOutcome(const GitResult<>& result) {
    if (result)
        return {true, QStringLiteral("Connection succeeded"), false};
    const ResultError& error = result.error();
    if (error.is(ResultError::Kind::gitUnknownError)) {
        if (error.stdErr().contains(QStringLiteral("Permission denied (publickey)")))
            return {false, QStringLiteral("Permission denied (publickey)"), false};
        if (error.stdErr().contains(QStringLiteral("not found")))
            return {false, QStringLiteral("Repository not found"), false};
        return {false, QString(), true};
    }
    if (error.is(ResultError::Kind::canceled))
        return {false, QStringLiteral("Connection test canceled"), false};
    return {false, QStringLiteral("Connection failed"), false};
}

QStringList recentCloneDirectories(const UserDefaults& defaults) {
    return defaults.stringArrayForKey(kRecentCloneDirectoriesKey).value_or(QStringList());
}

void addRecentCloneDirectory(UserDefaults& defaults, const QString& path) {
    QStringList recent = recentCloneDirectories(defaults);
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > maximumRecentCloneDirectories)
        recent.removeLast();
    defaults.set(kRecentCloneDirectoriesKey, recent);
}

QString defaultCloneDirectory() {
    const QStringList& sources = RepositoryManager::shared().sourceDirs;
    return sources.isEmpty() ? QDir::homePath() : sources.front();
}

std::optional<QString> proposedPath(const QString& urlText, const QString& cloneDirectory) {
    const RepositoryUrl url(trimmed(urlText));
    if (!url.repositoryName())
        return std::nullopt;
    return joined(cloneDirectory, *url.repositoryName());
}

std::optional<UrlAndPath> urlFromText(const QString& text, const QString& cloneDirectory) {
    QString rest = text;
    if (rest.startsWith(QStringLiteral("git clone ")))
        rest = rest.mid(10);
    if (trimmed(rest).startsWith(QLatin1Char('-')))
        return std::nullopt;
    const RepositoryUrl url(rest);
    if (!url.repositoryName())
        return std::nullopt;
    return UrlAndPath{url.rawUrlString(), joined(cloneDirectory, *url.repositoryName())};
}

bool isCloneInputValid(const QString& urlText, const QString& pathText, const QString& cloneDirectory) {
    const QString url = trimmed(urlText);
    if (url.isEmpty() || url.startsWith(QLatin1Char('-')) || trimmed(pathText).isEmpty())
        return false;
    return QDir::cleanPath(pathText) != QDir::cleanPath(cloneDirectory);
}

QString urlForAccount(const QString& urlText, const std::shared_ptr<const Account>& account,
                      const std::vector<std::shared_ptr<Account>>& accounts) {
    const QString text = trimmed(urlText);
    const RepositoryUrl url(text);
    if (url.networkProtocol() == NetworkProtocol::ssh)
        return urlText;
    if (account && accountsOfService(accounts, account->serviceType()) >= 2) {
        if (url.host() && *url.host() == account->host())
            return addUserToUrl(text, account->username());
        return urlText;
    }
    return addUserToUrl(text, std::nullopt);
}

QString cloneJobName(const QString& destination) {
    return QStringLiteral("Clone ") + QFileInfo(QDir::cleanPath(destination)).fileName();
}

GitResult<CloneGitCommand::Cloned> runClone(const QString& url, bool withSubmodules,
                                            const QString& destination, JobMonitor& monitor) {
    return CloneGitCommand::execute(trimmed(url), withSubmodules, destination, monitor);
}

bool isRemoteInputValid(const QString& nameText, const QString& urlText, const std::optional<Remote>& remote,
                        const std::vector<Remote>& remotes) {
    const QString name = trimmed(nameText);
    const QString url = trimmed(urlText);
    if (name.isEmpty() || url.isEmpty() || url.startsWith(QLatin1Char('-')) ||
        name.startsWith(QLatin1Char('-')))
        return false;
    if (remote && name == remote->name())
        return url != remote->repositoryUrl().rawUrlString();
    return std::none_of(remotes.begin(), remotes.end(),
                        [&](const Remote& item) { return item.name() == name; });
}

RemoteProposal proposeRemote(const std::optional<QString>& clipboard, const std::vector<Remote>& remotes) {
    RemoteProposal proposal{QStringLiteral("origin"), QString()};
    if (!clipboard)
        return proposal;
    const QString text = trimmed(*clipboard);
    if (text.startsWith(QLatin1Char('-')))
        return proposal;
    const RepositoryUrl url(text);
    if (!url.host() || url.host()->isEmpty())
        return proposal;
    proposal.url = text;
    if (!remotes.empty())
        proposal.name = *url.host();
    return proposal;
}

std::optional<AccountChoice> accountChoice(const QString& urlText,
                                           const std::vector<std::shared_ptr<Account>>& accounts) {
    const QString text = trimmed(urlText);
    const RepositoryUrl url(text);
    if (url.networkProtocol() != NetworkProtocol::https || url.remoteType() == RemoteType::unknown)
        return std::nullopt;
    const QUrl parsed(text);
    const std::optional<QString> user =
        parsed.isValid() && !parsed.userName().isEmpty() ? std::optional(parsed.userName()) : std::nullopt;
    std::vector<std::shared_ptr<Account>> selected;
    std::copy_if(accounts.begin(), accounts.end(), std::back_inserter(selected),
                 [&](const auto& account) { return account->serviceType() == url.remoteType(); });
    if (selected.size() < 2)
        return std::nullopt;
    AccountChoice choice;
    choice.titles.append(QStringLiteral("default (") + selected.front()->username() + ')');
    choice.users.push_back(std::nullopt);
    std::optional<int> matched;
    for (const auto& account : selected) {
        choice.titles.append(remoteTypeTitle(account->serviceType()) + QStringLiteral(" (") +
                             account->username() + ')');
        choice.users.push_back(account->username());
        if (user && account->username().compare(*user, Qt::CaseInsensitive) == 0)
            matched = int(choice.titles.size()) - 1;
    }
    if (matched) {
        choice.selected = *matched;
    } else if (user) {
        choice.titles.append(QStringLiteral("custom (") + *user + ')');
        choice.users.push_back(std::nullopt);
        choice.selected = int(choice.titles.size()) - 1;
    }
    return choice;
}

bool offersSubmoduleSync(const std::optional<Remote>& remote, const GitModule& module,
                         const QString& urlText) {
    return remote && module.parentRepoPath() && trimmed(urlText) != remote->repositoryUrl().rawUrlString();
}

QString addRemoteJobName(const QString& name) {
    return QStringLiteral("Add remote '") + name + '\'';
}

GitResult<> runAddRemote(const std::shared_ptr<const GitModule>& gitModule, const QString& name,
                         const QString& url, JobMonitor& monitor) {
    const GitModule& module = *gitModule;
    if (GitResult<> refused = refuseOptionLike(url, QStringLiteral("remote URL")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(name, QStringLiteral("remote name")); !refused)
        return refused;
    std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    // "--" ends the options: the name and the URL are always taken as themselves.
    return RemoteConfigGitCommand::add(module, name, url, monitor);
}

QString editRemoteJobName(const Remote& remote) {
    return QStringLiteral("Edit '") + remote.name() + '\'';
}

GitResult<> runEditRemote(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                          const QString& name, const QString& url, bool syncSubmodule, JobMonitor& monitor) {
    const GitModule& module = *gitModule;
    if (GitResult<> refused = refuseOptionLike(url, QStringLiteral("remote URL")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(name, QStringLiteral("remote name")); !refused)
        return refused;
    std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    if (url != remote.repositoryUrl().rawUrlString()) {
        if (syncSubmodule && module.parentRepoPath()) {
            const auto parent = OpenRepositoryGitCommand::execute(*module.parentRepoPath());
            if (!parent)
                return gitFailure(parent.error());
            QString inside = module.path();
            inside.remove(0, (*parent)->path().size());
            if (inside.startsWith(QLatin1Char('/')))
                inside.remove(0, 1);
            if (GitResult<> set = RemoteConfigGitCommand::setSubmoduleUrl(**parent, inside, url, monitor);
                !set)
                return set;
        } else if (GitResult<> set = RemoteConfigGitCommand::setUrl(module, remote.name(), url, monitor);
                   !set) {
            return set;
        }
    }
    if (name != remote.name())
        return RemoteConfigGitCommand::rename(module, remote.name(), name, monitor);
    return {};
}

} // namespace RemoteUrlForms
